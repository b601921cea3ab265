// The live screen's first two states: start-up, which decides whether there is a camera at
// all, and camera initialisation, which picks a camera and its capture size, places the
// preview in the preview area, starts it, sends a ZR camera its stored light source and
// image adjustments, and wires the camera's button and hot plug to the state machine. Each
// queues the event of its outcome, handled at the next tick.
//
//   state  event                          next
//   0      HandleCameraPluggedIn          1
//   0      HandleCameraNotPluggedIn       notice 255, the mode's viewer state
//   1      HandleSuccessfulInitialization the mode's waiting state (viewer without a device)
//   1      HandleUnsuccessfulInitialization notice 256, the mode's viewer state
//   1      HandleNoCamera                 the mode's viewer state (none listed, none started)
//
// In both states the preference buttons, the image adjustments button and an unplug do
// nothing. The unplug callback stays installed after a failed start and when no camera is
// listed (the camera is then not initialised), so a camera plugged in later is noticed.
#pragma once

#include "RUVideoConfiguration.h"
#include "VLLiveState.h"

class VLLiveScene;

// What both states share: the mode's states and the handlers they silence.
class VLLiveCameraSetupState : public VLLiveState {
public:
    static constexpr int32_t cNoCameraMessage = 255;
    static constexpr int32_t cCameraStartFailedMessage = 256;
    static constexpr int32_t cMessageTitle = 252;

    using VLLiveState::VLLiveState;

    void HandleHardwareUnplug() override {}
    void HandleImageAdjustmentButtonClick() override {}
    void HandleCameraSettingsPreferenceButtonClick() override {}
    void HandleStillImagePreferenceButtonClick() override {}
    void HandleVideoPreferenceButtonClick() override {}
    void HandleTimeLapsePreferenceButtonClick() override {}

    // The waiting and viewer states of a mode item; -1 for an item that is no mode.
    static VLStateEnum WaitingStateOf(int32_t mode);
    static VLStateEnum ViewerStateOf(int32_t mode);

protected:
    void GoToWaitingState();
    void GoToViewerState();
    void ShowNotice(int32_t text) const;
    // The camera's unplug (and arrival) reaches the machine as an unplug event.
    void InstallUnplugCallback();
};

class VLLiveStartupState : public VLLiveCameraSetupState {
public:
    using VLLiveCameraSetupState::VLLiveCameraSetupState;
    void Enter() override;
    void HandleCameraPluggedIn();
    void HandleCameraNotPluggedIn();
};

class VLLiveInitializeVideoControlState : public VLLiveCameraSetupState {
public:
    using VLLiveCameraSetupState::VLLiveCameraSetupState;
    void Enter() override;
    void HandleSuccessfulInitialization();
    void HandleUnsuccessfulInitialization();
    void HandleNoCamera();

private:
    struct Choice {
        bool found = false;
        bool isZR = false;
        RUVideoConfiguration::DeviceID id;
        RUVideoConfiguration::Size size;
    };
    Choice ChooseCamera(VLLiveScene* scene) const;
    RUVideoConfiguration::Size ChooseSize(VLLiveScene* scene, const Choice& choice) const;
    void ChooseCompressor(RUVideoConfiguration* configuration) const;
    // After a successful Initialize only: a failed one leaves the camera without settings.
    int32_t StartPreview(VLLiveScene* scene, const RUVideoConfiguration::Size& size, bool isZR);
};
