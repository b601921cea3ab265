/*
 * Runs a simulated camera through the same grabber, digitizer, USB and HID calls that a real one
 * would get, and checks its formats, frame timing, control records, unplugging and button reports.
 * The fixture installs the camera's backends, and OpenChannel then goes from component to channel
 * to digitizer, which the video tests need first. Time moves only when a test sets the fake clock,
 * so frame numbers are exact. A derived fixture also gives the camera a control path, through
 * which text commands unplug it, plug it in or press its button.
 */
#include "SimulatedCamera.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/videodev2.h>
#include <unistd.h>

#include "Clock.h"
#include "SequenceGrabber.h"
#include "TemporaryFolder.h"
#include "TemporaryPreferences.h"

namespace {

// The simulated camera as the only camera, its backends installed, on a manual clock.
class SimulatedCameraTest : public testing::Test {
protected:
    // The argument goes straight to the camera's constructor, which is how the derived fixture
    // hands over its control path.
    explicit SimulatedCameraTest(const std::string& control = std::string()) : mCamera(control) {}

    // The order matters: the grabber is initialised before it gets a channel, and the digitizer is
    // asked of that channel.
    void OpenChannel() {
        mGrabber = OpenComponent(FindNextComponent(nullptr, &mDescription));
        ASSERT_NE(mGrabber, nullptr);
        ASSERT_EQ(SGInitialize(mGrabber), noErr);
        ASSERT_EQ(SGNewChannel(mGrabber, VideoMediaType, &mChannel), noErr);
        mDigitizer = SGGetVideoDigitizerComponent(mChannel);
    }
    // A test that talks only to the HID side never opens the grabber, so null is a normal state
    // here.
    void TearDown() override {
        if (mGrabber != nullptr)
            CloseComponent(mGrabber);
    }
    // The decoded pixel's blue, green and red at (x, y) of a frame of width.
    static std::vector<uint8_t> Pixel(const std::vector<uint8_t>& pixels, uint32_t width,
                                      uint32_t x, uint32_t y) {
        // Rows are packed at four bytes a pixel, and the fourth byte is left out. For (200, 200)
        // at width 320 the offset is (200 * 320 + 200) * 4 = 256800.
        const uint8_t* at = &pixels[(size_t(y) * width + x) * 4];
        return {at[0], at[1], at[2]};
    }

    // The order of these members is their order of construction: the clock is installed before the
    // camera is built, and the camera exists before its backends are installed. Destruction runs
    // the other way, so the scopes end before the camera and clock they point to.
    FakeClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    SimulatedCamera mCamera;
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    ScopedHIDBackend mScopedHID{mCamera.GetHIDBackend(nullptr)};
    ComponentDescription mDescription = {SeqGrabComponentType, 0, 0, 0, 0};
    SeqGrabComponent mGrabber = nullptr;
    SGChannel mChannel = nullptr;
    VideoDigitizerComponent mDigitizer = nullptr;
};

TEST_F(SimulatedCameraTest, AnswersAsAZR2) {
    OpenChannel();
    SGDeviceList list = nullptr;
    ASSERT_EQ(SGGetChannelDeviceList(mChannel, sgDeviceListIncludeInputs, &list), noErr);
    ASSERT_EQ(list->count, 1);
    // The name is a Pascal string: the first byte holds the length and the text starts at the
    // second. It is compared before the list that owns it is disposed of.
    const unsigned char* name = list->entry[0].inputs->entry[0].name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
              SimulatedCamera::cCardName);
    SGDisposeDeviceList(mGrabber, list);
    std::vector<VDFormatInfo> formats;
    ASSERT_EQ(VDGetFormats(mDigitizer, &formats), noErr);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].fourcc, uint32_t(V4L2_PIX_FMT_MJPEG));
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const VDFrameSize& size : formats[0].sizes)
        sizes.push_back({size.width, size.height});
    EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {320, 240}, {640, 480}, {1280, 1024}, {1600, 1200}}));
    Rect bounds;
    // No capture size has been set, so the bounds are those of the largest size in the list.
    ASSERT_EQ(SGGetSrcVideoBounds(mChannel, &bounds), noErr);
    EXPECT_EQ(bounds.right, 1600);
    EXPECT_EQ(bounds.bottom, 1200);
    Fixed rate = 0;
    SGGetFrameRate(mChannel, &rate);
    // Fixed holds 16 bits of whole number and 16 of fraction; the shift keeps the whole frames per
    // second.
    EXPECT_EQ(rate >> 16, 30);
    // The input starts at 1 so that the expected 0 proves that the call wrote it.
    uint64_t device = 0, input = 1;
    ASSERT_EQ(VDGetUniqueIDs(mDigitizer, &device, &input), noErr);
    EXPECT_EQ(device, SimulatedCamera::USBDevice().locationID);
    EXPECT_EQ(input, 0u);
}

