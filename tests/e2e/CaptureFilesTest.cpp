// What the captures leave on the disk, with the program on a virtual X server and the
// simulated camera: a recording onto a small disk of its own stops with room left and a
// movie whose frames all decode, and the next start there is refused and leaves no file; a
// time lapse killed after three frames is a movie of the time-lapse library at the next
// start, with no temporary left.
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <csignal>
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

// The thumbnail of the strip's first cell, inside the selection frame.
constexpr Rect cCell0{667, 227, 90, 66};

// The disk watch ends a capture at 20,000,000 bytes free or less, looking every second.
constexpr unsigned long long cLowDiskSpace = 20000000;

// The frames ffprobe decodes from a movie's video stream; 0 when it reads none.
long DecodedFrames(const std::string& path) {
    return std::atol(Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                            "stream=nb_read_frames -of default=nw=1:nk=1 '" +
                            path + "' 2>/dev/null")
                         .c_str());
}

// What ffprobe reports while it decodes every frame: empty when all decode whole.
std::string DecodeErrors(const std::string& path) {
    return Output("ffprobe -v error -count_frames -select_streams v:0 -show_entries "
                  "stream=nb_read_frames '" +
                  path + "' 2>&1 >/dev/null");
}

unsigned long long FreeBytes(const std::string& folder) {
    struct statvfs info {};
    return statvfs(folder.c_str(), &info) == 0 ? (unsigned long long)info.f_bavail * info.f_frsize
                                               : 0;
}

// The colon path that the preferences store for a folder of the start-up volume.
std::string ColonPath(const std::string& posix) {
    std::string colon = "Computer";
    for (char c : posix)
        colon += c == '/' ? ':' : c;
    return colon;
}

std::vector<std::string> Temporaries(const std::string& folder) {
    std::vector<std::string> found;
    for (const std::string& name : FilesIn(folder))
        if (name.rfind("stage", 0) == 0)
            found.push_back(name);
    return found;
}

class CaptureFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing = MissingForMovies();
        if (!missing.empty())
            GTEST_SKIP() << missing;
    }
    void TearDown() override {
        program.reset();
        if (!mounted.empty())
            umount2(mounted.c_str(), MNT_DETACH);
    }

    // Starts the program (in an earlier run's home when one is given) and waits for the
    // live picture's waiting state; false when it did not come.
    bool StartLive(const std::string& preferences, const std::string& home = std::string()) {
        ProgramOptions options;
        options.preferences = preferences;
        options.home = home;
        return StartToLiveScreen(options, "capture-files-now", program, window, stage);
    }
    // Polls screenshots of the stage until the condition holds; the last one is kept.
    bool WaitForStage(const std::function<bool(const Image&)>& condition, int milliseconds) {
        return WaitForStageShot(window, "capture-files-now", stage, condition, milliseconds);
    }
    // One click on a mode's button, then the mode shows: its button blue, the capture
    // toggle's start face.
    bool ChooseMode(int h) {
        return ClickStage(window, h, cModeV) &&
               WaitForStage([&](const Image& now) { return IsModeChosen(now, h); }, cStepTimeout);
    }
    // The notice the program shows over its window, once it shows; empty when none came.
    std::string WaitForNotice(int milliseconds) {
        std::string notice;
        WaitUntil(
            [&] {
                for (const std::string& shown : WindowsOf(program->Pid()))
                    if (shown != window)
                        notice = shown;
                return !notice.empty();
            },
            milliseconds);
        return notice;
    }
    bool CloseNotice() {
        return RunCommand("xdotool key Return") == 0 &&
               WaitUntil([&] { return WindowsOf(program->Pid()).size() == 1; }, cStepTimeout);
    }
    void ExpectCleanQuit() { ExpectQuitFromThePicture(*program, window, 30000); }

    std::unique_ptr<Program> program;
    std::string window;
    Image stage;
    std::string mounted;
};

