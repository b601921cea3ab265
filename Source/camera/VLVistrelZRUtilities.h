// Tells the ZR cameras and their two models apart by USB identity and decides which
// settings each model offers.
#pragma once

#include <cstdint>

#include "RUVideoConfiguration.h"

class VLVistrelZRUtilities {
public:
    static constexpr uint32_t cVistrelZRVendorID = 0x19AB;
    static constexpr uint32_t cVistrelZR1ProductID = 0x1000;
    static constexpr uint32_t cVistrelZRProductID_Min = 0x1000;
    static constexpr uint32_t cVistrelZR2ProductID = 0x1010;
    static constexpr uint32_t cVistrelZRProductID_Max = 0x1FFF;
    static constexpr uint32_t cVistrelZRDeviceClassID = 0xEF;
    static constexpr uint32_t cVistrelZRDeviceSubClassID = 2;
    static const char* const cVistrelZRCameraName;

    static bool IsVistrelZRDevice(RUVideoConfiguration::DeviceID id);
    static bool AreFramerateAndLightSettingsConfigurable(RUVideoConfiguration::DeviceID id);
    // ZR1 image adjustments: products 0x1000 to 0x100F.
    static bool AllowVistrelZRImageAdjustments(RUVideoConfiguration::DeviceID id);
    // ZR2 image adjustments: products 0x1010 to 0x1FFF.
    static bool AllowVistrelZR2ImageAdjustments(RUVideoConfiguration::DeviceID id);
};
