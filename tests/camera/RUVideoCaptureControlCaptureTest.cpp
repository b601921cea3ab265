// The capture controller's recordings and time lapses over the simulated ZR2, a stepping
// clock and a fake free-space answer, with real movie files in a temporary folder: the
// result statuses, the disk watch's threshold, the number of frames of a time lapse, a time
// limit past 2^31 ms, failed starts and stops, failed frames, and recordings read back.
#include "RUVideoCaptureControl.h"

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Clock.h"
#include "FileManager.h"
#include "MFApplication.h"
#include "MovieProbe.h"
#include "SimulatedCamera.h"
#include "TemporaryFolder.h"
#include "V4L2EmulatedDevice.h"
#include "UUPulseTaskManager.h"
#include "VolumeSpace.h"

namespace {

using Control = RUVideoCaptureControl;

// A manual clock, starting where the real one stands (the application clock counts from its
// first reading), that also moves on by 10 µs at every reading, so that a grab's wait for
// the camera's next frame ends.
class SteppingClock : public ClockBackend {
public:
    uint64_t MonotonicMicroseconds() override { return mNow += 10; }
    double AbsoluteTimeSeconds() override { return 0; }
    void Advance(uint64_t milliseconds) { mNow += milliseconds * 1000; }
    // Moves on to where the real clock stands, if that is later.
    void CatchUpWithRealTime() {
        timespec real{};
        clock_gettime(CLOCK_MONOTONIC, &real);
        mNow = std::max(mNow, uint64_t(real.tv_sec) * 1000000u + uint64_t(real.tv_nsec) / 1000u);
    }

private:
    uint64_t mNow = MicrosecondsValue(); // made before it is installed
};

struct ResultList : Control::ResultCallback {
    explicit ResultList(std::vector<RUVideoCaptureResult>& results) : mResults(results) {}
    void Callback() override { mResults.push_back(mArgument); }
    std::vector<RUVideoCaptureResult>& mResults;
};

WindowRecord* HeadlessWindow() {
    static int window;
    return reinterpret_cast<WindowRecord*>(&window);
}

// Limits the size of the files this process writes for a scope: writes past it fail as on
// a full disk.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(uint64_t bytes) : mPrevious(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &mSaved);
        rlimit limited = mSaved;
        limited.rlim_cur = rlim_t(bytes);
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~ScopedFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &mSaved);
        std::signal(SIGXFSZ, mPrevious);
    }

private:
    void (*mPrevious)(int);
    rlimit mSaved{};
};

class CaptureTest : public testing::Test {
public: // the case tables act on the fixture
    void SetUp() override {
        mApplication.mPulseTaskManager->Start();
        ASSERT_TRUE(mConfiguration.SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name(SimulatedCamera::cCardName), {240, 320}));
        VDSetCaptureSize(SGGetVideoDigitizerComponent(mConfiguration.GetVideoChannel()), 320, 240);
        ASSERT_EQ(0, mConfiguration.SetCurrentVideoCompressor(
                         RUVideoConfiguration::Name("Motion JPEG A")));
        Control::Point location(0, 0);
        ASSERT_EQ(0, mControl.Initialize(HeadlessWindow(), location, mConfiguration));
        ASSERT_EQ(0, mControl.SetSize(Control::Size(240, 320)));
        ASSERT_EQ(0, mControl.Start());
        mControl.SetVisibility(MMVisibility(1));
    }

    UUFileSystemString<256> ColonPath(const std::string& name) {
        char hfs[256];
        EXPECT_EQ(noErr, POSIXPathToHFSPath(mFolder.PathOf(name).c_str(), hfs, sizeof hfs));
        return UUFileSystemString<256>(hfs);
    }
    UUOwned<Control::ResultCallback> Results() {
        return UUOwned<Control::ResultCallback>(new ResultList(mResults));
    }
    int32_t StartRecording(int32_t maximum = 0, const std::string& name = "video.mov") {
        RUVideoCaptureRequest request;
        request.mTargetFile = ColonPath(name);
        request.mMaximumDuration = maximum;
        return mControl.StartCapture(request, false, Results());
    }
    int32_t StartTimeLapse(uint32_t count, int32_t interval,
                           const std::string& name = "lapse.mov") {
        UUFileSystemString<256> path = ColonPath(name);
        return mControl.StartTimeLapseCapture(path, count, interval, 10, Results());
    }
    // Pulses every step milliseconds for the time given.
    void Run(uint64_t milliseconds, uint64_t step = 10) {
        for (uint64_t t = 0; t < milliseconds; t += step) {
            mClock.Advance(step);
            UUPulseTaskManager::Run();
        }
    }
    // The camera's node goes away with no hot-plug notice: the grabber fails on its own.
    void FailCamera() {
        static_cast<EmulatedVideoDevices*>(mCamera.GetVideoDevices(nullptr))
            ->SetPlugged(SimulatedCamera::cVideoNode, false);
    }
    int32_t Stop() {
        return mControl.GetState() == Control::cRecording ? mControl.StopCapture()
                                                          : mControl.StopTimeLapseCapture();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mFolder.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    SteppingClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    SimulatedCamera mCamera{std::string()};
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    ScopedHIDBackend mScopedHID{mCamera.GetHIDBackend(nullptr)};
    FakeFreeSpace mSpace;
    ScopedFreeSpaceSource mScopedSpace{&mSpace};
    TemporaryFolder mFolder;
    MFApplication mApplication{nullptr, -1};
    RUVideoConfiguration mConfiguration{false};
    std::vector<RUVideoCaptureResult> mResults; // outlives the controller, which may report
    Control mControl;
};

