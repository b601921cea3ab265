// The three capture modes' waiting and working states: still mode (2 waiting, 3 taking a
// snapshot), video (5 waiting, 6 recording) and time lapse (8 waiting, 9 taking a series).
//
//   waiting   --snapshot / start button-->                    working
//   waiting   --hardware button, no dialog (click sound)-->   working
//   waiting   --full-screen button or F8, no dialog-->        11
//   waiting   --another mode's radio item-->                  2 / 5 / 8
//   waiting   --library item clicked-->                       4 / 7 / 10
//   waiting   --unplug, no dialog; dialog closed, no camera-->  1
//   3         --snapshot written / failed (notice 257, 267)-->  2
//   6, 9      --stop button, hardware button (any dialog)-->  the capture stops
//   6, 9      --result: 5 and 3 (notice), 0, 1, ...-->        5 / 8;  4 --> 1
// Leaving 6 or 9 stops a capture still running and refreshes the mode's library.
#pragma once

#include <cstdint>

#include "RUVideoCaptureControl.h"
#include "VLCaptureOutcome.h"
#include "VLLiveModeLibraries.h"
#include "VLLiveState.h"

// What the three waiting states share; the mode says which buttons show and where each
// event leads.
class VLLiveWaitForInputState : public VLLiveState {
public:
    VLLiveWaitForInputState(VLStateEventAct* act, VLLiveModeLibraries::Mode mode);

    void Enter() override;
    void Leave() override;
    void HandleHardwareUnplug() override;
    void HandleHardwareButtonPress() override;
    void HandleFullscreenModeButtonClick() override;
    void HandleF8KeyPressed() override;
    void HandleStillImageModeSelected() override {
        GoUnlessCurrent(cStillImageModeWaitForInputState);
    }
    void HandleVideoModeSelected() override { GoUnlessCurrent(cVideoCaptureModeWaitForInputState); }
    void HandleTimeLapseModeSelected() override {
        GoUnlessCurrent(cTimeLapseModeWaitForInputState);
    }
    void HandleCollectionItemClicked() override;
    void HandleDialogCancelButtonClick() override;
    void HandleDialogOKButtonClick() override;

    VLLiveModeLibraries::Mode GetMode() const { return mMode; }
    VLStateEnum GetWaitState() const;
    VLStateEnum GetWorkingState() const;
    VLStateEnum GetViewerState() const;

protected:
    // Before the base's preference OK handler: points the mode's library at the folder the
    // preferences now name.
    void FollowPreferredFolder();

private:
    void GoUnlessCurrent(VLStateEnum state);
    void ShowButtons();

    VLLiveModeLibraries::Mode mMode;
};

class VLLiveStillImageModeWaitForInputState : public VLLiveWaitForInputState {
public:
    explicit VLLiveStillImageModeWaitForInputState(VLStateEventAct* act)
        : VLLiveWaitForInputState(act, VLLiveModeLibraries::cStillMode) {}
    void HandleSnapshotButtonClick() override { SetNextState(cStillImageModeTakeSnapshotState); }
    void HandleStillImagePreferenceDialogOKButtonClick() override;
};

class VLLiveVideoCaptureModeWaitForInputState : public VLLiveWaitForInputState {
public:
    explicit VLLiveVideoCaptureModeWaitForInputState(VLStateEventAct* act)
        : VLLiveWaitForInputState(act, VLLiveModeLibraries::cVideoMode) {}
    void HandleStartCaptureButtonClick() override { SetNextState(cVideoCaptureModeCaptureState); }
    void HandleVideoPreferenceDialogOKButtonClick() override;
};

class VLLiveTimeLapseModeWaitForInputState : public VLLiveWaitForInputState {
public:
    explicit VLLiveTimeLapseModeWaitForInputState(VLStateEventAct* act)
        : VLLiveWaitForInputState(act, VLLiveModeLibraries::cTimeLapseMode) {}
    void HandleStartCaptureButtonClick() override { SetNextState(cTimeLapseModeCaptureState); }
    void HandleTimeLapsePreferenceDialogOKButtonClick() override;
};

// State 3: its Enter grabs, writes and queues exactly one of its two events.
class VLLiveStillImageModeTakeSnapshotState : public VLLiveState {
public:
    using VLLiveState::VLLiveState;
    void Enter() override;
    void HandleImageAdjustmentButtonClick() override {}
    void HandleCameraSettingsPreferenceButtonClick() override {}
    void HandleStillImagePreferenceButtonClick() override {}
    void HandleVideoPreferenceButtonClick() override {}
    void HandleTimeLapsePreferenceButtonClick() override {}

