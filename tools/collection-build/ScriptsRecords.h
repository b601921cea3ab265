// The encoding of one script item: its records of typed fields at byte offsets, in the
// file's byte order, followed by the string area that string fields point into.
//
// A record is an array of fields {"at": offset, "type": t, "value": v}, with t one of
//   s8 u8 char                     8-bit number, any offset
//   s16 u16 short bool             16-bit number (bool: true or false, or a number)
//   s32 u32 long enum              32-bit number
//   float double                   32- and 64-bit floating point
//   point [h, v] or {"h": h, "v": v}                             two 16-bit units
//   size [width, height] or {"width": w, "height": h}            two 16-bit units
//   box [left, top, right, bottom]                               four 16-bit units
//   string                         a text; the field holds its offset in the string area
//   script                         the name of an item of this file, or null (stored 0)
//   picture sound                  the name of an item of a picture or sound source, a
//                                  number, or null (-1)
// Fields of 16 bits and more start at even offsets. Every point is stored horizontal word
// first and every size width first, whatever order a reader keeps them in memory.
//
// A type may declare its layout, "fields": [{"at": offset, "type": t, "name": text}]; every
// field of its items' records must then be one of the declared fields, at its offset and of
// its type, so that a width-first size cannot be written where a point belongs, nor a field
// at an offset the readers do not read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CollectionBuild.h"

namespace CollectionBuild {

struct LayoutField {
    uint32_t at = 0;
    std::string type;
    std::string name;
};
using Layout = std::vector<LayoutField>; // empty: records are not checked

struct ScriptNames {
    std::map<std::string, int32_t> scripts; // item name to its stored reference
    ItemIds pictures;
    ItemIds sounds;
};

class ScriptItemEncoder {
public:
    ScriptItemEncoder(const Source& source, const ScriptNames& names, UUReader::ByteOrder order,
                      uint32_t recordSize, const Layout* layout = nullptr)
        : mSource(source), mNames(names), mOrder(order), mRecordSize(recordSize), mLayout(layout) {}

    // The width in bytes of a field type; 0 for an unknown type.
    static int WidthOf(const std::string& type);

    // Encodes the records of the array; false, with a message, on a wrong field.
    bool Encode(const Json& records, const std::string& item);
    const std::vector<uint8_t>& GetBytes() const { return mBytes; }

private:
    bool EncodeField(size_t recordStart, const Json& field);
    bool EncodeValue(size_t at, const std::string& type, const Json& value);
    bool PutInteger(size_t at, const Json& value, int width);
    bool PutUnits(size_t at, const Json& value, size_t count);
    bool PutPair(size_t at, const Json& value, const char* first, const char* second);
    bool CheckLayout(uint64_t at, const std::string& type) const;
    bool PutReference(size_t at, const Json& value, const ItemIds& ids);
    bool PutScript(size_t at, const Json& value);
    void PutString(size_t at, const std::string& text);
    void PutNumber(size_t at, uint64_t value, int width);
    bool Wrong(const std::string& message) const;

    const Source& mSource;
    const ScriptNames& mNames;
    UUReader::ByteOrder mOrder;
    uint32_t mRecordSize;
    const Layout* mLayout; // borrowed; null or empty: any field
    std::string mWhere;
    std::vector<uint8_t> mBytes;
    std::vector<uint8_t> mStrings;
};

} // namespace CollectionBuild
