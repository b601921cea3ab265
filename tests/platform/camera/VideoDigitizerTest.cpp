/*
 * Runs the video digitizer against emulated V4L2 nodes and a fake clock, so format choice, frame
 * timing, unplugging and decoding are checked with no camera attached. A test adds its node first,
 * then opens a grabber whose new video channel yields the digitizer under test. Frames come from
 * the node's callback where a test sets one, and time passes only as the fake clock is advanced.
 */
#include "VideoDigitizer.h"

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "Clock.h"
#include "SequenceGrabber.h"
#include "USBRegistry.h"
#include "V4L2EmulatedDevice.h"

namespace {

class VideoDigitizerTest : public testing::Test {
protected:
    EmulatedVideoNode* AddNode(uint32_t fourcc) {
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        node.formats = {{fourcc, "Format", {{640, 480, {30}}, {160, 120, {60, 30}}}}};
        return mDevices.AddNode(node);
    }
    // The grabber stays in mGrabber so that TearDown can close it; the digitizer returned belongs
    // to its channel and is not closed here.
    VideoDigitizerComponent Open() {
        ComponentDescription description = {SeqGrabComponentType, 0, 0, 0, 0};
        mGrabber = OpenComponent(FindNextComponent(nullptr, &description));
        SGInitialize(mGrabber);
        SGChannel channel = nullptr;
        EXPECT_EQ(SGNewChannel(mGrabber, VideoMediaType, &channel), noErr);
        return SGGetVideoDigitizerComponent(channel);
    }
    void TearDown() override {
        if (mGrabber != nullptr)
            CloseComponent(mGrabber);
    }

    // Each fake is declared before the scoped object that installs it, so it outlives the
    // installation. TearDown closes the grabber before any of them is destroyed.
    FakeClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    EmulatedVideoDevices mDevices;
    FakeUSBRegistry mUSB;
    ScopedVideoDeviceInterface mScopedDevices{&mDevices};
    ScopedUSBRegistryBackend mScopedUSB{&mUSB};
    SeqGrabComponent mGrabber = nullptr;
};

TEST_F(VideoDigitizerTest, ChoosesTheLargestSizeOfThePreferredFormat) {
    const struct {
        uint32_t fourcc;
    } cases[] = {{V4L2_PIX_FMT_MJPEG}, {V4L2_PIX_FMT_YUYV}, {V4L2_PIX_FMT_NV12}};
    for (const auto& row : cases) {
        SCOPED_TRACE(VDFourCCName(row.fourcc));
        EmulatedVideoDevices devices;
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        // The preferred format is listed last, after one the digitizer takes only alone.
        node.formats = {{V4L2_PIX_FMT_NV12, "NV12", {{1920, 1080, {5}}}},
                        {row.fourcc, "Chosen", {{640, 480, {30}}, {800, 600, {20, 10}}}}};
        devices.AddNode(node);
        ScopedVideoDeviceInterface scoped(&devices);
        VideoDigitizerComponent digitizer = Open();
        uint32_t fourcc = 0, width = 0, height = 0, rate = 0;
        ASSERT_EQ(VDGetCaptureFormat(digitizer, &fourcc, &width, &height, &rate), noErr);
        EXPECT_EQ(fourcc, row.fourcc);
        // With NV12 in both entries no other format competes, so the largest size wins over both
        // lists: 1920 × 1080 at 5. Otherwise the 800 × 600 of the chosen format wins, at the
        // higher of its rates, 20.
        bool alone = row.fourcc == V4L2_PIX_FMT_NV12;
        EXPECT_EQ(width, alone ? 1920u : 800u);
        EXPECT_EQ(height, alone ? 1080u : 600u);
        EXPECT_EQ(rate, alone ? 5u : 20u);
        // Closed while this row's devices are still installed, and set to null so that neither
        // TearDown nor the next row meets a stale grabber.
        CloseComponent(mGrabber);
        mGrabber = nullptr;
    }
}

TEST_F(VideoDigitizerTest, NewestFrameDoesNotWaitForASlowCamera) {
    EmulatedVideoNode* node = AddNode(V4L2_PIX_FMT_YUYV);
    // Every frame takes a tenth of a second to make: three more are due once it is done.
    node->frames = [this](uint32_t, uint32_t, uint32_t sequence, std::vector<uint8_t>& bytes) {
        // At 30 frames a second one is due every 33 ms, so a call that went on until no frame was
        // due would never return.
        mClock.AdvanceMilliseconds(100);
        bytes.assign(16, uint8_t(sequence));
    };
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDCaptureStart(digitizer, 3), noErr);
    VDCaptureFrame frame;
    EXPECT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
    EXPECT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
    EXPECT_GT(frame.sequence, 0u);
}

TEST_F(VideoDigitizerTest, UnpluggedCameraReportsNoDevice) {
    AddNode(V4L2_PIX_FMT_MJPEG);
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDCaptureStart(digitizer, 2), noErr);
    mDevices.SetPlugged("/dev/video0", false);
    VDCaptureFrame frame;
    EXPECT_EQ(VDCaptureNewestFrame(digitizer, &frame), noDeviceForChannel);
    EXPECT_EQ(VDSetControl(digitizer, V4L2_CID_BRIGHTNESS, 1), noDeviceForChannel);
    EXPECT_EQ(VDCaptureStop(digitizer), noErr);
}

TEST_F(VideoDigitizerTest, DecodesYUYVFrames) {
    EmulatedVideoNode* node = AddNode(V4L2_PIX_FMT_YUYV);
    node->frames = [](uint32_t width, uint32_t height, uint32_t, std::vector<uint8_t>& bytes) {
        bytes.clear();
        // Four bytes make two pixels sharing neutral chroma: luma 235 decodes to 255 and 16 to 0,
        // each with alpha 255.
        for (uint32_t i = 0; i < width * height / 2; ++i) // white, then black, in each pair
            bytes.insert(bytes.end(), {235, 128, 16, 128});
    };
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDSetCaptureSize(digitizer, 160, 120), noErr);
    ASSERT_EQ(VDCaptureStart(digitizer, 2), noErr);
    VDCaptureFrame frame;
    ASSERT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
    std::vector<uint8_t> pixels(160 * 120 * 4);
    ASSERT_EQ(VDDecodeFrame(digitizer, frame, pixels.data(), 160 * 4), noErr);
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
              (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255}));
    VDCaptureFrame shortFrame = frame;
    // A whole frame takes 160 × 120 × 2 = 38400 bytes; ten must be refused.
    shortFrame.size = 10;
    EXPECT_NE(VDDecodeFrame(digitizer, shortFrame, pixels.data(), 160 * 4), noErr);
}

} // namespace
