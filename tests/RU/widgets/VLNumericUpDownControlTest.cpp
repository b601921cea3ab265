// Numeric up/down controls on the program's stage: built from their scripts, stepped by
// their arrows (clicked and held on the application clock), typed into and committed by
// Return and Enter, and set by their owner, within their ranges and character limits.
#include "VLNumericUpDownControl.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedAdvanceFont.h"
#include "WidgetFixture.h"

namespace {

// The background 24 high and 60 wide at (300, 100), the field's baseline at (318, 106),
// the up arrow (12 by 12) at (300, 162) and the down arrow at (312, 162).
const std::vector<WidgetPicture> cPictures = {
    {"background", 24, 60, 0xF0F0F0},
    {"up", 12, 12, 0x3060C0},
    {"down", 12, 12, 0xC06030},
};
// One arrow's record: a layer, a point with the horizontal coordinate first, four pictures and a
// sound field. The fragment f closes its own field and serves all four pictures, so an arrow looks
// alike in every state; the sound field is -1, and the logs expected below hold commits only.
std::string ButtonRecord(const char* face, int v) {
    std::string f = std::string(R"(, "type": "picture", "value": ")") + face + R"(" })";
    return R"([[ { "at": 0, "type": "enum", "value": 10 },
                 { "at": 4, "type": "point", "value": [162, )" +
           std::to_string(v) + R"(] }, { "at": 8)" + f + R"(, { "at": 12)" + f + R"(, { "at": 16)" +
           f + R"(, { "at": 20)" + f + R"(, { "at": 24, "type": "enum", "value": -1 } ]])";
}
// The point is [horizontal, vertical], so [106, 318] reads back as UUPointBase(318, 106). Boxes
// differ only in the range at offsets 16 and 20; they share the background and arrows by name.
std::string BoxRecord(long minimum, long maximum) {
    return R"([[ { "at": 0, "type": "script", "value": "Background" },
                 { "at": 4, "type": "point", "value": [106, 318] },
                 { "at": 8, "type": "script", "value": "Up" },
                 { "at": 12, "type": "script", "value": "Down" },
                 { "at": 16, "type": "long", "value": )" +
           std::to_string(minimum) + R"( }, { "at": 20, "type": "long", "value": )" +
           std::to_string(maximum) + " } ]]";
}
// Offset 8 is the colour of selected text, the one field that names Paper. Offset 20 limits the
// characters that can be typed, and offset 22 is the text's greatest width in pixels.
std::string LookRecord(int limit) {
    return R"([[ { "at": 0, "type": "script", "value": "Ink" },
                 { "at": 4, "type": "script", "value": "Ink" },
                 { "at": 8, "type": "script", "value": "Paper" },
                 { "at": 12, "type": "script", "value": "Ink" },
                 { "at": 16, "type": "enum", "value": 0 },
                 { "at": 20, "type": "s16", "value": )" +
           std::to_string(limit) + R"( }, { "at": 22, "type": "s16", "value": 50 } ]])";
}
// Script() finds a record by the name given here. Ink's values 16, 32 and 48 are 0x10, 0x20 and
// 0x30, which gives the colour 0x102030 expected below.
const std::vector<WidgetScriptItem> cItems = {
    {"Background", R"([[ { "at": 0, "type": "picture", "value": "background" },
                         { "at": 4, "type": "point", "value": [100, 300] },
                         { "at": 8, "type": "enum", "value": 8 } ]])"},
    {"Up", ButtonRecord("up", 300)},
    {"Down", ButtonRecord("down", 312)},
    {"0 to 99", BoxRecord(0, 99)},
    {"1 to 60", BoxRecord(1, 60)},
    {"0 to 200", BoxRecord(0, 200)},
    {"-10 to 10", BoxRecord(-10, 10)},
    {"Look", LookRecord(5)},
    {"Two digits", LookRecord(2)},
    {"Ink", R"([[ { "at": 0, "type": "u8", "value": 16 }, { "at": 2, "type": "u8", "value": 32 },
                  { "at": 4, "type": "u8", "value": 48 } ]])"},
    {"Paper",
     R"([[ { "at": 0, "type": "u8", "value": 255 }, { "at": 2, "type": "u8", "value": 255 },
                    { "at": 4, "type": "u8", "value": 255 } ]])"},
};

// The middle rows, 300 + 6 and 312 + 6. Both arrows start at column 162, so one column serves for
// both.
constexpr int16_t cUpV = 306, cDownV = 318, cArrowH = 170; // on the arrows
// Inside the background (rows 300 to 323, columns 100 to 159) and left of the arrows.
constexpr int16_t cFieldV = 315, cFieldH = 120;            // on the field

class VLNumericUpDownControlTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // A failure here is fatal, and GoogleTest then skips the test body, so no test runs
        // without its records.
        ASSERT_TRUE(LoadWidgets(cPictures, cItems));
    }
    // Loops over cases also call this at the end of each pass. Make builds the new control before
    // the assignment deletes the old one, so without this call two controls would briefly share
    // the same place on the stage.
    void DestroyWidgets() override { control.reset(); }

    // Each commit logs the value then shown.
    VLNumericUpDownControl* Make(const char* range, const char* look = "Look") {
        control = std::make_unique<VLNumericUpDownControl>(scene, sounds.get(), Script(range),
                                                           &font, Script(look));
        // Logged adds "commit" before it runs the lambda, so log.back() is this commit's own entry
        // and becomes, for example, "commit 42". The text is read at the moment of the commit,
        // which shows that the field was already clamped by then.
        control->SetValueCommittedCallback(
            Logged("commit", &log, [this] { log.back() += " " + Text(); }));
        return control.get();
    }
    // The raw characters, not GetValue(): an empty box gives "" here while its value reads as the
    // minimum.
    std::string Text() const { return control->GetTextField()->GetTextBuffer(); }
    // Codes used below: 2 is backspace, 6 Return, 7 Enter and 100 select all.
    void Key(uint16_t virtualKey) {
        MMKeyEvent event;
        event.virtualKey = virtualKey;
        stage->ProcessKeyEvent(event);
    }
    void Type(const std::string& keys) {
        // The cast keeps a character above 127 from becoming negative where char is signed.
        for (char c : keys)
            stage->ProcessKeyEvent(KeyOf(uint8_t(c)));
    }
    // A click on the field, whose focus comes in the next task pass, and select all.
    void StartEditing() {
        Run({Press(cFieldV, cFieldH), Release(cFieldV, cFieldH)});
        // Without this pass the field would not have the focus yet when the select-all key
        // arrives.
        Pass();
        // With everything selected, the first digit typed, or a backspace, replaces the old number
        // instead of adding to it.
        Key(100);
    }

    // Declared before the control, which is given its address, so that the font is destroyed after
    // it.
    FixedAdvanceFont font;
    std::unique_ptr<VLNumericUpDownControl> control;
};

TEST_F(VLNumericUpDownControlTest, IsBuiltFromItsScriptsWithAnEmptyBox) {
    Make("1 to 60");
    EXPECT_EQ(1, control->GetMinimum());
    EXPECT_EQ(60, control->GetMaximum());
    // UUPointBase takes the vertical coordinate first, the reverse of the points in the scripts.
    EXPECT_EQ(UUPointBase<>(300, 100), control->GetBackground()->GetLocation());
    EXPECT_EQ(8, control->GetBackground()->GetLayer());
    EXPECT_EQ(UUPointBase<>(300, 162), control->GetUpButton()->GetVisual()->GetLocation());
    EXPECT_EQ(UUPointBase<>(312, 162), control->GetDownButton()->GetVisual()->GetLocation());
    VL2DNumericLineTextEditMolecule* field = control->GetTextField();
    EXPECT_EQ(10, field->GetSelectionVisual()->GetLayer()) << "just above the layer 9";
    EXPECT_EQ(UUPointBase<>(318, 106), field->GetTextVisual()->GetLocation());
    EXPECT_EQ(0x102030u, field->GetTextVisual()->GetUnselectedColor().value);
    EXPECT_EQ(0xFFFFFFu, field->GetTextVisual()->GetSelectedColor().value);
    EXPECT_EQ(50, field->GetTextVisual()->GetMaximumPixelWidth());
    EXPECT_EQ("", Text());
    EXPECT_EQ(1, control->GetValue()) << "an empty box reads as the minimum";
}

TEST_F(VLNumericUpDownControlTest, ArrowsStepWithinTheRangeAndAlwaysCommit) {
    struct Case {
        const char* range;
        long start;
        int16_t arrow;
        // At a limit the text stays the same but is still committed: 99 up in 0 to 99 logs "commit
        // 99", and 1 down in 1 to 60 logs "commit 1".
        const char* text;
    } const cases[] = {
        {"0 to 99", 99, cUpV, "99"},   {"0 to 99", 99, cDownV, "98"},
        {"0 to 99", 0, cUpV, "1"},     {"1 to 60", 1, cDownV, "1"},
        {"-10 to 10", -3, cUpV, "-2"}, {"-10 to 10", -10, cDownV, "-10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + " from " + std::to_string(c.start) +
                     (c.arrow == cUpV ? " up" : " down"));
        Make(c.range);
        control->SetValue(c.start);
        // The log outlives the control and still holds the previous case's commit.
        log.clear();
        Run({Press(c.arrow, cArrowH), Release(c.arrow, cArrowH)});
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ((CallLog{std::string("commit ") + c.text}), log);
        DestroyWidgets();
    }
}

