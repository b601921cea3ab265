// A ZR camera's image settings over UVC requests and HID output reports.
#include "RUVideoImageAdjustments.h"

#include "RUVideoCaptureControl.h"
#include "VLVistrelZRUtilities.h"

// Turns image settings into two kinds of traffic to one camera: UVC control requests through
// mUSBDevice and output reports through mHIDUtilities. A UVC setter passes its control descriptor
// to SetCurrent or straight to Request, with Encode laying out the bytes; a getter goes through
// GetValue, which decodes the answer. The two links open and fail independently, so one kind of
// setting can work while the other returns 1. The record methods combine the single settings and
// ask the controller's configuration which camera model is current, to choose tables, ranges and
// extra settings.
const WhiteBalanceColorTemperatureData cZRWhiteBalanceColorTemperatures[5] = {{1, 125, 140, 140},
                                                                              {2, 100, 140, 140},
                                                                              {3, 135, 140, 140},
                                                                              {4, 140, 140, 130},
                                                                              {5, 140, 140, 140}};
// Columns are preset, red, green, blue. GetWhiteBalanceColorTemperatureData searches by the preset
// column, not by position, and its loop is fixed at five rows, so a table of another length needs
// that loop changed too.
const WhiteBalanceColorTemperatureData cZR2WhiteBalanceColorTemperatures[5] = {
    {1, 71, 96, 78}, {2, 68, 96, 106}, {3, 88, 96, 100}, {4, 88, 100, 87}, {5, 96, 96, 96}};
// Searched in both directions by exact match, so steps and times must each stay unique. Fractions
// are dropped: step -9 is 10000 / 512 = 19.53, stored as 19, and a time of 20 matches no row.
const ExposureMapping cManualExposureMapping[15] = {
    {-14, 0},  {-13, 1},  {-12, 2},  {-11, 4},   {-10, 9},   {-9, 19},   {-8, 39},  {-7, 78},
    {-6, 156}, {-5, 312}, {-4, 625}, {-3, 1250}, {-2, 2500}, {-1, 5000}, {0, 10000}};

// A UVC control: its unit or terminal (index), selector (value), length and signedness.
struct RUVideoImageAdjustments::Control {
    // In a UVC request the high byte of index is the unit or terminal and the low byte the
    // interface, so 0x0200 is unit 2 on interface 0. The selector likewise sits in the high byte
    // of value.
    uint16_t index;
    uint16_t value;
    // Bytes transferred, at most 4: the callers of Request pass four-byte buffers, and Decode and
    // Encode work in 32 bits.
    uint16_t length;
    bool isSigned;
};

namespace {

using Control = RUVideoImageAdjustments::Control;

// Equal to the first row of the ZR2 table. Used when the camera is neither model, the preset has
// no row, or the default preset cannot be read.
constexpr WhiteBalanceColorTemperatureData cFallbackColors = {1, 71, 96, 78};
constexpr uint32_t cReportTimeoutMilliseconds = 5000;
// This and the next constant are results of this class, not of a request: the read succeeded but
// its value has no counterpart in the interface. Both are negative as int32_t, so they differ from
// 0 and from the 1 that means not open.
constexpr int32_t cUnknownExposureMode = int32_t(0xE00002BC);
constexpr int32_t cUnknownPowerFrequency = int32_t(0x80000008);
// UVC defines the exposure mode as a set of bits with one bit set, so 2 and 4 are not consecutive
// choices. The other defined modes, 1 and 8, make GetExposure return cUnknownExposureMode.
constexpr int32_t cAutomaticMode = 2;
constexpr int32_t cManualMode = 4; // shutter priority

} // namespace

