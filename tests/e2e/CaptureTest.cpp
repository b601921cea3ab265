// The capture modes of the program on a virtual X server with the simulated camera, driven
// with real clicks and the camera's own button: a click on the snapshot button and a press
// of the camera's button each write the next numbered picture, shown at once first in the
// strip; a recording stopped by the button, one stopped by its time limit and a time-lapse
// series of three frames each give a movie that ffprobe reads, shown first in the strip;
// a camera unplugged while recording ends the recording with a movie that still reads, and
// plugging it in again brings the live picture back.
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveScreen.h"
#include "ProgramDriver.h"

namespace {

using namespace program_driver;
using namespace program_driver::live_screen;

// The thumbnails of the strip's first two cells, inside the selection frame.
constexpr Rect cCell0{667, 227, 90, 66};
constexpr Rect cCell1{771, 227, 90, 66};

// Short enough to wait for, long enough for the sanitizer build's slow stop by the button.
constexpr int cShortLimitSeconds = 3;
constexpr int cLongLimitSeconds = 30;

// What ffprobe says of a movie's first video stream: its frames and its length in seconds;
// zero for both when it cannot read the file.
struct MovieFacts {
    long frames = 0;
    double seconds = 0;
};

MovieFacts Probe(const std::string& path) {
    MovieFacts facts;
    facts.frames =
        std::atol(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                         "stream=nb_read_frames -of default=nw=1:nk=1 '" +
                         path + "' 2>/dev/null")
                      .c_str());
    facts.seconds =
        std::atof(Output("ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 '" +
                         path + "' 2>/dev/null")
                      .c_str());
    return facts;
}

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "no X display; the test runs under xvfb-run";
        if (RunCommand("ffprobe -version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "no ffprobe to read the movies with";
    }

    // Starts the program and waits for the live picture's waiting state: the buttons as the
    // data draw them in the still mode (a window not drawn yet shows what was behind it, the
    // desktop's pattern or an earlier program's screen); false when it did not come.
    bool StartLive(const std::string& preferences) {
        ProgramOptions options;
        options.preferences = preferences;
        program = std::make_unique<Program>(options);
        window = MainWindow();
        if (window.empty() || !MovePointerAside(window))
            return false;
        Image live = DataScreen("live-still");
        return WaitForStage(
            [&](const Image& now) { return ChangedFraction(now, live, cButtons, 24) < 0.02; },
            cStartTimeout);
    }
    // Polls screenshots of the stage until the condition holds; the last one is kept.
    bool WaitForStage(const std::function<bool(const Image&)>& condition, int milliseconds) {
        return WaitUntil(
            [&] {
                stage = StageShot(window, "capture-now");
                return condition(stage);
            },
            milliseconds);
    }
    // Clicks a capture mode's button and waits until the mode shows (its button blue, the
    // capture toggle's start face); the colour is taken right of the button's label, where
    // neither the pointer nor a tooltip lies.
    bool ChooseMode(int h) {
        Rect button{h + 34, 22, 8, 8};
        auto shown = [&](const Image& now) {
            Colour colour = MeanColour(now, button);
            return colour.blue > 200 && colour.red < 120 && IsStartFace(now);
        };
        return ClickStage(window, h, cModeV) && WaitForStage(shown, cStepTimeout);
    }
    bool WaitForFile(const std::string& path) {
        return WaitUntil([&] { return FileSize(path) > 0; }, cStepTimeout);
    }
    // After a capture: waits until the strip shows the new file first, with the file that was
    // first before (the first cell of the shot before) moved to the second cell.
    bool WaitForNewFirst(const Image& before) {
        return WaitForStage(
            [&](const Image& now) {
                return ChangedFraction(now, before, cCell0) > 0.02 &&
                       ChangedFraction(Crop(now, cCell1), Crop(before, cCell0),
                                       {0, 0, cCell0.width, cCell0.height}) < 0.05;
            },
            cStepTimeout);
    }
    // The first capture of a library: waits until its first cell shows a thumbnail.
    bool WaitForFirstThumbnail(const Image& empty) {
        return WaitForStage(
            [&](const Image& now) { return ChangedFraction(now, empty, cCell0) > 0.5; },
            cStepTimeout);
    }
    void ExpectCleanQuit() { ExpectQuitFromThePicture(*program, window, 30000); }

    std::unique_ptr<Program> program;
    std::string window;
    Image stage;
};

