// The checks of the JSON source's fields: each getter tests a field's kind and range before
// it is used and keeps the first fault of an entry as its message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ResourceFileWriter.h"

using nlohmann::json;
using Bytes = std::vector<uint8_t>;

// Collects the first error of an entry.
class Checker {
public:
    bool Fail(const std::string& message) {
        if (mError.empty())
            mError = message;
        return false;
    }
    const std::string& Error() const { return mError; }

    bool Integer(const json& object, const char* key, int64_t low, int64_t high, int64_t* value,
                 bool required = false) {
        if (!object.contains(key))
            return !required || Fail(std::string("\"") + key + "\" is missing");
        const json& field = object[key];
        if (!field.is_number_integer())
            return Fail(std::string("\"") + key + "\" is not an integer");
        int64_t read = field.get<int64_t>();
        if (read < low || read > high)
            return Fail(std::string("\"") + key + "\" is out of range");
        *value = read;
        return true;
    }
    bool Flag(const json& object, const char* key, bool* value) {
        if (!object.contains(key))
            return true;
        if (!object[key].is_boolean())
            return Fail(std::string("\"") + key + "\" is not true or false");
        *value = object[key].get<bool>();
        return true;
    }
    // A UTF-8 text turned into Mac Roman, at most 255 bytes.
    bool TextValue(const json& field, const char* what, std::string* text) {
        if (!field.is_string())
            return Fail(std::string(what) + " is not a string");
        return ToMacRoman(field.get<std::string>(), what, text);
    }
    bool Text(const json& object, const char* key, std::string* text, bool required = false) {
        if (!object.contains(key))
            return !required || Fail(std::string("\"") + key + "\" is missing");
        return TextValue(object[key], key, text);
    }
    bool Box(const json& object, const char* key, int16_t box[4]) {
        if (!object.contains(key))
            return Fail(std::string("\"") + key + "\" is missing");
        const json& field = object[key];
        if (!field.is_array() || field.size() != 4)
            return Fail(std::string("\"") + key + "\" is not [top, left, bottom, right]");
        for (std::size_t i = 0; i < 4; ++i) {
            if (!field[i].is_number_integer() || field[i].get<int64_t>() < INT16_MIN ||
                field[i].get<int64_t>() > INT16_MAX)
                return Fail(std::string("\"") + key + "\" holds a coordinate out of range");
            box[i] = int16_t(field[i].get<int64_t>());
        }
        return true;
    }

private:
    bool ToMacRoman(const std::string& utf8, const char* what, std::string* text);
    std::string mError;
};

// A box as four big-endian words: top, left, bottom, right.
inline void WriteBox(ByteWriter& out, const int16_t box[4]) {
    for (int i = 0; i < 4; ++i)
        out.U16(uint16_t(box[i]));
}