// ---- How a capture ends, and the one result it reports.

struct EndingCase {
    const char* name;
    bool timeLapse;
    std::function<void(CaptureTest&)> end;
    int32_t status;
    int32_t errorCode;
};

class CaptureEndingTest : public CaptureTest, public testing::WithParamInterface<EndingCase> {};

TEST_P(CaptureEndingTest, ReportsOneResultWithItsStatus) {
    const EndingCase& c = GetParam();
    ASSERT_EQ(0, c.timeLapse ? StartTimeLapse(100, 1000) : StartRecording(60000));
    Run(500);
    c.end(*this);
    Run(3000);
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(c.status, mResults[0].mStatus);
    EXPECT_EQ(c.errorCode, mResults[0].mErrorCode);
    EXPECT_STREQ(ColonPath(c.timeLapse ? "lapse.mov" : "video.mov").GetString(),
                 mResults[0].mTargetFile.GetString());
    EXPECT_LE(mResults[0].mStartTime, mResults[0].mStopTime);
    mControl.DeInitialize();
    EXPECT_EQ(1u, mResults.size()); // nothing more
}

const EndingCase cEndings[] = {
    {"RecordingStopped", false, [](CaptureTest& t) { EXPECT_EQ(0, t.Stop()); }, 0, 0},
    {"RecordingTimeLimit", false, [](CaptureTest& t) { t.Run(60000, 50); }, 1, 0},
    {"RecordingLowDisk", false, [](CaptureTest& t) { t.mSpace.SetFreeBytes(20000000); }, 3, 0},
    {"RecordingUnplugged", false, [](CaptureTest& t) { t.mCamera.RunCommand("unplug"); }, 4, 0},
    {"RecordingCameraVanishedBeforeTheNotice", false, [](CaptureTest& t) { t.FailCamera(); }, 4, 0},
    {"TimeLapseStopped", true, [](CaptureTest& t) { EXPECT_EQ(0, t.Stop()); }, 0, 0},
    {"TimeLapseTimeLimit", true, [](CaptureTest& t) { t.Run(100000, 100); }, 1, 0},
    {"TimeLapseLowDisk", true, [](CaptureTest& t) { t.mSpace.SetFreeBytes(20000000); }, 3, 0},
    {"TimeLapseUnplugged", true, [](CaptureTest& t) { t.mCamera.RunCommand("unplug"); }, 4, 0},
    {"TimeLapseCameraVanishedBeforeTheNotice", true, [](CaptureTest& t) { t.FailCamera(); }, 4, 0},
    {"TimeLapseFrameFindsTheDiskFull", true,
     [](CaptureTest& t) {
         ScopedFileSizeLimit limit(t.mFolder.SizeOf("stage0") + 16);
         t.Run(3000);
     },
     3, 0},
};

