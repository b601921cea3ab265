// A ZR camera's image settings set and read on the device beside the capture path:
// brightness, contrast, saturation, sharpness, white-balance preset, power-line frequency
// and exposure through USB Video Class control requests on the default pipe, and the
// white-balance gains, flip and mirror and the LED intensity through vendor HID output
// reports. Also the ImageAdjustments record with its ranges, defaults and colour tables.
// Main thread only; a report may block for up to its 5000 ms time-out.
#pragma once

#include <cstdint>
#include <memory>

#include "RUHIDUtilities.h"
#include "USBDeviceRequests.h"

class RUVideoCaptureControl;

enum PowerFrequencyImageAdjustment : int32_t { cPowerFrequency50Hz = 0, cPowerFrequency60Hz = 1 };

struct ImageAdjustments {
    int32_t mBrightness = 0;
    int32_t mContrast = 0;
    int32_t mSaturation = 0;
    int32_t mSharpness = 0;
    int32_t mWhiteBalance = 0; // preset 1 to 5
    int32_t mWhiteBalanceRed = 0;
    int32_t mWhiteBalanceGreen = 0;
    int32_t mWhiteBalanceBlue = 0;
    int32_t mExposure = 0; // step, -14 to -1 (cExposure)
    bool mAutomaticExposure = false;
    bool mFlipped = false;
    bool mMirrored = false;
    int32_t mLEDIntensity = 0;                     // 0 to 255 (ZR2 cameras)
    int32_t mPowerFrequency = cPowerFrequency60Hz; // ZR1 cameras
};

struct WhiteBalanceColorTemperatureData {
    int32_t mPreset;
    int32_t mRed;
    int32_t mGreen;
    int32_t mBlue;
};

// A range: maximum first, then minimum.
struct ImageAdjustmentRange {
    int16_t mMaximum;
    int16_t mMinimum;
};

extern const WhiteBalanceColorTemperatureData cZRWhiteBalanceColorTemperatures[5];
extern const WhiteBalanceColorTemperatureData cZR2WhiteBalanceColorTemperatures[5];

struct ExposureMapping {
    int32_t mStep;
    int32_t mTime; // units of 100 µs: 10000 × 2^step, the fraction dropped
};
extern const ExposureMapping cManualExposureMapping[15];

constexpr ImageAdjustmentRange cLEDIntensity{255, 0};
constexpr ImageAdjustmentRange cZRWhiteBalance{5, 1};
constexpr ImageAdjustmentRange cZRWhiteBalanceRed{255, 0};
constexpr ImageAdjustmentRange cZRWhiteBalanceGreen{255, 0};
constexpr ImageAdjustmentRange cZRWhiteBalanceBlue{255, 0};
constexpr ImageAdjustmentRange cZR2WhiteBalance{5, 1};
constexpr ImageAdjustmentRange cZR2WhiteBalanceRed{160, 0};
constexpr ImageAdjustmentRange cZR2WhiteBalanceGreen{160, 0};
constexpr ImageAdjustmentRange cZR2WhiteBalanceBlue{160, 0};
// The manual exposure table reaches step 0, but the range stops at -1.
constexpr ImageAdjustmentRange cExposure{-1, -14};

constexpr int32_t cPowerFrequencyDefault = cPowerFrequency60Hz;
constexpr bool cAutoExposureDefault = true;
constexpr int32_t cExposureDefault = -1;
constexpr int32_t cLEDIntensityDefault = 255;
constexpr bool cFlippedDefault = false;
constexpr bool cMirroredDefault = false;

class RUVideoImageAdjustments {
public:
    // The controller (borrowed; initialised with a ZR camera) gives the camera's identity.
    explicit RUVideoImageAdjustments(RUVideoCaptureControl* controller);
    ~RUVideoImageAdjustments();
    RUVideoImageAdjustments(const RUVideoImageAdjustments&) = delete;
    RUVideoImageAdjustments& operator=(const RUVideoImageAdjustments&) = delete;

    bool OpenUSBDevice(int vendor, int product);
    bool IsUSBOpen() const { return mUSBDevice != nullptr; }
    bool CloseUSBDevice();

    // One SET_CUR each: 1 when the USB device is not open, else 0.
    int32_t SetBrightness(int32_t value);
    int32_t SetContrast(int32_t value);
    int32_t SetSaturation(int32_t value);
    int32_t SetSharpness(int32_t value);
    int32_t SetWhiteBalance(int32_t preset);
    int32_t SetPowerFrequency(PowerFrequencyImageAdjustment frequency);
    // 0 when the USB device is not open, else the last request's result.
    int32_t SetExposure(int32_t step, bool automatic);

    // One output report each: its result, or 1 without the HID device.
    int32_t SetWhiteBalanceRedBlue(int32_t red, int32_t blue);
    int32_t SetWhiteBalanceGreen(int32_t green);
    int32_t SetFlippedAndMirrored(bool flipped, bool mirrored);
    int32_t SetLEDIntensity(int32_t intensity);

    // One GET_CUR each: 1 when not open, else 0; the output written only on success.
    int32_t GetBrightness(int32_t* value);
    int32_t GetContrast(int32_t* value);
    int32_t GetSaturation(int32_t* value);
    int32_t GetSharpness(int32_t* value);
    int32_t GetWhiteBalance(int32_t* preset);
    int32_t GetExposure(int32_t* step, bool* automatic);
    int32_t GetPowerFrequency(PowerFrequencyImageAdjustment* frequency);
    // The HID settings cannot be read back: fixed results, outputs untouched.
    int32_t GetWhiteBalanceRedBlue(int32_t*, int32_t*) { return 1; }
    int32_t GetWhiteBalanceGreen(int32_t*) { return 0; }
    int32_t GetFlippedAndMirrored(bool*, bool) { return 1; }
    int32_t GetLEDIntensity(int32_t*) { return 0; }

    int32_t GetDefaults(ImageAdjustments* record);
    int32_t GetMinMaxValues(ImageAdjustments* minimum, ImageAdjustments* maximum);
    int32_t Set(ImageAdjustments& record);
    int32_t Get(ImageAdjustments* record);

    WhiteBalanceColorTemperatureData GetWhiteBalanceColorTemperatureData(int32_t preset) const;
    // Step to time and back by cManualExposureMapping: 0 found, 1 not (output untouched).
    static int32_t GetExposureTime(int32_t step, int32_t* time);
    static int32_t GetSliderValue(int32_t time, int32_t* step);

    bool ReEnumerateUSBDevice();
    bool ResetUSBDevice();

    // A UVC control of the camera (defined with the requests).
    struct Control;

private:
    IOReturn Request(uint8_t requestType, uint8_t request, const Control& control, uint8_t* data);
    int32_t SetCurrent(const Control& control, int32_t value);
    // The request's value into *value (only on success); the request's result.
    IOReturn GetValue(uint8_t request, const Control& control, int32_t* value);
    int32_t GetCurrent(const Control& control, int32_t* value);
    int32_t SendReport(const uint8_t* bytes, uint32_t size);
    bool IsZR1() const;
    bool IsZR2() const;
    void ReadMinMax(const Control& control, int32_t* minimum, int32_t* maximum);

    RUVideoCaptureControl* mController;                  // borrowed: owns this object
    std::unique_ptr<IOUSBDeviceInterface187> mUSBDevice; // open, or null
    RUHIDUtilities* mHIDUtilities;                       // owned
};
