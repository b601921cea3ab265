// Our own reader of USB HID report descriptors, for the HID device service: the fields of
// the input, output and feature reports, with their usages and bit positions, and the value
// of a field in a report read from the device. Outside bytes are refused when they are
// truncated, unbalanced or describe reports larger than a device can send.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum class HIDReportKind : uint8_t { input, output, feature };

// One value of a report: a single usage of report count 1, or one element of an array or
// variable run (each element of a variable run becomes its own field).
struct HIDReportField {
    uint32_t cookie; // 1-based, in descriptor order
    HIDReportKind kind;
    uint8_t reportID;   // 0 when the descriptor uses no report IDs
    uint32_t bitOffset; // from the start of the report's data, after any report ID byte
    uint32_t bitSize;
    uint16_t usagePage;
    uint16_t usage;
    bool isConstant;
};

class HIDReportDescriptor {
public:
    // Largest report the reader accepts, in bytes (without the report ID byte).
    static constexpr uint32_t cMaxReportBytes = 4096;
    static constexpr size_t cMaxFields = 1024;

    // False, with nothing kept, for a descriptor that is damaged or out of bounds.
    bool Parse(const uint8_t* bytes, size_t size);

    const std::vector<HIDReportField>& GetFields() const { return mFields; }
    bool UsesReportIDs() const { return mUsesReportIDs; }
    // The first field with that usage, of that kind; null when there is none.
    const HIDReportField* FindField(HIDReportKind kind, uint16_t usagePage, uint16_t usage) const;
    // Bytes of data (without the report ID byte) of the report of that kind and ID.
    uint32_t GetReportBytes(HIDReportKind kind, uint8_t reportID) const;

    // The field's value in a report as read from the device (with its report ID byte when
    // the descriptor uses report IDs); false when the report is another one or too short.
    bool ReadField(const HIDReportField& field, const uint8_t* report, size_t size,
                   uint32_t* value) const;

private:
    std::vector<HIDReportField> mFields;
    bool mUsesReportIDs = false;
};
