// Message boxes over the scripted dialog system: the item each key and click ends a box of
// each type with, the text and title shown, the events a box leaves to the program, and a
// quit closing a box.
#include "RUMessage.h"

#include <csignal>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DialogManager.h"
#include "EventManager.h"
#include "FakeDialogSystem.h"
#include "MessageBoxResources.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"

namespace {

using Answer = FakeDialogSystem::Answer;

// Each test gets its own box resource file, open for its whole length, and its own fake dialog
// system. The scope is declared after the fake it points to, so it is destroyed first and never
// holds a dead pointer.
class RUMessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        mFile = FSOpenResFile(mFolder.Build("boxes.rsrc", MessageBoxResources()).c_str(), 0);
        // A failed open ends the set-up here, and the test body is then skipped. The tear-down
        // still runs.
        ASSERT_GT(mFile, 0);
    }
    void TearDown() override { CloseResFile(mFile); }

    // Needs at least one box to have been shown, since back() on an empty list is undefined. Tests
    // call it only after an Activate that opened a box.
    const FakeDialogSystem::Box& LastBox() { return mFake.Boxes().back(); }
    // Dialog items are numbered from 1 and the vector from 0, hence the minus one.
    std::string ShownText() { return LastBox().contents.items[cTextItem - 1].text; }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
    FakeDialogSystem mFake;
    ScopedFakeDialogs mScope{&mFake};
};

// One scripted box: the answers are fed in order, item is what Activate must return, and
// answersTaken counts the answers read, including those the box ignored.
struct AnswerCase {
    const char* name;
    RUMessage::MessageType type;
    std::vector<Answer> answers;
    int16_t item;
    int answersTaken;
};

TEST_F(RUMessageTest, KeysAndClicksEndEachTypeWithItsItem) {
    // An ignored answer is read without ending the box, so it raises the count but not the result.
    // In "2 Return ignored" the Return is taken and passed over and the click on 1 ends the box,
    // giving item 1 with two answers taken. The same key differs by type: Escape ends type 0 with
    // item 4 but type 3 with item 3.
    const AnswerCase cases[] = {
        {"0 Return", 0, {FakeDialogSystem::Return()}, 1, 1},
        {"0 Enter", 0, {FakeDialogSystem::Enter()}, 1, 1},
        {"0 Escape", 0, {FakeDialogSystem::Escape()}, 4, 1},
        {"0 click 2", 0, {FakeDialogSystem::Click(2)}, 2, 1},
        {"0 other key, disk, then Return",
         0,
         {FakeDialogSystem::Key('a'), FakeDialogSystem::DiskInserted(), FakeDialogSystem::Return()},
         1,
         3},
        {"1 Return", 1, {FakeDialogSystem::Return()}, 1, 1},
        {"1 Enter", 1, {FakeDialogSystem::Enter()}, 1, 1},
        {"1 Escape", 1, {FakeDialogSystem::Escape()}, 4, 1},
        {"1 click 3", 1, {FakeDialogSystem::Click(3)}, 3, 1},
        {"2 Return ignored", 2, {FakeDialogSystem::Return(), FakeDialogSystem::Click(1)}, 1, 2},
        {"2 Enter ignored", 2, {FakeDialogSystem::Enter(), FakeDialogSystem::Click(1)}, 1, 2},
        {"2 Escape ignored", 2, {FakeDialogSystem::Escape(), FakeDialogSystem::Click(4)}, 4, 2},
        {"2 disk inserted", 2, {FakeDialogSystem::DiskInserted()}, 5, 1},
        {"3 Return", 3, {FakeDialogSystem::Return()}, 2, 1},
        {"3 Enter", 3, {FakeDialogSystem::Enter()}, 2, 1},
        {"3 Escape", 3, {FakeDialogSystem::Escape()}, 3, 1},
        {"3 click 1", 3, {FakeDialogSystem::Click(1)}, 1, 1},
        {"4 Return", 4, {FakeDialogSystem::Return()}, 2, 1},
        {"4 Enter", 4, {FakeDialogSystem::Enter()}, 2, 1},
        {"4 Escape", 4, {FakeDialogSystem::Escape()}, 4, 1},
        {"4 click on the disabled 3, then 1",
         4,
         {FakeDialogSystem::Click(3), FakeDialogSystem::Click(1)},
         1,
         2},
        {"4 click on the text, then 4",
         4,
         {FakeDialogSystem::Click(cTextItem), FakeDialogSystem::Click(4)},
         4,
         2},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The answers have to be in place before Activate, which returns only once the box has
        // ended.
        mFake.ScriptBox(c.answers);
        EXPECT_EQ(c.item, RUMessage::Activate(c.type, 4, "Text", "Title"));
        // Every later check reads the finished box, so a box left open stops the test here.
        ASSERT_FALSE(mFake.IsBoxOpen());
        EXPECT_EQ(c.answersTaken, LastBox().answersTaken);
        // The dialog's ID follows from the type: type 3 uses dialog 131.
        EXPECT_EQ(128 + c.type, LastBox().contents.dialogID);
        EXPECT_EQ(RUMessage::DefaultItemOf(c.type), LastBox().contents.defaultItem);
        EXPECT_EQ(RUMessage::CancelItemOf(c.type), LastBox().contents.cancelItem);
    }
    // Checked once after the loop because one fake serves all the cases: no box may have waited
    // for an answer beyond its script.
    EXPECT_EQ(0, mFake.UnansweredWaits());
}

