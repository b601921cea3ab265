// The simulated camera's Motion JPEG frames recorded as the sequence grabber hands them to
// the recording sink: a recording of three seconds lasts three seconds at the camera's
// size, and a recording whose program is killed still plays its first seconds.
#include <csignal>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Clock.h"
#include "MovieProbe.h"
#include "MovieRecorder.h"
#include "SequenceGrabber.h"
#include "SimulatedCamera.h"
#include "TemporaryFolder.h"

namespace {

// Drives a simulated camera through the sequence grabber as the program would. The two scoped
// members put the camera's video devices and USB registry in place for the length of a test; they
// are declared after the camera, so they are gone before it is. TearDown closes the grabber while
// all three still stand.
class SimulatedCameraRecordingTest : public testing::Test {
protected:
    // Takes the steps in the order they depend on each other: grabber, video channel, the
    // channel's digitizer, then the capture size, set before capture starts.
    void OpenDigitizer(uint32_t width, uint32_t height) {
        ComponentDescription description = {SeqGrabComponentType, 0, 0, 0, 0};
        mGrabber = OpenComponent(FindNextComponent(nullptr, &description));
        ASSERT_NE(mGrabber, nullptr);
        ASSERT_EQ(SGInitialize(mGrabber), noErr);
        ASSERT_EQ(SGNewChannel(mGrabber, VideoMediaType, &mChannel), noErr);
        mDigitizer = SGGetVideoDigitizerComponent(mChannel);
        ASSERT_EQ(VDSetCaptureSize(mDigitizer, width, height), noErr);
        ASSERT_EQ(VDCaptureStart(mDigitizer, 4), noErr);
    }
    void TearDown() override {
        // Null when the test failed before the grabber was opened.
        if (mGrabber != nullptr)
            CloseComponent(mGrabber);
    }
    // Hands the newest frame, when there is a new one, to the recorder.
    OSErr RecordNewest(MovieRecorder& recorder) {
        VDCaptureFrame frame;
        // No new frame is the usual case when polling faster than the camera delivers, so it
        // counts as success and adds nothing.
        if (VDCaptureNewestFrame(mDigitizer, &frame) != noErr)
            return noErr;
        RecordedFrame recorded{frame.bytes,
                               frame.size,
                               RecordedFrameFormat::cMotionJPEG,
                               int32_t(frame.width),
                               int32_t(frame.height),
                               frame.timestampMicroseconds};
        OSErr added = recorder.AddFrame(recorded);
        // The recorder reads the digitizer's bytes, so the frame is given back only after
        // AddFrame, and also when that failed.
        VDCaptureReleaseFrame(mDigitizer);
        return added;
    }

    TemporaryFolder mFolder;
    SimulatedCamera mCamera{std::string()};
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    SeqGrabComponent mGrabber = nullptr;
    SGChannel mChannel = nullptr;
    VideoDigitizerComponent mDigitizer = nullptr;
};

TEST_F(SimulatedCameraRecordingTest, ThreeSecondsLastThreeSecondsAtTheCamerasSize) {
    // The fake clock is in place before the camera is opened, so the frames' stamps follow it and
    // the three seconds pass without waiting.
    FakeClock clock;
    ScopedClockBackend scopedClock(&clock);
    OpenDigitizer(640, 480);
    std::string path = mFolder.PathOf("recording.mov");
    OSErr error = paramErr;
    auto recorder = MovieRecorder::Create(path.c_str(), 640, 480, &error);
    ASSERT_EQ(noErr, error);
    for (int step = 0; step <= 300; ++step) { // 3 s in 10 ms steps
        ASSERT_EQ(noErr, RecordNewest(*recorder));
        clock.AdvanceMilliseconds(10);
    }
    ASSERT_EQ(noErr, recorder->Finish());
    ProbedMovie probed = ProbeMovie(path);
    EXPECT_EQ(640, probed.width);
    EXPECT_EQ(480, probed.height);
    // The length may be off by one frame at 30 a second, plus a millisecond of rounding.
    EXPECT_NEAR(3.0, probed.duration, 1.0 / 30 + 0.001);
    EXPECT_NEAR(90, probed.frames, 1);
    EXPECT_TRUE(GStreamerReadsVideo(path, 640, 480));
}

TEST_F(SimulatedCameraRecordingTest, KilledRecordingStillPlaysItsFirstSeconds) {
    // Runs on the real clock: parent and child are separate processes, and a fake clock advanced
    // in one would not move in the other.
    OpenDigitizer(320, 240);
    std::string path = mFolder.PathOf("killed.mov");
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) { // records in real time until it is killed
        OSErr error = paramErr;
        auto recorder = MovieRecorder::Create(path.c_str(), 320, 240, &error);
        while (recorder && RecordNewest(*recorder) == noErr)
            usleep(2000);
        // Reached only when recording stopped by itself; the parent then finds an exit instead of
        // a signal and fails. _exit also skips the destructors, which would remove the folder the
        // parent still needs.
        _exit(1);
    }
    usleep(2500 * 1000);
    // SIGKILL cannot be caught, so the recorder gets no chance to finish the file.
    kill(child, SIGKILL);
    int status = 0;
    // Waits until the child is gone, so the file no longer changes when it is probed.
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ProbedMovie probed = ProbeMovie(path);
    EXPECT_EQ(320, probed.width);
    EXPECT_GE(probed.decodedEnd, 1.5);
    EXPECT_EQ(int(probed.sizes.size()), probed.frames); // every stored frame decodes
    // 1.5 seconds at 30 frames a second. The last second of the 2.5 may be lost with its unwritten
    // fragment.
    EXPECT_GE(probed.frames, 45);
}

} // namespace
