// Stored image settings applied to a ZR camera.
#include "VLLiveCameraSettings.h"

#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLVistrelZRUtilities.h"

namespace {

// The field must already hold the camera's default when this runs, since a missing key or a value
// outside the range leaves it untouched. Both bounds are accepted: with a range of 0 to 100 a
// stored 100 replaces the default, while a stored 101 is dropped rather than clamped to 100.
void ReadInRange(VLPreferenceManager* preferences, const char* key, int32_t minimum,
                 int32_t maximum, int32_t* field) {
    int32_t stored = 0;
    if (preferences->GetNumber(key, 0, &stored) && stored >= minimum && stored <= maximum)
        *field = stored;
}

// Presence is passed apart from the item because the caller reuses one item variable for its three
// toggles. When a key is absent, the item may still hold the previous toggle's answer, so the
// field keeps the default instead.
void ReadToggle(bool present, VLToggleButtonItemEnum item, VLToggleButtonItemEnum onItem,
                bool* field) {
    if (present)
        *field = item == onItem;
}

} // namespace

// The ZR2 test comes first, so a device that both tests accept counts as a ZR2 and gets the ZR2
// keys.
VLLiveCameraSettings::Model VLLiveCameraSettings::ModelOf(RUVideoConfiguration::DeviceID id) {
    if (VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id))
        return cZR2Camera;
    if (VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(id))
        return cZR1Camera;
    return cOtherCamera;
}

// Builds the whole record in memory, starting from the defaults, and sends it in one request at
// the end, so the camera gets no half-updated mixture of defaults and stored values.
void VLLiveCameraSettings::SetImageAdjustments(VLImageAdjustmentsRequests& adjustments,
                                               VLPreferenceManager* preferences, Model model) {
    ImageAdjustments record;
    ImageAdjustments minimum;
    ImageAdjustments maximum;
    adjustments.GetDefaults(&record);
    adjustments.GetMinMaxValues(&minimum, &maximum);
    bool zr2 = model == cZR2Camera;
    const VLImageAdjustmentKeys& keys =
        zr2 ? VLImageAdjustmentKeys::ZR2() : VLImageAdjustmentKeys::ZR();
    struct Number {
        const char* key;
        int32_t ImageAdjustments::*field;
    };
    // One member pointer selects the same field in the minimum, the maximum and the record, so a
    // value can't be checked against another setting's bounds. A new numeric setting shared by
    // both models needs only a row here.
    const Number numbers[] = {{keys.brightness, &ImageAdjustments::mBrightness},
                              {keys.contrast, &ImageAdjustments::mContrast},
                              {keys.saturation, &ImageAdjustments::mSaturation},
                              {keys.sharpness, &ImageAdjustments::mSharpness},
                              {keys.whiteBalance, &ImageAdjustments::mWhiteBalance},
                              {keys.red, &ImageAdjustments::mWhiteBalanceRed},
                              {keys.blue, &ImageAdjustments::mWhiteBalanceBlue},
                              {keys.exposure, &ImageAdjustments::mExposure}};
    for (const Number& number : numbers)
        ReadInRange(preferences, number.key, minimum.*number.field, maximum.*number.field,
                    &(record.*number.field));
    VLToggleButtonItemEnum item = cAutoExposureOnItem;
    bool present = keys.GetAutoExposure(preferences, &item);
    ReadToggle(present, item, cAutoExposureOnItem, &record.mAutomaticExposure);
    present = keys.GetFlip(preferences, &item);
    ReadToggle(present, item, cFlipOnItem, &record.mFlipped);
    present = keys.GetMirror(preferences, &item);
    ReadToggle(present, item, cMirrorOnItem, &record.mMirrored);
    // The green and LED keys are null for a ZR1, so they may be read only in this branch. The
    // power frequency is read only for the other models.
    if (zr2) {
        ReadInRange(preferences, keys.green, minimum.mWhiteBalanceGreen, maximum.mWhiteBalanceGreen,
                    &record.mWhiteBalanceGreen);
        ReadInRange(preferences, keys.led, minimum.mLEDIntensity, maximum.mLEDIntensity,
                    &record.mLEDIntensity);
    } else {
        VLRadioGroupItemEnum frequency = cPowerFrequencySecondItem;
        // The second item means 60 Hz and every other item 50 Hz. Without a stored choice the
        // record keeps the camera's default frequency.
        if (preferences->GetZRPowerFrequency(&frequency))
            record.mPowerFrequency =
                frequency == cPowerFrequencySecondItem ? cPowerFrequency60Hz : cPowerFrequency50Hz;
    }
    adjustments.Set(record);
}

// Sends separate requests instead of a record, so the other image settings aren't touched.
void VLLiveCameraSettings::UpdateLightSourceCameraSettings(VLImageAdjustmentsRequests& adjustments,
                                                           VLPreferenceManager* preferences,
                                                           Model model) {
    if (model == cOtherCamera)
        return;
    const VLImageAdjustmentKeys& keys =
        model == cZR2Camera ? VLImageAdjustmentKeys::ZR2() : VLImageAdjustmentKeys::ZR();
    int32_t preset = 1;
    if (!preferences->GetNumber(keys.whiteBalance, 1, &preset))
        return;
    adjustments.SetWhiteBalance(preset);
    int32_t red = 0;
    int32_t blue = 0;
    // One request carries red and blue together, so both must be stored. If either is missing,
    // neither is sent and the gains that came with the preset stand.
    if (preferences->GetNumber(keys.red, 0, &red) && preferences->GetNumber(keys.blue, 0, &blue))
        adjustments.SetWhiteBalanceRedBlue(red, blue);
    int32_t green = 0;
    // The model is tested before the read because the ZR1 keys have a null green key.
    if (model == cZR2Camera && preferences->GetNumber(keys.green, 0, &green))
        adjustments.SetWhiteBalanceGreen(green);
}

// Changes the preferences only and sends no setting to the camera. The new gains reach it when
// UpdateLightSourceCameraSettings or SetImageAdjustments next reads the same keys.
void VLLiveCameraSettings::StoreLightSourceGains(VLImageAdjustmentsRequests& adjustments,
                                                 VLPreferenceManager* preferences, Model model) {
    if (model == cOtherCamera)
        return;
    const VLImageAdjustmentKeys& keys =
        model == cZR2Camera ? VLImageAdjustmentKeys::ZR2() : VLImageAdjustmentKeys::ZR();
    // Preset 1 is looked up when none has been stored.
    int32_t preset = 1;
    preferences->GetNumber(keys.whiteBalance, 1, &preset);
    WhiteBalanceColorTemperatureData row = adjustments.GetWhiteBalanceColorTemperatureData(preset);
    preferences->SetNumber(keys.red, row.mRed);
    if (model == cZR2Camera)
        preferences->SetNumber(keys.green, row.mGreen);
    preferences->SetNumber(keys.blue, row.mBlue);
}
