/*
 * Runs the simulated camera through the grabber, digitizer, USB and HID calls a program would use,
 * and checks what comes back. The fixture installs the camera's backends and a fake clock, and
 * OpenChannel then builds the chain from grabber over channel to digitizer that frames and control
 * values travel along. Time moves when a test sets the clock, so frame numbers can be worked out
 * exactly. Output reports take the HID backend, and text commands such as unplug take a FIFO. The
 * grabber is closed while the backends are still installed.
 */
#include "SimulatedCamera.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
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
    // The control path goes straight to the camera; the derived fixture further down passes the
    // path of its FIFO.
    explicit SimulatedCameraTest(const std::string& control = std::string()) : mCamera(control) {}

    // Gets the grabber, its video channel and the channel's digitizer, each from the one before.
    // Returns void because the ASSERT macros return without a value.
    void OpenChannel() {
        mGrabber = OpenComponent(FindNextComponent(nullptr, &mDescription));
        ASSERT_NE(mGrabber, nullptr);
        ASSERT_EQ(SGInitialize(mGrabber), noErr);
        ASSERT_EQ(SGNewChannel(mGrabber, VideoMediaType, &mChannel), noErr);
        mDigitizer = SGGetVideoDigitizerComponent(mChannel);
    }
    void TearDown() override {
        // Runs before the members are destroyed, so the grabber closes while the camera still
        // exists. It is null in tests that never call OpenChannel, such as the one for the press
        // command.
        if (mGrabber != nullptr)
            CloseComponent(mGrabber);
    }
    // The decoded pixel's blue, green and red at (x, y) of a frame of width.
    static std::vector<uint8_t> Pixel(const std::vector<uint8_t>& pixels, uint32_t width,
                                      uint32_t x, uint32_t y) {
        // Four bytes a pixel and no padding between rows: (200, 200) at width 320 starts at byte
        // (200 × 320 + 200) × 4 = 256800. Widening y first keeps the product out of 32-bit
        // arithmetic.
        const uint8_t* at = &pixels[(size_t(y) * width + x) * 4];
        return {at[0], at[1], at[2]};
    }

    // The order of these members matters. They are built from top to bottom and destroyed in
    // reverse, so the fake clock is installed before the camera is made, and the camera outlives
    // the scoped backends that were given its interfaces.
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
    // A Pascal string: the first byte is the length and the characters follow without a closing
    // zero, hence the string built from name + 1 and name[0].
    const unsigned char* name = list->entry[0].inputs->entry[0].name;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]),
              SimulatedCamera::cCardName);
    // Disposed of after the comparison, because name points into the list.
    SGDisposeDeviceList(mGrabber, list);
    std::vector<VDFormatInfo> formats;
    ASSERT_EQ(VDGetFormats(mDigitizer, &formats), noErr);
    ASSERT_EQ(formats.size(), 1u);
    EXPECT_EQ(formats[0].fourcc, uint32_t(V4L2_PIX_FMT_MJPEG));
    std::vector<std::pair<uint32_t, uint32_t>> sizes;
    for (const VDFrameSize& size : formats[0].sizes)
        sizes.push_back({size.width, size.height});
    // Vectors compare in order, so the sizes must also be listed from smallest to largest.
    EXPECT_EQ(sizes, (std::vector<std::pair<uint32_t, uint32_t>>{
                         {320, 240}, {640, 480}, {1280, 1024}, {1600, 1200}}));
    // No capture size has been set yet; the source bounds are those of the largest size listed
    // above.
    Rect bounds;
    ASSERT_EQ(SGGetSrcVideoBounds(mChannel, &bounds), noErr);
    EXPECT_EQ(bounds.right, 1600);
    EXPECT_EQ(bounds.bottom, 1200);
    Fixed rate = 0;
    SGGetFrameRate(mChannel, &rate);
    // Fixed has 16 fraction bits, so 30 frames a second is 30 × 65536 and the shift leaves 30. A
    // rate of 29.97 would give 29 and fail.
    EXPECT_EQ(rate >> 16, 30);
    // The input starts at 1 so that a call that leaves it unset fails the check for 0.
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
    ASSERT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), noErr);
    EXPECT_EQ(frame.sequence, 0u);
    std::vector<uint8_t> first(320 * 240 * 4), later(320 * 240 * 4);
    ASSERT_EQ(VDDecodeFrame(mDigitizer, frame, first.data(), 320 * 4), noErr);
    // The clock has not moved since frame 0 was taken, so the call has to return at once with an
    // error instead of waiting for frame 1.
    EXPECT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), cantDoThatInCurrentMode); // none new yet
    // Frame n is due at n / 30 seconds. Frame 1 comes at 33.3 ms, so 34 is the first whole
    // millisecond that has it. The step from 100 to 1000 ms goes from frame 3 straight to 30: the
    // newest frame is delivered and those between are skipped.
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
    ASSERT_EQ(VDDecodeFrame(mDigitizer, frame, later.data(), 320 * 4), noErr);
    // The counter's box stays black at its corner; the bars have moved by 120 pixels.
    EXPECT_EQ(Pixel(later, 320, 1, 1), (std::vector<uint8_t>{0, 0, 0}));
    // Frame 30 has the bars shifted by 120 pixels, which is three bars of 40, so x = 200 falls in
    // a bar of another colour. A shift by the full width of 320 would look unchanged.
    EXPECT_NE(Pixel(first, 320, 200, 200), Pixel(later, 320, 200, 200));
    EXPECT_EQ(VDCaptureStop(mDigitizer), noErr);
}

