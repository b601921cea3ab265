// What the image adjustments dialogs and the live states ask of a ZR camera's settings:
// VLImageAdjustmentsRequests is the narrow interface; VLControllerImageAdjustments sends
// each request to the adjustments object the capture controller holds at that moment, so
// that a dialog outliving a de-initialised controller sends nothing instead of using the
// deleted object. VLImageAdjustmentKeys are the preference keys of one camera model.
#pragma once

#include <cstdint>

#include "RUVideoImageAdjustments.h"
#include "VLWidgetItems.h"

class RUVideoCaptureControl;
class VLPreferenceManager;

class VLImageAdjustmentsRequests {
public:
    virtual ~VLImageAdjustmentsRequests() = default;
    virtual int32_t GetDefaults(ImageAdjustments* record) = 0;
    virtual int32_t GetMinMaxValues(ImageAdjustments* minimum, ImageAdjustments* maximum) = 0;
    virtual WhiteBalanceColorTemperatureData
    GetWhiteBalanceColorTemperatureData(int32_t preset) = 0;
    virtual int32_t SetBrightness(int32_t value) = 0;
    virtual int32_t SetContrast(int32_t value) = 0;
    virtual int32_t SetSaturation(int32_t value) = 0;
    virtual int32_t SetSharpness(int32_t value) = 0;
    virtual int32_t SetWhiteBalance(int32_t preset) = 0;
    virtual int32_t SetWhiteBalanceRedBlue(int32_t red, int32_t blue) = 0;
    virtual int32_t SetWhiteBalanceGreen(int32_t green) = 0;
    virtual int32_t SetExposure(int32_t step, bool automatic) = 0;
    virtual int32_t SetFlippedAndMirrored(bool flipped, bool mirrored) = 0;
    virtual int32_t SetPowerFrequency(PowerFrequencyImageAdjustment frequency) = 0;
    virtual int32_t SetLEDIntensity(int32_t intensity) = 0;
    virtual int32_t Set(ImageAdjustments& record) = 0;
};

// Every request gives 1 and does nothing while the controller holds no adjustments object;
// the colour data is then the table's fallback row {1, 71, 96, 78}.
class VLControllerImageAdjustments : public VLImageAdjustmentsRequests {
public:
    explicit VLControllerImageAdjustments(RUVideoCaptureControl* controller)
        : mController(controller) {}
    int32_t GetDefaults(ImageAdjustments* record) override;
    int32_t GetMinMaxValues(ImageAdjustments* minimum, ImageAdjustments* maximum) override;
    WhiteBalanceColorTemperatureData GetWhiteBalanceColorTemperatureData(int32_t preset) override;
    int32_t SetBrightness(int32_t value) override;
    int32_t SetContrast(int32_t value) override;
    int32_t SetSaturation(int32_t value) override;
    int32_t SetSharpness(int32_t value) override;
    int32_t SetWhiteBalance(int32_t preset) override;
    int32_t SetWhiteBalanceRedBlue(int32_t red, int32_t blue) override;
    int32_t SetWhiteBalanceGreen(int32_t green) override;
    int32_t SetExposure(int32_t step, bool automatic) override;
    int32_t SetFlippedAndMirrored(bool flipped, bool mirrored) override;
    int32_t SetPowerFrequency(PowerFrequencyImageAdjustment frequency) override;
    int32_t SetLEDIntensity(int32_t intensity) override;
    int32_t Set(ImageAdjustments& record) override;

private:
    RUVideoImageAdjustments* Current() const;

    RUVideoCaptureControl* mController; // borrowed: the live scene's, outlives the requests
};

struct VLImageAdjustmentKeys {
    const char* brightness;
    const char* contrast;
    const char* saturation;
    const char* sharpness;
    const char* whiteBalance;
    const char* red;
    const char* blue;
    const char* exposure;
    const char* green; // null for ZR1
    const char* led;   // null for ZR1
    bool zr2;          // the toggles go through the ZR2 typed accessors

    // The typed accessors of the model's toggles: true when the key is present.
    bool GetAutoExposure(const VLPreferenceManager* preferences,
                         VLToggleButtonItemEnum* item) const;
    bool GetFlip(const VLPreferenceManager* preferences, VLToggleButtonItemEnum* item) const;
    bool GetMirror(const VLPreferenceManager* preferences, VLToggleButtonItemEnum* item) const;
    void SetAutoExposure(VLPreferenceManager* preferences, VLToggleButtonItemEnum item) const;
    void SetFlip(VLPreferenceManager* preferences, VLToggleButtonItemEnum item) const;
    void SetMirror(VLPreferenceManager* preferences, VLToggleButtonItemEnum item) const;

    static const VLImageAdjustmentKeys& ZR();
    static const VLImageAdjustmentKeys& ZR2();
};