INSTANTIATE_TEST_SUITE_P(Endings, CaptureEndingTest, testing::ValuesIn(cEndings),
                         [](const testing::TestParamInfo<EndingCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(CaptureTest, DiskWatchEndsAtTwentyMillionBytesFree) {
    mSpace.SetFreeBytes(20000001);
    ASSERT_EQ(0, StartRecording());
    Run(3000);
    EXPECT_EQ(Control::cRecording, mControl.GetState());
    EXPECT_TRUE(mResults.empty());
    mSpace.SetFreeBytes(20000000);
    Run(1100);
    EXPECT_EQ(Control::cPreview, mControl.GetState());
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(RUVideoCaptureResult::cNoDiskSpace, mResults[0].mStatus);
}

// The capture folder on a disk of its own (a separate home, a USB disk mounted anywhere):
// the watch asks that folder, not the root of the volume it lies in, which has room.
TEST_F(CaptureTest, DiskWatchAsksTheFileSystemOfTheCaptureFolder) {
    std::string folder = std::filesystem::canonical(mFolder.Path()).string();
    for (bool timeLapse : {false, true}) {
        SCOPED_TRACE(timeLapse ? "time lapse" : "recording");
        mResults.clear();
        mSpace.SetFreeBytes(folder, 30000000);
        ASSERT_EQ(0, timeLapse ? StartTimeLapse(100, 1000) : StartRecording());
        Run(1500);
        EXPECT_EQ(folder, mSpace.GetLastPath());
        EXPECT_TRUE(mResults.empty());
        mSpace.SetFreeBytes(folder, 20000000);
        Run(1100);
        ASSERT_EQ(1u, mResults.size());
        EXPECT_EQ(RUVideoCaptureResult::cNoDiskSpace, mResults[0].mStatus);
        EXPECT_EQ(Control::cPreview, mControl.GetState());
    }
}

// A disk that already has too little room takes no capture: the start fails and leaves no
// file, as the first disk check would have ended it at once.
TEST_F(CaptureTest, StartOnADiskWithTooLittleRoomFailsAndLeavesNoFile) {
    mSpace.SetFreeBytes(std::filesystem::canonical(mFolder.Path()).string(), 20000000);
    EXPECT_EQ(dskFulErr, StartRecording());
    EXPECT_EQ(dskFulErr, StartTimeLapse(5, 1000));
    EXPECT_EQ(Control::cPreview, mControl.GetState());
    Run(2000);
    EXPECT_TRUE(mResults.empty());
    EXPECT_TRUE(Names().empty());
}

TEST_F(CaptureTest, TimeLapseOfCountNHasNFrames) {
    for (uint32_t count : {1u, 3u, 7u}) {
        SCOPED_TRACE(count);
        mResults.clear();
        ASSERT_EQ(0, StartTimeLapse(count, 500));
        Run(count * 500 + 600);
        ASSERT_EQ(1u, mResults.size());
        EXPECT_EQ(RUVideoCaptureResult::cTimeExpired, mResults[0].mStatus);
        ProbedMovie probed = ProbeMovie(mFolder.PathOf("lapse.mov"));
        EXPECT_EQ(int(count), probed.frames);
        EXPECT_NEAR(count * 0.1, probed.duration, 0.0001);
        EXPECT_EQ(320, probed.width);
        EXPECT_EQ(240, probed.height);
    }
}

TEST_F(CaptureTest, TimeLimitPastTwoToTheThirtyOneMilliseconds) {
    // Three frames a billion milliseconds apart: a limit of 3,000,000,000 ms.
    ASSERT_EQ(0, StartTimeLapse(3, 1000000000));
    for (int halfDay = 1; halfDay <= 80; ++halfDay) { // 40 days, pulsed hourly
        for (int hour = 0; hour < 12; ++hour)
            Run(3600000, 3600000);
        if (halfDay < 69) { // 3,000,000,000 ms are 69.4 half days
            ASSERT_TRUE(mResults.empty()) << "ended after " << halfDay << " half days";
        }
    }
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(RUVideoCaptureResult::cTimeExpired, mResults[0].mStatus);
    EXPECT_EQ(3, ProbeMovie(mFolder.PathOf("lapse.mov")).frames);
}

// A zero interval (from a hand-edited preferences file) would take frames without end.
TEST_F(CaptureTest, ZeroFrameRateAndZeroIntervalAreRefused) {
    UUFileSystemString<256> path = ColonPath("lapse.mov");
    EXPECT_EQ(-50, mControl.StartTimeLapseCapture(path, 5, 1000, 0, Results()));
    EXPECT_EQ(-50, mControl.StartTimeLapseCapture(path, 5, 0, 10, Results()));
    EXPECT_EQ(Control::cPreview, mControl.GetState());
    EXPECT_TRUE(Names().empty());
}

// ---- Starts that fail after they were accepted.

struct FailedStartCase {
    const char* name;
    bool timeLapse;
    std::function<void(CaptureTest&)> prepare;
    std::string target;
    int32_t result;
    int32_t state = RUVideoCaptureControl::cPreview; // the preview runs again
};

class FailedStartTest : public CaptureTest, public testing::WithParamInterface<FailedStartCase> {};

TEST_P(FailedStartTest, LeavesNoFileNoResultAndThePreview) {
    const FailedStartCase& c = GetParam();
    c.prepare(*this);
    std::vector<std::string> before = Names();
    int32_t started = c.timeLapse ? StartTimeLapse(5, 1000, c.target) : StartRecording(0, c.target);
    EXPECT_EQ(c.result, started);
    EXPECT_EQ(c.state, mControl.GetState());
    Run(3000);
    EXPECT_TRUE(mResults.empty());
    std::vector<std::string> after = Names();
    EXPECT_EQ(before.size() - (c.target == "taken.mov" ? 1 : 0), after.size());
    EXPECT_FALSE(mFolder.Exists(c.target));
}

const FailedStartCase cFailedStarts[] = {
    {"RecordingFolderMissing", false, [](CaptureTest&) {}, "none/video.mov", -120},
    {"RecordingCameraGone", false,
     [](CaptureTest& t) {
         t.mCamera.RunCommand("unplug");
         t.Run(10);
     },
     "video.mov", cantDoThatInCurrentMode, Control::cStopped}, // no camera to preview
    {"TimeLapseFolderMissing", true, [](CaptureTest&) {}, "none/lapse.mov", -120},
    {"TimeLapseNoStageName", true,
     [](CaptureTest& t) {
         for (int n = 0; n < 1000; ++n)
             t.mFolder.MakeFile("stage" + std::to_string(n));
     },
     "lapse.mov", dupFNErr},
    {"TimeLapseCodecWithoutCompressor", true,
     [](CaptureTest& t) {
         t.mConfiguration.SetCurrentVideoCompressor(RUVideoConfiguration::Name("None"));
     },
     "lapse.mov", -8961},
    {"TimeLapseReplacesNothingWhenItFails", true,
     [](CaptureTest& t) {
         t.mFolder.MakeFile("taken.mov", 10);
         t.mConfiguration.SetCurrentVideoCompressor(RUVideoConfiguration::Name("None"));
     },
     "taken.mov", -8961},
};

INSTANTIATE_TEST_SUITE_P(Starts, FailedStartTest, testing::ValuesIn(cFailedStarts),
                         [](const testing::TestParamInfo<FailedStartCase>& row) {
                             return std::string(row.param.name);
                         });

TEST_F(CaptureTest, StartsAreRefusedOutsideThePreview) {
    ASSERT_EQ(0, StartRecording());
    EXPECT_EQ(1, StartRecording(0, "second.mov"));
    EXPECT_EQ(1, StartTimeLapse(3, 1000, "third.mov"));
    EXPECT_EQ(1, mControl.StopTimeLapseCapture());
    EXPECT_EQ(0, mControl.StopCapture());
    EXPECT_EQ(1u, mResults.size()); // the running capture kept its callback
    EXPECT_FALSE(mFolder.Exists("second.mov"));
    EXPECT_FALSE(mFolder.Exists("third.mov"));
}

// The movie file's descriptor made read-only behind the recorder's back: its last writes
// fail as on a device that went away.
void BreakOpenFile(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ignored;
        if (std::filesystem::read_symlink(entry.path(), ignored) != path)
            continue;
        int fd = std::stoi(entry.path().filename().string());
        int readOnly = open(path.c_str(), O_RDONLY);
        dup2(readOnly, fd);
        close(readOnly);
    }
}

TEST_F(CaptureTest, FailedOutputResetReportsNothingAndStaysStopped) {
    ASSERT_EQ(0, StartRecording());
    Run(500);
    BreakOpenFile(mFolder.PathOf("video.mov"));
    EXPECT_NE(0, mControl.StopCapture());
    EXPECT_TRUE(mResults.empty());
    EXPECT_EQ(Control::cStopped, mControl.GetState());
}

TEST_F(CaptureTest, DiskFilledBeforeTheWatchSawItReportsLowDiskAndKeepsTheMovie) {
    ASSERT_EQ(0, StartRecording());
    Run(1500);
    {
        ScopedFileSizeLimit limit(mFolder.SizeOf("video.mov"));
        Run(1500);
        mControl.StopCapture();
    }
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(RUVideoCaptureResult::cNoDiskSpace, mResults[0].mStatus);
    EXPECT_EQ(Control::cPreview, mControl.GetState());
    EXPECT_GE(ProbeMovie(mFolder.PathOf("video.mov")).decodedEnd, 0.9);
}

// Frame 4 of a series finds the disk full: frames 1 to 3 are the movie, which replaces an
// older one of its name, and the result tells a full disk.
TEST_F(CaptureTest, FrameThatFindsTheDiskFullKeepsTheFramesTaken) {
    mFolder.MakeFile("lapse.mov", 10);
    ASSERT_EQ(0, StartTimeLapse(100, 1000));
    Run(2500); // frames at 0, 1000 and 2000 ms
    {
        ScopedFileSizeLimit limit(mFolder.SizeOf("stage0") + 16);
        Run(1000);
    }
    Run(100);
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(RUVideoCaptureResult::cNoDiskSpace, mResults[0].mStatus);
    EXPECT_EQ(std::vector<std::string>{"lapse.mov"}, Names());
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("lapse.mov"));
    EXPECT_EQ(3, probed.frames);
    EXPECT_EQ("", DecodeErrors(mFolder.PathOf("lapse.mov")));
}

