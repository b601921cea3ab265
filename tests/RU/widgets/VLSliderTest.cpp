// Sliders on the program's stage: the thumb's position and the text for a value, clamping,
// the values read back from every position, drags and clicks on the track through the
// stage, a report on every mouse event of a drag, and sliders that have nowhere to go.
#include "VLSlider.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FixedAdvanceFont.h"
#include "WidgetFixture.h"

namespace {

// The track: 12 high, 266 wide, its top left corner at (200, 100); the thumb 20 high and
// 10 wide, so that its left edge travels 256 pixels from 100 to 356. The four left columns
// of both pictures are transparent.
const std::vector<WidgetPicture> cPictures = {
    {"track", 12, 266, 0x404040},
    {"thumb", 20, 10, 0xE0E0E0},
    {"wide thumb", 20, 300, 0xE0E0E0},
    {"track-wide thumb", 20, 266, 0xE0E0E0},
};
// Builds a slider's script record around the name of its thumb item. The first literal ends with
// the opening quote of that name and the last one begins with the closing quote, so the argument
// must be a bare item name without quotes. The longs at 12 and 16 are the range, read when a
// slider is built without one.
std::string SliderRecord(const char* thumb) {
    return std::string(R"([[ { "at": 0, "type": "script", "value": ")") + thumb + R"(" },
        { "at": 4, "type": "script", "value": "Track" },
        { "at": 8, "type": "script", "value": "Value text" },
        { "at": 12, "type": "long", "value": 0 }, { "at": 16, "type": "long", "value": 255 } ]])";
}
// The three sliders share one track and one value text and differ in the thumb alone. A script
// value is the name of another item in this list, so renaming an item means changing each
// reference to it. Points are written horizontal first: the track's [100, 200] is
// UUPointBase<>(200, 100) in the tests. The thumbs have no point of their own. The colour bytes
// 18, 52 and 86 are 0x12, 0x34 and 0x56, which the first test reads back as 0x123456.
const std::vector<WidgetScriptItem> cItems = {
    {"Slider", SliderRecord("Thumb")},
    {"Wide slider", SliderRecord("Wide thumb")},
    {"Track-wide slider", SliderRecord("Track-wide thumb")},
    {"Thumb", R"([[ { "at": 0, "type": "picture", "value": "thumb" },
                    { "at": 8, "type": "enum", "value": 6 } ]])"},
    {"Wide thumb", R"([[ { "at": 0, "type": "picture", "value": "wide thumb" },
                         { "at": 8, "type": "enum", "value": 6 } ]])"},
    {"Track-wide thumb", R"([[ { "at": 0, "type": "picture", "value": "track-wide thumb" },
                               { "at": 8, "type": "enum", "value": 6 } ]])"},
    {"Track", R"([[ { "at": 0, "type": "picture", "value": "track" },
                    { "at": 4, "type": "point", "value": [100, 200] },
                    { "at": 8, "type": "enum", "value": 5 } ]])"},
    {"Value text", R"([[ { "at": 0, "type": "point", "value": [380, 210] },
                         { "at": 4, "type": "script", "value": "Text colour" },
                         { "at": 8, "type": "enum", "value": 0 },
                         { "at": 12, "type": "enum", "value": 7 } ]])"},
    {"Text colour",
     R"([[ { "at": 0, "type": "u8", "value": 18 }, { "at": 2, "type": "u8", "value": 52 },
                          { "at": 4, "type": "u8", "value": 86 } ]])"},
};

// Also the thumb's leftmost position, since the thumb starts flush with the track.
constexpr int16_t cTrackLeft = 100;
constexpr int16_t cThumbV = 210; // on the thumb and the track
constexpr int16_t cGrip = 6;     // from the thumb's left edge to an opaque column

// Logs "value <n>" for every report.
class ValueLog : public RUOneArgumentCallback<long> {
public:
    // The log is borrowed: it must outlive the slider that owns this callback.
    explicit ValueLog(CallLog* log) : mLog(log) {}
    void Callback() override { mLog->push_back("value " + std::to_string(mArgument)); }

private:
    CallLog* mLog;
};

class VLSliderTest : public WidgetFixture {
protected:
    // A fatal failure here keeps googletest from running the test body, so the tests can rely on
    // the pictures and items being loaded.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets(cPictures, cItems));
    }
    void DestroyWidgets() override { slider = UUOwned<VLSlider>(); }

    // Builds a slider that reports to the fixture's log and keeps it in the fixture; the returned
    // pointer does not own it. The new slider is built before the assignment lets go of an earlier
    // one, so call DestroyWidgets first where two sliders on the stage would matter, as the mouse
    // tests do.
    VLSlider* Make(long minimum, long maximum, const char* item = "Slider") {
        slider = UUOwned<VLSlider>(
            NewObject<VLSlider>(scene, &font, sounds.get(), Script(item), minimum, maximum,
                                UUOwned<RUOneArgumentCallback<long>>(NewObject<ValueLog>(&log))));
        return slider.Get();
    }
    int16_t ThumbLeft() const { return slider->GetThumb()->GetLocation().h; }
    // The text may be null, which must not reach std::string's constructor, so null reads as an
    // empty string.
    std::string Text() const {
        const char* text = slider->GetValueText()->GetText();
        return text ? text : "";
    }
    int16_t Grip() const { return int16_t(ThumbLeft() + cGrip); }

    // Declared before the slider, which is given its address, so that it is destroyed after it.
    FixedAdvanceFont font;
    UUOwned<VLSlider> slider;
};

