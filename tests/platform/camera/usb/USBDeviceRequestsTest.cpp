// UVC control requests below the platform layer: each becomes the V4L2 control call that
// uvcvideo maps to its unit and selector, on the simulated ZR2's capture node.
#include "USBDeviceRequests.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "SimulatedCamera.h"

namespace {

// Opens the simulated camera's USB device for each test. Send and Answer share the buffer mData,
// so an answer has to be read before the next Send overwrites it.
class USBDeviceRequestsTest : public testing::Test {
protected:
    void SetUp() override {
        mDevice = GetUSBDeviceInterface(0x19AB, 0x1010);
        ASSERT_NE(mDevice, nullptr);
        ASSERT_EQ(mDevice->USBDeviceOpen(), kIOReturnSuccess);
    }

    // Lays out a UVC request: the selector goes into the high byte of the value and the unit into
    // the high byte of the index, so unit 2 with selector 0x03 gives 0x0200 and 0x0300. The whole
    // buffer is overwritten first, so a get sent with 0 cannot pass on an old answer.
    IOReturn Send(uint8_t request, int unit, int selector, uint16_t length, uint32_t value) {
        std::memcpy(mData, &value, sizeof(value));
        uint8_t type = request == kUVCSetCur ? kUVCSetRequestType : kUVCGetRequestType;
        IOUSBDevRequest transfer{
            type, request, uint16_t(selector << 8), uint16_t(unit << 8), length, mData, 0};
        return mDevice->DeviceRequest(&transfer);
    }

    // Fills the bytes above length with zeros and does not extend the sign: -64 in two bytes comes
    // back as 0xFFC0. The length may be at most 4, the size of both buffers.
    uint32_t Answer(uint16_t length) {
        uint32_t value = 0;
        std::memcpy(&value, mData, length);
        return value;
    }

    std::vector<std::pair<uint32_t, int32_t>> Log() { return mCamera.GetControlLog(); }

    SimulatedCamera mCamera{std::string()};
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    std::unique_ptr<IOUSBDeviceInterface187> mDevice;
    uint8_t mData[4] = {};
};

// The first fields are what is sent; control and value are what the camera's log must then show.
struct SetCase {
    const char* name;
    int unit, selector;
    uint16_t length;
    uint32_t sent;
    uint32_t control;
    int32_t value;
};

// The rows run in order on one camera. The exposure time has to follow the manual mode, since it
// is refused in automatic mode. Brightness is signed: 0xFFC0 in 16 bits is 65472 - 65536 = -64.
// The exposure modes are sent as bits, 2 and 4, and arrive as V4L2's own values.
const SetCase cSets[] = {
    {"Brightness", 2, 0x02, 2, 0xFFC0, V4L2_CID_BRIGHTNESS, -64},
    {"Contrast", 2, 0x03, 2, 40, V4L2_CID_CONTRAST, 40},
    {"PowerLine50", 2, 0x05, 2, 1, V4L2_CID_POWER_LINE_FREQUENCY, 1},
    {"Saturation", 2, 0x07, 2, 70, V4L2_CID_SATURATION, 70},
    {"Sharpness", 2, 0x08, 2, 3, V4L2_CID_SHARPNESS, 3},
    {"WhiteBalancePreset", 2, 0x0A, 2, 4, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4},
    {"AutomaticExposureMode", 1, 0x02, 1, 2, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_AUTO},
    {"ManualExposureMode", 1, 0x02, 1, 4, V4L2_CID_EXPOSURE_AUTO, V4L2_EXPOSURE_MANUAL},
    {"ExposureTime", 1, 0x04, 4, 1250, V4L2_CID_EXPOSURE_ABSOLUTE, 1250},
};

TEST_F(USBDeviceRequestsTest, SetCurBecomesTheMappedControl) {
    for (const SetCase& row : cSets) {
        SCOPED_TRACE(row.name);
        size_t before = Log().size();
        EXPECT_EQ(Send(kUVCSetCur, row.unit, row.selector, row.length, row.sent), kIOReturnSuccess);
        auto log = Log();
        // One request must make exactly one control call. The ASSERT also keeps back() away from
        // an empty log.
        ASSERT_EQ(log.size(), before + 1);
        EXPECT_EQ(log.back(), std::make_pair(row.control, row.value));
    }
}

struct GetCase {
    const char* name;
    uint8_t request;
    int unit, selector;
    uint16_t length;
    uint32_t answer;
};

// Gets change nothing, so the order of rows is free, and the current exposure time is still the
// default of 5000.
const GetCase cGets[] = {
    {"BrightnessMinimum", kUVCGetMin, 2, 0x02, 2, 0xFFC0},
    {"BrightnessMaximum", kUVCGetMax, 2, 0x02, 2, 64},
    {"ContrastDefault", kUVCGetDef, 2, 0x03, 2, 32},
    {"PresetRange", kUVCGetMax, 2, 0x0A, 2, 5},
    {"ExposureModeDefault", kUVCGetDef, 1, 0x02, 1, 2}, // automatic
    {"ExposureTimeDefault", kUVCGetDef, 1, 0x04, 4, 5000},
    {"ExposureTimeCurrent", kUVCGetCur, 1, 0x04, 4, 5000},
    {"PowerLineCurrent", kUVCGetCur, 2, 0x05, 2, 2},
};

TEST_F(USBDeviceRequestsTest, GetsAnswerFromTheControls) {
    for (const GetCase& row : cGets) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Send(row.request, row.unit, row.selector, row.length, 0), kIOReturnSuccess);
        EXPECT_EQ(Answer(row.length), row.answer);
    }
}