    void HandleSuccessfulSnapshot() { SetNextState(cStillImageModeWaitForInputState); }
    void HandleUnsuccessfulSnapshot(long message);
};

// What states 6 and 9 share: the widgets raised over the mouse catcher while the capture
// runs, the stop, the result's dispatch and the library refreshed on leaving.
class VLLiveCaptureState : public VLLiveState {
public:
    VLLiveCaptureState(VLStateEventAct* act, VLLiveModeLibraries::Mode mode);

    void Enter() override;
    void Leave() override;
    void HandleHardwareButtonPress() override;
    void HandleStopCaptureButtonClick() override;
    void HandleImageAdjustmentButtonClick() override;
    void HandleDialogOKButtonClick() override;
    void HandleStartCaptureButtonClick() override {}
    void HandleCameraSettingsPreferenceButtonClick() override {}
    void HandleStillImagePreferenceButtonClick() override {}
    void HandleVideoPreferenceButtonClick() override {}
    void HandleTimeLapsePreferenceButtonClick() override {}

    // The controller's result; posts the next state.
    void CaptureDone(RUVideoCaptureResult result);
    void HandleSuccessfulCapture();
    void HandleUnsuccessfulCapture(long message);

    static constexpr int32_t cRaisedLayer = 16;
    static constexpr int32_t cNormalLayer = 2;
    static constexpr int32_t cMouseCatcherLayer = 8;

protected:
    // Starts the capture with the callback; 0 when it runs.
    virtual int32_t StartCapture(RUVideoCaptureControl& control,
                                 UUOwned<RUVideoCaptureControl::ResultCallback> callback) = 0;
    virtual bool IsCapturing(const RUVideoCaptureControl& control) const = 0;
    virtual void StopCapture(RUVideoCaptureControl& control) = 0;
    virtual int32_t GetFailedMessage() const = 0;
    // Queues the failed start's event, which names the state's own class, with the notice
    // for the start's result.
    virtual void PostStartFailed(int32_t started) = 0;
    VLStateEnum GetWaitState() const;
    template <class C> void PostFailure(long message) {
        if (GetEventQueue())
            GetEventQueue()->Queue(
                RUMakeEvent<RUClassEvent1Parameter<C>>(&C::HandleUnsuccessfulCapture, message));
    }

private:
    VLLiveModeLibraries::Mode mMode;
};

class VLLiveVideoCaptureModeCaptureState : public VLLiveCaptureState {
public:
    explicit VLLiveVideoCaptureModeCaptureState(VLStateEventAct* act)
        : VLLiveCaptureState(act, VLLiveModeLibraries::cVideoMode) {}

protected:
    int32_t StartCapture(RUVideoCaptureControl& control,
                         UUOwned<RUVideoCaptureControl::ResultCallback> callback) override;
    bool IsCapturing(const RUVideoCaptureControl& control) const override {
        return control.GetState() == RUVideoCaptureControl::cRecording;
    }
    void StopCapture(RUVideoCaptureControl& control) override { control.StopCapture(); }
    int32_t GetFailedMessage() const override;
    void PostStartFailed(int32_t started) override {
        PostFailure<VLLiveVideoCaptureModeCaptureState>(
            VLCaptureOutcome::StartFailedMessage(started, GetFailedMessage()));
    }
};

class VLLiveTimeLapseModeCaptureState : public VLLiveCaptureState {
public:
    static constexpr uint32_t cFramesPerSecond = 10;

    explicit VLLiveTimeLapseModeCaptureState(VLStateEventAct* act)
        : VLLiveCaptureState(act, VLLiveModeLibraries::cTimeLapseMode) {}

protected:
    int32_t StartCapture(RUVideoCaptureControl& control,
                         UUOwned<RUVideoCaptureControl::ResultCallback> callback) override;
    bool IsCapturing(const RUVideoCaptureControl& control) const override {
        return control.GetState() == RUVideoCaptureControl::cTimeLapse;
    }
    void StopCapture(RUVideoCaptureControl& control) override { control.StopTimeLapseCapture(); }
    int32_t GetFailedMessage() const override;
    void PostStartFailed(int32_t started) override {
        PostFailure<VLLiveTimeLapseModeCaptureState>(
            VLCaptureOutcome::StartFailedMessage(started, GetFailedMessage()));
    }
};
