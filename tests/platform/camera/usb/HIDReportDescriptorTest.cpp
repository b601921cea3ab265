/*
 * Checks the HID report descriptor parser on byte arrays, without a device. A test parses a
 * descriptor, looks up a field by report kind, usage page and usage, and then reads that field's
 * value out of sample reports. Parsing comes first, since the fields and report sizes asked for
 * afterwards are its result. The last tests feed in damaged or oversized descriptors, which must
 * be refused, and for the damaged ones no fields may be left behind.
 */
#include "HIDReportDescriptor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A camera's vendor page: the button (usage 3) as one bit, seven bits of padding, and an
// eight-byte output report.
const Bytes cCameraDescriptor = {0x06, 0xA1, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x03, 0x15,
                                 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0x75,
                                 0x07, 0x95, 0x01, 0x81, 0x03, 0x09, 0x04, 0x15, 0x00, 0x26,
                                 0xFF, 0x00, 0x75, 0x08, 0x95, 0x08, 0x91, 0x02, 0xC0};

// A keyboard-like descriptor with report ID 2: eight modifier bits, then the camera's
// button on the vendor page as bit 3 of the second byte.
const Bytes cReportIDDescriptor = {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x85, 0x02, 0x05, 0x07, 0x19,
                                   0xE0, 0x29, 0xE7, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,
                                   0x81, 0x02, 0x95, 0x03, 0x81, 0x03, 0x06, 0xA1, 0xFF, 0x09, 0x03,
                                   0x95, 0x01, 0x81, 0x02, 0x95, 0x04, 0x81, 0x03, 0xC0};

TEST(HIDReportDescriptorTest, FindsTheVendorButtonAndTheOutputSize) {
    HIDReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(cCameraDescriptor.data(), cCameraDescriptor.size()));
    const HIDReportField* button = descriptor.FindField(HIDReportKind::input, 0xFFA1, 3);
    ASSERT_NE(button, nullptr);
    // The button is the first input item, so it starts at bit 0. With its seven padding bits the
    // input report is 8 bits, or one byte; the output report is eight fields of 8 bits, or eight
    // bytes.
    EXPECT_EQ(button->bitOffset, 0u);
    EXPECT_EQ(button->bitSize, 1u);
    EXPECT_EQ(descriptor.GetReportBytes(HIDReportKind::output, 0), 8u);
    EXPECT_EQ(descriptor.GetReportBytes(HIDReportKind::input, 0), 1u);
    // 0xFE sets the seven padding bits but not the button's, so it must read as 0. An empty report
    // has no bit to read and must fail.
    const struct {
        Bytes report;
        bool read;
        uint32_t value;
    } cases[] = {{{0x01}, true, 1}, {{0x00}, true, 0}, {{0xFE}, true, 0}, {{}, false, 0}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.report.empty() ? -1 : row.report[0]);
        // Starts at a value no one-bit field can have, so a successful read that stores nothing is
        // noticed.
        uint32_t value = 99;
        EXPECT_EQ(descriptor.ReadField(*button, row.report.data(), row.report.size(), &value),
                  row.read);
        if (row.read) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(HIDReportDescriptorTest, ReadsFieldsBehindAReportID) {
    HIDReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(cReportIDDescriptor.data(), cReportIDDescriptor.size()));
    EXPECT_TRUE(descriptor.UsesReportIDs());
    const HIDReportField* button = descriptor.FindField(HIDReportKind::input, 0xFFA1, 3);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->reportID, 2);
    // Eight modifier bits and three of padding come before the button: 8 + 3 = 11. The offset does
    // not count the byte of the report ID.
    EXPECT_EQ(button->bitOffset, 11u);
    // After the ID, bit 11 is bit 3 of the second data byte, hence 0x08. The other report has that
    // bit set too, but its ID is 3, so it must be refused and not read as a press.
    const Bytes pressed = {0x02, 0x00, 0x08}, otherReport = {0x03, 0xFF, 0xFF};
    uint32_t value = 0;
    EXPECT_TRUE(descriptor.ReadField(*button, pressed.data(), pressed.size(), &value));
    EXPECT_EQ(value, 1u);
    EXPECT_FALSE(descriptor.ReadField(*button, otherReport.data(), otherReport.size(), &value));
    // The modifiers got one field each, with the usages of their range.
    const HIDReportField* leftShift = descriptor.FindField(HIDReportKind::input, 0x07, 0xE1);
    ASSERT_NE(leftShift, nullptr);
    // The range starts at usage 0xE0 with bit 0, so 0xE1 is bit 1.
    EXPECT_EQ(leftShift->bitOffset, 1u);
}

