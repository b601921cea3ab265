// The dialog tests' harness: the widget tests' stage and act with every dialog's script
// items built in memory (records of 96 bytes), a font of fixed advance, a recording
// stand-in for a ZR camera's settings, panels that answer at once and record what they
// were asked, and a live state that records which handler a queued event names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "FixedAdvanceFont.h"
#include "RUVideoImageAdjustments.h"
#include "VLDialogPanels.h"
#include "VLImageAdjustmentsRequests.h"
#include "VLLiveState.h"
#include "WidgetFixture.h"

// Logs every request as text; reads give the records the test set.
class RecordingAdjustments : public VLImageAdjustmentsRequests {
public:
    // Keeps only the pointer, so the log must outlive this object. Tests read the requests back
    // from it in the order they were made.
    explicit RecordingAdjustments(CallLog* log) : mLog(log) {}
    // The three records are copied out whole by the reads below, so a test sets them before the
    // dialog asks for them.
    ImageAdjustments defaults;
    ImageAdjustments minimum;
    ImageAdjustments maximum;
    // Can be pointed at another table, but the lookup below reads entries 0 to 4, so a replacement
    // needs at least five.
    const WhiteBalanceColorTemperatureData* table = cZRWhiteBalanceColorTemperatures;

    // Reads leave no entry in the log, so a test's expected list holds changes only.
    int32_t GetDefaults(ImageAdjustments* record) override {
        *record = defaults;
        return 0;
    }
    int32_t GetMinMaxValues(ImageAdjustments* low, ImageAdjustments* high) override {
        *low = minimum;
        *high = maximum;
        return 0;
    }
    WhiteBalanceColorTemperatureData GetWhiteBalanceColorTemperatureData(int32_t preset) override {
        // The first entry with the preset wins.
        for (int i = 0; i < 5; ++i)
            if (table[i].mPreset == preset)
                return table[i];
        // A preset found in none of the five entries gets this fixed record, whatever table is
        // set.
        return {1, 71, 96, 78};
    }
    // Each setter writes one entry, a word and then its values, and returns Log's 0.
    // SetBrightness(128) logs "brightness 128".
    int32_t SetBrightness(int32_t v) override { return Log("brightness " + S(v)); }
    int32_t SetContrast(int32_t v) override { return Log("contrast " + S(v)); }
    int32_t SetSaturation(int32_t v) override { return Log("saturation " + S(v)); }
    int32_t SetSharpness(int32_t v) override { return Log("sharpness " + S(v)); }
    // Logged as "preset", so choosing a preset can be told from setting the red, blue or green
    // values by hand.
    int32_t SetWhiteBalance(int32_t v) override { return Log("preset " + S(v)); }
    // Both values go into one entry, red first: 71 and 78 give "red-blue 71 78".
    int32_t SetWhiteBalanceRedBlue(int32_t r, int32_t b) override {
        return Log("red-blue " + S(r) + " " + S(b));
    }
    int32_t SetWhiteBalanceGreen(int32_t v) override { return Log("green " + S(v)); }
    // The mode is part of the entry, so 40 set by hand reads "exposure 40 manual".
    int32_t SetExposure(int32_t v, bool automatic) override {
        return Log("exposure " + S(v) + (automatic ? " auto" : " manual"));
    }
    // Both states are written on each call, even when only one changed: "flip on mirror off".
    int32_t SetFlippedAndMirrored(bool f, bool m) override {
        return Log(std::string("flip ") + (f ? "on" : "off") + " mirror " + (m ? "on" : "off"));
    }
    // The enumerator converts to a number in S, so the entry holds its value and not its name.
    int32_t SetPowerFrequency(PowerFrequencyImageAdjustment f) override {
        return Log("frequency " + S(f));
    }
    int32_t SetLEDIntensity(int32_t v) override { return Log("led " + S(v)); }
    // The whole record becomes one entry. White balance is written as preset, red, green, blue,
    // and flip and mirror appear only when set. Values 1 to 4, then 5 6 7 8, automatic exposure 9,
    // flipped, LED 10 and frequency 6 give "set 1 2 3 4 wb 5 6 7 8 exp 9 auto flip led 10 hz 6".
    // The record is left unchanged.
    int32_t Set(ImageAdjustments& r) override {
        return Log("set " + S(r.mBrightness) + " " + S(r.mContrast) + " " + S(r.mSaturation) + " " +
                   S(r.mSharpness) + " wb " + S(r.mWhiteBalance) + " " + S(r.mWhiteBalanceRed) +
                   " " + S(r.mWhiteBalanceGreen) + " " + S(r.mWhiteBalanceBlue) + " exp " +
                   S(r.mExposure) + (r.mAutomaticExposure ? " auto" : " manual") +
                   (r.mFlipped ? " flip" : "") + (r.mMirrored ? " mirror" : "") + " led " +
                   S(r.mLEDIntensity) + " hz " + S(r.mPowerFrequency));
    }

private:
    static std::string S(long v) { return std::to_string(v); }
    // Returns 0 so that a setter can log and answer in one statement.
    int32_t Log(std::string entry) {
        mLog->push_back(std::move(entry));
        return 0;
    }
    CallLog* mLog;
};

