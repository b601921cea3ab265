// Script item records: each typed field written at its offset in the file's byte order,
// and the string area after the records.
#include "ScriptsRecords.h"

#include <cstring>

namespace CollectionBuild {

namespace {

struct FieldType {
    const char* name;
    int width; // bytes in the record
};

// WidthOf searches this table, and both layouts and records accept only these names. A new integer
// type needs just an entry, as EncodeValue sends types without a branch of their own to
// PutInteger; a type of another form needs a branch there too.
constexpr FieldType cFieldTypes[] = {
    {"s8", 1},    {"u8", 1},     {"char", 1},   {"s16", 2},     {"u16", 2},
    {"short", 2}, {"bool", 2},   {"s32", 4},    {"u32", 4},     {"long", 4},
    {"enum", 4},  {"float", 4},  {"double", 8}, {"point", 4},   {"size", 4},
    {"box", 8},   {"string", 4}, {"script", 4}, {"picture", 4}, {"sound", 4},
};

// Both the signed and the unsigned range of the width.
bool FitsWidth(int64_t value, int width) {
    // Two bytes accept -32768 to 65535, so a source may write the same bits as -1 or as 65535. The
    // width must be below 8, because a shift by 64 is undefined; the callers pass 1, 2 or 4.
    int64_t low = -(int64_t(1) << (8 * width - 1));
    int64_t high = (int64_t(1) << (8 * width)) - 1;
    return value >= low && value <= high;
}

} // namespace

int ScriptItemEncoder::WidthOf(const std::string& type) {
    for (const FieldType& field : cFieldTypes) {
        if (type == field.name)
            return field.width;
    }
    return 0;
}

// Compares type names, not widths: a field declared "short" is refused when the record says "s16",
// though both take two bytes. Declared fields that a record leaves out are not reported and stay
// zero.
bool ScriptItemEncoder::CheckLayout(uint64_t at, const std::string& type) const {
    if (!mLayout || mLayout->empty())
        return true;
    for (const LayoutField& field : *mLayout) {
        if (field.at != at)
            continue;
        if (field.type == type)
            return true;
        return Wrong("field at " + std::to_string(at) + " is the " + field.type + " \"" +
                     field.name + "\" in the type's layout, not a " + type);
    }
    return Wrong("no field at " + std::to_string(at) + " in the type's layout");
}

// Puts the item and record from mWhere before the message, so Encode must set mWhere before a
// field is encoded.
bool ScriptItemEncoder::Wrong(const std::string& message) const {
    return Fail(mSource.Where(), mWhere + ": " + message);
}

// Encodes into two buffers, the fixed-size records and the growing string area, and joins them at
// the end. After a failure the buffers hold a partial result that must not be used.
bool ScriptItemEncoder::Encode(const Json& records, const std::string& item) {
    // The records get their full size at once, filled with zero, so fields can be written in any
    // order and bytes no field covers are 0.
    mBytes.assign(records.size() * mRecordSize, 0);
    mStrings.clear();
    for (size_t r = 0; r < records.size(); ++r) {
        mWhere = "item \"" + item + "\" record " + std::to_string(r);
        if (!records[r].is_array())
            return Wrong("is not an array of fields");
        for (const Json& field : records[r]) {
            if (!EncodeField(r * mRecordSize, field))
                return false;
        }
    }
    // String fields hold offsets from the start of the string area, so they stay right when the
    // area is placed behind the records.
    mBytes.insert(mBytes.end(), mStrings.begin(), mStrings.end());
    return true;
}

// Checks the form, type, place and layout of a field before its value is written. A negative "at"
// is refused because the number must be unsigned.
bool ScriptItemEncoder::EncodeField(size_t recordStart, const Json& field) {
    if (!field.is_object() || !field.contains("at") || !field["at"].is_number_unsigned() ||
        !field.contains("type") || !field["type"].is_string() || !field.contains("value"))
        return Wrong("a field needs \"at\", \"type\" and \"value\"");
    std::string type = field["type"].get<std::string>();
    uint64_t at = field["at"].get<uint64_t>();
    int width = WidthOf(type);
    if (width == 0)
        return Wrong("unknown field type \"" + type + "\"");
    if (at + uint64_t(width) > mRecordSize)
        return Wrong("field at " + std::to_string(at) + " runs past the record");
    if (width > 1 && at % 2 != 0)
        return Wrong("field at " + std::to_string(at) + " is not at an even offset");
    if (!CheckLayout(at, type))
        return false;
    // The offset is relative to its record: with 12-byte records, offset 4 in record 2 is byte 28
    // of the item.
    return EncodeValue(recordStart + size_t(at), type, field["value"]);
}

// Chooses the writer by type and by the form of the value. The order matters for bool: true and
// false are taken here, while a number falls through to PutInteger with width 2.
bool ScriptItemEncoder::EncodeValue(size_t at, const std::string& type, const Json& value) {
    if (type == "bool" && value.is_boolean()) {
        PutNumber(at, value.get<bool>() ? 1 : 0, 2);
        return true;
    }
    if (type == "float" || type == "double") {
        if (!value.is_number())
            return Wrong("a " + type + " field needs a number");
        uint64_t bits = 0;
        // The bit pattern is copied into an integer so that PutNumber can apply the byte order to
        // it as to other numbers: 1.0 as a float becomes 0x3F800000. Whole numbers in the source
        // are accepted too.
        if (type == "float") {
            float number = value.get<float>();
            uint32_t word = 0;
            std::memcpy(&word, &number, sizeof word);
            bits = word;
        } else {
            double number = value.get<double>();
            std::memcpy(&bits, &number, sizeof bits);
        }
        PutNumber(at, bits, type == "float" ? 4 : 8);
        return true;
    }
    if (type == "point" && value.is_object())
        return PutPair(at, value, "h", "v");
    if (type == "size" && value.is_object())
        return PutPair(at, value, "width", "height");
    // The object forms returned above, so what is left must be an array of two units.
    if (type == "point" || type == "size")
        return PutUnits(at, value, 2);
    if (type == "box")
        return PutUnits(at, value, 4);
    if (type == "string") {
        if (!value.is_string())
            return Wrong("a string field needs a text");
        PutString(at, value.get<std::string>());
        return true;
    }
    if (type == "script")
        return PutScript(at, value);
    if (type == "picture")
        return PutReference(at, value, mNames.pictures);
    if (type == "sound")
        return PutReference(at, value, mNames.sounds);
    return PutInteger(at, value, WidthOf(type));
}

bool ScriptItemEncoder::PutInteger(size_t at, const Json& value, int width) {
    if (!value.is_number_integer())
        return Wrong("an integer field needs an integer");
    int64_t number = value.is_number_unsigned() ? int64_t(value.get<uint64_t>() & INT64_MAX)
                                                : value.get<int64_t>();
    if (!FitsWidth(number, width))
        return Wrong(std::to_string(number) + " does not fit " + std::to_string(width) + " bytes");
    // The conversion keeps the two's complement bits and PutNumber stores only the low ones: -2 in
    // two bytes is 0xFFFE.
    PutNumber(at, uint64_t(number), width);
    return true;
}

// Units before a bad one may already be written when this fails; that does no harm, as the failure
// ends the encoding of the item.
bool ScriptItemEncoder::PutUnits(size_t at, const Json& value, size_t count) {
    if (!value.is_array() || value.size() != count)
        return Wrong("needs an array of " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i) {
        if (!value[i].is_number_integer() || !FitsWidth(value[i].get<int64_t>(), 2))
            return Wrong("a coordinate is not a 16-bit integer");
        PutNumber(at + 2 * i, uint64_t(value[i].get<int64_t>()), 2);
    }
    return true;
}

// An object of exactly the two named members, stored in the order named.
bool ScriptItemEncoder::PutPair(size_t at, const Json& value, const char* first,
                                const char* second) {
    // Two members with both names present leave no room for a third, so a misspelled or extra
    // member is refused.
    if (value.size() != 2 || !value.contains(first) || !value.contains(second))
        return Wrong(std::string("needs exactly \"") + first + "\" and \"" + second + "\"");
    return PutUnits(at, Json::array({value[first], value[second]}), 2);
}

bool ScriptItemEncoder::PutReference(size_t at, const Json& value, const ItemIds& ids) {
    // Null leaves this value in place, which reads as -1 in a signed 32-bit field. A name replaces
    // it; a number goes to PutInteger and is not looked up in the sources.
    uint32_t id = 0xFFFFFFFF;
    if (value.is_string() && !ids.Find(value.get<std::string>(), &id))
        return Wrong("no item \"" + value.get<std::string>() + "\" in the named sources");
    if (value.is_number_integer())
        return PutInteger(at, value, 4);
    if (!value.is_string() && !value.is_null())
        return Wrong("an id field needs a name, a number or null");
    PutNumber(at, id, 4);
    return true;
}

// Null is stored as 0, which no item's reference equals. A number is stored as given, without
// checking that such an item exists.
bool ScriptItemEncoder::PutScript(size_t at, const Json& value) {
    if (value.is_null()) {
        PutNumber(at, 0, 4);
        return true;
    }
    if (value.is_number_integer())
        return PutInteger(at, value, 4);
    if (!value.is_string())
        return Wrong("a script field needs an item name, a number or null");
    auto found = mNames.scripts.find(value.get<std::string>());
    if (found == mNames.scripts.end())
        return Wrong("no script item \"" + value.get<std::string>() + "\"");
    // A local item's negative reference keeps its bits: -1 is stored as 0xFFFFFFFF.
    PutNumber(at, uint32_t(found->second), 4);
    return true;
}

// The offset is taken before the text is appended: "Ok" and then "Yes" get 0 and 3. Equal texts
// are not shared, and an empty one still takes its zero byte.
void ScriptItemEncoder::PutString(size_t at, const std::string& text) {
    PutNumber(at, mStrings.size(), 4);
    mStrings.insert(mStrings.end(), text.begin(), text.end());
    mStrings.push_back(0);
}

// 8-bit values lie as they are in either order; wider ones as whole values.
void ScriptItemEncoder::PutNumber(size_t at, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) {
        // 0x1234 in two bytes becomes 12 34 in big-endian order and 34 12 otherwise.
        int shift = mOrder == UUReader::cBigEndian ? 8 * (width - 1 - i) : 8 * i;
        mBytes[at + size_t(i)] = uint8_t(value >> shift);
    }
}

} // namespace CollectionBuild