TEST_F(VLSliderTest, IsBuiltFromItsScript) {
    Make(0, 255);
    EXPECT_EQ(UUPointBase<>(200, cTrackLeft), slider->GetTrack()->GetLocation());
    // The thumb's item holds no point; the slider puts it on the track's top left corner.
    EXPECT_EQ(UUPointBase<>(200, cTrackLeft), slider->GetThumb()->GetLocation());
    EXPECT_EQ(6, slider->GetThumb()->GetLayer());
    EXPECT_EQ(UUPointBase<>(210, 380), slider->GetValueText()->GetLocation());
    EXPECT_EQ(7, slider->GetValueText()->GetLayer());
    EXPECT_EQ(0x123456u, slider->GetValueText()->GetAttributes().colour.value);
    // Thumb and track send their mouse events to the slider's own interpreter, which is how one
    // object can handle both drags and clicks on the track.
    EXPECT_EQ(slider->GetInterpreter(), slider->GetThumb()->GetMouseInterpreter());
    EXPECT_EQ(slider->GetInterpreter(), slider->GetTrack()->GetMouseInterpreter());
    EXPECT_EQ("", Text());
    EXPECT_EQ(0, slider->GetValue()) << "no value shown yet reads as the minimum";
}

// Uses the constructor without a range, so 0 and 255 can only come from the longs at 12 and 16 of
// the script.
TEST_F(VLSliderTest, TheRangeMayComeFromTheScript) {
    slider = UUOwned<VLSlider>(NewObject<VLSlider>(scene, &font, sounds.get(), Script("Slider"),
                                                   UUOwned<RUOneArgumentCallback<long>>()));
    EXPECT_EQ(0, slider->GetMinimum());
    EXPECT_EQ(255, slider->GetMaximum());
}

// The expected positions follow 100 + ceil(value x 256 / 255). Value 1 gives 1.004, rounded up to
// 2, so 102; value 128 gives 128.5, rounded up to 129, so 229. Values out of range are clamped
// first, so 300 is placed, shown and reported as 255. The log must hold exactly one report for
// each call.
TEST_F(VLSliderTest, SetValueClampsPlacesTheThumbShowsAndReports) {
    struct Case {
        long value;
        int16_t left;
        const char* text;
    } const cases[] = {
        {0, 100, "0"}, {255, 356, "255"}, {128, 229, "128"},
        {1, 102, "1"}, {300, 356, "255"}, {-5, 100, "0"},
    };
    Make(0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        log.clear();
        slider->SetValue(c.value);
        EXPECT_EQ(c.left, ThumbLeft());
        EXPECT_EQ(c.text, Text());
        EXPECT_EQ((CallLog{std::string("value ") + c.text}), log);
    }
}

// With at least one pixel of travel per step, the position of every value reads back as
// that value, so a thumb that is moved onto itself reports nothing.
TEST_F(VLSliderTest, EveryValueReadsBackFromItsPosition) {
    // Placing rounds up and reading back rounds down, which is what makes the round trip exact. In
    // 0 to 255, value 128 sits at offset 129, and 129 x 255 / 256 is 128.5, read as 128; rounded
    // down, offset 128 would read as 127. The range 0 to 256 is the tightest, with exactly one
    // pixel per step, and the others cover negative minimums and steps many pixels wide.
    const std::pair<long, long> ranges[] = {{0, 255}, {0, 256}, {-128, 127},
                                            {-5, 5},  {7, 8},   {1000, 1003}};
    for (const auto& range : ranges) {
        SCOPED_TRACE(std::to_string(range.first) + " to " + std::to_string(range.second));
        Make(range.first, range.second);
        for (long v = range.first; v <= range.second; ++v) {
            slider->SetValue(v);
            // Drops the report of SetValue, so that the log holds only what MoveThumb adds.
            log.clear();
            slider->GetThumb()->MoveThumb(slider->GetThumb()->GetLocation());
            ASSERT_EQ(v, slider->GetValue());
            ASSERT_EQ(CallLog{"value " + std::to_string(v)}, log);
        }
    }
}

// One run of the mouse: the value to start from, the events, then the thumb's left edge and the
// reports expected after them. The report of setting the start value is not included.
struct MouseCase {
    const char* name;
    long start;
    std::vector<MouseStep> steps;
    int16_t left;
    CallLog reports;
};

