// Tests of the capture modes' states on the live screen with an emulated camera whose frames
// are not pictures: the failed grab and the recording that cannot start with their notices,
// the waiting states' handlers, the result table, and a recording state over a fake recorder
// whose Leave stops a recording still running, once, and no recording that already ended.
#include "VLLiveCaptureStates.h"

#include <gtest/gtest.h>

#include "LiveMachine.h"
#include "LiveScreenRig.h"
#include "RUVideoCaptureControl.h"
#include "UUFileSystem.h"
#include "VLLiveScene.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

namespace {

class CaptureStates : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        rig.AddCamera(0, "ZR", {{640, 480}}, 0x19AB, 0x1000);
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
        scene->SetPreviewWindow(HeadlessPreviewWindow());
        ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    }
    // Queues the event and runs passes until the state is current.
    bool Send(void (VLLiveState::*handler)(), VLStateEnum until) {
        act->GetEventQueue()->Queue(VLLiveEvent(handler));
        rig.Pass();
        return RunUntil(rig, act, until);
    }
    UUDirectory Folder(const char* key, const UUFixedSizeString<256>& fallback) {
        UUDirectory folder;
        rig.Preferences()->GetFolder(key, fallback.GetString(), folder);
        return folder;
    }
    bool StillFileExists(const char* name) {
        return UUFileSystem::FileExists(
            Folder(VLPreferenceKeys::cStillImageFolder, rig.Preferences()->mDefaultStillFolder),
            name);
    }

    LiveScreenRig rig;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
};

// The recording state over a recorder of its own: it runs from the start until it is stopped
// or ends, and reports its one result as the controller does, from inside the stop.
class FakeRecordingState : public VLLiveVideoCaptureModeCaptureState {
public:
    using VLLiveVideoCaptureModeCaptureState::VLLiveVideoCaptureModeCaptureState;
    int stops = 0;
    // The recording ends by itself with the status (the time limit, the camera gone).
    void End(int32_t status) {
        if (!mResult)
            return;
        mResult->mArgument.mStatus = status;
        UUOwned<RUVideoCaptureControl::ResultCallback> result = mResult;
        mResult = UUOwned<RUVideoCaptureControl::ResultCallback>();
        result->Callback();
    }

protected:
    int32_t StartCapture(RUVideoCaptureControl&,
                         UUOwned<RUVideoCaptureControl::ResultCallback> callback) override {
        mResult = callback;
        return 0;
    }
    bool IsCapturing(const RUVideoCaptureControl&) const override { return bool(mResult); }
    void StopCapture(RUVideoCaptureControl&) override {
        ++stops;
        End(RUVideoCaptureResult::cStopped);
    }

private:
    UUOwned<RUVideoCaptureControl::ResultCallback> mResult;
};

} // namespace

// The emulated camera's frames are not pictures: every grab fails.
TEST_F(CaptureStates, FailedGrabShowsTheGrabNoticeWritesNothingAndReturns) {
    for (auto handler :
         {&VLLiveState::HandleSnapshotButtonClick, &VLLiveState::HandleHardwareButtonPress}) {
        size_t notices = rig.Notices().size();
        ASSERT_TRUE(Send(handler, cStillImageModeTakeSnapshotState));
        ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
        ASSERT_EQ(notices + 1, rig.Notices().size());
        EXPECT_NE(std::string::npos, rig.Notices().back().find("No picture came"));
        EXPECT_FALSE(StillFileExists("pic0001.jpg"));
    }
}

TEST_F(CaptureStates, HardwareButtonWithADialogOpenTakesNoSnapshot) {
    VLLiveState* state = static_cast<VLLiveState*>(act->GetState(cStillImageModeWaitForInputState));
    // Any molecule held as the open preference dialog counts as a dialog.
    state->SetPreferenceDialog(UUOwned<MMMolecule>(new MMMolecule(scene)));
    state->HandleHardwareButtonPress();
    EXPECT_EQ(-1, PendingKey(act));
    state->SetPreferenceDialog(UUOwned<MMMolecule>());
    state->HandleHardwareButtonPress();
    EXPECT_EQ(cStillImageModeTakeSnapshotState, PendingKey(act));
}

