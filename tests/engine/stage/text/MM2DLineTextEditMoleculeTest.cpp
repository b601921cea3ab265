// Tests of the text field on a running stage with a fixed-advance font: the key table,
// the character and width limits, the clipboard, mouse selection with drag scrolling,
// double clicks, focus arriving in the next pass, the caret's blink and hiding.
#include "MM2DLineTextEditMolecule.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedAdvanceFont.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "StageFixture.h"
#include "TextUtilities.h"

namespace {

// The words start at 0, 4 and 9, and the blanks are at 3, 7 and 8. The positions in the tables
// below count from these.
char const cWords[] = "one two  three"; // o n e _ t w o _ _ t h r e e, end at 14

// Records its hooks; refuses one character when told to.
class TestField : public MM2DLineTextEditMolecule {
public:
    TestField(MMScene* scene, MM2DLineTextEditInfo const& info, Log* log)
        : MM2DLineTextEditMolecule(scene, info), mLog(log) {}

    void Accept() { mLog->push_back("accepted"); }
    void OnLoseFocus() override {
        // Logged before the base class reacts, so the entry shows whether the text was still
        // visible at the moment the focus went.
        mLog->push_back(std::string("lose, text ") +
                        (GetTextVisual()->IsVisible() ? "visible" : "hidden"));
        MM2DLineTextEditMolecule::OnLoseFocus();
    }

    // With 0, the value at the start, no typed character is refused here and the base filter
    // decides alone.
    char refused = 0;

protected:
    bool FilterKey(MMKeyEvent* event) override {
        // The cast matters for bytes from 0x80 up: where char is signed, 0x82 would be -126 and
        // could not match an unsigned character code of 130.
        return event->character != uint8_t(refused) && MM2DLineTextEditMolecule::FilterKey(event);
    }
    // This hook and the next one replace the base versions without calling them, so the log is
    // their whole effect.
    void FilterText() override { mLog->push_back("filter text"); }
    void OnCharacterLimitReached() override { mLog->push_back("limit"); }

private:
    Log* mLog;
};

// A field whose box is (28, 100, 43, 200): ten one-byte characters wide, the baseline at 40.
class TextField : public StageFixture {
protected:
    TextField() { act = ChangeToTestAct(); }
    ~TextField() override { // the act's fields go before their font
        // The font is a member of this class and is destroyed before the stage in the base class.
        // Changing the act in the destructor's body deletes the fields while the font is still
        // there.
        MMNoActFactory none;
        stage.ChangeAct(none);
    }

    // The box follows from the baseline: 40 - 12 = 28 at the top and 40 + 3 = 43 at the bottom.
    // The act owns the field, and field points to the one made last.
    TestField* Make(MM2DAutoScroll scroll = cAutoScroll) {
        MM2DLineTextEditInfo info;
        info.font = &font;
        info.location = UUPointBase<>(40, 100);
        info.verticalAlignment = cVerticalAlignBaseline;
        info.autoScroll = scroll;
        field = act->AddMolecule(NewObject<TestField>(act->GetScene(), info, &log));
        return field;
    }
    // The insertion leaves the caret at the end of the text. The log is cleared last, so a test
    // sees only what it causes itself.
    TestField* MakeFocused(char const* text, MM2DAutoScroll scroll = cAutoScroll) {
        Make(scroll);
        field->GrabFocus();
        field->Insert(text);
        log.clear();
        return field;
    }
    std::string Text() const { return field->GetTextBuffer(); }
    // Positions are byte offsets into the buffer, so a double-byte character takes two of them.
    int Anchor() const { return int(field->GetSelectionAnchor() - field->GetTextBuffer()); }
    int Caret() const { return int(field->GetCaret() - field->GetTextBuffer()); }
    // The anchor may lie after the caret; the selected text is the same, but the caret shows which
    // end moves.
    void Select(int anchor, int caret) {
        field->SetSelection(field->GetTextBuffer() + anchor, field->GetTextBuffer() + caret);
    }
    // Goes straight to the field, past the stage and its focus, with a virtual key and no
    // character set.
    bool Key(uint16_t virtualKey) {
        MMKeyEvent event;
        event.virtualKey = virtualKey;
        return field->ProcessKeyEvent(event);
    }
    // The field must take each key even if the character is then refused by a limit or a filter,
    // so the result says nothing about whether the text changed.
    void Type(std::string const& text) {
        for (char c : text)
            EXPECT_TRUE(field->ProcessKeyEvent(KeyOf(uint8_t(c))));
    }
    int32_t GroupTime() const { return field->GetTaskGroup()->GetTime(); }
    void RunTasksAt(int32_t time) { stage.RunTasks(time); }
    // One unit later is enough for work that the field puts off until the next pass.
    void NextPass() { RunTasksAt(stage.GetTaskManager()->GetTime() + 1); }
    // Row 35 is inside the box, so the column alone decides what is hit. The event goes through
    // the stage, which lets the field track a drag beyond its box.
    void Mouse(int16_t h, uint32_t flags) { stage.ProcessMouseEvent(MouseAt(35, h, flags)); }

