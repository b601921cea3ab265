// Requests forwarded to the capture controller's current adjustments object.
#include "VLImageAdjustmentsRequests.h"

#include "RUVideoCaptureControl.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

// Forwards camera requests from the dialogs to whatever adjustments object the capture controller
// has at that moment, and supplies the preference keys of each model. Current is asked anew in
// every request and its result is not kept, so a camera that goes away or comes back between two
// calls is noticed. Without a controller or an adjustments object, requests that return a status
// answer 1 and do nothing else. The key sets pair the slider keys with a model flag that selects
// the matching toggle accessors.
RUVideoImageAdjustments* VLControllerImageAdjustments::Current() const {
    return mController ? mController->GetImageAdjustments() : nullptr;
}

// With no adjustments object the record is left unwritten, so the caller must fill it beforehand,
// as the dialog constructor does.
int32_t VLControllerImageAdjustments::GetDefaults(ImageAdjustments* record) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->GetDefaults(record) : 1;
}
// Both records are left unwritten when there is no adjustments object; a caller that ignores the 1
// works with what it put there.
int32_t VLControllerImageAdjustments::GetMinMaxValues(ImageAdjustments* minimum,
                                                      ImageAdjustments* maximum) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->GetMinMaxValues(minimum, maximum) : 1;
}
// Returns a row by value and has no status to report, so a caller cannot tell the fallback row
// from one the camera supplied.
WhiteBalanceColorTemperatureData
VLControllerImageAdjustments::GetWhiteBalanceColorTemperatureData(int32_t preset) {
    RUVideoImageAdjustments* current = Current();
    // The fixed row keeps the result defined without a camera: the preset handlers move their gain
    // sliders to its values whichever preset was chosen.
    return current ? current->GetWhiteBalanceColorTemperatureData(preset)
                   : WhiteBalanceColorTemperatureData{1, 71, 96, 78};
}
// The pattern of the setters below: fetch the current object once, so the test and the call use
// the same pointer, then pass its status through unchanged.
int32_t VLControllerImageAdjustments::SetBrightness(int32_t value) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetBrightness(value) : 1;
}
int32_t VLControllerImageAdjustments::SetContrast(int32_t value) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetContrast(value) : 1;
}
int32_t VLControllerImageAdjustments::SetSaturation(int32_t value) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetSaturation(value) : 1;
}
int32_t VLControllerImageAdjustments::SetSharpness(int32_t value) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetSharpness(value) : 1;
}
int32_t VLControllerImageAdjustments::SetWhiteBalance(int32_t preset) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetWhiteBalance(preset) : 1;
}
// Takes both gains at once, so a caller that changes one must supply the present value of the
// other.
int32_t VLControllerImageAdjustments::SetWhiteBalanceRedBlue(int32_t red, int32_t blue) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetWhiteBalanceRedBlue(red, blue) : 1;
}
int32_t VLControllerImageAdjustments::SetWhiteBalanceGreen(int32_t green) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetWhiteBalanceGreen(green) : 1;
}
// Carries the step and the automatic flag together; the step is passed on even when automatic is
// true.
int32_t VLControllerImageAdjustments::SetExposure(int32_t step, bool automatic) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetExposure(step, automatic) : 1;
}
// Both states are replaced by one call, so a caller that changes one must repeat the other.
int32_t VLControllerImageAdjustments::SetFlippedAndMirrored(bool flipped, bool mirrored) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetFlippedAndMirrored(flipped, mirrored) : 1;
}
int32_t VLControllerImageAdjustments::SetPowerFrequency(PowerFrequencyImageAdjustment frequency) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetPowerFrequency(frequency) : 1;
}
int32_t VLControllerImageAdjustments::SetLEDIntensity(int32_t intensity) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->SetLEDIntensity(intensity) : 1;
}
// The record is passed by non-const reference, so its contents may differ after the call; with no
// adjustments object it stays as it was.
int32_t VLControllerImageAdjustments::Set(ImageAdjustments& record) {
    RUVideoImageAdjustments* current = Current();
    return current ? current->Set(record) : 1;
}