TEST_F(VLSliderTest, TheMouseDragsTheThumbAndClicksOnTheTrackMoveIt) {
    // A drag keeps the distance between pointer and thumb: pressed at 106 and held at 116, the
    // thumb goes from 100 to 110, which reads as floor(10 x 255 / 256) = 9. A click on the track
    // centres the 10 wide thumb on the pointer, so 150 gives 145 and value 44, while 104 would
    // give 99 and is held at 100. Such a click starts no drag: the Hold at 300 after it changes
    // nothing. Press and Hold report, Release does not.
    const MouseCase cases[] = {
        {"drag past the right end",
         0,
         {Press(cThumbV, 106), Hold(cThumbV, 600), Release(cThumbV, 600)},
         356,
         {"value 0", "value 255"}},
        {"drag past the left end",
         255,
         {Press(cThumbV, 362), Hold(cThumbV, 20), Release(cThumbV, 20)},
         100,
         {"value 255", "value 0"}},
        {"drag by ten pixels",
         0,
         {Press(cThumbV, 106), Hold(cThumbV, 116), Release(cThumbV, 116)},
         110,
         {"value 0", "value 9"}},
        {"click on the track left of the thumb",
         128,
         {Press(cThumbV, 150), Hold(cThumbV, 300), Release(cThumbV, 300)},
         145,
         {"value 44"}},
        {"click at the track's left end",
         128,
         {Press(cThumbV, 104), Release(cThumbV, 104)},
         100,
         {"value 0"}},
        {"click at the track's right end",
         0,
         {Press(cThumbV, 362), Release(cThumbV, 362)},
         356,
         {"value 255"}},
        {"click right of the thumb",
         0,
         {Press(cThumbV, 200), Release(cThumbV, 200)},
         195,
         {"value 94"}},
        {"press on the thumb held still",
         128,
         {Press(cThumbV, 235), Hold(cThumbV, 235), Hold(cThumbV, 235), Release(cThumbV, 235)},
         229,
         {"value 128", "value 128", "value 128"}},
        {"a drag reports on every mouse event, changed or not",
         0,
         {Press(cThumbV, 106), Hold(cThumbV, 116), Hold(cThumbV, 116), Hold(cThumbV, 117),
          Hold(cThumbV, 117), Release(cThumbV, 117)},
         111,
         {"value 0", "value 9", "value 9", "value 10", "value 10"}},
        {"press off the slider", 0, {Press(cThumbV, 500), Hold(cThumbV, 150)}, 100, {}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(0, 255);
        slider->SetValue(c.start);
        log.clear();
        Run(c.steps);
        EXPECT_EQ(c.left, ThumbLeft());
        EXPECT_EQ(c.reports, log);
        // The last case ends without a Release, so there this shows that a press beside the slider
        // never began a drag.
        EXPECT_FALSE(slider->GetInterpreter()->IsDragging());
        // Removes the slider before the next case builds its own in the same place, where both
        // could receive the mouse.
        DestroyWidgets();
    }
}

// A range that the camera could not give (0 to 0), an inverted one, and a thumb as wide as
// its track or wider: the thumb stays at the left edge and the mouse reports nothing.
TEST_F(VLSliderTest, ASliderWithNowhereToGoShowsTheMinimumAndIgnoresTheMouse) {
    // The travel is track width less thumb width: 266 - 300 is negative and 266 - 266 is zero.
    // With those thumbs the range is still good, so 12 is shown although the thumb cannot move. In
    // the empty and inverted ranges 12 becomes the minimum, 0 or 10.
    struct Case {
        const char* name;
        long minimum, maximum;
        const char* item;
        const char* shown; // after SetValue(12)
    } const cases[] = {
        {"empty range", 0, 0, "Slider", "0"},
        {"inverted range", 10, 5, "Slider", "10"},
        {"thumb wider than the track", 0, 255, "Wide slider", "12"},
        {"thumb as wide as the track", 0, 255, "Track-wide slider", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.minimum, c.maximum, c.item);
        EXPECT_EQ(c.minimum, slider->GetValue());
        slider->SetValue(12);
        EXPECT_EQ(cTrackLeft, ThumbLeft());
        EXPECT_EQ(c.shown, Text());
        log.clear();
        // With the narrow thumb the first press lands on the thumb and the second on the bare
        // track; the wide thumbs cover both points.
        Run({Press(cThumbV, 106), Hold(cThumbV, 300), Release(cThumbV, 300), Press(cThumbV, 250),
             Release(cThumbV, 250)});
        EXPECT_EQ(cTrackLeft, ThumbLeft());
        EXPECT_EQ(c.shown, Text());
        EXPECT_TRUE(log.empty());
        DestroyWidgets();
    }
}

// A damaged collection: the pictures and the text are missing, so nothing can move.
TEST_F(VLSliderTest, WithoutItsScriptTheSliderIsInert) {
    slider = UUOwned<VLSlider>(NewObject<VLSlider>(scene, &font, sounds.get(), cNoScriptID, 0, 255,
                                                   UUOwned<RUOneArgumentCallback<long>>()));
    slider->SetValue(7);
    EXPECT_EQ("7", Text());
    // There is no travel from which to read a value, so the move must leave the 7 that was set
    // rather than derive another one.
    slider->GetThumb()->MoveThumb(UUPointBase<>(0, 40));
    EXPECT_EQ(7, slider->GetValue());
}

} // namespace