TEST_F(RUMessageTest, BoxShowsTheTextAndTitleCutTo255Characters) {
    const std::string longText(300, 't');
    // With two letters the cut can be told from one at the front: 255 characters keep all 200 of
    // the first letter and 55 of the second.
    const std::string longTitle = std::string(200, 'a') + std::string(100, 'b');
    mFake.ScriptBox({FakeDialogSystem::Return()});
    RUMessage::Activate(0, 4, longText.c_str(), longTitle.c_str());
    EXPECT_EQ(longText.substr(0, 255), ShownText());
    EXPECT_EQ(longTitle.substr(0, 255), LastBox().contents.title);

    // The second box in the same test also shows that nothing of the long text and title carries
    // over.
    mFake.ScriptBox({FakeDialogSystem::Return()});
    RUMessage::Activate(0, 4, "Short", nullptr);
    EXPECT_EQ("Short", ShownText());
    EXPECT_EQ("Notice 0", LastBox().contents.title) << "a null title keeps the resource's";
}

TEST_F(RUMessageTest, TextsFromStringResourcesAndMissingOnesShowEmpty) {
    mFake.ScriptBox({FakeDialogSystem::Return()});
    // This overload takes the numbers of string resources in place of the texts themselves.
    RUMessage::Activate(nullptr, 0, 4, 255, 252);
    EXPECT_EQ("No camera is connected.", ShownText());
    EXPECT_EQ("Vistrel notice", LastBox().contents.title);

    mFake.ScriptBox({FakeDialogSystem::Escape()});
    // The box still runs without its strings: Escape ends type 3 with item 3, as it does with a
    // text. The missing title replaces the resource's with an empty one, whereas a null title in
    // the other overload keeps it.
    EXPECT_EQ(3, RUMessage::Activate(nullptr, 3, 3, 999, 998));
    EXPECT_EQ("", ShownText());
    EXPECT_EQ("", LastBox().contents.title) << "the title is set, empty";
}

TEST_F(RUMessageTest, ParameterTextIsEmptyAgainAfterTheBox) {
    mFake.ScriptBox({FakeDialogSystem::Return()});
    RUMessage::Activate(0, 4, "Gone after", nullptr);
    // This is the dialog type 0 uses, now created without RUMessage, so its text item would show
    // any parameter text the box had left behind.
    DialogRef later = GetNewDialog(128, nullptr, FrontOfAllWindows());
    ASSERT_NE(nullptr, later);
    EXPECT_EQ("", later->contents.items[cTextItem - 1].text);
    DisposeDialog(later);
}