// Answers the folder chooser with its chosen path (the start when empty) and logs notices.
class FakePanels : public VLDialogPanels {
public:
    // Installs itself for its whole life, and the destructor installs null so that no pointer to a
    // dead object stays behind. Keep one at a time: with two, the first to be destroyed would also
    // uninstall the other.
    explicit FakePanels(CallLog* log) : mLog(log) { Install(this); }
    ~FakePanels() override { Install(nullptr); }
    // Logs the folder the dialog started from and returns without waiting. With nothing chosen the
    // start comes back, as if the user had accepted the folder already shown.
    UUFileSystemString<256> ChooseFolder(const UUFileSystemString<256>& start) override {
        mLog->push_back(std::string("chooser from ") + start.GetString());
        return chosen.empty() ? start : UUFileSystemString<256>(chosen.c_str());
    }
    // The notice is known by its text number, so text 12 logs "notice 12".
    void ShowNotice(int32_t text) override { mLog->push_back("notice " + std::to_string(text)); }
    // Stays in force for each later chooser until the test changes it.
    std::string chosen;

private:
    CallLog* mLog;
};

// Logs the handler each dispatched event names.
class RecordingLiveState : public VLLiveState {
public:
    // The act goes to the base class; the log is borrowed and must outlive the state.
    RecordingLiveState(VLStateEventAct* act, CallLog* log) : VLLiveState(act), mLog(log) {}
    // The three flags become digits in parameter order, so true, false, true logs "camera OK 101".
    // None of the handlers in this class calls its base version, so a dispatched event leaves its
    // log entry and does nothing else.
    void HandleCameraSettingsPreferenceDialogOKButtonClick(bool r, bool s, bool l) override {
        mLog->push_back(std::string("camera OK ") + (r ? "1" : "0") + (s ? "1" : "0") +
                        (l ? "1" : "0"));
    }
    void HandleStillImagePreferenceDialogOKButtonClick() override { mLog->push_back("still OK"); }
    void HandleVideoPreferenceDialogOKButtonClick() override { mLog->push_back("video OK"); }
    void HandleTimeLapsePreferenceDialogOKButtonClick() override { mLog->push_back("lapse OK"); }
    void HandleDialogCancelButtonClick() override { mLog->push_back("cancel"); }
    void HandleDialogOKButtonClick() override { mLog->push_back("OK"); }

private:
    CallLog* mLog;
};