namespace {

// The one signed control here. Read as unsigned, a brightness of -10 would come back as 65526.
const Control cBrightness{0x0200, 0x0200, 2, true};
const Control cContrast{0x0200, 0x0300, 2, false};
const Control cPowerLine{0x0200, 0x0500, 2, false};
const Control cSaturation{0x0200, 0x0700, 2, false};
const Control cSharpness{0x0200, 0x0800, 2, false};
const Control cWhiteBalancePreset{0x0200, 0x0A00, 2, false};
const Control cExposureMode{0x0100, 0x0200, 1, false};
const Control cExposureTime{0x0100, 0x0400, 4, false};

// Assembles the little-endian bytes UVC uses, whatever the host's byte order. For a two-byte
// control, F6 FF becomes 0xFFF6, which is -10 when signed and 65526 when not. One-byte and
// four-byte values skip the 16-bit step.
int32_t Decode(const uint8_t* data, const Control& control) {
    uint32_t value = 0;
    for (uint16_t i = 0; i < control.length; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    if (control.length == 2)
        return control.isSigned ? int32_t(int16_t(value)) : int32_t(uint16_t(value));
    return int32_t(value);
}

// The inverse of Decode: low byte first, and bits above the control's length are dropped. Exposure
// time 10000 is 0x2710 and goes out as 10 27 00 00; brightness -10 goes out as F6 FF.
void Encode(int32_t value, const Control& control, uint8_t* data) {
    for (uint16_t i = 0; i < control.length; ++i)
        data[i] = uint8_t(uint32_t(value) >> (8 * i));
}

} // namespace

// Neither connection has to succeed: the object exists anyway and its methods report the missing
// link through their results. With no configuration or no current device, the identity stays (0,
// 0) unless the configuration fills it.
RUVideoImageAdjustments::RUVideoImageAdjustments(RUVideoCaptureControl* controller)
    : mController(controller) {
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    if (controller->GetConfiguration() != nullptr)
        controller->GetConfiguration()->GetCurrentVideoCaptureDevice(id, size);
    OpenUSBDevice(int(id.mVendorID), int(id.mProductID));
    // RUHIDUtilities is given product then vendor, the opposite of OpenUSBDevice above. All four
    // arguments are plain ints, so the compiler would not notice a swap.
    mHIDUtilities = new RUHIDUtilities(int(id.mProductID), int(id.mVendorID));
    mHIDUtilities->ConnectToDevice();
}

// The HID device is closed while its utilities object still exists, so the delete comes last.
// CloseUSBDevice does nothing when the USB device never opened.
RUVideoImageAdjustments::~RUVideoImageAdjustments() {
    mHIDUtilities->CloseDevice();
    CloseUSBDevice();
    delete mHIDUtilities;
}

bool RUVideoImageAdjustments::OpenUSBDevice(int vendor, int product) {
    mUSBDevice = GetUSBDeviceInterface(uint16_t(vendor), uint16_t(product));
    // A device that was found but would not open is dropped at once. This keeps the rule that a
    // non-null mUSBDevice is an open one, which IsUSBOpen and the request methods depend on.
    if (mUSBDevice && mUSBDevice->USBDeviceOpen() != kIOReturnSuccess)
        mUSBDevice.reset();
    return IsUSBOpen();
}

// The interface is released even if closing fails, so IsUSBOpen is false afterwards in every case.
// False means either that nothing was open or that the close reported an error.
bool RUVideoImageAdjustments::CloseUSBDevice() {
    if (!mUSBDevice)
        return false;
    IOReturn result = mUSBDevice->USBDeviceClose();
    mUSBDevice.reset();
    return result == kIOReturnSuccess;
}

// Re-enumeration looks to the system like the camera being unplugged and plugged in again.
bool RUVideoImageAdjustments::ReEnumerateUSBDevice() {
    return mUSBDevice && mUSBDevice->USBDeviceReEnumerate(0) == kIOReturnSuccess;
}

bool RUVideoImageAdjustments::ResetUSBDevice() {
    return mUSBDevice && mUSBDevice->ResetDevice() == kIOReturnSuccess;
}

// ---- Requests

IOReturn RUVideoImageAdjustments::Request(uint8_t requestType, uint8_t request,
                                          const Control& control, uint8_t* data) {
    // Fills the setup fields from the descriptor; the final 0 is the count of bytes done, which
    // the call fills in. The pointer is used unchecked, so callers must test IsUSBOpen first, and
    // data must hold control.length bytes.
    IOUSBDevRequest transfer{requestType, request, control.value, control.index, control.length,
                             data,        0};
    return mUSBDevice->DeviceRequest(&transfer);
}

// The request's own result is not passed on: 0 says the device was open, not that the camera
// accepted the value. SetExposure calls Request directly and does return it.
int32_t RUVideoImageAdjustments::SetCurrent(const Control& control, int32_t value) {
    if (!IsUSBOpen())
        return 1;
    uint8_t data[4] = {};
    Encode(value, control, data);
    Request(kUVCSetRequestType, kUVCSetCur, control, data);
    return 0;
}

// Like Request, needs an open device. Because *value is left alone on failure, callers can preset
// a default and ignore the result.
IOReturn RUVideoImageAdjustments::GetValue(uint8_t request, const Control& control,
                                           int32_t* value) {
    uint8_t data[4] = {};
    IOReturn result = Request(kUVCGetRequestType, request, control, data);
    if (result == kIOReturnSuccess)
        *value = Decode(data, control);
    return result;
}

// Drops the request's result as SetCurrent does, so a caller that must notice a failed read should
// initialise *value first.
int32_t RUVideoImageAdjustments::GetCurrent(const Control& control, int32_t* value) {
    if (!IsUSBOpen())
        return 1;
    GetValue(kUVCGetCur, control, value);
    return 0;
}

// Depends on the HID device alone, so reports can go out while the USB device is closed. The
// report ID passed is 0; the first byte of each setter's array tells the reports apart.
int32_t RUVideoImageAdjustments::SendReport(const uint8_t* bytes, uint32_t size) {
    IOHIDDeviceInterface122* device = mHIDUtilities->GetDeviceInterface();
    if (device == nullptr)
        return 1;
    return device->setReport(kIOHIDReportTypeOutput, 0, bytes, size, cReportTimeoutMilliseconds);
}

// Asks the configuration on every call instead of caching, so the answer follows the currently
// selected device. False without a configuration or a current device.
bool RUVideoImageAdjustments::IsZR1() const {
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    RUVideoConfiguration* configuration = mController->GetConfiguration();
    return configuration != nullptr && configuration->GetCurrentVideoCaptureDevice(id, size) &&
           VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(id);
}

bool RUVideoImageAdjustments::IsZR2() const {
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    RUVideoConfiguration* configuration = mController->GetConfiguration();
    return configuration != nullptr && configuration->GetCurrentVideoCaptureDevice(id, size) &&
           VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id);
}

