// The live states after camera initialisation: the three modes' waiting, working and viewer
// states and the two full-screen states. Here they carry only what the camera's coming and
// going needs: a waiting state shows the background picture for the capture size and goes
// back to camera initialisation when the camera is unplugged or plugged in (while no
// dialog is open), and a viewer state shows the no-live-feed picture and does the same.
// Everything else gets the base handlers.
#pragma once

#include "VLLiveState.h"

class VLLiveWaitForInputState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
    void Enter() override;
    void HandleHardwareUnplug() override;
};

class VLLiveViewerEnabledState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
    void Enter() override;
    void HandleHardwareUnplug() override;
};

class VLLiveStillImageModeWaitForInputState : public VLLiveWaitForInputState {
public:
    using VLLiveWaitForInputState::VLLiveWaitForInputState;
};
class VLLiveStillImageModeTakeSnapshotState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
class VLLiveStillImageModeViewerEnabledState : public VLLiveViewerEnabledState {
public:
    using VLLiveViewerEnabledState::VLLiveViewerEnabledState;
};
class VLLiveVideoCaptureModeWaitForInputState : public VLLiveWaitForInputState {
public:
    using VLLiveWaitForInputState::VLLiveWaitForInputState;
};
class VLLiveVideoCaptureModeCaptureState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
class VLLiveVideoCaptureModeVideoPlayerEnabledState : public VLLiveViewerEnabledState {
public:
    using VLLiveViewerEnabledState::VLLiveViewerEnabledState;
};
class VLLiveTimeLapseModeWaitForInputState : public VLLiveWaitForInputState {
public:
    using VLLiveWaitForInputState::VLLiveWaitForInputState;
};
class VLLiveTimeLapseModeCaptureState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
class VLLiveTimeLapseModeVideoPlayerEnabledState : public VLLiveViewerEnabledState {
public:
    using VLLiveViewerEnabledState::VLLiveViewerEnabledState;
};
class VLLiveStreamingLiveFeedFullScreenState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
class VLLiveStillImageFullScreenState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
