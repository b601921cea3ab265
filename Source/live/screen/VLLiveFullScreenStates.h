// The two full-screen states. State 11 shows the live picture scaled to the whole display on
// black: a click anywhere or the camera's button takes a snapshot into the still folder.
// State 12 shows the still library's selected picture on the whole display: up and down step
// through the pictures. Escape and F8 return to the window: state 11 to the waiting state of
// the selected mode, state 12 to the still viewer (or to camera initialisation when the
// camera was lost meanwhile).
//
// Both shut the camera down on entering, because the switch makes a new stage window; state
// 11 starts it again in the full-screen window, and both start it again in the windowed one
// when they are left, except when camera initialisation follows (it starts the camera
// itself). Nothing is sent to the camera after a start that failed. Entering closes the
// image adjustments dialog; in state 12 the unplug watch stays on while the camera is off.
//
//   11  --click, hardware button-->    snapshot (notice 257 or 267 on failure), stays
//   11  --Escape, F8-->                2 / 5 / 8 by the mode selected
//   11  --unplug-->                    camera released, 1
//   12  --up / down-->                 the previous / next picture that can be shown
//   12  --unplug, camera arriving-->   remembered
//   12  --Escape, F8-->                4; 1 when the camera was lost and is still off
#pragma once

#include <cstdint>

#include "MM2DVisual.h"
#include "MMMolecule.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "VLLiveState.h"

class VLLiveScene;

// The steps of starting the camera again in a new stage window, over the capture controller
// or a test's fake: nothing is sized, started or sent to the camera unless it initialised.
class VLLiveCameraRestart {
public:
    virtual ~VLLiveCameraRestart() = default;
    // 0 when the camera is initialised with its picture's top-left at the location.
    virtual int32_t Initialize(UUPointBase<> location) = 0;
    // The hardware button's and the unplug's events reach the state machine.
    virtual void WireEvents() = 0;
    virtual void SetSize(UUDeltaBase<> size) = 0;
    virtual void Start() = 0;
    virtual bool IsZRCamera() const = 0;
    // The stored light source and image adjustments, sent to a ZR camera.
    virtual void SendStoredSettings() = 0;

    // Runs the steps for a picture at the box; true when the camera runs.
    static bool Run(VLLiveCameraRestart& camera, UUBoxBase<> box);
};

// What both share: the black cover over the stage, the window-mode switch, the stage's size
// and the camera's restart.
class VLLiveFullScreenState : public VLLiveState {
public:
    static constexpr int32_t cCoverLayer = 16;
    static constexpr UUPixelFormat_XRGB cCoverColour{0};

    using VLLiveState::VLLiveState;
    ~VLLiveFullScreenState() override;

    void Enter() override;
    void Leave() override;
    void HandleImageAdjustmentButtonClick() override {}
    void HandleCameraSettingsPreferenceButtonClick() override {}
    void HandleStillImagePreferenceButtonClick() override {}
    void HandleVideoPreferenceButtonClick() override {}
    void HandleTimeLapsePreferenceButtonClick() override {}

    // The size of the cover Enter makes.
    virtual UUDeltaBase<> GetStageSize() const = 0;

    MMMolecule* GetCoverMolecule() const { return mCoverMolecule.Get(); }
    MM2DSolidBoxVisual* GetCoverVisual() const { return mCoverVisual; }

    // The capture size's picture fitted into the frame and centred; enlarged to fill it
    // unless keepSize.
    static UUBoxBase<> PreviewBounds(UUDeltaBase<> captureSize, UUBoxBase<> frame, bool keepSize);

protected:
    // Replacing the cover finalizes and deletes the one held.
    void SetCover(UUOwned<MMMolecule> molecule, MM2DSolidBoxVisual* visual);
    // The image adjustments dialog closed and the camera de-initialised.
    void ShutDownCamera();
    // The stage window, the offscreen and the act's view take the size.
    void Resize(UUDeltaBase<> size);
    // Starts the camera in the current stage window with its picture at the box, the
    // button's and the unplug's events wired (VLLiveCameraRestart). True when it runs.
    bool RestartCamera(UUBoxBase<> box, void (VLLiveState::*button)());
    // The state the change in progress leads to is the one under the key.
    bool IsLeavingFor(VLStateEnum key) const;
    UUDeltaBase<> ScreenResolution() const;
    // The current capture size; false without a current device.
    bool CaptureSize(UUDeltaBase<>* size) const;
    // Makes the size current for the current device.
    void SetCaptureSize(UUDeltaBase<> size) const;

private:
    class ControllerRestart;

    UUOwned<MMMolecule> mCoverMolecule;
    MM2DSolidBoxVisual* mCoverVisual = nullptr; // owned by mCoverMolecule
};

// State 11.
class VLLiveStreamingLiveFeedFullScreenState : public VLLiveFullScreenState {
public:
    static constexpr int32_t cMessageTitle = 252;

    using VLLiveFullScreenState::VLLiveFullScreenState;

    void Enter() override;
    void Leave() override;
    void HandleHardwareUnplug() override;
    void HandleSnapshotButtonClick() override;
    void HandleEscapeKeyPressed() override { ExitFullScreenState(); }
    void HandleF8KeyPressed() override { ExitFullScreenState(); }
    void HandleVideoDisplayChange() override;
    UUDeltaBase<> GetStageSize() const override;

    void HandleUnsuccessfulSnapshot(long message);
    void ExitFullScreenState();
    bool WasSnapshotTaken() const { return mSnapshotTaken; }

private:
    void MakeClickableCover(UUDeltaBase<> size);
    void RescanStillFolder();

    bool mSnapshotTaken = false;
};

// State 12.
class VLLiveStillImageFullScreenState : public VLLiveFullScreenState {
public:
    static constexpr int32_t cViewerLayer = 17;

    using VLLiveFullScreenState::VLLiveFullScreenState;

    void Enter() override;
    void Leave() override;
    void HandleHardwareUnplug() override;
    void HandleEscapeKeyPressed() override { ExitFullScreenState(); }
    void HandleF8KeyPressed() override { ExitFullScreenState(); }
    void HandleUpArrowKeyPressed() override { Step(-1); }
    void HandleLeftArrowKeyPressed() override { Step(-1); }
    void HandleDownArrowKeyPressed() override { Step(1); }
    void HandleRightArrowKeyPressed() override { Step(1); }
    void HandleVideoDeviceAttachedNotification() override;
    void HandleVideoDisplayChange() override;
    UUDeltaBase<> GetStageSize() const override { return ScreenResolution(); }

    void ExitFullScreenState();
    int32_t GetThumbnailIndex() const { return mThumbnailIndex; }
    bool IsCameraLost() const { return mCameraLost; }

private:
    // From the shown picture towards the first (-1) or last (1) entry, to the first that can
    // be shown; the index stops at the end when none can.
    void Step(int32_t direction);
    int32_t EntryCount() const;
    bool Show(int32_t index);

    int32_t mThumbnailIndex = -1;
    bool mCameraLost = false;
};