// ---- Setters

int32_t RUVideoImageAdjustments::SetBrightness(int32_t value) {
    return SetCurrent(cBrightness, value);
}

int32_t RUVideoImageAdjustments::SetContrast(int32_t value) {
    return SetCurrent(cContrast, value);
}

int32_t RUVideoImageAdjustments::SetSaturation(int32_t value) {
    return SetCurrent(cSaturation, value);
}

int32_t RUVideoImageAdjustments::SetSharpness(int32_t value) {
    return SetCurrent(cSharpness, value);
}

int32_t RUVideoImageAdjustments::SetWhiteBalance(int32_t preset) {
    return SetCurrent(cWhiteBalancePreset, preset);
}

// The enum counts from 0 but the control takes 1 for 50 Hz and 2 for 60 Hz. Any value other than
// cPowerFrequency50Hz is sent as 2.
int32_t RUVideoImageAdjustments::SetPowerFrequency(PowerFrequencyImageAdjustment frequency) {
    return SetCurrent(cPowerLine, frequency == cPowerFrequency50Hz ? 1 : 2);
}

int32_t RUVideoImageAdjustments::SetExposure(int32_t step, bool automatic) {
    if (!IsUSBOpen())
        return 0;
    // The mode goes first because UVC accepts an exposure time only in a mode where the time is
    // manual. If the mode is refused, no time is sent.
    uint8_t mode[4] = {uint8_t(automatic ? cAutomaticMode : cManualMode)};
    if (IOReturn result = Request(kUVCSetRequestType, kUVCSetCur, cExposureMode, mode))
        return result;
    if (automatic)
        return 0;
    // A step beyond the table takes the table's nearest end.
    int32_t time = 0;
    // The table has a row for every step from -14 to 0, so after clamping the lookup finds one.
    // Step -3 sends 1250; step 3 becomes 0 and sends 10000.
    GetExposureTime(step < -14 ? -14 : step > 0 ? 0 : step, &time);
    uint8_t data[4] = {};
    Encode(time, cExposureTime, data);
    return Request(kUVCSetRequestType, kUVCSetCur, cExposureTime, data);
}

int32_t RUVideoImageAdjustments::SetWhiteBalanceRedBlue(int32_t red, int32_t blue) {
    // Blue precedes red in the report, the reverse of the parameters: red 100 and blue 140 go out
    // as BB 64 hex last, after 8C. Each gain keeps only its low 8 bits, so 300 would be sent as
    // 44.
    const uint8_t report[] = {0xBB, uint8_t(blue), uint8_t(red)};
    return SendReport(report, sizeof(report));
}