// The image adjustments reach the pattern as they would a camera's picture: each changes the
// first frame at 320 × 240 (white, cyan ... black bars 40 pixels wide, the counter's black
// box at the top left) where it should.
TEST(SimulatedCameraPictureTest, AdjustmentsChangeThePicture) {
    using Pixels = std::vector<uint8_t>;
    // A zero control or an empty report means that this step is left out; the unchanged row has
    // neither.
    struct Change {
        uint32_t control = 0; // a V4L2 control to set, or
        int32_t value = 0;
        std::vector<uint8_t> report; // a HID output report after its ID
    };
    // Returns ints so that the checks can compare and print them as numbers, in the opposite
    // colour order to the fixture's Pixel. Index 1 is green in both.
    auto at = [](const Pixels& pixels, uint32_t x, uint32_t y) {
        const uint8_t* p = &pixels[(size_t(y) * 320 + x) * 4];
        return std::vector<int>{p[2], p[1], p[0]}; // red, green, blue
    };
    // The checks sample the middle of a bar: x = 20 is in the white bar (0 to 39), 60 in the cyan
    // one (40 to 79) and 300 in the black one (280 to 319). y = 200 is far below the counter's
    // box. Limits and tolerances are used instead of exact values because JPEG is lossy.
    const struct {
        const char* name;
        Change change;
        std::function<void(const Pixels&)> check;
    } cases[] = {
        {"Unchanged", {}, [&](const Pixels& p) { EXPECT_GT(at(p, 20, 200)[1], 240); }},
        {"Brighter",
         {V4L2_CID_BRIGHTNESS, 64, {}},
         [&](const Pixels& p) { EXPECT_GT(at(p, 300, 200)[1], 100); }}, // the black bar
        {"Darker",
         {V4L2_CID_BRIGHTNESS, -64, {}},
         [&](const Pixels& p) { EXPECT_LT(at(p, 20, 200)[1], 160); }}, // the white bar
        {"NoContrast",
         {V4L2_CID_CONTRAST, 0, {}},
         [&](const Pixels& p) { EXPECT_NEAR(at(p, 20, 200)[1], 128, 8); }},
        {"NoSaturation",
         {V4L2_CID_SATURATION, 0, {}},
         [&](const Pixels& p) {
             // Cyan has little red and much blue. Without saturation only its grey is left, so the
             // two must nearly agree.
             std::vector<int> cyan = at(p, 60, 200);
             EXPECT_NEAR(cyan[0], cyan[2], 8);
         }},
        {"DimLight",
         {0, 0, {0x77, 40}},
         [&](const Pixels& p) { EXPECT_NEAR(at(p, 20, 200)[1], 40, 8); }},
        {"Flipped",
         {0, 0, {0xAA, 0x10}},
         [&](const Pixels& p) {
             // A flip sends row y to 239 - y, so the counter's corner at row 1 is found at row
             // 238.
             EXPECT_GT(at(p, 1, 1)[1], 240); // the white bar, where the counter was
             EXPECT_LT(at(p, 1, 238)[1], 16);
         }},
        {"Mirrored",
         {0, 0, {0xAA, 0x20}},
         [&](const Pixels& p) {
             // Mirroring sends column x to 319 - x: column 1 shows what was at 318, in the black
             // bar, and the other way round.
             EXPECT_LT(at(p, 1, 200)[1], 16); // the black bar, at the left
             EXPECT_GT(at(p, 318, 200)[1], 240);
         }},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row gets its own clock and camera, so an adjustment made for one row cannot show in
        // the next.
        FakeClock clock;
        ScopedClockBackend scopedClock(&clock);
        SimulatedCamera camera{std::string()};
        ScopedVideoDeviceInterface scopedVideo(camera.GetVideoDevices(nullptr));
        ScopedUSBRegistryBackend scopedUSB(camera.GetUSBRegistry(nullptr));
        ScopedHIDBackend scopedHID(camera.GetHIDBackend(nullptr));
        ComponentDescription description = {SeqGrabComponentType, 0, 0, 0, 0};
        SeqGrabComponent grabber = OpenComponent(FindNextComponent(nullptr, &description));
        SGInitialize(grabber);
        SGChannel channel = nullptr;
        ASSERT_EQ(SGNewChannel(grabber, VideoMediaType, &channel), noErr);
        VideoDigitizerComponent digitizer = SGGetVideoDigitizerComponent(channel);
        // Adjustments are made before the capture starts, so that the first frame already shows
        // them.
        if (row.change.control != 0) {
            EXPECT_EQ(VDSetControl(digitizer, row.change.control, row.change.value), noErr);
        }
        if (!row.change.report.empty()) {
            int error = 0;
            std::unique_ptr<HIDConnection> hid =
                GetHIDBackend()->Open(SimulatedCamera::cHIDNode, &error);
            ASSERT_TRUE(hid);
            std::vector<uint8_t> report = {0}; // report ID 0 first, as hidraw takes it
            report.insert(report.end(), row.change.report.begin(), row.change.report.end());
            // Zeros fill the report up to nine bytes, the ID and eight of data: dim light is sent
            // as 0, 0x77, 40 and six zeros.
            report.resize(9);
            EXPECT_EQ(hid->WriteReport(report.data(), report.size(), 5000), 0);
        }
        ASSERT_EQ(VDSetCaptureSize(digitizer, 320, 240), noErr);
        ASSERT_EQ(VDCaptureStart(digitizer, 2), noErr);
        VDCaptureFrame frame;
        // The clock stands still, so this is the first frame, with the bars at the places the
        // checks expect.
        ASSERT_EQ(VDCaptureNewestFrame(digitizer, &frame), noErr);
        Pixels pixels(320 * 240 * 4);
        ASSERT_EQ(VDDecodeFrame(digitizer, frame, pixels.data(), 320 * 4), noErr);
        row.check(pixels);
        // Must come before the end of the loop body, where the backends and the camera are
        // destroyed.
        CloseComponent(grabber);
    }
}