TEST_F(SimulatedCameraTest, DeliversJPEGFramesAtThirtyAFrameSecondWithoutBlocking) {
    OpenChannel();
    ASSERT_EQ(VDSetCaptureSize(mDigitizer, 320, 240), noErr);
    ASSERT_EQ(VDCaptureStart(mDigitizer, 4), noErr);
    VDCaptureFrame frame;
    // The first frame is due at the start itself, with the clock not yet moved.
    ASSERT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), noErr);
    EXPECT_EQ(frame.sequence, 0u);
    std::vector<uint8_t> first(320 * 240 * 4), later(320 * 240 * 4);
    ASSERT_EQ(VDDecodeFrame(mDigitizer, frame, first.data(), 320 * 4), noErr);
    EXPECT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), cantDoThatInCurrentMode); // none new yet
    // At 30 frames a second a frame lasts 33.3 ms: 34 ms is just past frame 1, 100 ms gives 3 and
    // 1000 ms gives 30. The jump from 3 to 30 in one call shows that missed frames are skipped,
    // not queued.
    const struct {
        uint64_t milliseconds; // since the start
        uint32_t sequence;
    } steps[] = {{34, 1}, {100, 3}, {1000, 30}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.milliseconds);
        mClock.SetMicroseconds(step.milliseconds * 1000);
        ASSERT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), noErr);
        EXPECT_EQ(frame.sequence, step.sequence);
    }
    // The frame still holds the last step's result, so this decodes frame 30 to compare with frame
    // 0.
    ASSERT_EQ(VDDecodeFrame(mDigitizer, frame, later.data(), 320 * 4), noErr);
    // The counter's box stays black at its corner; the bars have moved by 120 pixels.
    EXPECT_EQ(Pixel(later, 320, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_NE(Pixel(first, 320, 200, 200), Pixel(later, 320, 200, 200));
    EXPECT_EQ(VDCaptureStop(mDigitizer), noErr);
}

// Recorded in the process and, for a test outside it, in the record file named by the
// environment: control sets and HID output reports, one line each.
TEST_F(SimulatedCameraTest, ControlsAreRecorded) {
    TemporaryFolder folder;
    const std::string record = folder.PathOf("record");
    // The camera was built with the fixture, before this variable is set, so the record file's
    // name has to be looked up later than in its constructor.
    ScopedEnvironment recordFile(SimulatedCamera::cRecordVariable, record);
    OpenChannel();
    std::vector<VDControlInfo> controls;
    ASSERT_EQ(VDGetControls(mDigitizer, &controls), noErr);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(VDSetControl(mDigitizer, V4L2_CID_BRIGHTNESS, 12), noErr);
    // A value out of range is refused, not clamped: the control still reads 12 afterwards, and the
    // log and the record file hold no line for the attempt.
    EXPECT_NE(VDSetControl(mDigitizer, V4L2_CID_BRIGHTNESS, 1000), noErr);
    int32_t value = 0;
    EXPECT_EQ(VDGetControl(mDigitizer, V4L2_CID_BRIGHTNESS, &value), noErr);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(mCamera.GetControlLog(),
              (std::vector<std::pair<uint32_t, int32_t>>{{V4L2_CID_BRIGHTNESS, 12}}));
    int error = 0;
    std::unique_ptr<HIDConnection> hid = GetHIDBackend()->Open(SimulatedCamera::cHIDNode, &error);
    ASSERT_TRUE(hid);
    const uint8_t settings[3] = {7, 0, 255};
    // Success is 0 here, not the number of bytes written.
    EXPECT_EQ(hid->WriteReport(settings, sizeof(settings), 5000), 0);
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "control " + std::to_string(V4L2_CID_BRIGHTNESS) + " 12\nhid 7 0 255\n");
}

