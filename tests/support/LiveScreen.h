// The live screen of the running program as the desktop suites see it: where its mode buttons,
// capture toggle and full-screen label stand on the stage, how long a start and a step may
// take, and the faces those buttons show; with the start, the waits and the quit the suites
// share.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ProgramDriver.h"

namespace program_driver {
namespace live_screen {

// ---- Stage points and boxes

// The two rows of buttons below the capture toggle (the settings dialogs' and full screen's),
// which look the same in every capture mode while the live picture waits.
constexpr Rect cSettingsButtons{664, 157, 304, 66};

// The row of the capture modes' buttons, and the video and time-lapse modes' buttons in it.
constexpr int cModeV = 27;
constexpr int cVideoModeH = 816;
constexpr int cTimeLapseModeH = 917;
// The snapshot button, which the video and time-lapse modes make the capture toggle.
constexpr int cCaptureButtonH = 816;
constexpr int cCaptureButtonV = 86;
// The middle of the snapshot button and of the capture toggle: blue on the snapshot button,
// red on the start face, white on the stop face.
constexpr Rect cCaptureButtonMiddle{811, 81, 10, 10};
// The full-screen button's label, brighter while the button is enabled (in the waiting
// states only).
constexpr Rect cFullScreenLabel{873, 134, 94, 26};
// The buttons right of the preview down to the library's heading, which a modal dialog's
// veil dims.
constexpr Rect cButtons{664, 12, 304, 210};
// The live picture's right part, which the image adjustments panel leaves free; the panel's
// title.
constexpr Rect cPreviewRight{340, 120, 300, 360};
constexpr Rect cAdjustmentsTitle{18, 24, 290, 36};

// ---- Timeouts

constexpr int cStartTimeout = 60000; // the sanitizer build's camera is slow
constexpr int cStepTimeout = 30000;

// ---- Faces

inline bool IsFullScreenEnabled(const Image& stage) {
    return MeanColour(stage, cFullScreenLabel).red > 63;
}

inline bool IsStopFace(const Image& stage) {
    Colour middle = MeanColour(stage, cCaptureButtonMiddle);
    return middle.red > 200 && middle.green > 200 && middle.blue > 200;
}

inline bool IsStartFace(const Image& stage) {
    Colour middle = MeanColour(stage, cCaptureButtonMiddle);
    return middle.red > 180 && middle.green < 120 && middle.blue < 120;
}

// The live picture waits for input: the full-screen button is enabled, and the settings
// buttons look as the data draw them (a window not drawn yet shows what lies behind it, which
// may be bright where the full-screen label goes).
inline bool IsLiveScreenWaiting(const Image& stage) {
    static const Image live = DataScreen("live-still");
    return IsFullScreenEnabled(stage) && ChangedFraction(stage, live, cSettingsButtons, 24) < 0.02;
}

// The capture mode whose button stands at h shows: its button blue right of its label, the
// capture toggle's start face.
inline bool IsModeChosen(const Image& stage, int h) {
    Colour colour = MeanColour(stage, Rect{h + 34, 22, 8, 8});
    return colour.blue > 200 && colour.red < 120 && IsStartFace(stage);
}

// ---- Starting, waiting and quitting

// Why a suite that records movies and reads them cannot run here (no X display, no
// ffprobe); empty when it can.
inline std::string MissingForMovies() {
    if (!std::getenv("DISPLAY"))
        return "no X display; the test runs under xvfb-run";
    if (RunCommand("ffprobe -version >/dev/null 2>&1") != 0)
        return "no ffprobe to read the movies with";
    return "";
}

// Polls shots of the window's stage, each kept under the name, until the condition holds or
// the time is up; the last shot is left in stage.
inline bool WaitForStageShot(const std::string& window, const std::string& name, Image& stage,
                             const std::function<bool(const Image&)>& condition, int milliseconds) {
    return WaitUntil(
        [&] {
            stage = StageShot(window, name);
            return condition(stage);
        },
        milliseconds);
}

// Starts the program with the options and waits, with shots kept under the name, for the
// live picture's waiting state; false when no main window or no waiting state came. The
// program, its main window and the last shot are left in the arguments.
inline bool StartToLiveScreen(const ProgramOptions& options, const std::string& name,
                              std::unique_ptr<Program>& program, std::string& window,
                              Image& stage) {
    program = std::make_unique<Program>(options);
    window = MainWindow();
    return !window.empty() && MovePointerAside(window) &&
           WaitForStageShot(window, name, stage, IsLiveScreenWaiting, cStartTimeout);
}

// Ctrl+Q to the window: the program ends with exit code 0 within 30 s and no sanitizer
// report.
inline void ExpectQuitWithCtrlQ(Program& program, const std::string& window) {
    ASSERT_TRUE(Keys(window, "ctrl+q"));
    EXPECT_EQ(program.WaitForExit(30000), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

// Ctrl+Q with the pointer resting on the live picture: the program ends with exit code 0
// within the bound and no sanitizer report.
inline void ExpectQuitFromThePicture(Program& program, const std::string& window,
                                     int milliseconds) {
    ASSERT_EQ(0, RunCommand("xdotool mousemove --window " + window + " 400 300 key ctrl+q"));
    EXPECT_EQ(program.WaitForExit(milliseconds), 0) << program.ErrorOutput();
    EXPECT_FALSE(HasSanitizerReport(program.ErrorOutput())) << program.ErrorOutput();
}

} // namespace live_screen
} // namespace program_driver
