// Tests of the viewer states on a state machine of the program's stage: the transitions
// table, and the file flows over a temporary still folder with fake libraries and scripted
// message boxes and save panel: a missing file, an entry that stays unreadable, save as with
// each copy result, and delete confirmed and refused.
#include "VLLiveViewerStates.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FakeDialogSystem.h"
#include "MacOSXUtils.h"
#include "MediaTesting.h"
#include "MessageBoxResources.h"
#include "ProgramStageFixture.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "TemporaryFolder.h"
#include "UUFileSystem.h"
#include "VLImportExportUtilities.h"
#include "VLThumbnailDataManager.h"

namespace {

// The libraries over one list and folder: the selection by index, a rescan that keeps the
// selected name, a delete that removes the file; pictures whose name holds "broken" cannot
// be shown although they decode.
class FakeLibraries : public VLLiveModeLibraries {
public:
    FakeLibraries(VLThumbnailDataManager* list, UUDirectory folder)
        : mList(list), mFolder(folder) {}

    // Rescans without touching the selection, so the index can end up on another file, or past the
    // end if files are gone. NameAt answers that with an empty name.
    void Refresh(Mode) override {
        ++refreshes;
        mList->UpdateThumbnails(mFolder);
    }
    // Remembers the selected name before the rescan, because indexes shift when files come or go,
    // then looks the name up in the new list. If the name is gone, the index stays and now means
    // the entry that followed: with 0003, 0002, 0001 and index 1, losing 0002 leaves index 1 on
    // 0001.
    void SaveStateAndRefresh(Mode) override {
        std::string selected = NameAt(selection);
        ++refreshes;
        mList->UpdateThumbnails(mFolder);
        int32_t count = mList->GetEntries().GetSize();
        for (int32_t i = 0; i < count; ++i)
            if (NameAt(i) == selected)
                selection = i;
        // The last entry takes over when the index lies past the end; an empty list gives -1.
        if (selection >= count)
            selection = count - 1;
    }
    int32_t GetSelection(Mode) const override { return selection; }
    void SetSelection(Mode, int32_t index) override { selection = index; }
    // No clamping here: a move at either end leaves -1 or the list's size.
    void MoveSelection(Mode, bool right) override { selection += right ? 1 : -1; }
    void MakeSelectionVisible(Mode) override {}
    void RenameSelection(Mode) override { ++renames; }
    // Needs a valid selection, as the file is found by NameAt. The index is kept, so the next file
    // becomes the selected one; deleting the last entry steps back by one, and deleting the sole
    // file leaves -1. This rescan is not counted in refreshes.
    void DeleteSelection(Mode) override {
        UUFileSystem::Delete(mFolder, NameAt(selection).c_str());
        mList->UpdateThumbnails(mFolder);
        if (selection >= mList->GetEntries().GetSize())
            selection = mList->GetEntries().GetSize() - 1;
    }
    // Refuses a missing file as well as a "broken" one. Just the successes are recorded, so shown
    // lists the pictures in the order they really came up.
    bool SetStillImage(const UUDirectory& folder, const UUFileSystemString<256>& name) override {
        std::string text = name.GetString();
        if (text.find("broken") != std::string::npos || !UUFileSystem::FileExists(folder, name))
            return false;
        shown.push_back(text);
        return true;
    }
    void ClearStillImage() override { ++clears; }
    void SetStillViewerVisible(bool) override {}
    // The extension is not looked at: with moviesLoad set, even a .jpg in the folder counts as a
    // movie, so the player tests can use the same pictures as the others.
    bool SetVideoFile(const UUDirectory& folder, const UUFileSystemString<256>& name) override {
        return moviesLoad && UUFileSystem::FileExists(folder, name);
    }
    void ClearVideo() override {}
    bool IsPlayerVisible() const override { return playerVisible; }
    void SetPlayerVisible(bool visible) override { playerVisible = visible; }

