// The ZR cameras' image adjustments over a recording USB transport and a scripted HID node:
// the UVC requests and HID reports each setting sends, the colour and exposure tables,
// defaults and ranges with failing requests, and a camera with a negative brightness.
#include "RUVideoImageAdjustments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "CameraRig.h"
#include "HIDDevice.h"
#include "RUVideoCaptureControl.h"
#include "SimulatedCamera.h"

namespace {

// One UVC request above the platform layer: unit, selector, request code, value.
struct UVCCall {
    // The value holds the raw bytes of the request widened without a sign, so a two-byte -5
    // appears as 0xFFFB. A request that stalled is recorded with -1.
    int unit;
    int selector;
    int request;
    int32_t value;
    bool operator==(const UVCCall& o) const {
        return unit == o.unit && selector == o.selector && request == o.request && value == o.value;
    }
};

// The test framework prints mismatching calls with this. Switching back to decimal keeps the
// value, and whatever is printed next, out of hexadecimal.
std::ostream& operator<<(std::ostream& out, const UVCCall& call) {
    return out << "(" << call.unit << ", " << call.selector << ", 0x" << std::hex << call.request
               << std::dec << ", " << call.value << ")";
}

using Key = std::tuple<int, int, int>; // request, unit, selector

// The camera's default pipe: records each request and answers GETs from a table of raw
// little-endian values; keys in failures stall.
struct Transport {
    std::vector<UVCCall> calls;
    // A key that has no entry is answered with 0, so a test sets just the values it cares about.
    std::map<Key, uint32_t> answers;
    std::set<Key> failures;
    // Read when a device is about to be made, so it has to be changed before the camera is opened.
    bool available = true;
};

class RecordingDevice : public IOUSBDeviceInterface187 {
public:
    explicit RecordingDevice(Transport& transport) : mTransport(transport) {}
    IOReturn USBDeviceOpen() override { return kIOReturnSuccess; }
    IOReturn USBDeviceClose() override { return kIOReturnSuccess; }
    IOReturn DeviceRequest(IOUSBDevRequest* request) override {
        // UVC puts the unit in the high byte of wIndex and the selector in the high byte of
        // wValue: 0x0200 in both means unit 2, selector 2.
        int unit = request->wIndex >> 8, selector = request->wValue >> 8;
        auto* data = static_cast<uint8_t*>(request->pData);
        Key key{request->bRequest, unit, selector};
        // Failures are tested before the data is touched, so a stalled GET leaves the caller's
        // buffer as it was. The attempt is still recorded.
        if (mTransport.failures.count(key)) {
            mTransport.calls.push_back({unit, selector, request->bRequest, -1});
            return kIOUSBPipeStalled;
        }
        uint32_t value = 0;
        // The direction comes from the request type and not from the request code. A GET spreads
        // the answer low byte first, so 1250 (0x04E2) becomes E2 04 and then zeros up to wLength.
        // A SET is put together in the same order, which lets both directions be recorded in one
        // form.
        if (request->bmRequestType == kUVCGetRequestType) {
            value = mTransport.answers[key];
            for (int i = 0; i < request->wLength; ++i)
                data[i] = uint8_t(value >> (8 * i));
        } else {
            for (int i = 0; i < request->wLength; ++i)
                value |= uint32_t(data[i]) << (8 * i);
        }
        mTransport.calls.push_back({unit, selector, request->bRequest, int32_t(value)});
        return kIOReturnSuccess;
    }

private:
    Transport& mTransport;
};

// A hidraw node of the camera whose output reports are recorded.
class RecordingHID : public HIDBackend {
public:
    std::vector<std::vector<uint8_t>> writes;
    // The path is ignored and each connection refers back to this object, so reports from all
    // connections end up in one list, in the order sent. The object must outlive its connections.
    std::unique_ptr<HIDConnection> Open(const std::string&, int* error) override {
        *error = 0;
        return std::make_unique<Connection>(*this);
    }
    int ReadKey(const std::string&, int) override { return 0; }

private:
    class Connection : public HIDConnection {
    public:
        explicit Connection(RecordingHID& hid) : mHID(hid) {}
        // The simulated camera's descriptor is handed out, so the code under test recognises the
        // node as it would that camera.
        bool ReadDescriptor(std::vector<uint8_t>& out) override {
            out = SimulatedCamera::HIDDescriptor();
            return true;
        }
        int ReadReport(uint8_t*, size_t) override { return 0; }
        int WriteReport(const uint8_t* report, size_t size, int) override {
            // The bytes are copied, since the caller's buffer need not survive the call.
            mHID.writes.emplace_back(report, report + size);
            return 0;
        }