namespace DialogScripts {

// A picture record: name at 0, point at 4, layer at 8. The parameters take v before h, but the
// script text has h first, so Picture("panel", 40, 240, 9) writes "[240, 40]".
inline std::string Picture(const std::string& picture, int16_t v, int16_t h, int32_t layer) {
    return Records({{{0, "picture", Quoted(picture)},
                     {4, "point", "[" + std::to_string(h) + ", " + std::to_string(v) + "]"},
                     {8, "enum", std::to_string(layer)}}});
}
// Swaps the order as Picture does: Point(60, 260) gives "[260, 60]".
inline std::string Point(int16_t v, int16_t h) {
    return "[" + std::to_string(h) + ", " + std::to_string(v) + "]";
}

// A radio group "<name>" of the values at row v, 60 pixels apart from h.
inline void AddRadioGroup(std::vector<WidgetScriptItem>& items, const std::string& name,
                          const std::vector<int>& values, int16_t v, int16_t h) {
    // Collects one record for each value; together they form the group's own item, added after the
    // loop.
    std::vector<std::vector<Field>> list;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string item = name + " " + std::to_string(values[i]);
        // The on and off numbers are derived from the value: 3 gives 103 and 203. They stay
        // distinct while values are below 100 and no two groups share a value.
        int on = 100 + values[i], off = 200 + values[i];
        list.push_back({{0, "script", Quoted(item)}});
        // The value's record names its set and repeats both numbers, which must match those in the
        // " on" and " off" items below.
        items.push_back({item, Records({{{0, "enum", std::to_string(values[i])},
                                         {4, "script", Quoted(item + " set")},
                                         {8, "enum", std::to_string(on)},
                                         {12, "enum", std::to_string(off)}}})});
        // The set lists the off state first and the on state second.
        items.push_back({item + " set", Records({{{0, "script", Quoted(item + " off")},
                                                  {4, "script", Quoted(item + " on")}}})});
        items.push_back({item + " off", Records({{{0, "enum", std::to_string(off)},
                                                  {4, "script", Quoted(item + " offb")}}})});
        items.push_back({item + " on", Records({{{0, "enum", std::to_string(on)},
                                                 {4, "script", Quoted(item + " onb")}}})});
        // Values 3, 4, 5 from h 260 land at 260, 320 and 380. The button faces are 40 wide, which
        // leaves 20 pixels between neighbours.
        int16_t at = int16_t(h + 60 * int(i));
        // The on and off buttons share one position, so a test clicks the same point whatever the
        // state.
        items.push_back({item + " offb", ButtonRecords("off", 10, v, at, -1)});
        items.push_back({item + " onb", ButtonRecords("on", 10, v, at, -1)});
    }
    // The order of the records is the order of the values passed in.
    items.push_back({name, Records(list)});
}

// A toggle "<name>" whose first item is on and second off, at (v, h).
inline void AddToggle(std::vector<WidgetScriptItem>& items, const std::string& name, int onItem,
                      int16_t v, int16_t h) {
    // The first state uses onItem and the second onItem + 1, so callers must space their toggles
    // at least two numbers apart.
    items.push_back({name, Records({{{0, "script", Quoted(name + " first")},
                                     {4, "script", Quoted(name + " second")}}})});
    items.push_back({name + " first", Records({{{0, "enum", std::to_string(onItem)},
                                                {4, "script", Quoted(name + " onb")}}})});
    items.push_back({name + " second", Records({{{0, "enum", std::to_string(onItem + 1)},
                                                 {4, "script", Quoted(name + " offb")}}})});
    // Both states lie at the same point, as in a radio group.
    items.push_back({name + " onb", ButtonRecords("on", 10, v, h, -1)});
    items.push_back({name + " offb", ButtonRecords("off", 10, v, h, -1)});
}

// A slider "<name>" whose track's top left corner is (v, h), 266 wide.
inline void AddSlider(std::vector<WidgetScriptItem>& items, const std::string& name, int16_t v,
                      int16_t h) {
    // The slider's record names its three parts and gives the range 0 to 255.
    items.push_back({name, Records({{{0, "script", Quoted(name + " thumb")},
                                     {4, "script", Quoted(name + " track")},
                                     {8, "script", Quoted(name + " text")},
                                     {12, "long", "0"},
                                     {16, "long", "255"}}})});
    // Offset 4, where Picture writes a point, is left out, so the thumb's record gives no position
    // of its own. Its layer 12 puts it above the track's 11.
    items.push_back(
        {name + " thumb", Records({{{0, "picture", Quoted("thumb")}, {8, "enum", "12"}}})});
    items.push_back({name + " track", Picture("track", v, h, 11)});
    // The value text starts 280 right of the track's corner, 14 pixels past its 266 width. For a
    // slider at (50, 250) that is v 60, h 530.
    items.push_back(
        {name + " text", Records({{{0, "point", Point(int16_t(v + 10), int16_t(h + 280))},
                                   {4, "script", Quoted("Ink")},
                                   {8, "enum", "0"},
                                   {12, "enum", "11"}}})});
}