// Apple events and window updates wait for the box to close; input meant for other windows
// is dropped, and so are the clicks that came after the one that closed the box.
TEST_F(RUMessageTest, BoxLeavesHighLevelEventsAndUpdatesAndDropsOtherInput) {
    // The order is top, left, bottom, right, so the window is 100 high and 200 wide.
    const Rect bounds{40, 40, 140, 240};
    WindowRef window =
        NewCWindow(nullptr, &bounds, nullptr, true, 0, FrontOfAllWindows(), false, 0);
    Rect all{0, 0, 100, 200};
    // Marks the whole content as needing an update, which the box must neither draw nor clear.
    InvalWindowRect(window, &all);
    // All three events are queued before the box opens: the first has to survive it, and the other
    // two have to be gone afterwards.
    PostEvent(kHighLevelEvent, 0);
    PostEvent(mouseDown, 0);
    PostEvent(keyUp, 0);
    mFake.ScriptBox({FakeDialogSystem::Click(2)});
    EXPECT_EQ(2, RUMessage::Activate(0, 4, "Text", nullptr));

    EventRecord event;
    // This asks for any event, so a mouse or key event still queued could turn up here too. The
    // call also takes the Apple event off the queue.
    ASSERT_TRUE(GetNextEvent(everyEvent, &event));
    EXPECT_EQ(kHighLevelEvent, event.what) << "the Apple event is still queued";
    EXPECT_FALSE(GetNextEvent(mDownMask | keyUpMask, &event)) << "the click was dropped";
    Rect invalid;
    GetWindowInvalidBox(window, &invalid);
    // The right edge of 200 is the window's full width. An update handled during the box would
    // have left the invalid area empty.
    EXPECT_EQ(200, invalid.right) << "the window's update still waits";
    DisposeWindow(window);
}

// A quit asked while a box is open (SIGTERM at logout, the window manager's quit) closes it
// as cancelled, or with the default item when it has no cancel item, before any answer is
// read; the quit stays queued for the program's loop.
TEST_F(RUMessageTest, QuitClosesTheBoxAndStaysQueued) {
    // Lambdas without captures convert to plain function pointers, so they can stand beside
    // PostQuitAppleEvent. The disk box, which neither Return nor Escape ends, closes with 0.
    const struct {
        const char* name;
        void (*ask)();
        RUMessage::MessageType type;
        int16_t item;
    } cases[] = {
        {"SIGTERM, notice", [] { std::raise(SIGTERM); }, 0, 4},
        {"SIGINT, confirmation", [] { std::raise(SIGINT); }, 3, 3},
        {"quit event, notice", PostQuitAppleEvent, 0, 4},
        {"quit event, disk box", PostQuitAppleEvent, 2, 0},
    };
    // std::signal returns the handler it replaces. Both are kept so that the end of the test can
    // put them back for the rest of the process.
    void (*previousTerm)(int) = std::signal(SIGTERM, SIG_DFL);
    void (*previousInt)(int) = std::signal(SIGINT, SIG_DFL);
    // Has to come before the first raise, because the default action for SIGTERM and SIGINT would
    // end the test program.
    InstallQuitSignalHandlers();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The quit is asked before the box opens, so it is already pending when the box starts.
        c.ask();
        // If these answers were read, the click would end the box with item 1, a result none of
        // the cases expects.
        mFake.ScriptBox({FakeDialogSystem::Key('a'), FakeDialogSystem::Click(1)});
        EXPECT_EQ(c.item, RUMessage::Activate(c.type, 4, "Text", nullptr));
        EXPECT_EQ(0, LastBox().answersTaken);
        EXPECT_TRUE(IsQuitPending());
        EventRecord event;
        // Taking the quit event off the queue lets the next case start with no quit pending.
        ASSERT_TRUE(GetNextEvent(highLevelEventMask, &event));
        AEProcessAppleEvent(&event); // no handler: only taken off the queue
        EXPECT_FALSE(IsQuitPending());
    }
    std::signal(SIGTERM, previousTerm);
    std::signal(SIGINT, previousInt);
}

TEST_F(RUMessageTest, UnknownTypeOrMissingDialogShowsNothing) {
    // The known types run from 0 to 4, so 5 and -1 lie just outside either end.
    EXPECT_EQ(0, RUMessage::Activate(5, 4, "Text", nullptr));
    EXPECT_EQ(0, RUMessage::Activate(-1, 4, "Text", nullptr));
    // With its file closed, the dialog of a valid type cannot be found either.
    CloseResFile(mFile);
    EXPECT_EQ(0, RUMessage::Activate(0, 4, "Text", nullptr));
    // TearDown closes mFile again, so it has to name an open file by then.
    mFile = FSOpenResFile((mFolder.Path() / "boxes.rsrc").c_str(), 0);
    EXPECT_TRUE(mFake.Boxes().empty());
}

} // namespace