    private:
        RecordingHID& mHID;
    };
};

// Gives a non-null window pointer with no window behind it. The static keeps the address valid
// after the return, but the target is an int, so nothing may read it as a WindowRecord.
WindowRecord* HeadlessWindow() {
    static int window;
    return reinterpret_cast<WindowRecord*>(&window);
}

// The values are the USB product IDs, which Open passes on to the camera and its HID node.
enum Model { cZR1 = 0x1000, cZR2 = 0x1010 };

// Member order matters here. The HID backend precedes the scoped setter that points to it, and the
// configuration precedes the controller, which is therefore destroyed first.
class ImageAdjustmentsTest : public testing::Test {
protected:
    // A ZR camera of that model, initialised in a controller; its adjustments.
    RUVideoImageAdjustments* Open(Model model) {
        mRig.AddCamera(0, "Vistrel ZR", {{320, 240}}, 0x19AB, uint16_t(model));
        // The HID node carries the syspath of the USB device that AddCamera has just registered,
        // which ties the two together. This line therefore has to follow the AddCamera call.
        mRig.usb.hidNodes.push_back(
            {"/dev/hidraw0", mRig.usb.devices[0].syspath, 0x19AB, uint16_t(model)});
        mConfiguration = std::make_unique<RUVideoConfiguration>(false);
        EXPECT_TRUE(mConfiguration->SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name("Vistrel ZR"), {240, 320}));
        RUVideoCaptureControl::Point location(0, 0);
        EXPECT_EQ(mControl.Initialize(HeadlessWindow(), location, *mConfiguration), 0);
        // Requests sent while starting up are dropped, so tests see just their own. HID reports
        // are not cleared, and tests that compare the whole list of writes rely on the start-up
        // sending none.
        mTransport.calls.clear();
        return mControl.GetImageAdjustments();
    }

    // The value bytes of each report (its report ID and padding left off).
    std::vector<std::vector<uint8_t>> Reports(size_t length) {
        // Byte 0 is skipped and at most the given length is kept, capped by what the report holds.
        // Asking for more than a setting uses shows its padding: {0x12, 7} read with length 3
        // gives {0x12, 7, 0}. A write must not be empty, or size() - 1 would wrap around.
        std::vector<std::vector<uint8_t>> reports;
        for (const auto& write : mHID.writes)
            reports.emplace_back(write.begin() + 1,
                                 write.begin() + 1 + long(std::min(length, write.size() - 1)));
        return reports;
    }

    CameraRig mRig;
    RecordingHID mHID;
    ScopedHIDBackend mScopedHID{&mHID};
    Transport mTransport;
    // The lambda looks at the transport each time a device is wanted, not when the fixture is
    // built. A null result stands for a camera whose USB device can't be had.
    ScopedUSBDeviceInterfaceMaker mMaker{[this](uint16_t, uint16_t) {
        return mTransport.available ? std::make_unique<RecordingDevice>(mTransport) : nullptr;
    }};
    std::unique_ptr<RUVideoConfiguration> mConfiguration; // made once the camera is there
    RUVideoCaptureControl mControl;
};

// ---- Requests

struct RequestCase {
    const char* name;
    int32_t (*call)(RUVideoImageAdjustments&);
    std::vector<UVCCall> expected;
};