TEST_F(USBDeviceRequestsTest, ManualModeReadsBackAsItsBit) {
    ASSERT_EQ(Send(kUVCSetCur, 1, 0x02, 1, 4), kIOReturnSuccess);
    ASSERT_EQ(Send(kUVCGetCur, 1, 0x02, 1, 0), kIOReturnSuccess);
    // V4L2 numbers the manual mode 1, so the answer has to be turned back into the bit that was
    // sent.
    EXPECT_EQ(Answer(1), 4u);
}

// uvcvideo takes an exposure time only in its manual mode: the program's manual mode (4)
// must be set so that the time it sends next reaches the camera.
TEST_F(USBDeviceRequestsTest, ExposureTimeReachesTheCameraInManualModeOnly) {
    const struct {
        const char* name;
        uint32_t mode;
        IOReturn timeResult;
        uint32_t timeAfter;
    } cases[] = {
        {"Manual", 4, kIOReturnSuccess, 2},
        {"Automatic", 2, kIOUSBPipeStalled, 5000},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh camera for each row, installed over the fixture's, so that the second row starts
        // from the default time of 5000 again.
        SimulatedCamera camera{std::string()};
        ScopedVideoDeviceInterface scopedVideo(camera.GetVideoDevices(nullptr));
        ScopedUSBRegistryBackend scopedUSB(camera.GetUSBRegistry(nullptr));
        mDevice = GetUSBDeviceInterface(0x19AB, 0x1010);
        ASSERT_EQ(mDevice->USBDeviceOpen(), kIOReturnSuccess);
        ASSERT_EQ(Send(kUVCSetCur, 1, 0x02, 1, row.mode), kIOReturnSuccess);
        EXPECT_EQ(Send(kUVCSetCur, 1, 0x04, 4, 2), row.timeResult); // step -12: 2 × 100 µs
        // Reading the time works in automatic mode too, and shows that the refused value changed
        // nothing.
        ASSERT_EQ(Send(kUVCGetCur, 1, 0x04, 4, 0), kIOReturnSuccess);
        EXPECT_EQ(Answer(4), row.timeAfter);
        // Let go while this row's camera and backends still exist; they are destroyed at the end
        // of the loop body.
        mDevice.reset();
    }
}

// A stall is how a request that cannot be carried out is answered, whether the unit, selector,
// request or value is at fault. Mode 3 has both mode bits set and so matches neither; brightness
// 100 is above the maximum of 64.
TEST_F(USBDeviceRequestsTest, UnmappedRequestsStall) {
    EXPECT_EQ(Send(kUVCGetCur, 3, 0x01, 2, 0), kIOUSBPipeStalled);   // an extension unit
    EXPECT_EQ(Send(kUVCGetCur, 2, 0x0B, 2, 0), kIOUSBPipeStalled);   // an unmapped selector
    EXPECT_EQ(Send(0x84, 2, 0x02, 2, 0), kIOUSBPipeStalled);         // GET_RES
    EXPECT_EQ(Send(kUVCSetCur, 1, 0x02, 1, 3), kIOUSBPipeStalled);   // no such mode bit
    EXPECT_EQ(Send(kUVCSetCur, 2, 0x02, 2, 100), kIOUSBPipeStalled); // out of range
}

// Closing must work without the camera. The last request then reports the closed interface, not
// the missing camera, so being open is checked first.
TEST_F(USBDeviceRequestsTest, UnpluggedCameraAnswersNoDevice) {
    mCamera.RunCommand("unplug");
    EXPECT_EQ(Send(kUVCGetCur, 2, 0x02, 2, 0), kIOReturnNoDevice);
    EXPECT_EQ(mDevice->USBDeviceClose(), kIOReturnSuccess);
    EXPECT_EQ(Send(kUVCGetCur, 2, 0x02, 2, 0), kIOReturnNotOpen);
}

TEST(USBDeviceRequests, NoInterfaceWithoutTheCamera) {
    SimulatedCamera camera{std::string()};
    ScopedVideoDeviceInterface scopedVideo(camera.GetVideoDevices(nullptr));
    ScopedUSBRegistryBackend scopedUSB(camera.GetUSBRegistry(nullptr));
    // Same vendor as the simulated camera but another product, 0x1000 instead of 0x1010, so both
    // numbers have to match.
    EXPECT_EQ(GetUSBDeviceInterface(0x19AB, 0x1000), nullptr);
}

} // namespace