int32_t RUVideoImageAdjustments::SetWhiteBalanceGreen(int32_t green) {
    const uint8_t report[] = {0x12, uint8_t(green)};
    return SendReport(report, sizeof(report));
}

int32_t RUVideoImageAdjustments::SetFlippedAndMirrored(bool flipped, bool mirrored) {
    // Both switches share one byte, so each call sets both and a caller changing one must pass the
    // other's present state. Flipped alone gives 0x10, both give 0x30.
    const uint8_t report[] = {0xAA, uint8_t((flipped ? 0x10 : 0) | (mirrored ? 0x20 : 0))};
    return SendReport(report, sizeof(report));
}

int32_t RUVideoImageAdjustments::SetLEDIntensity(int32_t intensity) {
    const uint8_t report[] = {0x77, uint8_t(intensity)};
    return SendReport(report, sizeof(report));
}

// ---- Getters

int32_t RUVideoImageAdjustments::GetBrightness(int32_t* value) {
    return GetCurrent(cBrightness, value);
}

int32_t RUVideoImageAdjustments::GetContrast(int32_t* value) {
    return GetCurrent(cContrast, value);
}

int32_t RUVideoImageAdjustments::GetSaturation(int32_t* value) {
    return GetCurrent(cSaturation, value);
}

int32_t RUVideoImageAdjustments::GetSharpness(int32_t* value) {
    return GetCurrent(cSharpness, value);
}

int32_t RUVideoImageAdjustments::GetWhiteBalance(int32_t* preset) {
    return GetCurrent(cWhiteBalancePreset, preset);
}

int32_t RUVideoImageAdjustments::GetExposure(int32_t* step, bool* automatic) {
    if (!IsUSBOpen())
        return 1;
    int32_t mode = 0, time = 0;
    // Results are tested in steps, so outputs can be partly written: an unknown mode leaves both
    // alone, while a failed time read leaves *automatic already set.
    if (IOReturn result = GetValue(kUVCGetCur, cExposureMode, &mode))
        return result;
    if (mode != cAutomaticMode && mode != cManualMode)
        return cUnknownExposureMode;
    *automatic = mode == cAutomaticMode;
    if (IOReturn result = GetValue(kUVCGetCur, cExposureTime, &time))
        return result;
    // Only times in the table give a step. Any other time, such as 300, leaves *step as the caller
    // set it while the result is still 0.
    GetSliderValue(time, step);
    return 0;
}

int32_t RUVideoImageAdjustments::GetPowerFrequency(PowerFrequencyImageAdjustment* frequency) {
    if (!IsUSBOpen())
        return 1;
    int32_t value = 0;
    if (IOReturn result = GetValue(kUVCGetCur, cPowerLine, &value))
        return result;
    // UVC also defines 0, meaning disabled; the enum has no value for it, so it is reported as
    // unknown and *frequency is not touched.
    if (value != 1 && value != 2)
        return cUnknownPowerFrequency;
    *frequency = value == 1 ? cPowerFrequency50Hz : cPowerFrequency60Hz;
    return 0;
}

// ---- Records

int32_t RUVideoImageAdjustments::GetDefaults(ImageAdjustments* record) {
    if (!IsUSBOpen())
        return 1;
    // Reads the camera's own defaults with GET_DEF. The results of these four reads are ignored,
    // so a control that fails leaves its field as the caller passed it.
    GetValue(kUVCGetDef, cBrightness, &record->mBrightness);
    GetValue(kUVCGetDef, cContrast, &record->mContrast);
    GetValue(kUVCGetDef, cSharpness, &record->mSharpness);
    GetValue(kUVCGetDef, cSaturation, &record->mSaturation);
    // A preset that cannot be read gives the fallback colours, not another control's value.
    int32_t preset = 0;
    bool havePreset = GetValue(kUVCGetDef, cWhiteBalancePreset, &preset) == kIOReturnSuccess;
    if (havePreset)
        record->mWhiteBalance = preset;
    int32_t mode = 0;
    // A mode other than the two supported ones becomes cAutoExposureDefault; a failed read leaves
    // the field unchanged.
    if (GetValue(kUVCGetDef, cExposureMode, &mode) == kIOReturnSuccess)
        record->mAutomaticExposure = mode == cAutomaticMode ? true
                                     : mode == cManualMode  ? false
                                                            : cAutoExposureDefault;
    int32_t time = 0;
    if (GetValue(kUVCGetDef, cExposureTime, &time) == kIOReturnSuccess)
        GetSliderValue(time, &record->mExposure);
    else
        record->mExposure = cExposureDefault;
    // The gains cannot be read from the camera, so they are derived from its default preset.
    // Preset 3 gives 88, 96, 100 on a ZR2 and 135, 140, 140 on a ZR1.
    WhiteBalanceColorTemperatureData colors =
        havePreset ? GetWhiteBalanceColorTemperatureData(preset) : cFallbackColors;
    record->mWhiteBalanceRed = colors.mRed;
    record->mWhiteBalanceGreen = colors.mGreen;
    record->mWhiteBalanceBlue = colors.mBlue;
    record->mFlipped = cFlippedDefault;
    record->mMirrored = cMirroredDefault;
    record->mLEDIntensity = cLEDIntensityDefault;
    int32_t frequency = 0;
    // The power-line default is requested only from a ZR1; for other cameras the field keeps the
    // caller's value.
    if (IsZR1() && GetValue(kUVCGetDef, cPowerLine, &frequency) == kIOReturnSuccess)
        record->mPowerFrequency = frequency == 1   ? cPowerFrequency50Hz
                                  : frequency == 2 ? cPowerFrequency60Hz
                                                   : cPowerFrequencyDefault;
    return 0;
}