    // Accepts any index, also the -1 of an empty list, so callers need no range check of their
    // own.
    std::string NameAt(int32_t index) const {
        if (index < 0 || index >= mList->GetEntries().GetSize())
            return "";
        return mList->GetEntries()[index]->mEntry.mName.GetString();
    }

    // Index into the list's entries, -1 after a rescan that finds the folder empty.
    int32_t selection = 0;
    bool moviesLoad = false; // every listed file loads into the player
    bool playerVisible = false;
    // Counts both Refresh and SaveStateAndRefresh, so a test sees that a rescan was asked for but
    // not which of the two did it.
    int refreshes = 0;
    int renames = 0;
    int clears = 0;
    std::vector<std::string> shown;

private:
    VLThumbnailDataManager* mList; // borrowed: the test's
    UUDirectory mFolder;
};

// A viewer state whose camera readiness and list the test sets.
template <class S> class TestViewer : public S {
public:
    // Takes the address of the flag, not its value: the states are built once with the act, and a
    // test changes the camera's readiness afterwards.
    TestViewer(VLStateEventAct* act, const bool* ready, VLThumbnailDataManager* list)
        : S(act), mReady(ready), mList(list) {}
    bool IsCameraReady() const override { return *mReady; }
    VLThumbnailDataManager* GetThumbnailDataManager() const override { return mList; }

private:
    const bool* mReady;            // borrowed: the fixture's
    VLThumbnailDataManager* mList; // borrowed: the fixture's
};

// The thirteen keys: the three viewer states, every other key a state with the base's
// handlers.
class ViewerAct : public VLStateEventAct {
public:
    ViewerAct(VLStage* stage, MMScriptID sceneID, const bool* ready, VLThumbnailDataManager* list)
        : VLStateEventAct(stage) {
        // The fixture's TakePending walks this same range of keys to name a pending state, so a
        // state added under a key outside it would be reported there as -2.
        for (VLStateEnum key = 0; key < cLiveStateCount; ++key)
            AddState(key, MakeState(key, ready, list));
        SetScene(UUOwned<MMScene>(
            NewObject<VLCommonScene>(GetSceneServices(), GetEnclosure(), sceneID)));
    }
    // Null for any key but the three viewers, because the other states are plain VLLiveState
    // objects and the cast fails. The tests use the result unchecked, so they must pass a viewer's
    // key.
    VLLiveViewerEnabledState* Viewer(VLStateEnum key) const {
        return dynamic_cast<VLLiveViewerEnabledState*>(GetState(key));
    }

private:
    UUOwned<VLState> MakeState(VLStateEnum key, const bool* ready, VLThumbnailDataManager* list) {
        if (key == cStillImageModeViewerEnabledState)
            return UUOwned<VLState>(
                NewObject<TestViewer<VLLiveStillImageModeViewerEnabledState>>(this, ready, list));
        if (key == cVideoCaptureModeVideoPlayerEnabledState)
            return UUOwned<VLState>(
                NewObject<TestViewer<VLLiveVideoCaptureModeVideoPlayerEnabledState>>(this, ready,
                                                                                     list));
        if (key == cTimeLapseModeVideoPlayerEnabledState)
            return UUOwned<VLState>(
                NewObject<TestViewer<VLLiveTimeLapseModeVideoPlayerEnabledState>>(this, ready,
                                                                                  list));
        return UUOwned<VLState>(NewObject<VLLiveState>(this));
    }
};

// Hands the new act over to the stage but keeps a plain pointer to it, which is how the fixture
// reaches the act's states.
class ViewerActFactory : public MMActFactory {
public:
    ViewerActFactory(MMScriptID sceneID, const bool* ready, VLThumbnailDataManager* list)
        : mSceneID(sceneID), mReady(ready), mList(list) {}
    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        lastAct = NewObject<ViewerAct>(static_cast<VLStage*>(stage), mSceneID, mReady, mList);
        return UUOwned<MMAct>(lastAct);
    }
    // Does not own the act. Mutable because CreateAct is const and still has to record what it
    // made.
    mutable ViewerAct* lastAct = nullptr;

private:
    MMScriptID mSceneID;
    const bool* mReady;
    VLThumbnailDataManager* mList;
};