    FixedAdvanceFont font;
    TestAct* act;
    TestField* field = nullptr;
};

// The layers end at 32767, the largest signed 16-bit value. The caret's visual shares the field's
// mouse interpreter, so a press on the caret is handled like a press on the text.
TEST_F(TextField, StartsUnfocusedOnConsecutiveLayersWithTheTextCursor) {
    Make();
    EXPECT_EQ(field->GetSelectionVisual()->GetLayer(), 32765);
    EXPECT_EQ(field->GetTextVisual()->GetLayer(), 32766);
    EXPECT_EQ(field->GetCaretVisual()->GetLayer(), 32767);
    EXPECT_FALSE(field->GetSelectionVisual()->IsVisible());
    EXPECT_FALSE(field->GetCaretVisual()->IsVisible());
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(field->GetMouseInterpreter()->GetCursor(), stage.GetCursorSet().GetCursor(1));
    EXPECT_EQ(field->GetCaretVisual()->GetMouseInterpreter(), field->GetMouseInterpreter());
}

// Keys with the same effect share a row, and each key starts again from the row's text and
// selection. Plain moves bring anchor and caret together, while moves with shift leave the anchor
// where it was.
TEST_F(TextField, VirtualKeysEditAndMoveTheSelection) {
    struct Case {
        char const* name;
        std::vector<uint16_t> keys;
        int anchor, caret;
        char const* text;
        int anchorAfter, caretAfter;
    } const cases[] = {
        {"forward delete", {1}, 2, 2, "on two  three", 2, 2},
        {"forward delete at the end", {1}, 14, 14, cWords, 14, 14},
        {"forward delete of a selection", {1}, 1, 3, "o two  three", 1, 1},
        {"backspace", {2}, 2, 2, "oe two  three", 1, 1},
        {"backspace at the start", {2}, 0, 0, cWords, 0, 0},
        {"backspace of a selection", {2}, 5, 3, "onewo  three", 3, 3},
        {"left", {10}, 2, 2, cWords, 1, 1},
        {"left at the start", {10}, 0, 0, cWords, 0, 0},
        {"left collapses at the lower end", {10}, 5, 2, cWords, 2, 2},
        {"right", {11}, 2, 2, cWords, 3, 3},
        {"right at the end", {11}, 14, 14, cWords, 14, 14},
        {"right collapses at the higher end", {11}, 5, 2, cWords, 5, 5},
        {"to the start", {12, 14, 16, 20, 34, 36}, 5, 6, cWords, 0, 0},
        {"to the end", {13, 15, 17, 21, 35, 37}, 5, 6, cWords, 14, 14},
        {"word left from inside a word", {18}, 6, 6, cWords, 4, 4},
        {"word left from a word's start", {18}, 4, 4, cWords, 0, 0},
        {"word left at the start", {18}, 0, 0, cWords, 0, 0},
        {"word left of a selection", {18}, 4, 6, cWords, 4, 4},
        {"word right over the blanks", {19}, 5, 5, cWords, 9, 9},
        {"word right from blanks", {19}, 7, 7, cWords, 9, 9},
        {"word right at the end", {19}, 14, 14, cWords, 14, 14},
        {"shift left", {22}, 5, 5, cWords, 5, 4},
        {"shift left at the start", {22}, 0, 0, cWords, 0, 0},
        {"shift right", {23}, 5, 5, cWords, 5, 6},
        {"shift right at the end", {23}, 14, 14, cWords, 14, 14},
        {"shift to the start", {24, 26, 28, 32}, 5, 6, cWords, 5, 0},
        {"shift to the end", {25, 27, 29, 33}, 5, 6, cWords, 5, 14},
        {"shift word left", {30}, 5, 6, cWords, 5, 4},
        {"shift word right", {31}, 5, 6, cWords, 5, 9},
        {"select all", {100}, 3, 3, cWords, 0, 14},
        {"keys the field ignores", {3, 4, 5, 8, 9, 38, 99, 104, 200}, 5, 6, cWords, 5, 6},
    };
    MakeFocused(cWords);
    for (Case const& c : cases)
        for (uint16_t key : c.keys) {
            SCOPED_TRACE(std::string(c.name) + ", key " + std::to_string(key));
            // Selecting all and inserting replaces whatever the previous key left. For example,
            // backspace with anchor 5 and caret 3 removes the blank and the t, and the next key
            // needs them back.
            field->SelectAll();
            field->Insert(cWords);
            Select(c.anchor, c.caret);
            // Holds for the ignored keys too: the field takes them and changes nothing.
            EXPECT_TRUE(Key(key));
            EXPECT_EQ(Text(), c.text);
            EXPECT_EQ(Anchor(), c.anchorAfter);
            EXPECT_EQ(Caret(), c.caretAfter);
        }
}

// The text is filtered at once, inside the key event, while the command goes to the task group and
// runs a pass later. The log is therefore checked before and after NextPass.
TEST_F(TextField, ReturnAndEnterFilterTheTextAndRunTheAcceptCommandInTheNextPass) {
    MakeFocused("ab");
    field->SetAcceptCommand(MMCreateClassCommand(field->GetTaskGroup(), field, &TestField::Accept));
    for (uint16_t key : {6, 7}) {
        SCOPED_TRACE(key);
        log.clear();
        Key(key);
        EXPECT_EQ(log, (Log{"filter text"}));
        NextPass();
        EXPECT_EQ(log, (Log{"filter text", "accepted"}));
    }
}

TEST_F(TextField, TypedCharactersStopAtTheCharacterLimit) {
    MakeFocused("");
    // These 256 characters are far wider than the box, but a field that scrolls has no width
    // limit, so the character limit is the one reached.
    Type(std::string(256, 'a'));
    EXPECT_TRUE(log.empty());
    Type("b");
    EXPECT_EQ(log, (Log{"limit"}));
    EXPECT_EQ(Text(), std::string(256, 'a'));
    // With one character selected, typing replaces it: 256 - 1 + 1 is still within the limit.
    Select(0, 1);
    Type("c");
    EXPECT_EQ(Text(), "c" + std::string(255, 'a'));
    EXPECT_EQ(Caret(), 1);
}

TEST_F(TextField, DoubleByteCharactersCountOnceTowardsTheLimit) {
    // Makes 0x82 a lead byte for the rest of the test, so that it forms one character with the
    // byte after it.
    ScopedSystemScript script(smDoubleByteTestScript);
    MakeFocused("");
    std::string text;
    for (int i = 0; i < 257; ++i)
        text += "\x82\x60";
    field->Insert(text.c_str());
    // 257 characters are offered and 256 are kept, at two bytes each. The limit is reported once
    // for the whole insertion.
    EXPECT_EQ(std::strlen(field->GetTextBuffer()), 512u);
    EXPECT_EQ(log, (Log{"limit"}));
}

TEST_F(TextField, TextThatDoesNotScrollStopsAtTheWidthOfItsBox) {
    ScopedSystemScript script(smDoubleByteTestScript);
    // Nine characters of 10 pixels each fill 90 of the 100 pixels. A double-byte character is 20
    // pixels wide.
    MakeFocused("aaaaaaaaa", cNoAutoScroll);
    Select(4, 2);
    field->Insert("\x82\x60"); // 90 - 20 + 20 fits
    // The literal is split because a is a hexadecimal digit: written together, the escape \x60
    // would swallow the letters after it.
    EXPECT_EQ(Text(), "aa\x82\x60"
                      "aaaaa");
    Select(0, 0);
    field->Insert("b"); // exactly 100 pixels
    EXPECT_TRUE(log.empty());
    Select(6, 5);
    field->Insert("\x82\x60"); // 100 - 10 + 20 is too wide
    EXPECT_EQ(log, (Log{"limit"}));
    EXPECT_EQ(Text(), "baa\x82\x60"
                      "aaaaa");
    // A refused insertion must leave the selection as well as the text, so what was selected is
    // not deleted before the new width has been checked.
    EXPECT_EQ(Anchor(), 6);
    EXPECT_EQ(Caret(), 5);
    EXPECT_EQ(field->GetTextVisual()->GetScrollingOffset(), 0);
}

// A refused character is skipped and the insertion goes on with the next one: b is dropped, and
// the double-byte character after it still arrives.
TEST_F(TextField, InsertedTextGoesThroughTheKeyFilter) {
    ScopedSystemScript script(smDoubleByteTestScript);
    MakeFocused("");
    field->refused = 'b';
    field->Insert("ab\x82\x60");
    EXPECT_EQ(Text(), "a\x82\x60");
    // Control characters are taken as keys but never reach the text.
    Type("\x01\x7f");
    EXPECT_EQ(Text(), "a\x82\x60");
}

TEST_F(TextField, InsertStopsAtTheTerminatorAfterALeadByte) {
    ScopedSystemScript script(smDoubleByteTestScript);
    MakeFocused("");
    // A lead byte is followed directly by the terminator. Taking the terminator as its second byte
    // would read on past the end of this vector, which has no room to spare.
    std::vector<char> exact{'a', '\x82', 0}; // nothing readable after the terminator
    field->Insert(exact.data());
    EXPECT_EQ(Text(), "a\x82");
}

// Key 101 cuts, 102 copies and 103 pastes. The clipboard keeps its content after a paste, until
// the next cut or copy.
TEST_F(TextField, CutCopyAndPasteThroughTheFieldsClipboard) {
    MakeFocused("");
    Key(103); // an empty clipboard pastes nothing
    EXPECT_EQ(Text(), "");
    field->Insert("one two");
    Select(0, 3);
    Key(101);
    EXPECT_EQ(Text(), " two");
    field->PlaceCaretAtEnd();
    Key(103);
    EXPECT_EQ(Text(), " twoone");
    // Four bytes were left after the cut and three were pasted, and the caret goes behind them.
    EXPECT_EQ(Caret(), 7);
    Key(101); // an empty selection copies the whole text and deletes nothing
    EXPECT_EQ(Text(), " twoone");
    field->PlaceCaretAtBegin();
    Key(103);
    EXPECT_EQ(Text(), " twoone twoone");
    Select(1, 4);
    Key(102);
    // Drops the selection first, since pasting over it would replace the word instead of adding
    // one.
    field->PlaceCaretAtEnd();
    Key(103);
    EXPECT_EQ(Text(), " twoone twoonetwo");
}

TEST_F(TextField, PressPlacesTheCaretAtOnceAndTheFocusArrivesInTheNextPass) {
    Make();
    field->Insert("abcdefghi");
    // c covers columns 120 to 129 and its middle is at 125, so 126 puts the caret behind it, at 3.
    Mouse(126, MMMouseEvent::cButtonPressed); // just past the middle of c
    EXPECT_EQ(Caret(), 3);
    EXPECT_FALSE(field->HasFocus());
    EXPECT_FALSE(field->GetCaretVisual()->IsVisible());
    NextPass();
    EXPECT_TRUE(field->HasFocus());
    EXPECT_TRUE(field->GetCaretVisual()->IsVisible());
    Mouse(145, MMMouseEvent::cButtonHeld);
    // The drag keeps its anchor at 3, and a release far to the right goes to the end of the nine
    // characters.
    Mouse(300, MMMouseEvent::cButtonReleased);
    EXPECT_EQ(Anchor(), 3);
    EXPECT_EQ(Caret(), 9);
    EXPECT_FALSE(field->GetMouseInterpreter()->IsTracking());
    // With the option key a press extends the selection instead of starting a new one. Column 115
    // is exactly the middle of b, which still counts as its left half, so the caret is at 1.
    Mouse(115, MMMouseEvent::cButtonPressed | MMMouseEvent::cOptionKey);
    EXPECT_EQ(Anchor(), 3);
    EXPECT_EQ(Caret(), 1);
}

TEST_F(TextField, CaretBlinksFromTheNextPassEveryBlinkPeriod) {
    Make();
    field->GrabFocus();
    // The phase can be asked only of the concrete caret class, which is the one the field makes
    // here.
    auto* caret = static_cast<MM2DFilledAreaTextCaretVisual*>(field->GetCaretVisual());
    int32_t start = stage.GetTaskManager()->GetTime();
    ASSERT_TRUE(field->HasFocus());
    EXPECT_TRUE(caret->IsInVisiblePhase());
    // The first toggle comes in the pass after the focus and hides the caret; the next one is not
    // due before start + 200.
    RunTasksAt(start + 1);
    EXPECT_FALSE(caret->IsInVisiblePhase());
    RunTasksAt(start + 199);
    EXPECT_FALSE(caret->IsInVisiblePhase());
    RunTasksAt(start + 200);
    EXPECT_TRUE(caret->IsInVisiblePhase());
    field->SetVisibility(cInvisible);
    // Well past the time of another toggle, yet the phase is the same: a hidden field does not
    // blink.
    RunTasksAt(start + 500);
    EXPECT_TRUE(caret->IsInVisiblePhase());
}

// While the pointer is held outside the box, the caret moves on by one character whenever more
// than 100 time units have passed since the last step. At 150 only 49 have passed since 101, so it
// stays at 11, and at 202 it goes to 12.
TEST_F(TextField, DraggingOutsideTheBoxStepsOneCharacterEachDragPeriod) {
    MakeFocused("abcdefghijklmnopqrst"); // 200 pixels in a 100-pixel box
    field->PlaceCaretAtBegin();
    Mouse(150, MMMouseEvent::cButtonPressed);
    ASSERT_EQ(Caret(), 5);
    int32_t start = stage.GetTaskManager()->GetTime();
    struct Step {
        int32_t time;
        int16_t h;
        int caret;
    } const steps[] = {
        {0, 210, 10},   // leaving the box starts the period; the caret goes to the edge
        {100, 210, 10}, // not more than the period yet
        {101, 210, 11}, {150, 220, 11}, {202, 210, 12}, {210, 150, 7}, // back inside
        {215, 90, 2}, // out on the left: the character at the edge; the period starts again
        {316, 90, 1},
    };
    for (Step const& step : steps) {
        SCOPED_TRACE(step.time);
        // The time is set before the mouse event, because the drag measures its period in stage
        // time.
        RunTasksAt(start + step.time);
        Mouse(step.h, MMMouseEvent::cButtonHeld);
        // At 210 the text has scrolled by two characters, so column 150 means 5 + 2 = 7. Out on
        // the left at 215, the first character in the box is therefore number 2.
        EXPECT_EQ(Caret(), step.caret);
        EXPECT_EQ(Anchor(), 5);
    }
    // The drag scrolled by single characters, and the padding for ordinary scrolling still has its
    // value afterwards.
    EXPECT_EQ(field->GetTextVisual()->GetScrollPaddingPercentageOfMaximumPixelWidth(), 25);
}

// The click is first turned into a caret position, and the selection runs from the word start
// before it to the word start after it. Columns 142 and 137 both round to position 4, which is
// itself a word start, so the selection reaches back to 0 and on to 9.
TEST_F(TextField, DoubleClickSelectsTheWordUnderThePointer) {
    struct Case {
        char const* name;
        int caretBefore;
        int16_t h;
        int anchor, caret;
    } const cases[] = {
        {"middle of a word", 1, 155, 4, 9},
        {"left half of a word's first character", 1, 142, 0, 9},
        {"right half of a blank", 1, 137, 0, 9},
        {"end of the text", 14, 199, 14, 14}, // scrolled so that the end is at the edge
    };
    MakeFocused(cWords);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The caret also decides how far the text is scrolled, and so which character lies under
        // the column that is clicked.
        Select(c.caretBefore, c.caretBefore);
        Mouse(c.h, MMMouseEvent::cButtonPressed | MMMouseEvent::cDoubleClick);
        // Ends the tracking, so that the next case begins with a fresh press.
        Mouse(c.h, MMMouseEvent::cButtonReleased);
        EXPECT_EQ(Anchor(), c.anchor);
        EXPECT_EQ(Caret(), c.caret);
    }
}

