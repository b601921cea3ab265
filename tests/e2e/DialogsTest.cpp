// The live screen's dialogs on a virtual X server with the simulated camera: each
// preference dialog opens from its button over the dimmed screen, takes a change and its
// OK stores the change in the preferences file; the image adjustments panel shows beside
// the running picture and a slider drag reaches the camera (its record file) before OK
// stores the value; a second start in the same home shows the stored settings in the
// dialogs again.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// The V4L2 control the camera's brightness travels in.
constexpr long cBrightnessControl = 0x00980900;

struct DialogCase {
    const char* name;
    const char* drawing;  // the data's drawing of the dialog open
    int buttonH, buttonV; // its button on the live screen
    Rect title;           // the panel's title, as drawn
    int okH, okV;         // its OK button
    int cancelH, cancelV; // its Cancel button
    Rect shown;           // the settings changed below, as the dialog shows them
};

const DialogCase cCamera{"camera", "dialog-camera",    714, 147, {132, 135, 290, 36}, 474, 346, 368,
                         346,      {252, 247, 200, 28}};
const DialogCase cStill{"still", "dialog-still",      714, 183, {122, 135, 290, 36}, 484, 346, 378,
                        346,     {300, 190, 200, 110}};
const DialogCase cVideo{"video", "dialog-video",     816, 183, {122, 135, 290, 36}, 484, 346, 378,
                        346,     {300, 262, 100, 36}};
const DialogCase cTimeLapse{
    "time-lapse", "dialog-time-lapse", 918, 183, {92, 95, 290, 36}, 514, 386, 408,
    386,          {480, 262, 80, 36}};

// The stored value of a key of the preferences file; empty when absent.
std::string Stored(const std::string& preferences, const std::string& key) {
    for (const std::string& line : Lines(preferences))
        if (line.compare(0, key.size() + 1, key + "=") == 0)
            return line.substr(key.size() + 1);
    return "";
}

// The value of the last line "control <id> <value>" of the camera's record; -1 without one.
long LastControl(const std::string& record, long id) {
    long value = -1;
    for (const std::string& line : Lines(record)) {
        long found = 0, set = 0;
        if (std::sscanf(line.c_str(), "control %ld %ld", &found, &set) == 2 && found == id)
            value = set;
    }
    return value;
}

class DialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
    }

    static Image Drawing(const std::string& name) { return DataScreen(name); }
    // The stage shows the area as the drawing has it.
    static bool Shows(const std::string& window, const std::string& shot, const Image& drawing,
                      Rect area) {
        return WaitUntil(
            [&] { return ChangedFraction(StageShot(window, shot), drawing, area, 24) < 0.05; },
            20000);
    }
    static long Brightness(const Image& stage, Rect area) {
        Colour mean = MeanColour(stage, area);
        return long(mean.red + mean.green + mean.blue);
    }
    // Opens the dialog from its button and waits until it shows over the dimmed screen.
    static void Open(const std::string& window, const DialogCase& dialog, long undimmed) {
        ASSERT_TRUE(ClickStage(window, dialog.buttonH, dialog.buttonV));
        std::string shot = std::string("dialogs-") + dialog.name;
        ASSERT_TRUE(Shows(window, shot, Drawing(dialog.drawing), dialog.title)) << dialog.name;
        EXPECT_LT(Brightness(StageShot(window, shot), cButtons), undimmed * 7 / 10)
            << dialog.name << ": the screen around the dialog is dimmed";
    }
    // The shot of the stage once the dialog shows its change in the area and stands still
    // there: what a later start must show again.
    static Image Changed(const std::string& window, const std::string& name, const Image& opened,
                         Rect area) {
        Image shown;
        EXPECT_TRUE(WaitUntil(
            [&] {
                Image first = StageShot(window, name);
                Sleep(300);
                shown = StageShot(window, name);
                return ChangedFraction(opened, shown, area, 24) > 0.003 &&
                       ChangedFraction(first, shown, area, 24) == 0;
            },
            20000))
            << name << ": the change shows";
        return shown;
    }
    static void Close(const std::string& window, int h, int v, long undimmed) {
        ASSERT_TRUE(ClickStage(window, h, v));
        EXPECT_TRUE(WaitUntil(
            [&] {
                return Brightness(StageShot(window, "dialogs-closed"), cButtons) >
                       undimmed * 9 / 10;
            },
            20000));
    }
    static void Quit(Program& program, const std::string& window) {
        ASSERT_TRUE(Keys(window, "ctrl+q"));
        EXPECT_EQ(program.WaitForExit(30000), 0) << program.ErrorOutput();
        EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
    }
    // The live picture runs: the camera's first frame is on the screen.
    static std::string LiveWindow(Program& program) {
        std::string window = MainWindow();
        EXPECT_TRUE(WaitUntil(
            [&] { return TimingOf(program.StandardOutput(), "first frame drawn") >= 0; }, 30000))
            << program.StandardOutput();
        return window;
    }
};

