/*
 * Checks how the ZR predicates sort cameras by USB vendor and product. Under vendor 0x19AB,
 * products 0x1000 to 0x100F take the first kind of image adjustments and 0x1010 to 0x1FFF the
 * second; the rows sit on both sides of each boundary, and the neighbouring vendor 0x19AC must
 * match nothing.
 */
#include "VLVistrelZRUtilities.h"

#include <gtest/gtest.h>

namespace {

TEST(VLVistrelZRUtilitiesTest, ModelsByUSBIdentity) {
    const struct {
        uint32_t product, vendor;
        bool zr, configurable, zr1, zr2;
    } cases[] = {
        {0x1000, 0x19AB, true, true, true, false},    {0x100F, 0x19AB, true, true, true, false},
        {0x1010, 0x19AB, true, true, false, true},    {0x1FFF, 0x19AB, true, true, false, true},
        {0x2000, 0x19AB, false, false, false, false}, {0x0FFF, 0x19AB, false, false, false, false},
        {0x1000, 0x19AC, false, false, false, false}, {0xD001, 0x06A5, false, false, false, false},
        {0xECEC, 0xECEC, false, false, false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << row.vendor << ":" << row.product);
        // Product goes first, in the order of the table's columns, though the trace above prints
        // vendor first.
        RUVideoConfiguration::DeviceID id{row.product, row.vendor};
        EXPECT_EQ(VLVistrelZRUtilities::IsVistrelZRDevice(id), row.zr);
        EXPECT_EQ(VLVistrelZRUtilities::AreFramerateAndLightSettingsConfigurable(id),
                  row.configurable);
        EXPECT_EQ(VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(id), row.zr1);
        EXPECT_EQ(VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id), row.zr2);
    }
}

} // namespace
