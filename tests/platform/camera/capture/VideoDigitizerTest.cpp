/*
 * Drives the digitizer, the preview and the movie recorder from emulated V4L2 nodes under a fake
 * clock. A test describes its node, opens a grabber with a video channel, starts capture or
 * preview, and then steps the clock to make frames due. Node callbacks draw the frames and can cut
 * or flag chosen sequence numbers, so the tests can tell exactly which ones should arrive. Other
 * cases follow the size from the node's format request to the delivered JPEG, and a recording is
 * read back with FFmpeg to check its pictures and length.
 */
#include "VideoDigitizer.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "Clock.h"
#include "MovieProbe.h"
#include "MovieRecorder.h"
#include "SequenceGrabber.h"
#include "SimulatedCamera.h"
#include "SquareFrames.h"
#include "TemporaryFolder.h"
#include "USBRegistry.h"
#include "V4L2EmulatedDevice.h"

namespace {

// Emulated nodes that also keep the size of every VIDIOC_S_FMT they are sent.
class FormatLoggingDevices : public EmulatedVideoDevices {
public:
    // Width and height of each accepted request, oldest first.
    std::vector<std::pair<uint32_t, uint32_t>> setFormats;
    // The base class runs first because VIDIOC_S_FMT writes the format actually set back into its
    // argument: the size logged is the one the node took, and a failed request is not logged.
    int Ioctl(int fd, unsigned long request, void* argument) override {
        int result = EmulatedVideoDevices::Ioctl(fd, request, argument);
        if (request == VIDIOC_S_FMT && result == 0) {
            const v4l2_pix_format& pix = static_cast<v4l2_format*>(argument)->fmt.pix;
            setFormats.push_back({pix.width, pix.height});
        }
        return result;
    }
};

class VideoDigitizerTest : public testing::Test {
protected:
    EmulatedVideoNode* AddNode(uint32_t fourcc) {
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        node.formats = {{fourcc, "Format", {{640, 480, {30}}, {160, 120, {60, 30}}}}};
        return mDevices.AddNode(node);
    }
    // Needs a node already added and its device interface installed. The channel is kept as a
    // member because the preview test attaches its callbacks to it.
    VideoDigitizerComponent Open() {
        ComponentDescription description = {SeqGrabComponentType, 0, 0, 0, 0};
        mGrabber = OpenComponent(FindNextComponent(nullptr, &description));
        SGInitialize(mGrabber);
        EXPECT_EQ(SGNewChannel(mGrabber, VideoMediaType, &mChannel), noErr);
        return SGGetVideoDigitizerComponent(mChannel);
    }
    // A test that closes the grabber itself sets mGrabber to null, which keeps this from closing
    // it twice.
    void TearDown() override {
        if (mGrabber != nullptr)
            CloseComponent(mGrabber);
    }

    // Members are destroyed in reverse, so each scoped installation ends before the fake it points
    // to; the grabber has been closed by then.
    FakeClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    EmulatedVideoDevices mDevices;
    FakeUSBRegistry mUSB;
    ScopedVideoDeviceInterface mScopedDevices{&mDevices};
    ScopedUSBRegistryBackend mScopedUSB{&mUSB};
    SeqGrabComponent mGrabber = nullptr;
    SGChannel mChannel = nullptr;
};

TEST_F(VideoDigitizerTest, ChoosesTheLargestSizeOfThePreferredFormat) {
    const struct {
        uint32_t fourcc;
    } cases[] = {{V4L2_PIX_FMT_MJPEG}, {V4L2_PIX_FMT_YUYV}, {V4L2_PIX_FMT_NV12}};
    // Each row installs its own devices over the fixture's, and has to close its grabber before
    // they go out of scope.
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
        // The NV12 row lists that format twice, and the larger 1920 × 1080 wins even at 5 frames a
        // second. In the other rows that larger size loses to the preferred format's 800 × 600,
        // taken at 20 rather than 10.
        bool alone = row.fourcc == V4L2_PIX_FMT_NV12;
        EXPECT_EQ(width, alone ? 1920u : 800u);
        EXPECT_EQ(height, alone ? 1080u : 600u);
        EXPECT_EQ(rate, alone ? 5u : 20u);
        CloseComponent(mGrabber);
        mGrabber = nullptr;
    }
}