// The video folder on a disk of 26 MiB of its own: the recording ends at the watch's next
// look after the disk's free space fell to 20,000,000 bytes, with a movie that plays to its
// end; a recording started there again is refused at once.
TEST_F(CaptureFilesTest, RecordingOntoASmallDiskStopsWithRoomLeftAndTheNextIsRefused) {
    std::string disk = TempPath("small-disk");
    RunCommand("mkdir -p '" + disk + "'");
    if (mount("vistrel-e2e", disk.c_str(), "tmpfs", 0, "size=26m") != 0)
        GTEST_SKIP() << "mounting a small disk is not permitted here";
    mounted = disk;
    ASSERT_GT(FreeBytes(disk), cLowDiskSpace + 4000000);
    ASSERT_TRUE(StartLive("[Preferences]\nVideoCaptureMaxRecordingTime=300\nVideoImageFolder=" +
                          ColonPath(disk) + "\n"))
        << program->ErrorOutput();
    ASSERT_TRUE(ChooseMode(cVideoModeH)) << "the video mode";

    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "recording";
    Shot(window, "capture-files-recording");
    std::string full = WaitForNotice(240000);
    ASSERT_FALSE(full.empty()) << "the disk watch ends the recording with its notice";
    Sleep(300);
    Image fullNotice = Shot("root", "capture-files-disk-notice");
    const std::string movie = disk + "/mov0001.mov";
    EXPECT_GE(FreeBytes(disk), 15000000u) << "stopped with room left";
    EXPECT_GT(DecodedFrames(movie), 0);
    EXPECT_EQ("", DecodeErrors(movie)) << "every frame decodes whole";
    ASSERT_TRUE(CloseNotice());
    ASSERT_TRUE(WaitForStage(IsStartFace, cStepTimeout)) << "back to the video mode";

    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_FALSE(WaitForNotice(cStepTimeout).empty()) << "the start is refused with a notice";
    Sleep(300);
    Image refusedNotice = Shot("root", "capture-files-refused-notice");
    EXPECT_GT(ChangedFraction(fullNotice, refusedNotice, Whole(fullNotice)), 0.0005)
        << "the video notice, not the disk notice";
    ASSERT_TRUE(CloseNotice());
    EXPECT_EQ(FilesIn(disk), std::vector<std::string>{"mov0001.mov"});
    ExpectCleanQuit();
}

// A series at one frame every 2 s, killed after its third frame: the next start makes the
// frames taken the series' movie, shown first in the time-lapse library.
TEST_F(CaptureFilesTest, TimeLapseKilledAfterThreeFramesIsAMovieAtTheNextStart) {
    const std::string preferences = "[Preferences]\nTimeLapseRecordingCount=100\n"
                                    "TimeLapseHourInterval=0\nTimeLapseMinuteInterval=0\n"
                                    "TimeLapseSecondInterval=2\n";
    ASSERT_TRUE(StartLive(preferences)) << program->ErrorOutput();
    const std::string home = program->Home();
    const std::string videos = program->VideoFolder();
    ASSERT_TRUE(ChooseMode(cTimeLapseModeH)) << "the time-lapse mode";
    ASSERT_TRUE(ClickStage(window, cCaptureButtonH, cCaptureButtonV));
    ASSERT_TRUE(WaitForStage(IsStopFace, cStepTimeout)) << "the series runs";
    Shot(window, "capture-files-series-running");
    // What a reader finds of the temporary while the series runs.
    const std::string copy = TempPath("series-so-far.mov");
    ASSERT_TRUE(WaitUntil(
        [&] {
            std::vector<std::string> temporaries = Temporaries(videos);
            return temporaries.size() == 1 &&
                   RunCommand("cp '" + videos + "/" + temporaries[0] + "' '" + copy + "'") == 0 &&
                   DecodedFrames(copy) >= 3;
        },
        cStepTimeout))
        << "three frames on the disk";
    ::unlink(copy.c_str());
    ::kill(program->Pid(), SIGKILL);
    ASSERT_EQ(128 + SIGKILL, program->WaitForExit(10000));
    program.reset();

    ASSERT_TRUE(StartLive("", home)) << program->ErrorOutput();
    Image stillMode = stage; // the still library is empty
    ASSERT_TRUE(ChooseMode(cTimeLapseModeH)) << "the time-lapse mode";
    EXPECT_TRUE(WaitForStage(
        [&](const Image& now) { return ChangedFraction(now, stillMode, cCell0) > 0.5; },
        cStepTimeout))
        << "the series' movie shown in the strip";
    Shot(window, "capture-files-series-recovered");
    EXPECT_TRUE(Temporaries(videos).empty());
    EXPECT_EQ(FilesIn(videos), std::vector<std::string>{"tlm0001.mov"});
    EXPECT_GE(DecodedFrames(videos + "/tlm0001.mov"), 2);
    EXPECT_EQ("", DecodeErrors(videos + "/tlm0001.mov"));
    ExpectCleanQuit();
}

} // namespace
