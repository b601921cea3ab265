// Tests of the capture modes' states on the live screen with an emulated camera whose frames
// are not pictures: the failed grab and the recording that cannot start with their notices,
// and the waiting states' handlers.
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