// The name ends in the user's ID in the temporary folder, but not in the runtime folder. The
// second expectation also needs the path to be worked out anew on each call.
TEST(SimulatedCameraPictureTest, ControlFileWithoutRuntimeFolderIsInTheTemporaryFolder) {
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", "");
    ScopedEnvironment temporary("TMPDIR", "/var/tmp");
    EXPECT_EQ(SimulatedCamera::DefaultControlPath(),
              "/var/tmp/vistrel-zr-camera-" + std::to_string(getuid()));
    ScopedEnvironment set("XDG_RUNTIME_DIR", "/run/user/7");
    EXPECT_EQ(SimulatedCamera::DefaultControlPath(), "/run/user/7/vistrel-zr-camera");
}

// Recorded in the process and, for a test outside it, in the record file named by the
// environment: control sets and HID output reports, one line each.
TEST_F(SimulatedCameraTest, ControlsAreRecorded) {
    TemporaryFolder folder;
    const std::string record = folder.PathOf("record");
    // Set after the fixture has made the camera, so the camera has to look at the variable later
    // than in its constructor.
    ScopedEnvironment recordFile(SimulatedCamera::cRecordVariable, record);
    OpenChannel();
    std::vector<VDControlInfo> controls;
    ASSERT_EQ(VDGetControls(mDigitizer, &controls), noErr);
    ASSERT_FALSE(controls.empty());
    EXPECT_EQ(VDSetControl(mDigitizer, V4L2_CID_BRIGHTNESS, 12), noErr);
    // Refused as out of range: the value stays 12, and neither the log nor the record file gets an
    // entry for 1000.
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
    EXPECT_EQ(hid->WriteReport(settings, sizeof(settings), 5000), 0);
    // Read while the camera still exists, so its lines must have reached the file by the time each
    // call returned.
    std::ifstream in(record);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "control " + std::to_string(V4L2_CID_BRIGHTNESS) + " 12\nhid 7 0 255\n");
}