TEST_F(CaptureTest, SnapshotsATimeLapseAndALimitedRecordingShowFirstInTheStrip) {
    ASSERT_TRUE(StartLive("[Preferences]\nTimeLapseRecordingCount=3\nTimeLapseHourInterval=0\n"
                          "TimeLapseMinuteInterval=0\nTimeLapseSecondInterval=1\n"
                          "VideoCaptureMaxRecordingTime=" +
                          std::to_string(cShortLimitSeconds) + "\n"))
        << program->ErrorOutput();
    Image empty = stage;
    const std::string stills = program->StillFolder();

    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForFile(stills + "/pic0001.jpg")) << "the click's picture";
    EXPECT_TRUE(WaitForFirstThumbnail(empty)) << "pic0001 shown in the strip";
    Shot(window, "capture-still-click");

    // The press writes the next number.
    Sleep(1000);
    Image before = StageShot(window, "capture-now");
    ASSERT_TRUE(program->Camera("press"));
    ASSERT_TRUE(WaitForFile(stills + "/pic0002.jpg")) << "the camera button's picture";
    EXPECT_TRUE(WaitForNewFirst(before)) << "pic0002 first, pic0001 second";
    Shot(window, "capture-still-press");
    EXPECT_EQ((std::vector<std::string>{"pic0001.jpg", "pic0002.jpg"}), FilesIn(stills));

    ASSERT_TRUE(ChooseMode(cTimeLapseModeH)) << "the time-lapse mode";
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "the series runs";
    Shot(window, "capture-time-lapse-running");
    const std::string series = program->VideoFolder() + "/tlm0001.mov";
    ASSERT_TRUE(
        WaitForStage([](const Image& now) { return IsFullScreenEnabled(now); }, cStepTimeout))
        << "the series ends by itself after its three frames";
    EXPECT_TRUE(WaitForFirstThumbnail(empty)) << "tlm0001 shown in the strip";
    Shot(window, "capture-time-lapse-done");
    EXPECT_EQ(3, Probe(series).frames);

    // A recording stopped by its time limit, shown before the series of the same folder.
    ASSERT_TRUE(ChooseMode(cVideoModeH)) << "the video mode";
    before = stage;
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "recording";
    ASSERT_TRUE(WaitForStage(IsStartFace, cStepTimeout)) << "the time limit stops it";
    EXPECT_TRUE(WaitForNewFirst(before)) << "mov0001 first, tlm0001 second";
    Shot(window, "capture-limited-recording");
    MovieFacts limited = Probe(program->VideoFolder() + "/mov0001.mov");
    EXPECT_GT(limited.frames, 0);
    EXPECT_GE(limited.seconds, cShortLimitSeconds - 0.5);
    EXPECT_LT(limited.seconds, cShortLimitSeconds + 1.5);

    ExpectCleanQuit();
}

TEST_F(CaptureTest, RecordingsEndByTheButtonAndByAnUnpluggedCamera) {
    ASSERT_TRUE(StartLive(
        "[Preferences]\nVideoCaptureMaxRecordingTime=" + std::to_string(cLongLimitSeconds) + "\n"))
        << program->ErrorOutput();
    const std::string videos = program->VideoFolder();
    ASSERT_TRUE(ChooseMode(cVideoModeH)) << "the video mode";
    Image empty = stage;

    // Stopped by the button after three seconds.
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "recording";
    Shot(window, "capture-recording");
    Sleep(3000);
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStartFace, cStepTimeout)) << "the button stops it";
    EXPECT_TRUE(WaitForFirstThumbnail(empty)) << "mov0001 shown in the strip";
    Shot(window, "capture-recorded");
    MovieFacts stopped = Probe(videos + "/mov0001.mov");
    EXPECT_GT(stopped.frames, 0);
    EXPECT_GE(stopped.seconds, 2.0);
    EXPECT_LT(stopped.seconds, cLongLimitSeconds - 5) << "stopped before the limit";

    // The camera goes while recording: the movie so far is kept and reads.
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "recording again";
    ASSERT_TRUE(WaitForFile(videos + "/mov0002.mov"));
    Sleep(1000);
    ASSERT_TRUE(program->Camera("unplug"));
    ASSERT_TRUE(
        WaitForStage([](const Image& now) { return !IsStopFace(now) && !IsFullScreenEnabled(now); },
                     cStepTimeout))
        << "the recording ends with the camera, and the player shows the library";
    Shot(window, "capture-unplugged");
    MovieFacts cut = Probe(videos + "/mov0002.mov");
    EXPECT_GT(cut.frames, 0) << "the movie of an unplugged camera reads";
    EXPECT_GT(cut.seconds, 0);

    ASSERT_TRUE(program->Camera("plug"));
    EXPECT_TRUE(WaitForStage(IsFullScreenEnabled, cStartTimeout))
        << "the live picture comes back in video mode";
    EXPECT_TRUE(IsStartFace(stage));
    Shot(window, "capture-plugged");
    EXPECT_EQ(FilesIn(videos), (std::vector<std::string>{"mov0001.mov", "mov0002.mov"}));

    ExpectCleanQuit();
    // Written once the program ends: its standard output is a file.
    EXPECT_NE(program->StandardOutput().find("HARDWARE PLUG/UNPLUG: 1"), std::string::npos);
}

} // namespace