// A number box "<name>" with its top left corner at (v, h), and up and down buttons to its right.
// The limits are written into the record as given.
inline void AddUpDown(std::vector<WidgetScriptItem>& items, const std::string& name, int16_t v,
                      int16_t h, long minimum, long maximum) {
    // The text point is measured from the box's corner: 14 down and 4 right, within its 24 by 60
    // picture.
    items.push_back({name, Records({{{0, "script", Quoted(name + " box")},
                                     {4, "point", Point(int16_t(v + 14), int16_t(h + 4))},
                                     {8, "script", Quoted(name + " up")},
                                     {12, "script", Quoted(name + " down")},
                                     {16, "long", std::to_string(minimum)},
                                     {20, "long", std::to_string(maximum)}}})});
    items.push_back({name + " box", Picture("box", v, h, 10)});
    // The buttons start 4 pixels past the 60 wide box. Their faces are 20 high but only 10 apart,
    // so rows v + 10 to v + 19 lie in both. A test should click above those rows for up and below
    // them for down.
    items.push_back({name + " up", ButtonRecords("up", 11, v, int16_t(h + 64), -1)});
    items.push_back(
        {name + " down", ButtonRecords("down", 11, int16_t(v + 10), int16_t(h + 64), -1)});
}

// A dropdown "<name>" with one entry for each value. The 20 in its size equals the height of an
// entry picture.
inline void AddDropdown(std::vector<WidgetScriptItem>& items, const std::string& name,
                        const std::vector<int>& values, int16_t v, int16_t h) {
    items.push_back({name, Records({{{0, "script", Quoted(name + " arrow")},
                                     {4, "script", Quoted(name + " back")},
                                     {8, "enum", "12"},
                                     {12, "point", Point(v, h)},
                                     {16, "size", "[0, 20]"},
                                     {20, "script", Quoted(name + " items")}}})});
    // The arrow stands 2 pixels right of the 80 wide entry, so a dropdown at (60, 260) has it at h
    // 342.
    items.push_back({name + " arrow", ButtonRecords("arrow", 12, v, int16_t(h + 82), -1)});
    // The menu picture starts 2 pixels above and left of the entries and lies on layer 11, under
    // the arrow's 12.
    items.push_back({name + " back", Picture("menu", int16_t(v - 2), int16_t(h - 2), 11)});
    std::vector<std::vector<Field>> list;
    for (int value : values) {
        // Entries are named by value and not by position: "Lights item 8" is the first entry of
        // Lights.
        std::string item = name + " item " + std::to_string(value);
        list.push_back({{0, "script", Quoted(item)}});
        items.push_back({item, Records({{{0, "enum", std::to_string(value)},
                                         {4, "enum", "20"},
                                         {8, "picture", Quoted("entry")},
                                         {12, "picture", Quoted("entry lit")}}})});
    }
    items.push_back({name + " items", Records(list)});
}

// Each picture is a name, height, width and colour. The builders above count on these sizes, such
// as the 266 wide track, the 60 wide box and the 80 wide entry, so change them together.
inline std::vector<WidgetPicture> Pictures() {
    std::vector<WidgetPicture> pictures = {
        {"panel", 300, 500, 0x303848},   {"track", 12, 266, 0x404040},
        {"thumb", 20, 10, 0xE0E0E0},     {"box", 24, 60, 0xF0F0F0},
        {"menu", 24, 100, 0xD0D0D0},     {"entry", 20, 80, 0xA0C0E0},
        {"entry lit", 20, 80, 0xE0C0A0}, {"overlay", 40, 120, 0x800000},
        {"rate 0", 20, 60, 0x00C000},    {"rate 1", 20, 60, 0x00A0A0},
        {"rate hi", 20, 60, 0x0000C0}};
    // All ten faces get the same size and colour, so buttons differ by position and not by look.
    for (const char* face :
         {"ok", "cancel", "browse", "defaults", "live", "on", "off", "up", "down", "arrow"})
        for (const WidgetPicture& picture : ButtonFaces(face, 20, 40, 0x40A040))
            pictures.push_back(picture);
    return pictures;
}