TEST_F(VideoDigitizerTest, NewestFrameDoesNotWaitForASlowCamera) {
    EmulatedVideoNode* node = AddNode(V4L2_PIX_FMT_YUYV);
    // Every frame takes a tenth of a second to make: three more are due once it is done.
    node->frames = [this](uint32_t, uint32_t, uint32_t sequence, std::vector<uint8_t>& bytes) {
        // Making a frame moves the clock past three more 33 ms periods, so draining the queue
        // until nothing is due would loop forever. Each call has to settle for a frame it already
        // has.
        mClock.AdvanceMilliseconds(100);
        bytes.assign(16, uint8_t(sequence));
    };
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDCaptureStart(digitizer, 3), noErr);
    VDCaptureFrame frame;
    EXPECT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
    EXPECT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
    // The second call must move on rather than hand out frame 0 again.
    EXPECT_GT(frame.sequence, 0u);
}

TEST_F(VideoDigitizerTest, UnpluggedCameraReportsNoDevice) {
    AddNode(V4L2_PIX_FMT_MJPEG);
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDCaptureStart(digitizer, 2), noErr);
    // Pulled out after streaming has begun, so the loss shows up in the calls that follow;
    // stopping must still succeed.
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
        // Each group of four bytes is luma, chroma, luma, chroma for two pixels, hence half as
        // many groups as pixels. Luma 235 and 16 are the ends of video range and decode to 255 and
        // 0.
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
    // Far below the 160 × 120 × 2 = 38400 bytes of a whole frame, with width and height left
    // unchanged, so the size alone has to cause the refusal.
    shortFrame.size = 10;
    EXPECT_NE(VDDecodeFrame(digitizer, shortFrame, pixels.data(), 160 * 4), noErr);
}

TEST_F(VideoDigitizerTest, StreamsTheChosenSizeOrScalesTheNearestCoveringKeepingItsShape) {
    // Four rows choose an offered size and stream it as it is. In the last two it is not offered:
    // 800 × 600 passes over 640 × 480, which is too small, and takes 1280 × 720, which covers it
    // with fewer pixels than 1600 × 1200.
    const struct {
        const char* name;
        std::vector<EmulatedFrameSize> offered;
        uint32_t width, height;         // chosen
        uint32_t nodeWidth, nodeHeight; // streamed
    } cases[] = {
        {"Small",
         {{320, 240, {30}}, {640, 480, {30}}, {1280, 1024, {15}}, {1600, 1200, {15}}},
         320,
         240,
         320,
         240},
        {"Middle",
         {{320, 240, {30}}, {640, 480, {30}}, {1280, 1024, {15}}, {1600, 1200, {15}}},
         640,
         480,
         640,
         480},
        {"Offered1280",
         {{320, 240, {30}}, {640, 480, {30}}, {1280, 1024, {15}}, {1600, 1200, {15}}},
         1280,
         1024,
         1280,
         1024},
        {"Largest",
         {{320, 240, {30}}, {640, 480, {30}}, {1280, 1024, {15}}, {1600, 1200, {15}}},
         1600,
         1200,
         1600,
         1200},
        {"NotOffered1280",
         {{320, 240, {30}}, {640, 480, {30}}, {1600, 1200, {15}}},
         1280,
         1024,
         1600,
         1200},
        {"NotOfferedWider",
         {{640, 480, {30}}, {1280, 720, {30}}, {1600, 1200, {15}}},
         800,
         600,
         1280,
         720},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FormatLoggingDevices devices;
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", row.offered}};
        node.frames = &DrawSquare;
        devices.AddNode(node);
        ScopedVideoDeviceInterface scoped(&devices);
        VideoDigitizerComponent digitizer = Open();
        ASSERT_EQ(VDSetCaptureSize(digitizer, row.width, row.height), noErr);
        ASSERT_EQ(VDCaptureStart(digitizer, 2), noErr);
        ASSERT_FALSE(devices.setFormats.empty());
        // Only the last request counts, as that is the size in force when streaming starts.
        EXPECT_EQ(devices.setFormats.back(), std::make_pair(row.nodeWidth, row.nodeHeight));
        VDCaptureFrame frame;
        ASSERT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
        int32_t width = 0, height = 0;
        // The size is read from the JPEG's own header, so a frame still at the node's size and
        // merely labelled with the chosen one would fail.
        ASSERT_TRUE(ReadJpegSize(frame.bytes, frame.size, 0, &width, &height));
        EXPECT_EQ(uint32_t(width), row.width);
        EXPECT_EQ(uint32_t(height), row.height);
        EXPECT_EQ(frame.width, row.width);
        // Plain stretching would show here: 1600 × 1200 to 1280 × 1024 scales by 0.8 across but
        // 0.853 down, turning a 300 pixel square into 240 × 256. The runs of light pixels along
        // and down the picture may differ by 2.
        std::vector<uint8_t> pixels(size_t(row.width) * row.height * 4);
        ASSERT_EQ(VDDecodeFrame(digitizer, frame, pixels.data(), row.width * 4), noErr);
        // The square stays square: as wide as high, within a pixel or two of JPEG's edges.
        EXPECT_NEAR(LightRun(pixels.data(), row.width * 4, row.width, row.height, true),
                    LightRun(pixels.data(), row.width * 4, row.width, row.height, false), 2);
        CloseComponent(mGrabber);
        mGrabber = nullptr;
    }
}