// A valid descriptor that lacks the button is no parse error: the lookup gives null, and the size
// of an output report it does not declare is 0.
TEST(HIDReportDescriptorTest, DescriptorWithoutTheVendorField) {
    const Bytes mouse = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x05, 0x09, 0x19, 0x01,
                         0x29, 0x03, 0x15, 0x00, 0x25, 0x01, 0x95, 0x03, 0x75, 0x01,
                         0x81, 0x02, 0x95, 0x01, 0x75, 0x05, 0x81, 0x03, 0xC0};
    HIDReportDescriptor descriptor;
    ASSERT_TRUE(descriptor.Parse(mouse.data(), mouse.size()));
    EXPECT_EQ(descriptor.FindField(HIDReportKind::input, 0xFFA1, 3), nullptr);
    EXPECT_EQ(descriptor.GetReportBytes(HIDReportKind::output, 0), 0u);
}

TEST(HIDReportDescriptorTest, RefusesDamagedDescriptors) {
    // Keeps 0x06 and 0xA1: the first byte announces two bytes of data, but one is left.
    Bytes truncatedItem(cCameraDescriptor.begin(), cCameraDescriptor.begin() + 2);
    // Drops the final 0xC0, so the collection is never ended.
    Bytes unclosed(cCameraDescriptor.begin(), cCameraDescriptor.end() - 1);
    // Each row breaks one rule. The long item announces 16 bytes of data and has one. 0x21 is a
    // report size of 33 bits. The huge report is 32767 fields of 32 bits, about 128 KB. The stack
    // row pushes 17 times.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"Empty", {}},
        {"TruncatedItem", truncatedItem},
        {"UnclosedCollection", unclosed},
        {"EndWithoutCollection", {0xC0}},
        {"PopWithoutPush", {0xB4}},
        {"TruncatedLongItem", {0xFE, 0x10, 0x00, 0x01}},
        {"ReportSizeOver32", {0x75, 0x21}},
        {"ReportIDZero", {0x85, 0x00}},
        {"HugeReport", {0x75, 0x20, 0x96, 0xFF, 0x7F, 0x81, 0x02}},
        {"ReservedItemType", {0x0C}},
        {"StackTooDeep", Bytes(17, 0xA4)},
        {"CollectionsTooDeep", Bytes(33 * 2, 0)},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Bytes bytes = row.bytes;
        // This row is 66 zeros in the table and is filled here with 33 pairs of 0xA1 0x01, each
        // opening a collection inside the one before.
        if (std::string(row.name) == "CollectionsTooDeep")
            for (size_t i = 0; i < bytes.size(); i += 2)
                bytes[i] = 0xA1, bytes[i + 1] = 0x01;
        HIDReportDescriptor descriptor;
        EXPECT_FALSE(descriptor.Parse(bytes.data(), bytes.size()));
        // A failed parse must not leave behind the fields it had read before the error.
        EXPECT_TRUE(descriptor.GetFields().empty());
    }
}

TEST(HIDReportDescriptorTest, TooManyFieldsAreRefused) {
    // Report count 2000 of one-bit variable fields: more fields than the reader keeps.
    const Bytes many = {0x06, 0xA1, 0xFF, 0x09, 0x03, 0x75, 0x01, 0x96, 0xD0, 0x07, 0x81, 0x02};
    HIDReportDescriptor descriptor;
    EXPECT_FALSE(descriptor.Parse(many.data(), many.size()));
}

} // namespace