// Gives the camera a FIFO as its control file, so that tests can send it commands as another
// process would.
class SimulatedCameraControlTest : public SimulatedCameraTest {
protected:
    SimulatedCameraControlTest() : SimulatedCameraTest(ControlPath()) {}
    // Static because the constructor needs the path before the object's own members exist. The
    // folder is made on the first call and shared by the tests of this fixture in the process, so
    // the path stays the same.
    static std::string ControlPath() {
        static TemporaryFolder folder;
        return folder.Path() + "/vistrel-zr-camera";
    }
    // Polls before writing and not afterwards, so the text waits in the FIFO until the camera next
    // reads it.
    void Send(const char* text) {
        mCamera.PollControl(); // makes the FIFO and opens its reading end
        // Opening a FIFO for writing with O_NONBLOCK fails with ENXIO while nobody has it open for
        // reading, which is why the poll comes first.
        int fd = ::open(ControlPath().c_str(), O_WRONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0) << errno;
        ASSERT_EQ(::write(fd, text, std::strlen(text)), ssize_t(std::strlen(text)));
        ::close(fd);
    }
};

TEST_F(SimulatedCameraControlTest, UnplugAndPlugFromTheControlFile) {
    OpenChannel();
    ASSERT_EQ(VDCaptureStart(mDigitizer, 2), noErr);
    // Opened before the unplugging so that both events reach it; they are read together at the
    // end.
    std::unique_ptr<USBMonitor> monitor = GetUSBRegistryBackend()->OpenMonitor();
    Send("unplug\n");
    VDCaptureFrame frame;
    // The test does not poll here: the capture call itself has to notice the command waiting in
    // the FIFO.
    EXPECT_EQ(VDCaptureNewestFrame(mDigitizer, &frame), noDeviceForChannel);
    EXPECT_TRUE(GetVideoDeviceInterface()->ListNodes().empty());
    std::vector<USBDeviceRecord> devices;
    GetUSBRegistryBackend()->ListUSBDevices(devices);
    EXPECT_TRUE(devices.empty());
    Send("plug\n");
    EXPECT_EQ(GetVideoDeviceInterface()->ListNodes(),
              std::vector<std::string>{SimulatedCamera::cVideoNode});
    std::vector<USBEvent> events;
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
    // The command is cut in two. The poll in the second Send finds "pr" without a line end, which
    // must be kept until "ess" completes it. The unknown command after it must add no report.
    Send("pr");
    Send("ess\nbogus\n");
    uint8_t report[8];
    std::vector<int> values;
    // Stops at a count of 0, when no report is waiting, or at a negative one.
    for (int count; (count = hid->ReadReport(report, sizeof(report))) > 0;)
        values.push_back(report[0]);
    EXPECT_EQ(values, (std::vector<int>{1, 0}));
    const uint8_t settings[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(hid->WriteReport(settings, sizeof(settings), 5000), 0);
    EXPECT_EQ(mCamera.GetHIDOutputReports().size(), 1u);
}

} // namespace