TEST_F(VideoDigitizerTest, DamagedFramesAreLeftOut) {
    const struct {
        const char* name;
        // Alters the drawn bytes in place; the flagged row leaves them whole, so there the
        // driver's flag is the only sign of damage.
        std::function<void(std::vector<uint8_t>&)> damage;
        uint32_t flags;
    } cases[] = {
        {"CutShort", [](std::vector<uint8_t>& bytes) { bytes.resize(bytes.size() / 2); }, 0},
        {"FlaggedByTheDriver", [](std::vector<uint8_t>&) {}, V4L2_BUF_FLAG_ERROR},
        {"Empty", [](std::vector<uint8_t>& bytes) { bytes.clear(); }, 0},
        {"NoStartMarker", [](std::vector<uint8_t>& bytes) { bytes[1] = 0; }, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EmulatedVideoDevices devices;
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Camera";
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", {{320, 240, {10}}}}};
        // Frame 1 is damaged; 0 and 2 are whole.
        node.frames = [&row](uint32_t width, uint32_t height, uint32_t sequence,
                             std::vector<uint8_t>& bytes) {
            // Drawn whole first, so that each kind of damage starts from a valid JPEG.
            SimulatedCamera::DrawFrame(width, height, sequence, bytes);
            if (sequence == 1)
                row.damage(bytes);
        };
        node.frameFlags = [&row](uint32_t sequence) { return sequence == 1 ? row.flags : 0; };
        devices.AddNode(node);
        ScopedVideoDeviceInterface scoped(&devices);
        VideoDigitizerComponent digitizer = Open();
        ASSERT_EQ(VDCaptureStart(digitizer, 3), noErr);
        std::vector<uint32_t> delivered;
        // At 10 frames a second each 100 ms step makes one more frame due. The middle step finds
        // only the damaged frame and must not return noErr, or its number would join the list.
        for (int step = 0; step < 3; ++step) {
            VDCaptureFrame frame;
            if (VDCaptureNewestFrame(digitizer, &frame) == noErr)
                delivered.push_back(frame.sequence);
            mClock.AdvanceMilliseconds(100);
        }
        EXPECT_EQ(delivered, (std::vector<uint32_t>{0, 2}));
        CloseComponent(mGrabber);
        mGrabber = nullptr;
    }
}

// The preview takes its frames where they are dequeued too: a damaged one is not shown.
TEST_F(VideoDigitizerTest, ThePreviewShowsNoDamagedFrame) {
    EmulatedVideoNode* node = AddNode(V4L2_PIX_FMT_MJPEG);
    // Changed before Open, so the digitizer finds this one size, and its 100 ms period matches the
    // steps below.
    node->formats[0].sizes = {{320, 240, {10}}};
    node->frames = [](uint32_t width, uint32_t height, uint32_t sequence,
                      std::vector<uint8_t>& bytes) {
        SimulatedCamera::DrawFrame(width, height, sequence, bytes);
        if (sequence == 1)
            bytes.resize(bytes.size() / 2);
    };
    Open();
    // Static because the callback is a plain function pointer and its lambda can capture nothing;
    // set to zero on its own line so that a repeated run starts afresh.
    static int shown;
    shown = 0;
    VideoBottles bottles{1, [](SGChannel, int16_t, MatrixRecord*, MacRegion**, intptr_t) {
                             ++shown;
                             return ComponentResult(noErr);
                         }};
    ASSERT_EQ(SGSetVideoBottlenecks(mChannel, &bottles), noErr);
    ASSERT_EQ(SGStartPreview(mGrabber), noErr);
    for (int step = 0; step < 3; ++step) {
        // Idling over the damaged frame is no error: the preview carries on and simply calls back
        // one time fewer.
        EXPECT_EQ(SGIdle(mGrabber), noErr);
        mClock.AdvanceMilliseconds(100);
    }
    EXPECT_EQ(shown, 2); // frames 0 and 2
    SGStop(mGrabber);
}

TEST_F(VideoDigitizerTest, ARecordingOfCutFramesDecodesCleanlyAndKeepsItsLength) {
    EmulatedVideoNode* node = AddNode(V4L2_PIX_FMT_MJPEG);
    node->formats[0].sizes = {{320, 240, {10}}};
    // Every third frame cut short, frame 5 flagged: a stalled camera's frames come late too.
    node->frames = [](uint32_t width, uint32_t height, uint32_t sequence,
                      std::vector<uint8_t>& bytes) {
        SimulatedCamera::DrawFrame(width, height, sequence, bytes);
        // Cuts frames 1, 4, 7 and so on to 28, ten of the thirty. Frame 5 is not among them, so
        // its flag removes an eleventh.
        if (sequence % 3 == 1)
            bytes.resize(bytes.size() * 2 / 3);
    };
    node->frameFlags = [](uint32_t sequence) { return sequence == 5 ? V4L2_BUF_FLAG_ERROR : 0u; };
    VideoDigitizerComponent digitizer = Open();
    ASSERT_EQ(VDCaptureStart(digitizer, 4), noErr);
    TemporaryFolder folder;
    std::string path = folder.Path() + "/cut.mov";
    OSErr error = noErr;
    std::unique_ptr<MovieRecorder> recorder = MovieRecorder::Create(path.c_str(), 320, 240, &error);
    ASSERT_TRUE(recorder) << error;
    for (int step = 0; step < 30; ++step) { // three seconds, a frame every 100 ms
        VDCaptureFrame frame;
        if (VDCaptureNewestFrame(digitizer, &frame) == noErr) {
            // Holds the capture buffer's own pointer, so the buffer is released only after
            // AddFrame has returned.
            RecordedFrame recorded{frame.bytes,
                                   frame.size,
                                   RecordedFrameFormat::cMotionJPEG,
                                   int32_t(frame.width),
                                   int32_t(frame.height),
                                   frame.timestampMicroseconds};
            EXPECT_EQ(recorder->AddFrame(recorded), noErr);
            VDCaptureReleaseFrame(digitizer);
        }
        // Advances whether or not a frame came, so lost frames leave real gaps between the
        // timestamps recorded.
        mClock.AdvanceMilliseconds(100);
    }
    // The movie has to be finished and the recorder gone before other programs read the file.
    ASSERT_EQ(recorder->Finish(), noErr);
    recorder.reset();
    // Decodes the whole movie and discards the pictures. Only errors are printed, and they are
    // redirected into the captured output, so an empty string means that every recorded frame
    // decoded.
    std::string complaints = RunForOutput(std::string(VISTREL_FFMPEG) + " -v error -i " +
                                          Quoted(path) + " -f null - 2>&1");
    EXPECT_EQ(complaints, "");
    ProbedMovie probed = ProbeMovie(path);
    EXPECT_EQ(probed.frames, 19); // 30 frames, 10 cut and one flagged
    // Nineteen frames of 100 ms would last only 1.9 seconds: the kept frames must be held across
    // the gaps. The tolerance leaves room for one frame period.
    EXPECT_NEAR(probed.duration, 3.0, 0.15);
}

} // namespace