// The message boxes' dialogs with a text for each of the viewer's notices.
std::string ViewerResources() {
    std::string resources = MessageBoxResources();
    std::string texts;
    // Each id yields an entry with its own number as the text, such as "text 264", so a test can
    // tell from a box's text which string was used.
    for (int id : {264, 265, 266, 267, 269, 270})
        texts += R"({"type": "STR ", "id": )" + std::to_string(id) + R"(, "string": "text )" +
                 std::to_string(id) + R"("}, )";
    // The entries go in front of the first string already there, because each ends with a comma
    // and needs another entry after it. If the base resources held no string entry, find would
    // return npos and insert would throw.
    return resources.insert(resources.find("{\"type\": \"STR \""), texts);
}

class ViewerStates : public ProgramStageFixture {
protected:
    // The order matters: the resource file is open before the collections load and the stage
    // starts, and the act needs a running stage. The fake libraries go in last, and the ones they
    // replace are kept for TearDown.
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(mStill.IsValid());
        mFile = FSOpenResFile(mResources.Build("viewer.rsrc", ViewerResources()).c_str(), 0);
        ASSERT_GT(mFile, 0);
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        ViewerActFactory factory(cSceneID, &ready, &list);
        // The factory lives just as long as SetUp, so the act pointer is copied out right after
        // the change. This relies on ChangeAct creating the act within the call; the null check
        // below would catch it if it did not.
        stage->ChangeAct(factory);
        act = factory.lastAct;
        ASSERT_NE(nullptr, act);
        mPrevious = VLLiveModeLibraries::Install(&libraries);
    }
    // The previous libraries are put back first, since the fake ones are a member and die with the
    // fixture. The resource file is closed after the base has torn down the stage that was started
    // with it open.
    void TearDown() override {
        VLLiveModeLibraries::Install(mPrevious);
        ProgramStageFixture::TearDown();
        CloseResFile(mFile);
    }

    // Pictures whose names come in the list's order: newest first and, among equal times,
    // the name that sorts last first. Made from the last name back to the first, so that
    // each is at least as new as those after it whenever the clock passes a second.
    void MakePictures(const std::vector<std::string>& names) {
        // One small bitmap serves for all files: the tests look at names and at whether files
        // exist, not at pixels.
        UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
            UUBox(0, 0, 8, 8), cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
        // The names must be passed in descending order. For 0002, 0001 the file 0001 is written
        // first: within one second the tie puts 0002 in front, and if the second changes in
        // between, 0002 is newer and is in front again. A failed export ends this helper but not
        // the calling test.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            ASSERT_TRUE(VLImportExportUtilities::ExportJPEG(folder, name->c_str(), *bitmap));
        list.UpdateThumbnails(folder);
    }
    // Makes the state current; the request any entry made is carried out too.
    void EnterState(VLStateEnum key) {
        act->GetStateManager()->SetNextState(act->GetState(key));
        act->GetStateManager()->ProcessStateChange();
    }
    // The key a handler asked for, -1 for none; the change is carried out.
    VLStateEnum TakePending() {
        // The pending state is compared by address with the state of each key. The result -2 means
        // a change is pending to a state that belongs to none of the keys.
        RUStateManager* manager = act->GetStateManager();
        if (!manager->IsChangePending())
            return -1;
        VLStateEnum pending = -2;
        for (VLStateEnum key = 0; key < cLiveStateCount; ++key)
            if (act->GetState(key) == manager->GetNextState())
                pending = key;
        // Done after the lookup, because carrying out the change uses up the request that
        // GetNextState reports.
        manager->ProcessStateChange();
        return pending;
    }
    // A bare molecule is enough to count as an open dialog. The state owns it until a close
    // handler or an empty SetPreferenceDialog drops it.
    void OpenDialog(VLLiveViewerEnabledState* state) {
        state->SetPreferenceDialog(UUOwned<MMMolecule>(NewObject<MMMolecule>(act->GetScene())));
    }
    // The texts of all boxes shown since the test began, confirmation questions included, oldest
    // first. Item numbers count from 1 and the vector from 0, hence the subtraction.
    std::vector<std::string> Notices() const {
        std::vector<std::string> texts;
        for (const FakeDialogSystem::Box& box : dialogs.Boxes())
            texts.push_back(box.contents.items[cTextItem - 1].text);
        return texts;
    }

    // The order of these members is needed: folder is built from mStill's path, libraries from the
    // list and the folder, and dialogScope from dialogs. Each must be declared after what it uses,
    // which also makes it go away first.
    TemporaryFolder mStill;
    UUDirectory folder = FolderAt(mStill.Path());
    VLStillThumbnailDataManager list{UUDeltaBase<>(72, 96)};
    FakeLibraries libraries{&list, folder};
    // The viewer states hold this flag's address, so a change counts from their next IsCameraReady
    // call.
    bool ready = true;
    ViewerAct* act = nullptr;
    FakeDialogSystem dialogs;
    ScopedFakeDialogs dialogScope{&dialogs};

