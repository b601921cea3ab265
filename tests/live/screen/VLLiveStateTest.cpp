// The live states' handlers: one row per (state, dialog open, camera initialised, event) with
// the state asked for next and what the handler did.
#include "VLLiveState.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "LiveMachine.h"
#include "LiveScreenRig.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLLiveScene.h"
#include "VLLiveStartupStates.h"

namespace {

using Handler = void (VLLiveState::*)();

// The first group of fields sets the scene up and the second says what must hold after one event.
// The state numbers are keys of the machine, and -1 as the next state means that the handler left
// the machine alone.
struct HandlerCase {
    const char* name;
    VLStateEnum state;
    bool dialogOpen;
    bool initialized;
    bool adjustmentsOpen;
    // A function rather than an event: the table is built before any test runs, and each test
    // makes its own event at the moment it dispatches it.
    std::function<UURefCount<RUEvent>()> event;
    VLStateEnum next; // -1: no change asked for
    bool initializedAfter;
    bool configurationReplaced;
    bool dialogOpenAfter;
    bool adjustmentsOpenAfter;
    bool popupShown;
    const char* notice; // words of the notice shown, or null
};

std::function<UURefCount<RUEvent>()> Event(Handler handler) {
    return [handler] { return VLLiveEvent(handler); };
}

// For handlers that only one state class declares. The event is typed by that class, so a state of
// another class drops it: the start-up state's event given to state 2 changes nothing.
template <class C> std::function<UURefCount<RUEvent>()> OwnEvent(void (C::*handler)()) {
    return [handler] { return RUMakeEvent<RUClassEvent<C>>(handler); };
}

class LiveHandlers : public testing::TestWithParam<HandlerCase> {
protected:
    // Each row starts from the same point, a running ZR camera in the still mode's waiting state.
    // The test body then takes away or adds what its row asks for, so a row without an initialised
    // camera has still had one.
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        rig.AddCamera(0, "ZR", {{640, 480}}, 0x19AB, 0x1000);
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
        scene->SetPreviewWindow(HeadlessPreviewWindow());
        ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
        ASSERT_TRUE(scene->mVideoCaptureControl->IsInitialized());
    }

    LiveScreenRig rig;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
};

TEST_P(LiveHandlers, AskForTheNextStateAndAct) {
    const HandlerCase& row = GetParam();
    // The row's state object is fetched by key and handed the event directly, while the machine
    // itself stays in the waiting state reached in SetUp. That is how handlers of states such as
    // initialisation or capture can be tried without driving the machine there.
    VLLiveState* state = static_cast<VLLiveState*>(act->GetState(row.state));
    // Stops the camera but keeps the configuration and its current device, which the check further
    // down relies on.
    if (!row.initialized)
        scene->mVideoCaptureControl->DeInitialize(false);
    // A bare molecule is enough, because the rows only ask whether a dialog is open and whether
    // the handler closes it. The state takes it over through UUOwned.
    if (row.dialogOpen)
        state->SetPreferenceDialog(UUOwned<MMMolecule>(new MMMolecule(scene)));
    // This dialog is created on the scene, not on the state as the preference dialog is, so the
    // two are opened and checked separately: Cancel closes the preference dialog and leaves this
    // one, OK closes both.
    if (row.adjustmentsOpen)
        scene->CreateImageAdjustmentsDialog();
    ASSERT_EQ(row.adjustmentsOpen, scene->IsImageAdjustmentsDialogCreated());
    // A new configuration has no current device; the one the camera started with has.
    ASSERT_TRUE(scene->mVideoConfiguration->HasCurrentCaptureDevice());
    // Counted just before the event so that notices shown on the way here do not matter.
    size_t notices = rig.Notices().size();

    // Goes straight to the handler without the event queue, and no pass follows. A state asked for
    // therefore stays pending and can be read below instead of being entered.
    row.event()->Dispatch(state);

    // With an unplug in state 2 the pending key is 1, the camera is released, the configuration
    // replaced and the adjustments closed. In state 5 with a preference dialog open the camera is
    // released just the same, but the key stays -1 and the dialog stays open.
    EXPECT_EQ(row.next, PendingKey(act));
    EXPECT_EQ(row.initializedAfter, scene->mVideoCaptureControl->IsInitialized());
    EXPECT_EQ(row.configurationReplaced, !scene->mVideoConfiguration->HasCurrentCaptureDevice());
    EXPECT_EQ(row.dialogOpenAfter, state->IsDialogOpen());
    EXPECT_EQ(row.adjustmentsOpenAfter, scene->IsImageAdjustmentsDialogCreated());
    EXPECT_EQ(row.popupShown, scene->mFilePopupMenu->GetVisibility() == MMVisibility(1));
    if (row.notice) {
        // Exactly one notice more, asserted rather than expected because the next line reads the
        // last entry and must not run on an empty list.
        ASSERT_EQ(notices + 1, rig.Notices().size());
        EXPECT_NE(std::string::npos, rig.Notices().back().find(row.notice));
    } else {
        EXPECT_EQ(notices, rig.Notices().size());
    }
}

