// The Dialog Manager over its resources and the event queue: a dialog read from 'DLOG' and
// 'DITL' with its parameter texts, damaged and missing resources, the events that belong to
// a dialog, and the panels' common rules.
#include "DialogManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "FakeDialogSystem.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "TemporaryFolder.h"

namespace {

// Bounds are listed top, left, bottom, right, so dialog 300 has its right edge at 320 and its OK
// button starts at left 200. Items without an enabled entry count as enabled, as the tests expect
// of OK and the icon. Dialog 301 names item list 999, which is not in the set, and so serves as
// the dialog without items.
const char* const cDialogs = R"({"resources": [
  {"type": "DLOG", "id": 300, "dialog": {"bounds": [10, 20, 110, 320], "items": 300,
     "title": "Caf\u00e9", "closeBox": true}},
  {"type": "DLOG", "id": 301, "dialog": {"bounds": [0, 0, 50, 50], "items": 999}},
  {"type": "DITL", "id": 300, "items": [
     {"type": "button", "bounds": [70, 200, 90, 280], "text": "OK"},
     {"type": "text", "bounds": [10, 60, 60, 280], "text": "^0, ^1^2^3 ^4 ^", "enabled": false},
     {"type": "button", "bounds": [70, 100, 90, 180], "text": "Later", "enabled": false},
     {"type": "icon", "bounds": [10, 10, 42, 42], "id": 2}]}]})";

class DialogManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = FSOpenResFile(mFolder.Build("dialogs.rsrc", cDialogs).c_str(), 0);
        ASSERT_GT(mFile, 0);
    }
    // The parameter texts live in the manager and not in a dialog. Without this reset, the texts
    // set by one test would be filled into the dialogs of the next.
    void TearDown() override {
        ParamText(nullptr, nullptr, nullptr, nullptr);
        CloseResFile(mFile);
    }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
    FakeDialogSystem mFake;
    // Declared after mFake, so it is made once the fake exists and ends before the fake is
    // destroyed; the pointer it was given stays valid throughout.
    ScopedFakeDialogs mScope{&mFake};
};

TEST_F(DialogManagerTest, DialogReadsItsResourcesAndParameterTexts) {
    // Each text is a Pascal string with its length in the first byte. The literals are split
    // because a hex escape takes in every hex digit that follows: "\x01A" would be the single byte
    // 0x1A. The null third text acts as an empty one.
    ParamText(reinterpret_cast<const unsigned char*>("\x01"
                                                     "A"),
              reinterpret_cast<const unsigned char*>("\x02"
                                                     "BC"),
              nullptr,
              reinterpret_cast<const unsigned char*>("\x01"
                                                     "D"));
    DialogRef dialog = GetNewDialog(300, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, dialog);
    const DialogContents& c = dialog->contents;
    EXPECT_EQ(300, c.dialogID);
    EXPECT_EQ(320, c.bounds.right);
    EXPECT_EQ("Caf\x8E", c.title) << "Mac Roman";
    EXPECT_TRUE(c.closeBox);
    ASSERT_EQ(4u, c.items.size());
    // The text item is written "^0, ^1^2^3 ^4 ^". With A, BC, nothing and D as parameters it
    // becomes "A, BCD ^4 ^": ^4 names no parameter and the last caret has no digit, so both stay
    // as written.
    struct Expected {
        uint8_t type;
        bool enabled;
        const char* text;
        int16_t left;
    } expected[] = {{btnCtrlItem, true, "OK", 200},
                    {statText, false, "A, BCD ^4 ^", 60},
                    {btnCtrlItem, false, "Later", 100},
                    {iconItem, true, "", 10}};
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(expected[i].type, c.items[i].type);
        EXPECT_EQ(expected[i].enabled, c.items[i].enabled);
        EXPECT_EQ(expected[i].text, c.items[i].text);
        EXPECT_EQ(expected[i].left, c.items[i].box.left);
    }
    EXPECT_EQ(2, c.items[3].resourceID);
    DisposeDialog(dialog);
}

TEST_F(DialogManagerTest, MissingOrCutResourcesGiveNoDialogOrTheWholeItems) {
    EXPECT_EQ(nullptr, GetNewDialog(302, nullptr, FrontOfAllWindows()));
    EXPECT_EQ(resNotFound, ResError());
    // A missing item list does not stop the dialog, which opens with no items; a missing DLOG
    // gives null and resNotFound.
    DialogRef noItems = GetNewDialog(301, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, noItems);
    EXPECT_TRUE(noItems->contents.items.empty());
    DisposeDialog(noItems);

    // Three items announced, one and a half present.
    std::vector<uint8_t> list = {0,  2, 0, 0,   0,   0, 0, 10, 0, 10, 0,  30, 0,
                                 90, 4, 2, 'O', 'K', 0, 0, 0,  0, 0,  10, 0,  10};
    std::vector<uint8_t> dialogBytes = {0, 0, 0, 0, 0, 50, 0, 50, 0,    0, 1,
                                        0, 0, 0, 0, 0, 0,  0, 1,  0x90, 0};
    mFolder.WriteBytes("cut.rsrc",
                       LayOutRawFile({{"DLOG", 400, dialogBytes}, {"DITL", 400, list}}).bytes);
    int16_t cut = FSOpenResFile((mFolder.Path() / "cut.rsrc").c_str(), 0);
    ASSERT_GT(cut, 0);
    DialogRef dialog = GetNewDialog(400, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, dialog);
    // Only the complete item is kept. The announced count does not create the absent ones, and the
    // half item is not filled up with defaults.
    ASSERT_EQ(1u, dialog->contents.items.size());
    EXPECT_EQ("OK", dialog->contents.items[0].text);
    DisposeDialog(dialog);
    CloseResFile(cut);
}