// Request 0x01 sets the current value and 0x81 reads it. Manual exposure sends the mode first and
// then the time: step -3 is 10000 * 2^-3 = 1250. Automatic exposure sends the mode alone. Step -14
// gives about 0.61, which is cut to 0.
const RequestCase cRequests[] = {
    {"Brightness",
     [](RUVideoImageAdjustments& a) { return a.SetBrightness(-5); },
     {{2, 0x02, 0x01, 0xFFFB}}},
    {"Contrast",
     [](RUVideoImageAdjustments& a) { return a.SetContrast(40); },
     {{2, 0x03, 0x01, 40}}},
    {"Saturation",
     [](RUVideoImageAdjustments& a) { return a.SetSaturation(70); },
     {{2, 0x07, 0x01, 70}}},
    {"Sharpness",
     [](RUVideoImageAdjustments& a) { return a.SetSharpness(3); },
     {{2, 0x08, 0x01, 3}}},
    {"WhiteBalancePreset",
     [](RUVideoImageAdjustments& a) { return a.SetWhiteBalance(4); },
     {{2, 0x0A, 0x01, 4}}},
    {"PowerFrequency50",
     [](RUVideoImageAdjustments& a) { return a.SetPowerFrequency(cPowerFrequency50Hz); },
     {{2, 0x05, 0x01, 1}}},
    {"PowerFrequency60",
     [](RUVideoImageAdjustments& a) { return a.SetPowerFrequency(cPowerFrequency60Hz); },
     {{2, 0x05, 0x01, 2}}},
    {"ManualExposure",
     [](RUVideoImageAdjustments& a) { return a.SetExposure(-3, false); },
     {{1, 0x02, 0x01, 4}, {1, 0x04, 0x01, 1250}}},
    {"AutomaticExposure",
     [](RUVideoImageAdjustments& a) { return a.SetExposure(-3, true); },
     {{1, 0x02, 0x01, 2}}},
    {"ShortestExposure",
     [](RUVideoImageAdjustments& a) { return a.SetExposure(-14, false); },
     {{1, 0x02, 0x01, 4}, {1, 0x04, 0x01, 0}}},
    {"ReadBrightness",
     [](RUVideoImageAdjustments& a) {
         int32_t value = 0;
         return a.GetBrightness(&value);
     },
     {{2, 0x02, 0x81, 0}}},
};

TEST_F(ImageAdjustmentsTest, EachSettingSendsItsRequests) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    ASSERT_NE(adjustments, nullptr);
    for (const RequestCase& row : cRequests) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, because the whole list is compared: an extra, missing or reordered
        // request fails the row.
        mTransport.calls.clear();
        EXPECT_EQ(row.call(*adjustments), 0);
        EXPECT_EQ(mTransport.calls, row.expected);
    }
}

struct ReportCase {
    const char* name;
    int32_t (*call)(RUVideoImageAdjustments&);
    std::vector<uint8_t> bytes;
};

// Red and blue travel with blue first, so (200, 50) becomes 0x32, 0xC8. Flipped is 0x10 and
// mirrored 0x20, and both together give 0x30. The LED value keeps its low byte only: 300 is 0x12C
// and is sent as 0x2C.
const ReportCase cReports[] = {
    {"RedBlue",
     [](RUVideoImageAdjustments& a) { return a.SetWhiteBalanceRedBlue(200, 50); },
     {0xBB, 0x32, 0xC8}},
    {"Green", [](RUVideoImageAdjustments& a) { return a.SetWhiteBalanceGreen(96); }, {0x12, 96}},
    {"FlippedAndMirrored",
     [](RUVideoImageAdjustments& a) { return a.SetFlippedAndMirrored(true, true); },
     {0xAA, 0x30}},
    {"MirroredOnly",
     [](RUVideoImageAdjustments& a) { return a.SetFlippedAndMirrored(false, true); },
     {0xAA, 0x20}},
    {"FlippedOnly",
     [](RUVideoImageAdjustments& a) { return a.SetFlippedAndMirrored(true, false); },
     {0xAA, 0x10}},
    {"Neither",
     [](RUVideoImageAdjustments& a) { return a.SetFlippedAndMirrored(false, false); },
     {0xAA, 0x00}},
    {"LED", [](RUVideoImageAdjustments& a) { return a.SetLEDIntensity(300); }, {0x77, 0x2C}},
};

TEST_F(ImageAdjustmentsTest, EachHIDSettingSendsItsReport) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    ASSERT_NE(adjustments, nullptr);
    for (const ReportCase& row : cReports) {
        SCOPED_TRACE(row.name);
        mHID.writes.clear();
        EXPECT_EQ(row.call(*adjustments), 0);
        // Exactly one report per setting, and the check must stop the test, since the next lines
        // index the first write. No UVC request may go out alongside it.
        ASSERT_EQ(mHID.writes.size(), 1u);
        EXPECT_EQ(mHID.writes[0][0], 0); // report ID 0
        EXPECT_EQ(Reports(row.bytes.size())[0], row.bytes);
        EXPECT_TRUE(mTransport.calls.empty());
    }
}

// ---- Tables

struct ColourCase {
    Model model;
    int32_t preset;
    int32_t red, green, blue;
};