// The set is built on the first call and lives until the program ends, so callers may hold the
// reference.
const VLImageAdjustmentKeys& VLImageAdjustmentKeys::ZR() {
    using namespace VLPreferenceKeys;
    // The values are matched to members by position, so their order must follow the declaration.
    // The two nulls stand where the ZR2 set has its green and LED keys; only the ZR2 dialog reads
    // those members.
    static const VLImageAdjustmentKeys keys{cZRImageAdjustmentsBrightness.key,
                                            cZRImageAdjustmentsContrast.key,
                                            cZRImageAdjustmentsSaturation.key,
                                            cZRImageAdjustmentsSharpness.key,
                                            cZRImageAdjustmentsWhiteBalance.key,
                                            cZRImageAdjustmentsWBRed.key,
                                            cZRImageAdjustmentsWBBlue.key,
                                            cZRImageAdjustmentsExposure.key,
                                            nullptr,
                                            nullptr,
                                            false};
    return keys;
}

const VLImageAdjustmentKeys& VLImageAdjustmentKeys::ZR2() {
    using namespace VLPreferenceKeys;
    // The same positions as in the ZR set, here with the green and LED keys filled in. The final
    // true sends the toggle accessors below to the ZR2 preferences.
    static const VLImageAdjustmentKeys keys{cZR2ImageAdjustmentsBrightness.key,
                                            cZR2ImageAdjustmentsContrast.key,
                                            cZR2ImageAdjustmentsSaturation.key,
                                            cZR2ImageAdjustmentsSharpness.key,
                                            cZR2ImageAdjustmentsWhiteBalance.key,
                                            cZR2ImageAdjustmentsWBRed.key,
                                            cZR2ImageAdjustmentsWBBlue.key,
                                            cZR2ImageAdjustmentsExposure.key,
                                            cZR2ImageAdjustmentsWBGreen.key,
                                            cZR2ImageAdjustmentsLEDIntensity.key,
                                            true};
    return keys;
}

// The result tells whether item can be used; on false the dialog replaces it with the camera's
// default. GetFlip and GetMirror are used the same way.
bool VLImageAdjustmentKeys::GetAutoExposure(const VLPreferenceManager* preferences,
                                            VLToggleButtonItemEnum* item) const {
    return zr2 ? preferences->GetZR2AutoExposure(item) : preferences->GetZRAutoExposure(item);
}
bool VLImageAdjustmentKeys::GetFlip(const VLPreferenceManager* preferences,
                                    VLToggleButtonItemEnum* item) const {
    return zr2 ? preferences->GetZR2Flip(item) : preferences->GetZRFlip(item);
}
bool VLImageAdjustmentKeys::GetMirror(const VLPreferenceManager* preferences,
                                      VLToggleButtonItemEnum* item) const {
    return zr2 ? preferences->GetZR2Mirror(item) : preferences->GetZRMirror(item);
}
// Toggles are stored through typed setters for each model and not under a key string, so the zr2
// flag has to choose between them. The flip and mirror setters follow the same rule.
void VLImageAdjustmentKeys::SetAutoExposure(VLPreferenceManager* preferences,
                                            VLToggleButtonItemEnum item) const {
    zr2 ? preferences->SetZR2AutoExposure(item) : preferences->SetZRAutoExposure(item);
}
void VLImageAdjustmentKeys::SetFlip(VLPreferenceManager* preferences,
                                    VLToggleButtonItemEnum item) const {
    zr2 ? preferences->SetZR2Flip(item) : preferences->SetZRFlip(item);
}
void VLImageAdjustmentKeys::SetMirror(VLPreferenceManager* preferences,
                                      VLToggleButtonItemEnum item) const {
    zr2 ? preferences->SetZR2Mirror(item) : preferences->SetZRMirror(item);
}