TEST_F(DialogsTest, EachDialogStoresItsChangesAndTheNextStartShowsThem) {
    std::string record = TempPath("camera-record");
    std::remove(record.c_str());
    Program first(
        {true, "", {{"VISTREL_LOG_TIMES", "1"}, {"VISTREL_SIMULATED_CAMERA_RECORD", record}}, ""});
    std::string window = LiveWindow(first);
    ASSERT_FALSE(window.empty()) << first.ErrorOutput();
    ASSERT_TRUE(MovePointerAside(window));
    long undimmed = Brightness(StageShot(window, "dialogs-live"), cButtons);

    // Camera settings: light source preset 3 from its list.
    Open(window, cCamera, undimmed);
    Image opened = StageShot(window, "dialogs-camera");
    ASSERT_TRUE(ClickStage(window, 438, 261));
    Sleep(500);
    ASSERT_TRUE(ClickStage(window, 338, 339));
    Image camera = Changed(window, "dialogs-camera-changed", opened, cCamera.shown);
    Close(window, cCamera.okH, cCamera.okV, undimmed);
    ASSERT_TRUE(WaitUntil(
        [&] { return Stored(ReadFile(first.PreferencesPath()), "CameraResolution") != ""; },
        10000));
    std::string stored = ReadFile(first.PreferencesPath());
    EXPECT_EQ("3", Stored(stored, "ZR2ImageAdjustmentsWhiteBalance")) << stored;

    // Still pictures: the prefix "shot" and the PICT file type.
    Open(window, cStill, undimmed);
    opened = StageShot(window, "dialogs-still");
    ASSERT_TRUE(Keys(window, "BackSpace BackSpace BackSpace"));
    ASSERT_TRUE(Type("shot"));
    ASSERT_TRUE(Keys(window, "Return"));       // accepts the edit, as a click elsewhere would
    ASSERT_TRUE(ClickStage(window, 412, 287)); // the PICT item's dot
    Image still = Changed(window, "dialogs-still-changed", opened, cStill.shown);
    Close(window, cStill.okH, cStill.okV, undimmed);
    ASSERT_TRUE(WaitUntil(
        [&] { return Stored(ReadFile(first.PreferencesPath()), "StillImageFileType") != ""; },
        10000));
    stored = ReadFile(first.PreferencesPath());
    EXPECT_EQ("shot", Stored(stored, "StillImageFilenamePrefix")) << stored;
    EXPECT_EQ("2", Stored(stored, "StillImageFileType")) << stored;

    // Video: one second more of the longest recording.
    Open(window, cVideo, undimmed);
    opened = StageShot(window, "dialogs-video");
    ASSERT_TRUE(ClickStage(window, 382, 276));
    Image video = Changed(window, "dialogs-video-changed", opened, cVideo.shown);
    Close(window, cVideo.okH, cVideo.okV, undimmed);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Stored(ReadFile(first.PreferencesPath()), "VideoCaptureMaxRecordingTime") ==
                   "11";
        },
        10000))
        << ReadFile(first.PreferencesPath());

    // Time lapse: one second more between the frames.
    Open(window, cTimeLapse, undimmed);
    opened = StageShot(window, "dialogs-time-lapse");
    ASSERT_TRUE(ClickStage(window, 536, 276));
    Image lapse = Changed(window, "dialogs-time-lapse-changed", opened, cTimeLapse.shown);
    Close(window, cTimeLapse.okH, cTimeLapse.okV, undimmed);
    ASSERT_TRUE(WaitUntil(
        [&] { return Stored(ReadFile(first.PreferencesPath()), "TimeLapseSecondInterval") == "1"; },
        10000))
        << ReadFile(first.PreferencesPath());

    // Image adjustments: the panel shows while the picture beside it runs; dragging the
    // brightness thumb to the right sends the camera a brighter setting, which OK stores.
    ASSERT_TRUE(ClickStage(window, 816, 147));
    ASSERT_TRUE(
        Shows(window, "dialogs-adjustments", Drawing("dialog-adjustments-zr2"), cAdjustmentsTitle));
    Image before = StageShot(window, "dialogs-adjustments-1");
    Sleep(300);
    EXPECT_GT(ChangedFraction(before, StageShot(window, "dialogs-adjustments-2"), cPreviewRight),
              0.001)
        << "the live picture runs beside the panel";
    EXPECT_LT(
        ChangedFraction(before, StageShot(window, "dialogs-adjustments-3"), cAdjustmentsTitle),
        0.01)
        << "the live picture leaves the panel alone";
    ASSERT_TRUE(
        WaitUntil([&] { return LastControl(ReadFile(record), cBrightnessControl) >= 0; }, 10000))
        << "opening sends the first values";
    long sent = LastControl(ReadFile(record), cBrightnessControl);
    auto [x, y] = StagePoint(window, 200, 88);
    ASSERT_EQ(0,
              RunCommand("xdotool mousemove --window " + window + " " + std::to_string(x) + " " +
                         std::to_string(y) + " mousedown 1 sleep 0.3 mousemove --window " + window +
                         " " + std::to_string(x + 40) + " " + std::to_string(y) +
                         " sleep 0.3 mousemove --window " + window + " " + std::to_string(x + 60) +
                         " " + std::to_string(y) + " sleep 0.3 mouseup 1"));
    ASSERT_TRUE(
        WaitUntil([&] { return LastControl(ReadFile(record), cBrightnessControl) > sent; }, 10000))
        << ReadFile(record);
    long dragged = LastControl(ReadFile(record), cBrightnessControl);
    ASSERT_TRUE(ClickStage(window, 256, 485));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return Stored(ReadFile(first.PreferencesPath()), "ZR2ImageAdjustmentsBrightness") ==
                   std::to_string(dragged);
        },
        10000))
        << ReadFile(first.PreferencesPath());
    Quit(first, window);

    // The next start reads them back: each dialog shows what was stored.
    Program second({true, "", {{"VISTREL_LOG_TIMES", "1"}}, first.Home()});
    window = LiveWindow(second);
    ASSERT_FALSE(window.empty()) << second.ErrorOutput();
    ASSERT_TRUE(MovePointerAside(window));
    undimmed = Brightness(StageShot(window, "dialogs-again-live"), cButtons);
    const std::pair<const DialogCase*, Image*> again[] = {
        {&cCamera, &camera}, {&cStill, &still}, {&cVideo, &video}, {&cTimeLapse, &lapse}};
    for (const auto& [dialog, changed] : again) {
        SCOPED_TRACE(dialog->name);
        Open(window, *dialog, undimmed);
        Image shown = StageShot(window, std::string("dialogs-again-") + dialog->name);
        EXPECT_LT(ChangedFraction(shown, *changed, dialog->shown, 24), 0.03);
        Close(window, dialog->cancelH, dialog->cancelV, undimmed);
    }
    Quit(second, window);
    std::remove(record.c_str());
}

} // namespace