private:
    ResourceFixtureFolder mResources;
    int16_t mFile = -1;
    VLLiveModeLibraries* mPrevious = nullptr;
};

using Handler = void (VLLiveState::*)();

// The state to start from, the handler to call, the conditions set up just before the call, and
// the key that must then be pending.
struct TransitionRow {
    const char* name;
    VLStateEnum from;
    Handler handler;
    bool ready;
    bool dialog;
    VLStateEnum to; // -1: stays
};

// With a camera, leaving a viewer leads to the waiting state of its own mode: 4 to 2, 7 to 5, 10
// to 8. Without one, a change of mode goes to the other mode's viewer instead, such as 4 to 7 or 7
// to 4. In the rows with an open dialog the handler must ask for nothing.
const TransitionRow cTransitions[] = {
    {"4 background", 4, &VLLiveState::HandleBackgroundPictureClicked, true, false, 2},
    {"4 background no camera", 4, &VLLiveState::HandleBackgroundPictureClicked, false, false, -1},
    {"4 picture", 4, &VLLiveState::HandleStillViewerClicked, true, false, 2},
    {"4 snapshot button", 4, &VLLiveState::HandleSnapshotButtonClick, true, false, 2},
    {"4 hardware button", 4, &VLLiveState::HandleHardwareButtonPress, true, false, 2},
    {"4 hardware button dialog", 4, &VLLiveState::HandleHardwareButtonPress, true, true, -1},
    {"4 full screen no camera", 4, &VLLiveState::HandleFullscreenModeButtonClick, false, false, 12},
    {"4 full screen dialog", 4, &VLLiveState::HandleFullscreenModeButtonClick, true, true, -1},
    {"4 F8", 4, &VLLiveState::HandleF8KeyPressed, false, false, 12},
    {"4 video mode", 4, &VLLiveState::HandleVideoModeSelected, true, false, 5},
    {"4 video mode no camera", 4, &VLLiveState::HandleVideoModeSelected, false, false, 7},
    {"4 time lapse no camera", 4, &VLLiveState::HandleTimeLapseModeSelected, false, false, 10},
    {"4 unplug", 4, &VLLiveState::HandleHardwareUnplug, false, false, 1},
    {"4 unplug dialog", 4, &VLLiveState::HandleHardwareUnplug, false, true, -1},
    {"7 background", 7, &VLLiveState::HandleBackgroundPictureClicked, true, false, 5},
    {"7 capture toggle", 7, &VLLiveState::HandleStartCaptureButtonClick, true, false, 5},
    {"7 capture toggle no camera", 7, &VLLiveState::HandleStartCaptureButtonClick, false, false,
     -1},
    {"7 hardware button dialog", 7, &VLLiveState::HandleHardwareButtonPress, true, true, -1},
    {"7 still mode", 7, &VLLiveState::HandleStillImageModeSelected, true, false, 2},
    {"7 still mode no camera", 7, &VLLiveState::HandleStillImageModeSelected, false, false, 4},
    {"10 background", 10, &VLLiveState::HandleBackgroundPictureClicked, true, false, 8},
    {"10 hardware button", 10, &VLLiveState::HandleHardwareButtonPress, true, false, 8},
    {"10 video mode no camera", 10, &VLLiveState::HandleVideoModeSelected, false, false, 7},
    {"10 unplug", 10, &VLLiveState::HandleHardwareUnplug, false, false, 1},
};

} // namespace