// Started and stopped before the camera's first frame came: no movie, no file, and the
// result says no movie was written; the preview goes on for the next.
TEST_F(CaptureTest, RecordingStoppedBeforeItsFirstFrameLeavesNoFile) {
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        mResults.clear();
        ASSERT_EQ(0, StartRecording(0, "quick" + std::to_string(i) + ".mov"));
        EXPECT_EQ(0, mControl.StopCapture());
        ASSERT_EQ(1u, mResults.size());
        EXPECT_EQ(RUVideoCaptureResult::cMovieNotWritten, mResults[0].mStatus);
        EXPECT_EQ(Control::cPreview, mControl.GetState());
        EXPECT_TRUE(Names().empty());
    }
    mResults.clear();
    ASSERT_EQ(0, StartRecording());
    Run(500);
    EXPECT_EQ(0, mControl.StopCapture());
    ASSERT_EQ(1u, mResults.size());
    EXPECT_EQ(RUVideoCaptureResult::cStopped, mResults[0].mStatus);
    EXPECT_GT(ProbeMovie(mFolder.PathOf("video.mov")).frames, 0);
}

// ---- Recordings read back.

TEST_F(CaptureTest, RecordingOfThreeSecondsAtTheCamerasSize) {
    ASSERT_EQ(0, StartRecording());
    Run(3000, 5);
    ASSERT_EQ(0, mControl.StopCapture());
    EXPECT_EQ(Control::cPreview, mControl.GetState()); // the preview goes on
    ASSERT_EQ(1u, mResults.size());
    double recorded = (mResults[0].mStopTime - mResults[0].mStartTime) / 1000.0;
    EXPECT_NEAR(3.0, recorded, 0.05);
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("video.mov"));
    EXPECT_EQ(320, probed.width);
    EXPECT_EQ(240, probed.height);
    EXPECT_NEAR(recorded, probed.duration, 1.0 / 30 + 0.002);
    EXPECT_TRUE(GStreamerReadsVideo(mFolder.PathOf("video.mov"), 320, 240));
    if (double seconds = GStreamerSeconds(mFolder.PathOf("video.mov")); seconds >= 0) {
        EXPECT_NEAR(probed.duration, seconds, 0.0015) << "the length every player reads";
    }
}

TEST_F(CaptureTest, KilledRecordingStillPlaysItsFirstSeconds) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) { // records in step with the real clock until it is killed
        if (StartRecording() != 0)
            _exit(1);
        for (;;) {
            usleep(5000);
            mClock.CatchUpWithRealTime();
            UUPulseTaskManager::Run();
        }
    }
    usleep(2500 * 1000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("video.mov"));
    EXPECT_EQ(320, probed.width);
    EXPECT_GE(probed.decodedEnd, 1.5);
    EXPECT_EQ(int(probed.sizes.size()), probed.frames); // every stored frame decodes
}

} // namespace