TEST_F(CaptureStates, RecordingThatCannotStartShowsTheVideoNoticeAndReturns) {
    ASSERT_TRUE(Send(&VLLiveState::HandleVideoModeSelected, cVideoCaptureModeWaitForInputState));
    ASSERT_TRUE(Send(&VLLiveState::HandleStartCaptureButtonClick, cVideoCaptureModeCaptureState));
    ASSERT_TRUE(RunUntil(rig, act, cVideoCaptureModeWaitForInputState));
    ASSERT_EQ(1u, rig.Notices().size());
    EXPECT_NE(std::string::npos, rig.Notices().back().find("video could not be recorded"));
    EXPECT_NE(RUVideoCaptureControl::cRecording, scene->mVideoCaptureControl->GetState());
    EXPECT_FALSE(UUFileSystem::FileExists(
        Folder(VLPreferenceKeys::cVideoImageFolder, rig.Preferences()->mDefaultVideoFolder),
        "mov0001.mov"));
}

// A hand-edited preferences file with no time between frames: a series that would never end
// by itself is refused with the time-lapse dialog's own notice.
TEST_F(CaptureStates, ZeroTimeLapseIntervalIsRefusedWithItsNotice) {
    for (const VLNumberPreference* key :
         {&VLPreferenceKeys::cTimeLapseHourInterval, &VLPreferenceKeys::cTimeLapseMinuteInterval,
          &VLPreferenceKeys::cTimeLapseSecondInterval})
        ASSERT_TRUE(rig.Preferences()->SetNumber(key->key, 0));
    ASSERT_TRUE(Send(&VLLiveState::HandleTimeLapseModeSelected, cTimeLapseModeWaitForInputState));
    ASSERT_TRUE(Send(&VLLiveState::HandleStartCaptureButtonClick, cTimeLapseModeCaptureState));
    ASSERT_TRUE(RunUntil(rig, act, cTimeLapseModeWaitForInputState));
    ASSERT_EQ(1u, rig.Notices().size());
    EXPECT_NE(std::string::npos, rig.Notices().back().find("cannot be zero"));
    EXPECT_NE(RUVideoCaptureControl::cTimeLapse, scene->mVideoCaptureControl->GetState());
}

