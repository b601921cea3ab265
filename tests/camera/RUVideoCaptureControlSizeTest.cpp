// The capture size chosen in the configuration, through the capture controller: what the
// camera is told to stream, and the size and shape of its stills, recordings and time
// lapses.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "CameraRig.h"
#include "Clock.h"
#include "FileManager.h"
#include "MFApplication.h"
#include "MM2DOffscreen.h"
#include "MovieProbe.h"
#include "RUVideoCaptureControl.h"
#include "SquareFrames.h"
#include "TemporaryFolder.h"
#include "UUBitmap.h"
#include "UUPulseTaskManager.h"

namespace {

using Control = RUVideoCaptureControl;

// Moves on by a millisecond at every reading, so that grabs and recordings see frames come.
class TickingClock : public FakeClock {
public:
    // The advance comes before the read, so the first reading after SetMicroseconds(1000000) is
    // already 1001000. A loop that polls the clock therefore reaches its deadline without real
    // time passing.
    uint64_t MonotonicMicroseconds() override {
        AdvanceMicroseconds(1000);
        return FakeClock::MonotonicMicroseconds();
    }
};

struct Results : Control::ResultCallback {
    void Callback() override {}
};

// The address of a static int gives a non-null handle that stays valid for the whole run. It must
// not be read as a WindowRecord.
WindowRecord* HeadlessWindow() {
    static int window;
    return reinterpret_cast<WindowRecord*>(&window);
}

// Chosen and streamed size differ only where the camera does not offer the chosen one: the last
// row asks for 1280 × 1024 and expects the node at 1600 × 1200.
struct SizeCase {
    const char* name;
    std::vector<CameraSize> offered;
    uint32_t width, height;         // chosen
    uint32_t nodeWidth, nodeHeight; // what the camera streams
};

// Members are built from top to bottom and destroyed in reverse: the fake clock is in place before
// the rig, application and control exist, and the control goes while its configuration is still
// there. The configuration is held by pointer because it has to be built after SetUp has added the
// camera.
class CaptureSizeTest : public testing::TestWithParam<SizeCase> {
protected:
    void SetUp() override {
        mClock.SetMicroseconds(1000000);
        mApplication.mPulseTaskManager->Start();
        EmulatedVideoNode* node = mRig.AddCamera(0, "Camera", GetParam().offered);
        node->frames = &DrawSquare;
        mConfiguration = std::make_unique<RUVideoConfiguration>(false); // sees the camera
        // Size takes the height first, the reverse of SizeCase and CameraSize.
        ASSERT_TRUE(mConfiguration->SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name("Camera"),
            RUVideoConfiguration::Size(int16_t(GetParam().height), int16_t(GetParam().width))));
        ASSERT_EQ(0, mConfiguration->SetCurrentVideoCompressor(
                         RUVideoConfiguration::Name("Motion JPEG A")));
        Control::Point location(0, 0);
        ASSERT_EQ(0, mControl.Initialize(HeadlessWindow(), location, *mConfiguration));
        // The view is 320 × 240 in every row, so in the larger rows a still or movie of the chosen
        // size cannot have taken it from the view.
        ASSERT_EQ(0, mControl.SetSize(Control::Size(240, 320)));
        ASSERT_EQ(0, mControl.Start());
        // Showing the control registers its idle task, which the pulses of the recording loop have
        // to reach.
        mControl.SetVisibility(MMVisibility(1));
    }

    // The format the node streams now, as another descriptor reads it.
    std::pair<uint32_t, uint32_t> StreamedSize() {
        int fd = mRig.devices.Open("/dev/video0");
        v4l2_format format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        // EXPECT, because the ASSERT macros return without a value and so do not compile in a
        // function that returns one.
        EXPECT_EQ(mRig.devices.Ioctl(fd, VIDIOC_G_FMT, &format), 0);
        mRig.devices.Close(fd);
        return {format.fmt.pix.width, format.fmt.pix.height};
    }

    TickingClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    CameraRig mRig;
    TemporaryFolder mFolder;
    MFApplication mApplication{nullptr, -1};
    std::unique_ptr<RUVideoConfiguration> mConfiguration;
    Control mControl;
};

