// The live states after camera initialisation: the three modes' waiting, working and viewer
// states, and the two full-screen states, which here get the base handlers only.
#pragma once

#include "VLLiveCaptureStates.h"
#include "VLLiveState.h"
#include "VLLiveViewerStates.h"

class VLLiveStreamingLiveFeedFullScreenState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
class VLLiveStillImageFullScreenState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
};
