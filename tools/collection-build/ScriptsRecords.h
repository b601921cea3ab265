// The encoding of one script item: its records of typed fields at byte offsets, in the
// file's byte order, followed by the string area that string fields point into.
//
// A record is an array of fields {"at": offset, "type": t, "value": v}, with t one of
//   s8 u8 char                     8-bit number, any offset
//   s16 u16 short bool             16-bit number (bool: true or false, or a number)
//   s32 u32 long enum              32-bit number
//   float double                   32- and 64-bit floating point
//   point [h, v]  size [w, h]  box [left, top, right, bottom]   16-bit units
//   string                         a text; the field holds its offset in the string area
//   script                         the name of an item of this file, or null (stored 0)
//   picture sound                  the name of an item of a picture or sound source, a
//                                  number, or null (-1)
// Fields of 16 bits and more start at even offsets.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CollectionBuild.h"

namespace CollectionBuild {

struct ScriptNames {
    std::map<std::string, int32_t> scripts; // item name to its stored reference
    ItemIds pictures;
    ItemIds sounds;
};

class ScriptItemEncoder {
public:
    ScriptItemEncoder(const Source& source, const ScriptNames& names, UUReader::ByteOrder order,
                      uint32_t recordSize)
        : mSource(source), mNames(names), mOrder(order), mRecordSize(recordSize) {}

    // Encodes the records of the array; false, with a message, on a wrong field.
    bool Encode(const Json& records, const std::string& item);
    const std::vector<uint8_t>& GetBytes() const { return mBytes; }

private:
    bool EncodeField(size_t recordStart, const Json& field);
    bool EncodeValue(size_t at, const std::string& type, const Json& value);
    bool PutInteger(size_t at, const Json& value, int width);
    bool PutUnits(size_t at, const Json& value, size_t count);
    bool PutReference(size_t at, const Json& value, const ItemIds& ids);
    bool PutScript(size_t at, const Json& value);
    void PutString(size_t at, const std::string& text);
    void PutNumber(size_t at, uint64_t value, int width);
    bool Wrong(const std::string& message) const;

    const Source& mSource;
    const ScriptNames& mNames;
    UUReader::ByteOrder mOrder;
    uint32_t mRecordSize;
    std::string mWhere;
    std::vector<uint8_t> mBytes;
    std::vector<uint8_t> mStrings;
};

} // namespace CollectionBuild