TEST_P(CaptureSizeTest, TheCameraStreamsItAndStillsRecordingsAndTimeLapsesHaveIt) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(StreamedSize(), std::make_pair(c.nodeWidth, c.nodeHeight));

    Control::Box bounds;
    ASSERT_EQ(0, mControl.GetVideoBounds(&bounds));
    ASSERT_EQ(uint32_t(bounds.right - bounds.left), c.width);
    ASSERT_EQ(uint32_t(bounds.bottom - bounds.top), c.height);
    UUOwned<MM2DOffscreen> still = MM2DOffscreen::Create(
        32, UUBoxBase<>(0, 0, int16_t(c.height), int16_t(c.width)), UUBoxBase<>(), UUPalette());
    ASSERT_EQ(0, mControl.Snapshot(still.Get()));
    UUBitmap bitmap;
    ASSERT_TRUE(still->FillInUnclippedBitmap(&bitmap));
    const auto* pixels = static_cast<const uint8_t*>(bitmap.GetBaseAddress());
    // With 1600 × 1200 streamed for 1280 × 1024, a plain stretch would scale by 0.8 across and
    // about 0.853 down: a square of 400 would become 320 by 341, far outside the tolerance of 2.
    size_t rowBytes = size_t(bitmap.GetRowBytes());
    // The square in the middle of the camera's picture is a square in the still.
    EXPECT_NEAR(LightRun(pixels, rowBytes, c.width, c.height, true),
                LightRun(pixels, rowBytes, c.width, c.height, false), 2);

    char hfs[256];
    ASSERT_EQ(noErr, POSIXPathToHFSPath(mFolder.PathOf("size.mov").c_str(), hfs, sizeof hfs));
    RUVideoCaptureRequest request;
    request.mTargetFile = UUFileSystemString<256>(hfs);
    ASSERT_EQ(
        0, mControl.StartCapture(request, false, UUOwned<Control::ResultCallback>(new Results())));
    // Nothing else drives the recording. Time passes only as the clock is read, so the loop counts
    // pulses, not milliseconds.
    for (int pulse = 0; pulse < 300; ++pulse)
        UUPulseTaskManager::Run();
    ASSERT_EQ(0, mControl.StopCapture());
    ProbedMovie probed = ProbeMovie(mFolder.PathOf("size.mov"));
    EXPECT_GT(probed.frames, 1);
    EXPECT_EQ(uint32_t(probed.width), c.width);
    EXPECT_EQ(uint32_t(probed.height), c.height);

    ASSERT_EQ(noErr, POSIXPathToHFSPath(mFolder.PathOf("lapse.mov").c_str(), hfs, sizeof hfs));
    UUFileSystemString<256> lapse(hfs);
    ASSERT_EQ(0, mControl.StartTimeLapseCapture(lapse, 2, 50, 10,
                                                UUOwned<Control::ResultCallback>(new Results())));
    // The test runs no pulse between start and stop, so the one frame expected below cannot come
    // from a later pulse.
    ASSERT_EQ(0, mControl.StopTimeLapseCapture());
    probed = ProbeMovie(mFolder.PathOf("lapse.mov"));
    EXPECT_EQ(probed.frames, 1);
    EXPECT_EQ(uint32_t(probed.width), c.width);
    EXPECT_EQ(uint32_t(probed.height), c.height);
}

// Defined ahead of cSizes, whose rows copy it: within one source file such objects are initialised
// in order of definition.
const std::vector<CameraSize> cAllFour = {{320, 240}, {640, 480}, {1280, 1024}, {1600, 1200}};

const SizeCase cSizes[] = {
    {"Size320x240", cAllFour, 320, 240, 320, 240},
    {"Size640x480", cAllFour, 640, 480, 640, 480},
    {"Size1280x1024", cAllFour, 1280, 1024, 1280, 1024},
    {"Size1600x1200", cAllFour, 1600, 1200, 1600, 1200},
    // A ZR camera is offered 1280 × 1024 even when it does not list it.
    {"NotOffered1280x1024", {{320, 240}, {640, 480}, {1600, 1200}}, 1280, 1024, 1600, 1200},
};

INSTANTIATE_TEST_SUITE_P(Sizes, CaptureSizeTest, testing::ValuesIn(cSizes),
                         [](const testing::TestParamInfo<SizeCase>& row) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // each name must be unique in the suite.
                             return std::string(row.param.name);
                         });

} // namespace