TEST_F(DialogManagerTest, ClicksOnEnabledItemsAndKeysBelongToTheOpenDialog) {
    EventRecord event{keyDown, 13, 0, {0, 0}, 0};
    EXPECT_FALSE(IsDialogEvent(&event)) << "no dialog is open";
    DialogRef dialog = GetNewDialog(300, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, dialog);
    // The same key record now belongs to the dialog: for keys, an open dialog is what decides.
    EXPECT_TRUE(IsDialogEvent(&event));
    EventRecord stageClick{mouseDown, 0, 0, {5, 5}, 0};
    EXPECT_FALSE(IsDialogEvent(&stageClick));

    // Items 1 and 4 are enabled, 2 and 3 are not, and 5 lies beyond the four items of the list.
    struct HitCase {
        DialogItemIndex item;
        bool selected;
    } hits[] = {{1, true}, {2, false}, {3, false}, {4, true}, {5, false}};
    for (const HitCase& hit : hits) {
        SCOPED_TRACE(hit.item);
        PostDialogItemHit(dialog, hit.item);
        ASSERT_TRUE(GetNextEvent(mDownMask, &event));
        // A hit on a disabled or unknown item is still the dialog's event. That nothing was chosen
        // is told by DialogSelect, which answers false and leaves item 0 and no dialog.
        EXPECT_TRUE(IsDialogEvent(&event));
        DialogRef which = nullptr;
        DialogItemIndex item = 0;
        EXPECT_EQ(hit.selected, DialogSelect(&event, &which, &item));
        EXPECT_EQ(hit.selected ? hit.item : 0, item);
        EXPECT_EQ(hit.selected ? dialog : nullptr, which);
    }
    // The second click of a double click comes after the dialog was closed by the first.
    PostDialogItemHit(dialog, 1);
    PostDialogItemHit(dialog, 1);
    ASSERT_TRUE(GetNextEvent(mDownMask, &event));
    // One hit has been taken and one is still queued. Disposing must drop it, or a later event
    // would refer to a dialog that no longer exists.
    DisposeDialog(dialog);
    EXPECT_FALSE(GetNextEvent(mDownMask, &event)) << "the click left over was dropped";
}

TEST_F(DialogManagerTest, SavePanelEndsTheChosenPathInTheRequiredExtension) {
    // The whole ending is compared: "/tmp/a.jpgx" does not end in ".jpg" and so becomes
    // "/tmp/a.jpgx.jpg". An empty required extension adds nothing, not even a dot.
    struct SaveCase {
        const char* extension;
        const char* chosen;
        const char* result;
    } cases[] = {{"jpg", "/tmp/a", "/tmp/a.jpg"},
                 {"jpg", "/tmp/a.jpg", "/tmp/a.jpg"},
                 {"jpg", "/tmp/a.jpgx", "/tmp/a.jpgx.jpg"},
                 {"", "/tmp/a", "/tmp/a"}};
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        mFake.ScriptSavePanel({true, c.chosen});
        SavePanelRequest request{};
        request.requiredExtension = c.extension;
        std::string path = "untouched";
        ASSERT_TRUE(RunSavePanel(request, &path));
        EXPECT_EQ(c.result, path);
    }
    mFake.ScriptSavePanel({false, ""});
    std::string path = "untouched";
    EXPECT_FALSE(RunSavePanel(SavePanelRequest{}, &path));
    EXPECT_EQ("untouched", path);
}

// A name chosen without its extension names another file than the one the panel saw: when
// that file exists the user is asked, and only a yes confirms the path; a name chosen with
// its extension, or one whose file does not exist, is not asked about again.
TEST_F(DialogManagerTest, SavePanelAsksBeforeTheAppendedNameReplacesAFile) {
    TemporaryFolder folder;
    ASSERT_TRUE(folder.IsValid());
    folder.MakeFile("existing.jpg", 10);
    const std::string existing = folder.PathOf("existing.jpg");
    const std::string typed = folder.PathOf("existing");
    struct Case {
        const char* name;
        std::string chosen;
        bool scripted; // an answer to a question is scripted
        bool answer;
        bool confirmed;
        // The paths the user is expected to be asked about; they carry the appended extension, not
        // the name as it was typed.
        std::vector<std::string> questions;
    } cases[] = {
        {"the appended name exists, no", typed, true, false, false, {existing}},
        {"the appended name exists, yes", typed, true, true, true, {existing}},
        {"the appended name exists, unanswered", typed, false, false, false, {existing}},
        {"typed with its extension: the panel asked", existing, false, false, true, {}},
        {"the appended name is new", folder.PathOf("new"), false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case keeps a scripted answer or a recorded question from leaking
        // into the next one.
        FakeDialogSystem fake;
        ScopedFakeDialogs installed(&fake);
        fake.ScriptSavePanel({true, c.chosen});
        if (c.scripted)
            fake.ScriptReplaceAnswer(c.answer);
        SavePanelRequest request{};
        request.requiredExtension = "jpg";
        std::string path = "untouched";
        EXPECT_EQ(c.confirmed, RunSavePanel(request, &path));
        EXPECT_EQ(c.questions, fake.ReplaceQuestions());
        if (!c.confirmed) {
            EXPECT_EQ("untouched", path);
        }
    }
}

// A plain TEST without the fixture, so no fake is installed here. Both panels then report a cancel
// and leave the caller's path alone.
TEST(DialogManagerHeadlessTest, WithoutADesktopPanelsCancel) {
    std::string path = "untouched";
    EXPECT_FALSE(RunFolderPanel(FolderPanelRequest{}, &path));
    EXPECT_FALSE(RunSavePanel(SavePanelRequest{}, &path));
    EXPECT_EQ("untouched", path);
}

} // namespace