TEST_F(ImageAdjustmentsTest, ColourTablesOfZR1) {
    RUVideoImageAdjustments* adjustments = Open(cZR1);
    // Presets 7 and 0 give the same colours, the row used for a preset that the table doesn't
    // hold.
    for (const ColourCase& row :
         {ColourCase{cZR1, 4, 140, 140, 130}, ColourCase{cZR1, 1, 125, 140, 140},
          ColourCase{cZR1, 7, 71, 96, 78}, ColourCase{cZR1, 0, 71, 96, 78}}) {
        SCOPED_TRACE(row.preset);
        WhiteBalanceColorTemperatureData data =
            adjustments->GetWhiteBalanceColorTemperatureData(row.preset);
        EXPECT_EQ(std::make_tuple(data.mRed, data.mGreen, data.mBlue),
                  std::make_tuple(row.red, row.green, row.blue));
    }
}

TEST_F(ImageAdjustmentsTest, ColourTablesOfZR2) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    // Preset 4 differs from the ZR1's (88, 100, 87 against 140, 140, 130), which shows that the
    // table depends on the model. The fallback for preset 7 is the same on both.
    for (const ColourCase& row :
         {ColourCase{cZR2, 2, 68, 96, 106}, ColourCase{cZR2, 4, 88, 100, 87},
          ColourCase{cZR2, 7, 71, 96, 78}}) {
        SCOPED_TRACE(row.preset);
        WhiteBalanceColorTemperatureData data =
            adjustments->GetWhiteBalanceColorTemperatureData(row.preset);
        EXPECT_EQ(std::make_tuple(data.mRed, data.mGreen, data.mBlue),
                  std::make_tuple(row.red, row.green, row.blue));
    }
}

TEST(ImageAdjustmentsTables, ExposureStepsAndTimesRoundTrip) {
    for (const ExposureMapping& row : cManualExposureMapping) {
        SCOPED_TRACE(row.mStep);
        // The starting values lie outside the results, so a call that reports success without
        // writing is caught.
        int32_t time = -1, step = 99;
        EXPECT_EQ(RUVideoImageAdjustments::GetExposureTime(row.mStep, &time), 0);
        // Times are cut to whole numbers, and they have to stay distinct for the way back to work:
        // the shortest steps, -14 and -13, give 0 and 1.
        EXPECT_EQ(time, int32_t(10000.0 * std::pow(2.0, row.mStep)));
        EXPECT_EQ(RUVideoImageAdjustments::GetSliderValue(time, &step), 0);
        EXPECT_EQ(step, row.mStep);
    }
    int32_t untouched = 42;
    // A time has to match a row exactly. 1251 lies just beside 1250 and isn't rounded to step -3;
    // the call returns 1 and leaves the output alone.
    EXPECT_EQ(RUVideoImageAdjustments::GetSliderValue(1251, &untouched), 1);
    EXPECT_EQ(untouched, 42);
    EXPECT_EQ(RUVideoImageAdjustments::GetExposureTime(1, &untouched), 1);
    EXPECT_EQ(cExposure.mMinimum, -14);
    EXPECT_EQ(cExposure.mMaximum, -1);
}

TEST_F(ImageAdjustmentsTest, ExposureReadsBack) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    mTransport.answers[{0x81, 1, 0x02}] = 4;
    mTransport.answers[{0x81, 1, 0x04}] = 1250;
    int32_t step = 0;
    // Starts as true, so the false expected below proves that the mode was read.
    bool automatic = true;
    EXPECT_EQ(adjustments->GetExposure(&step, &automatic), 0);
    EXPECT_EQ(step, -3);
    EXPECT_FALSE(automatic);
    mTransport.answers[{0x81, 1, 0x02}] = 8; // aperture priority: not one of ours
    EXPECT_EQ(adjustments->GetExposure(&step, &automatic), int32_t(0xE00002BC));
}

TEST_F(ImageAdjustmentsTest, PowerFrequencyReadsBack) {
    RUVideoImageAdjustments* adjustments = Open(cZR1);
    // Each row holds the camera's answer, the expected result and the expected frequency. An
    // answer of 0 is neither 50 nor 60 Hz, so the call returns an error code.
    for (auto row :
         {std::make_tuple(1u, 0, cPowerFrequency50Hz), std::make_tuple(2u, 0, cPowerFrequency60Hz),
          std::make_tuple(0u, int32_t(0x80000008), cPowerFrequency60Hz)}) {
        mTransport.answers[{0x81, 2, 0x05}] = std::get<0>(row);
        // Reset to 60 Hz for each row, so the 50 Hz row can't pass without a write, and after the
        // error 60 Hz is expected.
        PowerFrequencyImageAdjustment frequency = cPowerFrequency60Hz;
        EXPECT_EQ(adjustments->GetPowerFrequency(&frequency), std::get<1>(row));
        EXPECT_EQ(frequency, std::get<2>(row));
    }
}