TEST_F(ViewerStates, TransitionsTable) {
    MakePictures({"pic0002.jpg", "pic0001.jpg"});
    for (const TransitionRow& row : cTransitions) {
        SCOPED_TRACE(row.name);
        EnterState(row.from);
        // Entering a state may itself request a change. Carrying that out and entering again puts
        // the row back on its own state before the handler runs. A row that expects -1 also relies
        // on the second entry leaving no request behind.
        TakePending();
        EnterState(row.from);
        // Set after the entry, so each state is entered with the camera ready and the row's value
        // affects just the handler.
        ready = row.ready;
        VLLiveViewerEnabledState* state = act->Viewer(row.from);
        if (row.dialog)
            OpenDialog(state);
        (state->*row.handler)();
        EXPECT_EQ(row.to, TakePending());
        // The same state objects serve all rows, so a dialog left here would still be open in the
        // next row that starts from this key.
        state->SetPreferenceDialog(UUOwned<MMMolecule>());
        ready = true;
    }
}

TEST_F(ViewerStates, DialogClosedAfterAnUnplugRestartsTheCamera) {
    for (Handler close :
         {&VLLiveState::HandleDialogCancelButtonClick, &VLLiveState::HandleDialogOKButtonClick}) {
        EnterState(cVideoCaptureModeVideoPlayerEnabledState);
        // No pictures were made, so entering the viewer may already ask for another state. That
        // request is taken out first, or it would be mistaken for the unplug's answer below.
        TakePending();
        VLLiveViewerEnabledState* state = act->Viewer(cVideoCaptureModeVideoPlayerEnabledState);
        OpenDialog(state);
        state->HandleHardwareUnplug();
        // With the dialog open the unplug is just remembered. The change follows when the dialog
        // closes, by Cancel as well as by OK, and the mark is then cleared.
        EXPECT_EQ(-1, TakePending());
        EXPECT_TRUE(state->IsCameraChangePending());
        (state->*close)();
        EXPECT_EQ(cInitializeVideoControlState, TakePending());
        EXPECT_FALSE(state->IsCameraChangePending());
    }
}

// The movie draws over the stage: an open dialog would lie under it.
TEST_F(ViewerStates, PlayerHidesWhileADialogIsOpen) {
    MakePictures({"pic0001.jpg"});
    // Must be set before the state is entered, since the entry loads the selected file and shows
    // the player.
    libraries.moviesLoad = true;
    EnterState(cVideoCaptureModeVideoPlayerEnabledState);
    ASSERT_TRUE(libraries.playerVisible);
    VLLiveViewerEnabledState* state = act->Viewer(cVideoCaptureModeVideoPlayerEnabledState);
    OpenDialog(state);
    EXPECT_FALSE(libraries.playerVisible);
    state->HandleDialogCancelButtonClick();
    EXPECT_TRUE(libraries.playerVisible);
}