// The field keeps its own selection of 2 to 5. Only the text visual is given an empty one, at the
// start of the buffer, and it gets the real one back with the focus.
TEST_F(TextField, LosingTheFocusHidesTheSelectionButKeepsIt) {
    MakeFocused(cWords);
    Select(2, 5);
    field->GetScene()->SetFocus(nullptr);
    EXPECT_EQ(log, (Log{"lose, text visible", "filter text"}));
    EXPECT_FALSE(field->GetSelectionVisual()->IsVisible());
    EXPECT_EQ(field->GetTextVisual()->GetSelectionAnchor(), field->GetTextBuffer());
    EXPECT_EQ(field->GetTextVisual()->GetSelectionCaret(), field->GetTextBuffer());
    field->GrabFocus();
    EXPECT_EQ(field->GetTextVisual()->GetSelectionCaret(), field->GetTextBuffer() + 5);
    EXPECT_TRUE(field->GetSelectionVisual()->IsVisible());
}

// The log entry is written while the focus goes and says that the text is still visible, which
// proves the order. Showing the field again does not bring the focus back.
TEST_F(TextField, HidingGivesUpTheFocusBeforeTheVisualsAreHidden) {
    MakeFocused("ab");
    field->SetVisibility(cInvisible);
    EXPECT_EQ(log, (Log{"lose, text visible", "filter text"}));
    EXPECT_FALSE(field->HasFocus());
    EXPECT_EQ(field->GetScene()->GetFocusedMolecule(), nullptr);
    EXPECT_FALSE(field->GetTextVisual()->IsVisible());
    field->SetVisibility(cVisible);
    EXPECT_TRUE(field->GetTextVisual()->IsVisible());
    EXPECT_FALSE(field->GetCaretVisual()->IsVisible()); // no caret without the focus
}

TEST_F(TextField, ReleasingAnUnfocusedFieldWithAScheduledBlinkLeavesNoTask) {
    Make();
    // Fetched now, because the field no longer exists after the release while the group is still
    // needed for counting.
    MMTaskGroup* group = field->GetTaskGroup();
    int32_t before = group->CountTasks();
    // Setting the period schedules the blink even without the focus, which gives the release below
    // a task to remove.
    field->SetCaretBlinkPeriod(300);
    ASSERT_EQ(before + 1, group->CountTasks());
    act->ReleaseMolecule(field);
    EXPECT_EQ(before, group->CountTasks());
    // A blink task left behind would run here, on a field that has been deleted.
    NextPass();
}

} // namespace