// Columns: state, dialog, initialised, adjustments open, event; next, initialised after,
// configuration replaced, dialog after, adjustments after, popup shown, notice.
INSTANTIATE_TEST_SUITE_P(
    , LiveHandlers,
    testing::Values(
        HandlerCase{"UnplugInStartupDoesNothing", 0, false, true, false,
                    Event(&VLLiveState::HandleHardwareUnplug), -1, true, false, false, false, false,
                    nullptr},
        HandlerCase{"UnplugInInitialisationDoesNothing", 1, false, true, false,
                    Event(&VLLiveState::HandleHardwareUnplug), -1, true, false, false, false, false,
                    nullptr},
        HandlerCase{"UnplugWhileWaitingReleasesAndInitialises", 2, false, true, true,
                    Event(&VLLiveState::HandleHardwareUnplug), 1, false, true, false, false, false,
                    nullptr},
        HandlerCase{"UnplugWhileWaitingWithDialogKeepsTheState", 5, true, true, false,
                    Event(&VLLiveState::HandleHardwareUnplug), -1, false, true, true, false, false,
                    nullptr},
        HandlerCase{"UnplugInTheViewerInitialises", 4, false, false, false,
                    Event(&VLLiveState::HandleHardwareUnplug), 1, false, true, false, false, false,
                    nullptr},
        HandlerCase{"UnplugInACaptureStateOnlyReleases", 6, false, true, true,
                    Event(&VLLiveState::HandleHardwareUnplug), -1, false, true, false, false, false,
                    nullptr},
        HandlerCase{"FileMenuButtonShowsThePopup", 4, false, true, false,
                    Event(&VLLiveState::HandleFileMenuFolderButtonClick), -1, true, false, false,
                    false, true, nullptr},
        HandlerCase{"CancelClosesThePreferenceDialog", 6, true, true, true,
                    Event(&VLLiveState::HandleDialogCancelButtonClick), -1, true, false, false,
                    true, false, nullptr},
        HandlerCase{"OKClosesBothDialogs", 6, true, true, true,
                    Event(&VLLiveState::HandleDialogOKButtonClick), -1, true, false, false, false,
                    false, nullptr},
        HandlerCase{"ImageAdjustmentsOpenWhileTheCameraRuns", 6, false, true, false,
                    Event(&VLLiveState::HandleImageAdjustmentButtonClick), -1, true, false, false,
                    true, false, nullptr},
        HandlerCase{"ImageAdjustmentsNeedARunningCamera", 6, false, false, false,
                    Event(&VLLiveState::HandleImageAdjustmentButtonClick), -1, false, false, false,
                    false, false, nullptr},
        HandlerCase{"ImageAdjustmentsDoNothingInInitialisation", 1, false, true, false,
                    Event(&VLLiveState::HandleImageAdjustmentButtonClick), -1, true, false, false,
                    false, false, nullptr},
        HandlerCase{"HelpAsksForNoState", 2, false, true, false,
                    Event(&VLLiveState::HandleHelpButtonClick), -1, true, false, false, false,
                    false, nullptr},
        HandlerCase{"OtherEventsDoNothing", 3, false, true, false,
                    Event(&VLLiveState::HandleSnapshotButtonClick), -1, true, false, false, false,
                    false, nullptr},
        HandlerCase{"StartupEventIsDroppedInAnotherState", 2, false, true, false,
                    OwnEvent(&VLLiveStartupState::HandleCameraPluggedIn), -1, true, false, false,
                    false, false, nullptr},
        HandlerCase{"CameraFoundLeadsToInitialisation", 0, false, true, false,
                    OwnEvent(&VLLiveStartupState::HandleCameraPluggedIn), 1, true, false, false,
                    false, false, nullptr},
        HandlerCase{"NoCameraShowsTheNoticeAndTheViewer", 0, false, false, false,
                    OwnEvent(&VLLiveStartupState::HandleCameraNotPluggedIn), 4, false, false, false,
                    false, false, "No camera is connected"},
        HandlerCase{"StartedCameraLeadsToWaiting", 1, false, true, false,
                    OwnEvent(&VLLiveInitializeVideoControlState::HandleSuccessfulInitialization), 2,
                    true, false, false, false, false, nullptr},
        HandlerCase{"FailedStartShowsTheNoticeAndTheViewer", 1, false, false, false,
                    OwnEvent(&VLLiveInitializeVideoControlState::HandleUnsuccessfulInitialization),
                    4, false, false, false, false, false, "could not be started"}),
    [](const testing::TestParamInfo<HandlerCase>& param) { return std::string(param.param.name); });

// The mode radio group's item chooses the waiting and viewer states.
TEST(VLLiveCameraSetupStateTest, ModesLeadToTheirStates) {
    // Each mode has its own block of three keys: waiting is 2 + 3 × mode and viewer 4 + 3 × mode,
    // so mode 1 gives 5 and 7. Modes outside 0 to 2 give -1, the key for no state. The plain
    // numbers also pin the enum's values, so renumbering the states fails here.
    struct Row {
        int32_t mode;
        VLStateEnum waiting;
        VLStateEnum viewer;
    } rows[] = {{0, 2, 4}, {1, 5, 7}, {2, 8, 10}, {3, -1, -1}, {-1, -1, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode);
        EXPECT_EQ(row.waiting, VLLiveCameraSetupState::WaitingStateOf(row.mode));
        EXPECT_EQ(row.viewer, VLLiveCameraSetupState::ViewerStateOf(row.mode));
    }
}

} // namespace