// ---- Defaults and ranges

TEST_F(ImageAdjustmentsTest, DefaultsFromTheCamera) {
    RUVideoImageAdjustments* adjustments = Open(cZR1);
    // Keys are request, unit, selector, and 0x87 asks for a default. 0xFFF6 is 65526, which read
    // as a signed 16-bit value is -10. The exposure time 625 is 10000 / 16 and so becomes step -4.
    // The colours are not requested from the camera: they follow from preset 4 in the ZR1 table.
    mTransport.answers[{0x87, 2, 0x02}] = 0xFFF6; // brightness -10
    mTransport.answers[{0x87, 2, 0x03}] = 32;
    mTransport.answers[{0x87, 2, 0x0A}] = 4;
    mTransport.answers[{0x87, 1, 0x02}] = 4;
    mTransport.answers[{0x87, 1, 0x04}] = 625;
    mTransport.answers[{0x87, 2, 0x05}] = 1;
    ImageAdjustments record;
    EXPECT_EQ(adjustments->GetDefaults(&record), 0);
    EXPECT_EQ(record.mBrightness, -10);
    EXPECT_EQ(record.mContrast, 32);
    EXPECT_EQ(record.mWhiteBalance, 4);
    EXPECT_FALSE(record.mAutomaticExposure);
    EXPECT_EQ(record.mExposure, -4);
    EXPECT_EQ(std::make_tuple(record.mWhiteBalanceRed, record.mWhiteBalanceGreen,
                              record.mWhiteBalanceBlue),
              std::make_tuple(140, 140, 130));
    EXPECT_EQ(record.mPowerFrequency, cPowerFrequency50Hz);
    EXPECT_EQ(record.mLEDIntensity, 255);
}

TEST_F(ImageAdjustmentsTest, DefaultsWithFailingRequests) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    mTransport.answers[{0x87, 2, 0x07}] = 2; // saturation's default looks like preset 2
    // The failing requests don't make GetDefaults fail. A contrast, preset or exposure mode that
    // can't be read keeps the record's value, while the exposure step is replaced by its fixed
    // default.
    mTransport.failures = {{0x87, 2, 0x0A}, {0x87, 1, 0x04}, {0x87, 1, 0x02}, {0x87, 2, 0x03}};
    ImageAdjustments record;
    // The record starts with values unlike any default the camera gives here, so an overwritten
    // field would show.
    record.mWhiteBalance = 3;
    record.mContrast = 77;
    record.mAutomaticExposure = false;
    EXPECT_EQ(adjustments->GetDefaults(&record), 0);
    EXPECT_EQ(record.mContrast, 77);    // left alone
    EXPECT_EQ(record.mWhiteBalance, 3); // left alone
    EXPECT_FALSE(record.mAutomaticExposure);
    EXPECT_EQ(record.mExposure, cExposureDefault);
    // Preset 2 would give 68, 96, 106 on this model. Seeing the fallback colours proves that the
    // saturation value read earlier wasn't carried over into the failed preset lookup.
    EXPECT_EQ(std::make_tuple(record.mWhiteBalanceRed, record.mWhiteBalanceGreen,
                              record.mWhiteBalanceBlue),
              std::make_tuple(71, 96, 78)); // the fallback row, not preset 2's
}

TEST_F(ImageAdjustmentsTest, RangesOfAZR2) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    // 0x82 asks for a minimum and 0x83 for a maximum. The longest exposure time, 2500, is a
    // quarter of 10000 and so becomes step -2. The claimed white balance range of 2800 to 6500
    // must be ignored, because the setting is a preset number from 1 to 5.
    mTransport.answers[{0x82, 2, 0x02}] = 0xFFC0; // brightness from -64
    mTransport.answers[{0x83, 2, 0x02}] = 64;
    mTransport.answers[{0x82, 2, 0x0A}] = 2800; // a range the camera claims
    mTransport.answers[{0x83, 2, 0x0A}] = 6500;
    mTransport.answers[{0x83, 1, 0x04}] = 2500;
    mTransport.failures = {{0x82, 1, 0x04}};
    ImageAdjustments minimum, maximum;
    EXPECT_EQ(adjustments->GetMinMaxValues(&minimum, &maximum), 0);
    EXPECT_EQ(minimum.mBrightness, -64);
    EXPECT_EQ(maximum.mBrightness, 64);
    EXPECT_EQ(std::make_pair(minimum.mWhiteBalance, maximum.mWhiteBalance), std::make_pair(1, 5));
    EXPECT_EQ(std::make_pair(minimum.mWhiteBalanceRed, maximum.mWhiteBalanceRed),
              std::make_pair(0, 160));
    EXPECT_EQ(minimum.mExposure, -14); // failed: the range's own minimum
    EXPECT_EQ(maximum.mExposure, -2);
    EXPECT_TRUE(minimum.mAutomaticExposure);
    EXPECT_EQ(std::make_pair(minimum.mLEDIntensity, maximum.mLEDIntensity), std::make_pair(0, 255));
}