// Builds the items for all the dialogs at once. Items refer to each other by name and may name one
// added later, as "Still" does with "File types", so a renamed item must be renamed wherever it is
// quoted.
inline std::vector<WidgetScriptItem> Items() {
    // A field left out of a record is simply not written: "Still" has no offset 4 and "Video" no
    // offset 8. The layers matter to the click tests: "Live" is on 5, below a modal dialog's
    // catcher on 8, while "Panel" is on 9 and the dialog buttons on 10.
    std::vector<WidgetScriptItem> items = {
        {"Ink", Records({{{0, "u8", "250"}, {2, "u8", "250"}, {4, "u8", "250"}}})},
        {"Look", Records({{{0, "script", Quoted("Ink")},
                           {4, "script", Quoted("Ink")},
                           {8, "script", Quoted("Ink")},
                           {12, "script", Quoted("Ink")},
                           {16, "enum", "0"},
                           {20, "s16", "31"},
                           {22, "s16", "200"}}})},
        {"Panel", Picture("panel", 40, 240, 9)},
        {"OK", ButtonRecords("ok", 10, 300, 600, -1)},
        {"Cancel", ButtonRecords("cancel", 10, 300, 660, -1)},
        {"Browse", ButtonRecords("browse", 10, 100, 600, -1)},
        {"Defaults", ButtonRecords("defaults", 10, 300, 540, -1)},
        {"Live", ButtonRecords("live", 5, 450, 50, -1)},
        // Capture preference dialogs.
        {"Mode common", Records({{{0, "script", Quoted("Panel")},
                                  {4, "point", Point(60, 260)},
                                  {8, "script", Quoted("Browse")},
                                  {12, "script", Quoted("OK")},
                                  {16, "script", Quoted("Cancel")}}})},
        {"Still",
         Records({{{0, "script", Quoted("Mode common")}, {8, "script", Quoted("File types")}}})},
        {"Video",
         Records({{{0, "script", Quoted("Mode common")}, {4, "script", Quoted("Limit")}}})},
        {"Lapse", Records({{{0, "script", Quoted("Mode common")},
                            {4, "script", Quoted("Count")},
                            {8, "script", Quoted("Hours")},
                            {12, "script", Quoted("Minutes")},
                            {16, "script", Quoted("Seconds")},
                            {20, "script", Quoted("Total")}}})},
        {"Total", Records({{{0, "point", Point(250, 260)},
                            {4, "script", Quoted("Ink")},
                            {8, "enum", "0"},
                            {12, "enum", "10"}}})},
        // Camera settings.
        {"Camera", Records({{{0, "script", Quoted("Panel")},
                             {4, "script", Quoted("Resolutions")},
                             {8, "script", Quoted("Lights")},
                             {12, "script", Quoted("Light overlay")},
                             {16, "script", Quoted("Rate overlay")},
                             {20, "script", Quoted("OK")},
                             {24, "script", Quoted("Cancel")},
                             {76, "script", Quoted("Rate 0")},
                             {80, "script", Quoted("Rate 1")},
                             {84, "script", Quoted("Rate hi")}}})},
        {"Light overlay", Picture("overlay", 150, 260, 13)},
        {"Rate overlay", Picture("overlay", 200, 260, 13)},
        {"Rate 0", Picture("rate 0", 200, 270, 10)},
        {"Rate 1", Picture("rate 1", 200, 270, 10)},
        {"Rate hi", Picture("rate hi", 200, 270, 10)},
        // Image adjustments.
        {"Adjust common", Records({{{0, "script", Quoted("Panel")},
                                    {4, "script", Quoted("OK")},
                                    {8, "script", Quoted("Defaults")},
                                    {12, "script", Quoted("Brightness")},
                                    {16, "script", Quoted("Contrast")},
                                    {20, "script", Quoted("Saturation")},
                                    {24, "script", Quoted("Sharpness")},
                                    {28, "script", Quoted("White balance")},
                                    {32, "script", Quoted("Red")},
                                    {36, "script", Quoted("Blue")},
                                    {40, "script", Quoted("Exposure")},
                                    {44, "script", Quoted("Auto exposure")},
                                    {48, "script", Quoted("Flip")},
                                    {52, "script", Quoted("Mirror")}}})},
        {"ZR",
         Records({{{0, "script", Quoted("Adjust common")}, {4, "script", Quoted("Frequencies")}}})},
        {"ZR2", Records({{{0, "script", Quoted("Adjust common")},
                          {4, "script", Quoted("Green")},
                          {8, "script", Quoted("LED")}}})},
    };
    // The two groups use separate values, 3 to 5 and 6 to 7, so their derived on and off numbers
    // do not meet.
    AddRadioGroup(items, "File types", {3, 4, 5}, 120, 260);
    AddRadioGroup(items, "Frequencies", {6, 7}, 280, 560);
    // Limit and Count share a position because they belong to different dialogs, "Video" and
    // "Lapse".
    AddUpDown(items, "Limit", 160, 260, 1, 60);
    AddUpDown(items, "Count", 160, 260, 1, 9999);
    AddUpDown(items, "Hours", 200, 260, 0, 99);
    AddUpDown(items, "Minutes", 200, 360, 0, 59);
    AddUpDown(items, "Seconds", 200, 460, 0, 59);
    AddDropdown(items, "Resolutions", {0, 1, 2, 3}, 60, 260);
    // "Light overlay" has the same corner on layer 13, so it lies over this dropdown, whose parts
    // are on 11 and 12.
    AddDropdown(items, "Lights", {8, 9, 10, 11, 12}, 150, 260);
    // These names must match the ones quoted in "Adjust common" and "ZR2".
    const char* sliders[] = {"Brightness", "Contrast", "Saturation", "Sharpness", "White balance",
                             "Red",        "Blue",     "Exposure",   "Green",     "LED"};
    // Rows are 22 apart, from 50 for Brightness to 248 for LED, so the 20 high thumbs of
    // neighbouring sliders do not touch.
    for (int i = 0; i < 10; ++i)
        DialogScripts::AddSlider(items, sliders[i], int16_t(50 + 22 * i), 250);
    // The toggles take the numbers 20 and 21, 22 and 23, 24 and 25. Row 270 clears the last
    // slider, whose thumb height ends at 268.
    AddToggle(items, "Auto exposure", 20, 270, 250);
    AddToggle(items, "Flip", 22, 270, 310);
    AddToggle(items, "Mirror", 24, 270, 370);
    return items;
}

} // namespace DialogScripts

class DialogFixture : public WidgetFixture {
protected:
    // The base goes first, since the stage used here comes from it. A failed assertion ends the
    // set-up, and the test body is then not run.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets(DialogScripts::Pictures(), DialogScripts::Items(), 96));
        preferences = stage->GetPreferenceManager();
        ASSERT_NE(nullptr, preferences);
    }
    // Every queued event dispatched to a recording live state.
    void DispatchEvents() {
        // One state serves the whole queue, and the loop checks the queue again after each event,
        // so events added during dispatch are handled too.
        RecordingLiveState state(act, &log);
        while (!act->GetEventQueue()->IsEmpty())
            act->GetEventQueue()->DispatchNextEvent(&state);
    }
    // Gives the stored number as text, or "absent" when there is none, so a stored 0 is told apart
    // from a missing key.
    std::string Stored(const char* key) const {
        int32_t value = 0;
        return preferences->GetNumber(key, 0, &value) ? std::to_string(value) : "absent";
    }

    FixedAdvanceFont font;
    // Borrowed from the stage, and null until SetUp has run.
    VLPreferenceManager* preferences = nullptr;
    // The log belongs to the base fixture, so it exists before the panels and outlives them.
    FakePanels panels{&log};
};