// Repeats come at held events more than 300 ms after the press or the previous step, and
// the release steps once more.
TEST_F(VLNumericUpDownControlTest, HoldingAnArrowForASecondRepeats) {
    Make("0 to 99");
    control->SetValue(10);
    std::vector<MouseStep> steps = {Press(cUpV, cArrowH)};
    // The clock moves before each held event. At 300 ms the wait is not yet over 300, so the first
    // repeat comes at 400 (11) and the next at 800 (12); the release at 1000 makes the third step
    // (13).
    for (int held = 100; held <= 1000; held += 100)
        steps.push_back(Hold(cUpV, cArrowH, 100));
    steps.push_back(Release(cUpV, cArrowH));
    Run(steps);
    EXPECT_EQ((CallLog{"commit 11", "commit 12", "commit 13"}), log);
}

TEST_F(VLNumericUpDownControlTest, TypedNumbersAreCommittedClampedOnce) {
    struct Case {
        const char* name;
        const char* range;
        const char* look;
        std::string keys;
        uint16_t end;
        const char* text;
    } const cases[] = {
        {"150 into 0 to 99, Return", "0 to 99", "Look", "150", 6, "99"},
        {"42, Enter", "0 to 99", "Look", "42", 7, "42"},
        {"letters and signs refused", "-10 to 10", "Look", "-a5", 6, "5"},
        {"an emptied box", "1 to 60", "Look", "", 6, "1"},
        {"too many digits for the limit", "0 to 200", "Two digits", "150", 6, "15"},
        {"leading zeros", "0 to 99", "Look", "007", 6, "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.range, c.look);
        // Starts from a full box, so that typing has to replace a number. With the two-digit look
        // this shows 200, which is longer than the typing limit.
        control->SetValue(control->GetMaximum());
        StartEditing();
        // Typing nothing would leave the old 60 in the box; the backspace deletes the selected
        // text, and the empty box is then committed as the minimum, 1.
        if (c.keys.empty())
            Key(2); // backspace
        Type(c.keys);
        log.clear();
        Key(c.end);
        EXPECT_TRUE(log.empty()) << "commits in the next task pass";
        Pass();
        // The first pass brings the commit; the second gives a repeated one the chance to appear,
        // which the single expected entry would expose.
        Pass();
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ((CallLog{std::string("commit ") + c.text}), log);
        DestroyWidgets();
    }
}

TEST_F(VLNumericUpDownControlTest, SetValueShowsTheWholeClampedNumberWithoutCommitting) {
    struct Case {
        const char* range;
        const char* look;
        long value;
        const char* text;
        // The value read back, checked apart from the text. The two-digit cases show that the
        // character limit binds typing only: 120 and -10 are shown whole.
        long read;
    } const cases[] = {
        {"1 to 60", "Look", -3, "1", 1},
        {"0 to 99", "Look", 1000, "99", 99},
        {"0 to 200", "Two digits", 120, "120", 120},
        {"-10 to 10", "Look", -3, "-3", -3},
        {"-10 to 10", "Two digits", -10, "-10", -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.range) + ", " + c.look + ", " + std::to_string(c.value));
        Make(c.range, c.look);
        control->SetValue(c.value);
        // Commits can come a task pass late, so the log proves nothing until one has run.
        Pass();
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ(c.read, control->GetValue());
        EXPECT_TRUE(log.empty());
        DestroyWidgets();
    }
}

// The field's last loss of the focus, or a Return in the same pass, would otherwise
// commit into a deleted control.
TEST_F(VLNumericUpDownControlTest, GoingAwayWhileEditingCommitsNothing) {
    for (bool returned : {false, true}) {
        SCOPED_TRACE(returned ? "after Return" : "while focused");
        Make("0 to 99");
        StartEditing();
        Type("5");
        if (returned)
            Key(6);
        // No pass may run between Return and this line: the pending commit has to meet a control
        // that is already gone.
        DestroyWidgets();
        Pass();
        Pass();
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(VLNumericUpDownControlTest, WithoutItsScriptsTheBoxHoldsOnlyZero) {
    // Made without Make, so no commit callback is set, and stepping has to work without one.
    control = std::make_unique<VLNumericUpDownControl>(scene, sounds.get(), cNoScriptID, &font,
                                                       cNoScriptID);
    control->SetValue(5);
    EXPECT_EQ("0", Text());
    // Called directly, as there is no arrow picture to click. Both limits are 0, so the step from
    // 0 to 1 is clamped back to 0.
    control->OnUpArrowButtonClick();
    EXPECT_EQ("0", Text());
}

} // namespace