class SimulatedCameraControlTest : public SimulatedCameraTest {
protected:
    // The base class is built before this class has any members, so the path has to come from a
    // static function.
    SimulatedCameraControlTest() : SimulatedCameraTest(ControlPath()) {}
    static std::string ControlPath() {
        // A static local is made once at the first call and lasts until the program ends, so the
        // constructor and Send get the same path, and the tests of this fixture in one run share
        // the folder.
        static TemporaryFolder folder;
        return folder.Path() + "/vistrel-zr-camera";
    }
    void Send(const char* text) {
        // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO while nobody has it open for
        // reading, so the camera must poll first. The text written below then waits in the FIFO
        // until the camera polls again.
        mCamera.PollControl(); // makes the FIFO and opens its reading end
        int fd = ::open(ControlPath().c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << errno;
        ASSERT_EQ(::write(fd, text, std::strlen(text)), ssize_t(std::strlen(text)));
        ::close(fd);
    }
};

TEST_F(SimulatedCameraControlTest, UnplugAndPlugFromTheControlFile) {
    OpenChannel();
    ASSERT_EQ(VDCaptureStart(mDigitizer, 2), noErr);
    // Opened before the unplug, because it has to witness both changes.
    std::unique_ptr<USBMonitor> monitor = GetUSBRegistryBackend()->OpenMonitor();
    Send("unplug\n");
    VDCaptureFrame frame;
    // Nothing polls the control file between Send and this call, so the capture call itself has to
    // take in the command. The running capture then reports the lost device, not merely that no
    // new frame is ready.
    EXPECT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), noDeviceForChannel);
    EXPECT_TRUE(GetVideoDeviceInterface()->ListNodes().empty());
    std::vector<USBDeviceRecord> devices;
    GetUSBRegistryBackend()->ListUSBDevices(devices);
    EXPECT_TRUE(devices.empty());
    Send("plug\n");
    EXPECT_EQ(GetVideoDeviceInterface()->ListNodes(),
              std::vector<std::string>{SimulatedCamera::cVideoNode});
    std::vector<USBEvent> events;
    // One read drains both events in the order they happened, the removal first and then the
    // arrival.
    monitor->Read(events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0].added);
    EXPECT_TRUE(events[1].added);
    EXPECT_EQ(events[1].device.product, 0x1010);
}

TEST_F(SimulatedCameraControlTest, PressGivesAPressAndAReleaseReport) {
    int error = 0;
    std::unique_ptr<HIDConnection> hid = GetHIDBackend()->Open(SimulatedCamera::cHIDNode, &error);
    ASSERT_TRUE(hid);
    // The command is split over two writes to show that text is kept until its newline arrives.
    // The unknown line after it is passed over and adds no report.
    Send("pr");
    Send("ess\nbogus\n");
    uint8_t report[8];
    std::vector<int> values;
    // Reads until no report is waiting; the first byte is 1 for the press and 0 for the release,
    // so one command gives two reports.
    for (int count; (count = hid->ReadReport(report, sizeof(report))) > 0;)
        values.push_back(report[0]);
    EXPECT_EQ(values, (std::vector<int>{1, 0}));
    const uint8_t settings[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(hid->WriteReport(settings, sizeof(settings), 5000), 0);
    // The nine bytes are kept as one report and not split up.
    EXPECT_EQ(mCamera.GetHIDOutputReports().size(), 1u);
}

} // namespace