// The two reads are independent: if one fails, only that bound keeps its earlier value. Needs an
// open device.
void RUVideoImageAdjustments::ReadMinMax(const Control& control, int32_t* minimum,
                                         int32_t* maximum) {
    GetValue(kUVCGetMin, control, minimum);
    GetValue(kUVCGetMax, control, maximum);
}

namespace {

// Takes bounds by member name because ImageAdjustmentRange lists the maximum first: {160, 0} gives
// minimum 0 and maximum 160.
void SetWhiteBalanceRanges(ImageAdjustments* minimum, ImageAdjustments* maximum,
                           const ImageAdjustmentRange& preset, const ImageAdjustmentRange& red,
                           const ImageAdjustmentRange& green, const ImageAdjustmentRange& blue) {
    minimum->mWhiteBalance = preset.mMinimum, maximum->mWhiteBalance = preset.mMaximum;
    minimum->mWhiteBalanceRed = red.mMinimum, maximum->mWhiteBalanceRed = red.mMaximum;
    minimum->mWhiteBalanceGreen = green.mMinimum, maximum->mWhiteBalanceGreen = green.mMaximum;
    minimum->mWhiteBalanceBlue = blue.mMinimum, maximum->mWhiteBalanceBlue = blue.mMaximum;
}

} // namespace

int32_t RUVideoImageAdjustments::GetMinMaxValues(ImageAdjustments* minimum,
                                                 ImageAdjustments* maximum) {
    if (!IsUSBOpen())
        return 1;
    ReadMinMax(cBrightness, &minimum->mBrightness, &maximum->mBrightness);
    ReadMinMax(cContrast, &minimum->mContrast, &maximum->mContrast);
    ReadMinMax(cSharpness, &minimum->mSharpness, &maximum->mSharpness);
    ReadMinMax(cSaturation, &minimum->mSaturation, &maximum->mSaturation);
    // For a ZR1 or ZR2 this answer is replaced below by the fixed preset range; it stands only for
    // another camera.
    ReadMinMax(cWhiteBalancePreset, &minimum->mWhiteBalance, &maximum->mWhiteBalance);
    int32_t time = 0;
    // Falls back to step -14 both when the read fails and when the time has no row in the table.
    // The maximum below does the same with -1.
    if (GetValue(kUVCGetMin, cExposureTime, &time) != kIOReturnSuccess ||
        GetSliderValue(time, &minimum->mExposure) != 0)
        minimum->mExposure = cExposure.mMinimum;
    if (GetValue(kUVCGetMax, cExposureTime, &time) != kIOReturnSuccess ||
        GetSliderValue(time, &maximum->mExposure) != 0)
        maximum->mExposure = cExposure.mMaximum;
    // ZR2 is tested before ZR1, so its ranges win if both checks accept the device. Set and the
    // colour lookup use the same order.
    if (IsZR2())
        SetWhiteBalanceRanges(minimum, maximum, cZR2WhiteBalance, cZR2WhiteBalanceRed,
                              cZR2WhiteBalanceGreen, cZR2WhiteBalanceBlue);
    else if (IsZR1())
        SetWhiteBalanceRanges(minimum, maximum, cZRWhiteBalance, cZRWhiteBalanceRed,
                              cZRWhiteBalanceGreen, cZRWhiteBalanceBlue);
    // In maximum, the three switches and mPowerFrequency are not written, so they keep what the
    // caller passed; a default-constructed record brings cPowerFrequency60Hz.
    minimum->mAutomaticExposure = true;
    minimum->mFlipped = minimum->mMirrored = false;
    minimum->mLEDIntensity = cLEDIntensity.mMinimum;
    minimum->mPowerFrequency = 0;
    maximum->mLEDIntensity = cLEDIntensity.mMaximum;
    return 0;
}