TEST_F(CaptureStates, WaitingStatesLeadToTheirModesStates) {
    struct Row {
        const char* name;
        VLStateEnum from;
        void (VLLiveState::*handler)();
        VLStateEnum to;
    };
    const Row rows[] = {
        {"still to still (first: nothing pending)", 2, &VLLiveState::HandleStillImageModeSelected,
         -1},
        {"still viewer", 2, &VLLiveState::HandleCollectionItemClicked, 4},
        {"still to video", 2, &VLLiveState::HandleVideoModeSelected, 5},
        {"still full screen", 2, &VLLiveState::HandleF8KeyPressed, 11},
        {"video start", 5, &VLLiveState::HandleStartCaptureButtonClick, 6},
        {"video hardware button", 5, &VLLiveState::HandleHardwareButtonPress, 6},
        {"video player", 5, &VLLiveState::HandleCollectionItemClicked, 7},
        {"video to time lapse", 5, &VLLiveState::HandleTimeLapseModeSelected, 8},
        {"time lapse start", 8, &VLLiveState::HandleStartCaptureButtonClick, 9},
        {"time lapse player", 8, &VLLiveState::HandleCollectionItemClicked, 10},
        {"time lapse to still", 8, &VLLiveState::HandleStillImageModeSelected, 2},
        {"time lapse full screen", 8, &VLLiveState::HandleFullscreenModeButtonClick, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        VLLiveState* state = static_cast<VLLiveState*>(act->GetState(row.from));
        (state->*row.handler)();
        EXPECT_EQ(row.to, PendingKey(act));
        act->GetStateManager()->SetNextState(act->GetState(cStillImageModeWaitForInputState));
    }
}

TEST_F(CaptureStates, RecordingResultLeadsToItsNoticeAndState) {
    struct Row {
        int32_t status;
        bool notice;
        VLStateEnum next;
    };
    auto* recording =
        static_cast<VLLiveCaptureState*>(act->GetState(cVideoCaptureModeCaptureState));
    for (Row row :
         {Row{0, false, 5}, Row{1, false, 5}, Row{5, true, 5}, Row{3, true, 5}, Row{4, false, 1}}) {
        SCOPED_TRACE(row.status);
        ASSERT_TRUE(
            Send(&VLLiveState::HandleStillImageModeSelected, cStillImageModeWaitForInputState) ||
            RunUntil(rig, act, cStillImageModeWaitForInputState, 40));
        size_t notices = rig.Notices().size();
        RUVideoCaptureResult result;
        result.mStatus = row.status;
        recording->CaptureDone(result);
        EXPECT_EQ(notices + (row.notice ? 1 : 0), rig.Notices().size());
        EXPECT_TRUE(RunUntil(rig, act, row.next));
        act->GetStateManager()->SetNextState(act->GetState(cStillImageModeWaitForInputState));
        act->GetEventQueue()->Queue(VLLiveEvent(&VLLiveState::HandleVideoDisplayChange));
    }
}

// The camera's unplug is handled in the working state, before the event of its outcome (the
// failed grab, the failed or stopped capture): the camera released, the mode's viewer state
// follows, not a waiting state without a camera, and the camera plugged in again starts by
// itself.
TEST_F(CaptureStates, UnplugBeforeTheWorkingStatesOutcomeStillHearsThePlug) {
    struct Row {
        const char* name;
        VLRadioGroupItemEnum item;
        void (VLLiveState::*mode)();
        VLStateEnum waiting;
        void (VLLiveState::*start)();
        VLStateEnum viewer;
    };
    const Row rows[] = {
        {"snapshot", VLLiveScene::cStillModeItem, &VLLiveState::HandleStillImageModeSelected,
         cStillImageModeWaitForInputState, &VLLiveState::HandleSnapshotButtonClick,
         cStillImageModeViewerEnabledState},
        {"recording", VLLiveScene::cVideoModeItem, &VLLiveState::HandleVideoModeSelected,
         cVideoCaptureModeWaitForInputState, &VLLiveState::HandleStartCaptureButtonClick,
         cVideoCaptureModeVideoPlayerEnabledState},
        {"time lapse", VLLiveScene::cTimeLapseModeItem, &VLLiveState::HandleTimeLapseModeSelected,
         cTimeLapseModeWaitForInputState, &VLLiveState::HandleStartCaptureButtonClick,
         cTimeLapseModeVideoPlayerEnabledState},
    };
    RUVideoCaptureControl* camera = scene->mVideoCaptureControl.Get();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        scene->mModeRadioGroup->SetButtonActive(row.item, false);
        ASSERT_TRUE(Send(row.mode, row.waiting));
        ASSERT_TRUE(camera->IsInitialized());
        rig.SetPlugged(0, false);
        act->GetEventQueue()->Queue(VLLiveEvent(row.start));
        act->GetEventQueue()->Queue(VLLiveEvent(&VLLiveState::HandleHardwareUnplug));
        rig.Pass();
        ASSERT_NE(row.waiting, CurrentKey(act));
        ASSERT_TRUE(RunUntil(rig, act, row.viewer)) << CurrentKey(act);
        EXPECT_FALSE(camera->IsInitialized());
        rig.SetPlugged(0, true);
        RUVideoCaptureControl::HotSwapCallback(HotSwapNotifier::kArrived, camera);
        for (int i = 0; i < 12 && !camera->IsInitialized(); ++i)
            rig.Pass();
        EXPECT_TRUE(camera->IsInitialized());
        EXPECT_TRUE(RunUntil(rig, act, row.waiting)) << CurrentKey(act);
    }
}

TEST_F(CaptureStates, LeaveStopsARecordingStillRunningOnce) {
    struct Row {
        const char* name;
        void (*before)(FakeRecordingState&); // what happens between Enter and Leave
        int stops;
        VLStateEnum next;
    };
    const Row rows[] = {
        {"running at Leave", [](FakeRecordingState&) {}, 1, 5},
        {"stop button first", [](FakeRecordingState& s) { s.HandleStopCaptureButtonClick(); }, 1,
         5},
        {"hardware button first", [](FakeRecordingState& s) { s.HandleHardwareButtonPress(); }, 1,
         5},
        {"time limit first", [](FakeRecordingState& s) { s.End(1); }, 0, 5},
        {"camera gone first", [](FakeRecordingState& s) { s.End(4); }, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        act->GetEventQueue()->Clear();
        FakeRecordingState recording(act);
        recording.Enter();
        row.before(recording);
        recording.Leave();
        EXPECT_EQ(row.stops, recording.stops);
        // Exactly one result: one request for the next state.
        EXPECT_EQ(1, act->GetEventQueue()->GetCount());
        act->GetEventQueue()->DispatchNextEvent(&recording);
        EXPECT_EQ(row.next, PendingKey(act));
        act->GetStateManager()->SetNextState(act->GetState(cStillImageModeWaitForInputState));
    }
}