TEST_F(ImageAdjustmentsTest, NegativeBrightnessReadsSigned) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    // The same raw value is read through two settings: 0xFFC0 is 65472, and brightness takes off
    // 65536 to reach -64 while contrast keeps it as it is.
    mTransport.answers[{0x81, 2, 0x02}] = 0xFFC0;
    int32_t brightness = 0;
    EXPECT_EQ(adjustments->GetBrightness(&brightness), 0);
    EXPECT_EQ(brightness, -64);
    mTransport.answers[{0x81, 2, 0x03}] = 0xFFC0; // contrast stays unsigned
    int32_t contrast = 0;
    adjustments->GetContrast(&contrast);
    EXPECT_EQ(contrast, 65472);
}

// ---- Without the USB device

TEST_F(ImageAdjustmentsTest, WithoutUSBDeviceSetStopsAtBrightness) {
    // Has to come before Open, where the controller asks for the USB device. The adjustments
    // object exists all the same, without an open device.
    mTransport.available = false;
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    ASSERT_NE(adjustments, nullptr);
    EXPECT_FALSE(adjustments->IsUSBOpen());
    ImageAdjustments record;
    // Set gives up at its first setting, brightness, and so no HID report goes out although the
    // HID node works. SetExposure called by itself returns 0 even so, and GetDefaults returns 1
    // before it touches the record.
    EXPECT_EQ(adjustments->Set(record), 1);
    EXPECT_TRUE(mHID.writes.empty());
    EXPECT_EQ(adjustments->SetExposure(-3, false), 0);
    ImageAdjustments untouched;
    untouched.mBrightness = 9;
    EXPECT_EQ(adjustments->GetDefaults(&untouched), 1);
    EXPECT_EQ(untouched.mBrightness, 9);
    EXPECT_EQ(adjustments->SetWhiteBalanceGreen(5), 0); // HID still works
}

TEST_F(ImageAdjustmentsTest, SetSendsEverySettingOfAZR2) {
    RUVideoImageAdjustments* adjustments = Open(cZR2);
    ImageAdjustments record;
    // Each field gets its own number, so a value sent to the wrong selector or in the wrong byte
    // shows up.
    record.mBrightness = 1, record.mContrast = 2, record.mSaturation = 3, record.mSharpness = 4;
    record.mWhiteBalance = 5, record.mWhiteBalanceRed = 6, record.mWhiteBalanceGreen = 7;
    record.mWhiteBalanceBlue = 8, record.mExposure = -1, record.mAutomaticExposure = false;
    record.mMirrored = true, record.mLEDIntensity = 9;
    EXPECT_EQ(adjustments->Set(record), 0);
    // The order of the UVC requests is part of the check. Exposure step -1 with automatic off
    // becomes mode 4 followed by the time 5000.
    EXPECT_EQ(mTransport.calls, (std::vector<UVCCall>{{2, 0x02, 1, 1},
                                                      {2, 0x03, 1, 2},
                                                      {2, 0x07, 1, 3},
                                                      {2, 0x08, 1, 4},
                                                      {2, 0x0A, 1, 5},
                                                      {1, 0x02, 1, 4},
                                                      {1, 0x04, 1, 5000}}));
    // Requests and reports are kept in separate lists, so the order between the two kinds isn't
    // checked. Blue 8 precedes red 6 in the first report, and 0x20 alone means mirrored but not
    // flipped. Length 3 makes the padding of the shorter reports visible as zeros.
    EXPECT_EQ(Reports(3), (std::vector<std::vector<uint8_t>>{
                              {0xBB, 8, 6}, {0xAA, 0x20, 0}, {0x12, 7, 0}, {0x77, 9, 0}}));
}

} // namespace