// Stops at the first non-zero result, and settings already sent stay in force. With the USB device
// closed it ends at brightness with 1, before any report; with only the HID device absent it ends
// at the red and blue gains, after the five UVC settings.
int32_t RUVideoImageAdjustments::Set(ImageAdjustments& record) {
    if (int32_t result = SetBrightness(record.mBrightness))
        return result;
    if (int32_t result = SetContrast(record.mContrast))
        return result;
    if (int32_t result = SetSaturation(record.mSaturation))
        return result;
    if (int32_t result = SetSharpness(record.mSharpness))
        return result;
    if (int32_t result = SetWhiteBalance(record.mWhiteBalance))
        return result;
    if (int32_t result = SetWhiteBalanceRedBlue(record.mWhiteBalanceRed, record.mWhiteBalanceBlue))
        return result;
    if (int32_t result = SetExposure(record.mExposure, record.mAutomaticExposure))
        return result;
    if (int32_t result = SetFlippedAndMirrored(record.mFlipped, record.mMirrored))
        return result;
    if (IsZR2()) {
        // Green gain and LED intensity are sent only to a ZR2, and the LED only if the green
        // report succeeded.
        int32_t result = SetWhiteBalanceGreen(record.mWhiteBalanceGreen);
        return result != 0 ? result : SetLEDIntensity(record.mLEDIntensity);
    }
    if (IsZR1())
        return SetPowerFrequency(PowerFrequencyImageAdjustment(record.mPowerFrequency));
    return 0;
}

// Writes straight into the record, so fields read before an early return keep their new values.
// Exposure and power frequency are not read here; GetExposure and GetPowerFrequency do that.
int32_t RUVideoImageAdjustments::Get(ImageAdjustments* record) {
    if (int32_t result = GetBrightness(&record->mBrightness))
        return result;
    if (int32_t result = GetContrast(&record->mContrast))
        return result;
    if (int32_t result = GetSaturation(&record->mSaturation))
        return result;
    if (int32_t result = GetSharpness(&record->mSharpness))
        return result;
    if (int32_t result = GetWhiteBalance(&record->mWhiteBalance))
        return result;
    if (int32_t result =
            GetWhiteBalanceRedBlue(&record->mWhiteBalanceRed, &record->mWhiteBalanceBlue))
        return result;
    return GetWhiteBalanceGreen(&record->mWhiteBalanceGreen);
}

WhiteBalanceColorTemperatureData
RUVideoImageAdjustments::GetWhiteBalanceColorTemperatureData(int32_t preset) const {
    // A camera that is neither model has no table and gets the fallback colours for every preset.
    // The row returned then carries preset 1, whatever was asked for.
    const WhiteBalanceColorTemperatureData* table = IsZR2()   ? cZR2WhiteBalanceColorTemperatures
                                                    : IsZR1() ? cZRWhiteBalanceColorTemperatures
                                                              : nullptr;
    if (table != nullptr)
        for (int row = 0; row < 5; ++row)
            if (table[row].mPreset == preset)
                return table[row];
    return cFallbackColors;
}

// Exact match with no clamping, so callers bring the step into range first, as SetExposure does.
int32_t RUVideoImageAdjustments::GetExposureTime(int32_t step, int32_t* time) {
    for (const ExposureMapping& row : cManualExposureMapping)
        if (row.mStep == step)
            return *time = row.mTime, 0;
    return 1;
}

// No rounding to the nearest row: 625 gives step -4, but 626 gives 1 and leaves *step alone.
int32_t RUVideoImageAdjustments::GetSliderValue(int32_t time, int32_t* step) {
    for (const ExposureMapping& row : cManualExposureMapping)
        if (row.mTime == time)
            return *step = row.mStep, 0;
    return 1;
}
