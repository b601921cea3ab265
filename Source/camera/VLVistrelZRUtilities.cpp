// The ZR cameras' model tests.
#include "VLVistrelZRUtilities.h"

namespace {

// Classifies a camera by vendor and product ID. The public tests all come down to one inclusive
// range check that also requires the ZR vendor, so the same product number from another vendor
// fails.
constexpr uint32_t cLastZR1Product = 0x100F;

bool IsZRProductBetween(RUVideoConfiguration::DeviceID id, uint32_t lowest, uint32_t highest) {
    return id.mVendorID == VLVistrelZRUtilities::cVistrelZRVendorID && id.mProductID >= lowest &&
           id.mProductID <= highest;
}

} // namespace

const char* const VLVistrelZRUtilities::cVistrelZRCameraName = "Vistrel ZR Microscope";

bool VLVistrelZRUtilities::IsVistrelZRDevice(RUVideoConfiguration::DeviceID id) {
    return IsZRProductBetween(id, cVistrelZRProductID_Min, cVistrelZRProductID_Max);
}

bool VLVistrelZRUtilities::AreFramerateAndLightSettingsConfigurable(
    RUVideoConfiguration::DeviceID id) {
    // cVistrelZR1ProductID equals the range's minimum, so with these constants every ZR camera
    // passes.
    return IsVistrelZRDevice(id) && id.mProductID >= cVistrelZR1ProductID;
}

bool VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(RUVideoConfiguration::DeviceID id) {
    return IsZRProductBetween(id, cVistrelZR1ProductID, cLastZR1Product);
}

bool VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(RUVideoConfiguration::DeviceID id) {
    // Starts right after cLastZR1Product: 0x100F counts as ZR1, 0x1010 as ZR2, and no product
    // passes both tests.
    return IsZRProductBetween(id, cVistrelZR2ProductID, cVistrelZRProductID_Max);
}