TEST_F(ViewerStates, EnteringTheViewerShowsTheSelection) {
    MakePictures({"pic0002.jpg", "pic0001.jpg"});
    libraries.selection = 1;
    EnterState(cStillImageModeViewerEnabledState);
    // Comparing the whole vector also proves that the entry did not show the picture at index 0 on
    // the way.
    EXPECT_EQ(std::vector<std::string>{"pic0001.jpg"}, libraries.shown);
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(ViewerStates, MissingFileGetsOneNoticeThenTheFileInItsCell) {
    MakePictures({"pic0003.jpg", "pic0002.jpg", "pic0001.jpg"});
    // Removed behind the list's back: the list still holds the name at index 1, and the entry
    // finds out when it tries to show the file. After the rescan index 1 is pic0001.
    std::filesystem::remove(mStill.PathOf("pic0002.jpg"));
    dialogs.ScriptBox({FakeDialogSystem::Return()});
    libraries.selection = 1;
    EnterState(cStillImageModeViewerEnabledState);
    EXPECT_EQ(std::vector<std::string>{"text 264"}, Notices());
    EXPECT_EQ(std::vector<std::string>{"pic0001.jpg"}, libraries.shown);
}

TEST_F(ViewerStates, EntryThatStaysUnreadableIsSkippedAfterOneNotice) {
    // Unlike a missing file, this one survives the rescan and is still at index 1 afterwards.
    // Without a step past it, the viewer would meet the same failure and show the same notice
    // again.
    MakePictures({"pic0003.jpg", "pic0002broken.jpg", "pic0001.jpg"});
    // Guards the test's own setup: the longer name must sort between its neighbours, or index 1
    // would select a good picture and prove nothing.
    ASSERT_EQ("pic0002broken.jpg", libraries.NameAt(1));
    dialogs.ScriptBox({FakeDialogSystem::Return()});
    libraries.selection = 1;
    EnterState(cStillImageModeViewerEnabledState);
    EXPECT_EQ(std::vector<std::string>{"text 264"}, Notices());
    EXPECT_EQ(1, libraries.refreshes);
    EXPECT_EQ(std::vector<std::string>{"pic0001.jpg"}, libraries.shown);
    EXPECT_EQ(0, dialogs.UnansweredWaits());
}

TEST_F(ViewerStates, RenameOfAMissingFileShowsTheNoticeInsteadOfEditing) {
    MakePictures({"pic0002.jpg", "pic0001.jpg"});
    EnterState(cStillImageModeViewerEnabledState);
    VLLiveViewerEnabledState* state = act->Viewer(cStillImageModeViewerEnabledState);
    // The first rename, with the file present, reaches the library and sets the count to 1. After
    // the file is removed the count must stay there, with the notice shown instead.
    state->HandleFileMenuRenameSelected();
    EXPECT_EQ(1, libraries.renames);
    std::filesystem::remove(mStill.PathOf("pic0002.jpg"));
    dialogs.ScriptBox({FakeDialogSystem::Return()});
    state->HandleFileMenuRenameSelected();
    EXPECT_EQ(1, libraries.renames);
    EXPECT_EQ(std::vector<std::string>{"text 264"}, Notices());
}

namespace {

// Reports as little room as the test says on every volume.
class NoRoom : public MacVolumeSpace {
public:
    // Reports success with zero bytes, so the copy is refused for lack of room and not because the
    // question itself failed.
    bool GetFreeBytes(const char*, uint64_t* bytes) override {
        *bytes = 0;
        return true;
    }
};

} // namespace

TEST_F(ViewerStates, SaveAsCopiesAndEachFailureShowsItsNotice) {
    struct Row {
        const char* name;
        std::string target;
        bool removeSource;
        bool noRoom;
        const char* notice; // null: none, and the library refreshed
    };
    // Lies apart from the still folder, so the copies do not turn up in the list. The target below
    // "missing/" cannot be written because that folder is not created.
    TemporaryFolder elsewhere;
    const Row rows[] = {
        {"copied", elsewhere.PathOf("copy.jpg"), false, false, nullptr},
        {"no room", elsewhere.PathOf("full.jpg"), false, true, "text 269"},
        {"target not written", elsewhere.PathOf("missing/copy.jpg"), false, false, "text 267"},
        {"source gone", elsewhere.PathOf("gone.jpg"), true, false, "text 264"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MakePictures({"pic0001.jpg"});
        EnterState(cStillImageModeViewerEnabledState);
        VLLiveViewerEnabledState* state = act->Viewer(cStillImageModeViewerEnabledState);
        // Removed after the entry, so the viewer has shown the picture without trouble and the
        // notice comes from the save itself.
        if (row.removeSource)
            std::filesystem::remove(mStill.PathOf("pic0001.jpg"));
        NoRoom noRoom;
        MacVolumeSpace* previous = row.noRoom ? MacOSXUtils::SetVolumeSpace(&noRoom) : nullptr;
        // Boxes and refreshes add up over all rows, so each row compares with the counts taken
        // just before its own call.
        size_t boxes = dialogs.Boxes().size();
        int refreshes = libraries.refreshes;
        dialogs.ScriptSavePanel({true, row.target});
        dialogs.ScriptBox({FakeDialogSystem::Return()});
        state->HandleShowingSaveAsDialog();
        // Restored before the first ASSERT below: a failing one leaves the test at once, and the
        // program would keep a pointer to the local noRoom.
        if (row.noRoom)
            MacOSXUtils::SetVolumeSpace(previous);
        std::vector<std::string> notices = Notices();
        if (row.notice) {
            ASSERT_EQ(boxes + 1, notices.size());
            EXPECT_EQ(row.notice, notices.back());
        } else {
            EXPECT_EQ(boxes, notices.size());
            EXPECT_EQ(refreshes + 1, libraries.refreshes);
            EXPECT_TRUE(std::filesystem::exists(row.target));
        }
        // With the source gone, the last recorded panel may belong to an earlier row, so it is not
        // examined. In the other rows the proposed name comes without its extension, which is
        // passed separately.
        if (!row.removeSource) {
            ASSERT_FALSE(dialogs.SavePanels().empty());
            EXPECT_EQ("pic0001", dialogs.SavePanels().back().proposedName);
            EXPECT_EQ("jpg", dialogs.SavePanels().back().requiredExtension);
            EXPECT_EQ("text 270", dialogs.SavePanels().back().title);
        }
        TakePending();
    }
}

TEST_F(ViewerStates, DeleteAsksAndRemovesOnlyWhenConfirmed) {
    MakePictures({"pic0002.jpg", "pic0001.jpg"});
    EnterState(cStillImageModeViewerEnabledState);
    VLLiveViewerEnabledState* state = act->Viewer(cStillImageModeViewerEnabledState);
    dialogs.ScriptBox({FakeDialogSystem::Escape()}); // No
    // Index 0 is pic0002. Refusing must leave the file in place; the confirmed delete then moves
    // pic0001 up to index 0, and that is the picture shown last.
    state->HandleDeleteConfirmationAndAction();
    EXPECT_TRUE(mStill.Exists("pic0002.jpg"));
    dialogs.ScriptBox({FakeDialogSystem::Return()}); // Yes
    state->HandleDeleteConfirmationAndAction();
    EXPECT_FALSE(mStill.Exists("pic0002.jpg"));
    EXPECT_TRUE(mStill.Exists("pic0001.jpg"));
    // The question is asked anew each time. The outer parentheses keep the macro from splitting
    // its arguments at the comma inside the braces.
    EXPECT_EQ((std::vector<std::string>{"text 265", "text 265"}), Notices());
    EXPECT_EQ("pic0001.jpg", libraries.shown.back()); // the next file is shown
}

TEST_F(ViewerStates, DeletingTheLastFileEndsWithNoFilesAndBackToLive) {
    MakePictures({"pic0001.jpg"});
    EnterState(cStillImageModeViewerEnabledState);
    VLLiveViewerEnabledState* state = act->Viewer(cStillImageModeViewerEnabledState);
    dialogs.ScriptBox({FakeDialogSystem::Return()});
    state->HandleDeleteConfirmationAndAction();
    EXPECT_FALSE(mStill.Exists("pic0001.jpg"));
    // The delete leaves an empty list and selection -1, so there is nothing to view. As the camera
    // is ready, the viewer asks for the waiting state of the still mode.
    EXPECT_EQ(cStillImageModeWaitForInputState, TakePending());
}
