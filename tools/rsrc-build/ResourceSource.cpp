// The JSON source format, entry by entry; every field is checked before use, so that a
// mistake in the source is reported with the entry's type and number.
#include "ResourceSource.h"

#include <cctype>
#include <cstdint>
#include <functional>
#include <map>

#include <nlohmann/json.hpp>

#include "TextUtilities.h"

using nlohmann::json;

namespace {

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

// The code point starting at utf8[*at]; false for a malformed sequence.
bool NextCodePoint(const std::string& utf8, std::size_t* at, uint32_t* codePoint) {
    uint8_t lead = uint8_t(utf8[*at]);
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || *at + std::size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0))
        return false;
    uint32_t value = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t next = uint8_t(utf8[*at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return false;
        value = value << 6 | (next & 0x3Fu);
    }
    *at += std::size_t(extra) + 1;
    *codePoint = value;
    return true;
}

bool Checker::ToMacRoman(const std::string& utf8, const char* what, std::string* text) {
    text->clear();
    for (std::size_t at = 0; at < utf8.size();) {
        uint32_t codePoint = 0;
        uint8_t byte = 0;
        if (!NextCodePoint(utf8, &at, &codePoint))
            return Fail(std::string(what) + " is not valid UTF-8");
        if (!UnicodeToMacRoman(codePoint, &byte))
            return Fail(std::string(what) + " holds a character that Mac Roman lacks");
        text->push_back(char(byte));
    }
    if (text->size() > 255)
        return Fail(std::string(what) + " is longer than 255 bytes");
    return true;
}

using Bytes = std::vector<uint8_t>;

void WriteBox(ByteWriter& out, const int16_t box[4]) {
    for (int i = 0; i < 4; ++i)
        out.U16(uint16_t(box[i]));
}

// ---- Contents, one builder per form ----

bool BuildString(Checker& c, const json& field, Bytes* data) {
    std::string text;
    if (!c.TextValue(field, "\"string\"", &text))
        return false;
    ByteWriter(data).Text(text);
    return true;
}

bool BuildStrings(Checker& c, const json& field, Bytes* data) {
    if (!field.is_array() || field.size() > 0xFFFF)
        return c.Fail("\"strings\" is not a list of strings");
    ByteWriter out(data);
    out.U16(uint32_t(field.size()));
    for (const json& entry : field) {
        std::string text;
        if (!c.TextValue(entry, "an entry of \"strings\"", &text))
            return false;
        out.Text(text);
    }
    return true;
}

// Rez writes a flag as a byte followed by a filler byte.
void WriteFlagWord(ByteWriter& out, bool flag) {
    out.U8(flag ? 1 : 0);
    out.U8(0);
}

bool BuildWindow(Checker& c, const json& f, Bytes* data) {
    int16_t bounds[4];
    int64_t procID = 0, refCon = 0, positioning = 0;
    bool visible = true, closeBox = true;
    std::string title;
    if (!c.Box(f, "bounds", bounds) || !c.Integer(f, "procID", INT16_MIN, INT16_MAX, &procID) ||
        !c.Flag(f, "visible", &visible) || !c.Flag(f, "closeBox", &closeBox) ||
        !c.Integer(f, "refCon", INT32_MIN, UINT32_MAX, &refCon) || !c.Text(f, "title", &title) ||
        !c.Integer(f, "positioning", INT16_MIN, UINT16_MAX, &positioning))
        return false;
    ByteWriter out(data);
    WriteBox(out, bounds);
    out.U16(uint32_t(procID));
    WriteFlagWord(out, visible);
    WriteFlagWord(out, closeBox);
    out.U32(uint32_t(refCon));
    out.Text(title);
    if (f.contains("positioning")) {
        out.Even();
        out.U16(uint32_t(positioning));
    }
    return true;
}

bool BuildDialog(Checker& c, const json& f, Bytes* data) {
    int16_t bounds[4];
    int64_t procID = 0, refCon = 0, items = 0, positioning = 0;
    bool visible = true, closeBox = false;
    std::string title;
    if (!c.Box(f, "bounds", bounds) || !c.Integer(f, "procID", INT16_MIN, INT16_MAX, &procID) ||
        !c.Flag(f, "visible", &visible) || !c.Flag(f, "closeBox", &closeBox) ||
        !c.Integer(f, "refCon", INT32_MIN, UINT32_MAX, &refCon) ||
        !c.Integer(f, "items", INT16_MIN, INT16_MAX, &items, true) || !c.Text(f, "title", &title) ||
        !c.Integer(f, "positioning", INT16_MIN, UINT16_MAX, &positioning))
        return false;
    ByteWriter out(data);
    WriteBox(out, bounds);
    out.U16(uint32_t(procID));
    WriteFlagWord(out, visible);
    WriteFlagWord(out, closeBox);
    out.U32(uint32_t(refCon));
    out.U16(uint32_t(items));
    out.Text(title);
    if (f.contains("positioning")) {
        out.Even();
        out.U16(uint32_t(positioning));
    }
    return true;
}

bool BuildControl(Checker& c, const json& f, Bytes* data) {
    int16_t bounds[4];
    int64_t value = 0, maximum = 0, minimum = 0, procID = 0, refCon = 0;
    bool visible = true;
    std::string title;
    if (!c.Box(f, "bounds", bounds) || !c.Integer(f, "value", INT16_MIN, INT16_MAX, &value) ||
        !c.Flag(f, "visible", &visible) ||
        !c.Integer(f, "maximum", INT16_MIN, INT16_MAX, &maximum) ||
        !c.Integer(f, "minimum", INT16_MIN, INT16_MAX, &minimum) ||
        !c.Integer(f, "procID", INT16_MIN, INT16_MAX, &procID) ||
        !c.Integer(f, "refCon", INT32_MIN, UINT32_MAX, &refCon) || !c.Text(f, "title", &title))
        return false;
    ByteWriter out(data);
    WriteBox(out, bounds);
    out.U16(uint32_t(value));
    WriteFlagWord(out, visible);
    out.U16(uint32_t(maximum));
    out.U16(uint32_t(minimum));
    out.U16(uint32_t(procID));
    out.U32(uint32_t(refCon));
    out.Text(title);
    out.Even();
    return true;
}

// Item types by name; the ones that carry a resource id instead of a text.
const std::map<std::string, uint8_t>& ItemTypes() {
    static const std::map<std::string, uint8_t> types = {
        {"user", 0}, {"button", 4}, {"checkbox", 5}, {"radio", 6},    {"control", 7},
        {"text", 8}, {"edit", 16},  {"icon", 32},    {"picture", 64},
    };
    return types;
}

bool ItemCarriesID(uint8_t type) {
    return type == 7 || type == 32 || type == 64;
}

bool ItemType(Checker& c, const json& item, uint8_t* type) {
    if (item.contains("type") && item["type"].is_string()) {
        auto found = ItemTypes().find(item["type"].get<std::string>());
        if (found == ItemTypes().end())
            return c.Fail("an item's \"type\" is not a known item type");
        *type = found->second;
        return true;
    }
    int64_t number = 0;
    if (!c.Integer(item, "type", 0, 127, &number, true))
        return false;
    *type = uint8_t(number);
    return true;
}

bool BuildItem(Checker& c, const json& item, ByteWriter& out) {
    int16_t bounds[4];
    uint8_t type = 0;
    bool enabled = true;
    int64_t id = 0;
    std::string text;
    if (!item.is_object() || !ItemType(c, item, &type) || !c.Box(item, "bounds", bounds) ||
        !c.Flag(item, "enabled", &enabled) || !c.Text(item, "text", &text) ||
        !c.Integer(item, "id", INT16_MIN, INT16_MAX, &id, ItemCarriesID(type)))
        return c.Fail("an item is not an object with a type and bounds");
    out.U32(0);
    WriteBox(out, bounds);
    out.U8(type | (enabled ? 0 : 0x80));
    if (ItemCarriesID(type)) {
        out.U8(2);
        out.U16(uint32_t(id));
    } else if (type == 0) {
        out.U8(0);
    } else {
        out.Text(text);
    }
    out.Even();
    return true;
}

bool BuildItemList(Checker& c, const json& field, Bytes* data) {
    if (!field.is_array() || field.size() > 0x8000)
        return c.Fail("\"items\" is not a list of items");
    ByteWriter out(data);
    out.U16(uint32_t(field.size()) - 1); // the items minus one; 0xFFFF for none
    for (const json& item : field) {
        if (!BuildItem(c, item, out))
            return false;
    }
    return true;
}

bool BuildMenuBar(Checker& c, const json& field, Bytes* data) {
    if (!field.is_array() || field.size() > INT16_MAX)
        return c.Fail("\"menus\" is not a list of menu ids");
    ByteWriter out(data);
    out.U16(uint32_t(field.size()));
    for (const json& id : field) {
        if (!id.is_number_integer() || id.get<int64_t>() < INT16_MIN ||
            id.get<int64_t>() > INT16_MAX)
            return c.Fail("\"menus\" holds an id that is not a 16-bit number");
        out.U16(uint32_t(id.get<int64_t>()));
    }
    return true;
}

bool BuildMenuItem(Checker& c, const json& item, ByteWriter& out, uint32_t* enableFlags,
                   std::size_t number) {
    std::string text, key;
    int64_t icon = 0, mark = 0, style = 0;
    bool enabled = true;
    if (!item.is_object() || !c.Text(item, "text", &text, true) || !c.Text(item, "key", &key) ||
        !c.Integer(item, "icon", 0, 255, &icon) || !c.Integer(item, "mark", 0, 255, &mark) ||
        !c.Integer(item, "style", 0, 255, &style) || !c.Flag(item, "enabled", &enabled))
        return c.Fail("a menu item is not an object with a text");
    if (text.empty() || key.size() > 1)
        return c.Fail("a menu item has an empty text or a key of more than one character");
    if (!enabled && number < 32)
        *enableFlags &= ~(1u << number);
    out.Text(text);
    out.U8(uint32_t(icon));
    out.U8(key.empty() ? 0 : uint8_t(key[0]));
    out.U8(uint32_t(mark));
    out.U8(uint32_t(style));
    return true;
}

bool BuildMenu(Checker& c, const json& f, int16_t resourceID, Bytes* data) {
    int64_t id = resourceID, width = 0, height = 0, procID = 0;
    bool enabled = true;
    std::string title;
    if (!c.Integer(f, "menuID", INT16_MIN, INT16_MAX, &id) ||
        !c.Integer(f, "width", 0, INT16_MAX, &width) ||
        !c.Integer(f, "height", 0, INT16_MAX, &height) ||
        !c.Integer(f, "procID", INT16_MIN, INT16_MAX, &procID) || !c.Flag(f, "enabled", &enabled) ||
        !c.Text(f, "title", &title, true))
        return false;
    if (!f.contains("items") || !f["items"].is_array())
        return c.Fail("\"items\" is not a list of menu items");
    uint32_t enableFlags = enabled ? 0xFFFFFFFFu : 0xFFFFFFFEu;
    Bytes items;
    ByteWriter itemOut(&items);
    for (std::size_t i = 0; i < f["items"].size(); ++i) {
        if (!BuildMenuItem(c, f["items"][i], itemOut, &enableFlags, i + 1))
            return false;
    }
    ByteWriter out(data);
    for (int64_t word : {id, width, height, procID, int64_t(0)})
        out.U16(uint32_t(word));
    out.U32(enableFlags);
    out.Text(title);
    out.Bytes(items);
    out.U8(0); // the list ends with an empty text
    return true;
}

bool VersionStage(Checker& c, const json& f, uint8_t* stage) {
    static const std::map<std::string, uint8_t> stages = {
        {"development", 0x20}, {"alpha", 0x40}, {"beta", 0x60}, {"final", 0x80}};
    if (!f.contains("stage"))
        return true;
    auto found = f["stage"].is_string() ? stages.find(f["stage"].get<std::string>()) : stages.end();
    if (found == stages.end())
        return c.Fail("\"stage\" is not development, alpha, beta or final");
    *stage = found->second;
    return true;
}

bool BuildVersion(Checker& c, const json& f, Bytes* data) {
    int64_t major = 0, minor = 0, bugfix = 0, prerelease = 0, region = 0;
    uint8_t stage = 0x80;
    std::string shortText, longText;
    if (!c.Integer(f, "major", 0, 99, &major) || !c.Integer(f, "minor", 0, 9, &minor) ||
        !c.Integer(f, "bugfix", 0, 9, &bugfix) ||
        !c.Integer(f, "prerelease", 0, 255, &prerelease) ||
        !c.Integer(f, "region", 0, INT16_MAX, &region) || !VersionStage(c, f, &stage) ||
        !c.Text(f, "short", &shortText) || !c.Text(f, "long", &longText))
        return false;
    ByteWriter out(data);
    out.U8(uint32_t(major / 10 * 16 + major % 10)); // binary-coded decimal
    out.U8(uint32_t(minor * 16 + bugfix));
    out.U8(stage);
    out.U8(uint32_t(prerelease));
    out.U16(uint32_t(region));
    out.Text(shortText);
    out.Text(longText);
    return true;
}

// 16 rows of 16 characters; '.' and ' ' are clear pixels, every other character is set.
bool PixelRows(Checker& c, const json& f, const char* key, std::vector<std::string>* rows) {
    if (!f.contains(key) || !f[key].is_array() || f[key].size() != 16)
        return c.Fail(std::string("\"") + key + "\" is not 16 rows");
    for (const json& row : f[key]) {
        if (!row.is_string() || row.get<std::string>().size() != 16)
            return c.Fail(std::string("\"") + key + "\" holds a row that is not 16 characters");
        rows->push_back(row.get<std::string>());
    }
    return true;
}

bool IsClear(char pixel) {
    return pixel == '.' || pixel == ' ';
}

void WriteBitRows(ByteWriter& out, const std::vector<std::string>& rows,
                  const std::function<bool(char)>& isSet) {
    for (const std::string& row : rows) {
        uint32_t bits = 0;
        for (int x = 0; x < 16; ++x)
            bits |= isSet(row[std::size_t(x)]) ? 0x8000u >> x : 0;
        out.U16(bits);
    }
}

bool HotSpot(Checker& c, const json& f, int16_t spot[2]) {
    spot[0] = spot[1] = 0;
    if (!f.contains("hotSpot"))
        return true;
    const json& field = f["hotSpot"];
    if (!field.is_array() || field.size() != 2 || !field[0].is_number_integer() ||
        !field[1].is_number_integer() || field[0].get<int64_t>() < 0 ||
        field[0].get<int64_t>() > 15 || field[1].get<int64_t>() < 0 || field[1].get<int64_t>() > 15)
        return c.Fail("\"hotSpot\" is not [v, h] inside the cursor");
    spot[0] = int16_t(field[0].get<int64_t>());
    spot[1] = int16_t(field[1].get<int64_t>());
    return true;
}

bool BuildCursor(Checker& c, const json& f, Bytes* data) {
    std::vector<std::string> image, mask;
    int16_t spot[2];
    if (!PixelRows(c, f, "image", &image) ||
        (f.contains("mask") && !PixelRows(c, f, "mask", &mask)) || !HotSpot(c, f, spot))
        return false;
    ByteWriter out(data);
    WriteBitRows(out, image, [](char p) { return !IsClear(p); });
    WriteBitRows(out, mask.empty() ? image : mask, [](char p) { return !IsClear(p); });
    out.U16(uint16_t(spot[0]));
    out.U16(uint16_t(spot[1]));
    return true;
}

struct Colour {
    uint16_t red, green, blue;
};

bool CursorColours(Checker& c, const json& f, std::map<char, std::size_t>* index,
                   std::vector<Colour>* colours) {
    if (!f.contains("colors") || !f["colors"].is_object() || f["colors"].empty() ||
        f["colors"].size() > 256)
        return c.Fail("\"colors\" is not an object of 1 to 256 colours");
    for (const auto& entry : f["colors"].items()) {
        const json& rgb = entry.value();
        if (entry.key().size() != 1 || IsClear(entry.key()[0]) || !rgb.is_array() ||
            rgb.size() != 3)
            return c.Fail("\"colors\" maps one character to [red, green, blue]");
        Colour colour{};
        uint16_t* channels[] = {&colour.red, &colour.green, &colour.blue};
        for (std::size_t i = 0; i < 3; ++i) {
            if (!rgb[i].is_number_integer() || rgb[i].get<int64_t>() < 0 ||
                rgb[i].get<int64_t>() > 255)
                return c.Fail("a colour channel is not 0 to 255");
            *channels[i] = uint16_t(rgb[i].get<int64_t>() * 257);
        }
        (*index)[entry.key()[0]] = colours->size();
        colours->push_back(colour);
    }
    return true;
}

bool IsDark(const Colour& colour) {
    return uint32_t(colour.red) * 30 + uint32_t(colour.green) * 59 + uint32_t(colour.blue) * 11 <
           uint32_t(0xFFFF) * 50;
}

// The colour cursor record (96 bytes), its pixel map (50), 8-bit pixels (256) and colour table.
constexpr uint32_t cColourCursorSize = 96;
constexpr uint32_t cPixelMapSize = 50;
constexpr uint32_t cPixelBytes = 16 * 16;
constexpr uint32_t cResolution72 = 0x00480000;

void WritePixelMap(ByteWriter& out, uint32_t tableOffset) {
    out.U32(0);           // base address
    out.U16(0x8000 | 16); // row bytes, with the pixel-map flag
    static const int16_t bounds[4] = {0, 0, 16, 16};
    WriteBox(out, bounds);
    out.U16(0); // version
    out.U16(0); // pack type
    out.U32(0); // pack size
    out.U32(cResolution72);
    out.U32(cResolution72);
    out.U16(0); // chunky pixels
    out.U16(8); // pixel size
    out.U16(1); // component count
    out.U16(8); // component size
    out.U32(0); // plane bytes
    out.U32(tableOffset);
    out.U32(0); // reserved
}

bool BuildColourCursor(Checker& c, const json& f, Bytes* data) {
    std::vector<std::string> pixels;
    std::map<char, std::size_t> index;
    std::vector<Colour> colours;
    int16_t spot[2];
    if (!PixelRows(c, f, "pixels", &pixels) || !CursorColours(c, f, &index, &colours) ||
        !HotSpot(c, f, spot))
        return false;
    for (const std::string& row : pixels) {
        for (char p : row) {
            if (!IsClear(p) && !index.count(p))
                return c.Fail(std::string("\"pixels\" uses '") + p + "', which \"colors\" lacks");
        }
    }
    ByteWriter out(data);
    out.U16(0x8001); // colour cursor
    out.U32(cColourCursorSize);
    out.U32(cColourCursorSize + cPixelMapSize);
    out.U32(0);
    out.U16(0);
    out.U32(0);
    WriteBitRows(out, pixels, [&](char p) { return !IsClear(p) && IsDark(colours[index[p]]); });
    WriteBitRows(out, pixels, [](char p) { return !IsClear(p); });
    out.U16(uint16_t(spot[0]));
    out.U16(uint16_t(spot[1]));
    out.U32(0); // expanded table
    out.U32(0); // id
    WritePixelMap(out, cColourCursorSize + cPixelMapSize + cPixelBytes);
    for (const std::string& row : pixels) {
        for (char p : row)
            out.U8(IsClear(p) ? 0 : uint32_t(index[p]));
    }
    out.U32(0); // seed
    out.U16(0); // flags
    out.U16(uint32_t(colours.size()) - 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        out.U16(uint32_t(i));
        out.U16(colours[i].red);
        out.U16(colours[i].green);
        out.U16(colours[i].blue);
    }
    return true;
}

bool BuildRawBytes(Checker& c, const json& field, Bytes* data) {
    if (!field.is_string())
        return c.Fail("\"bytes\" is not a string of hexadecimal digits");
    std::string digits;
    for (char ch : field.get<std::string>()) {
        if (std::isxdigit(uint8_t(ch)))
            digits.push_back(ch);
        else if (!std::isspace(uint8_t(ch)))
            return c.Fail("\"bytes\" holds a character that is not a hexadecimal digit");
    }
    if (digits.size() % 2)
        return c.Fail("\"bytes\" holds an odd number of digits");
    for (std::size_t i = 0; i < digits.size(); i += 2)
        data->push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}

// ---- Entries ----

uint32_t TypeCode(const std::string& text) {
    uint32_t code = 0;
    for (char ch : text)
        code = code << 8 | uint8_t(ch);
    return code;
}

// Which content key an entry uses, and the type its template requires ("" for any type).
struct ContentForm {
    const char* key;
    const char* requiredType;
};

const ContentForm cForms[] = {
    {"string", ""},      {"strings", ""},    {"window", "WIND"},      {"dialog", "DLOG"},
    {"control", "CNTL"}, {"items", "DITL"},  {"menus", "MBAR"},       {"menu", "MENU"},
    {"version", "vers"}, {"cursor", "CURS"}, {"colorCursor", "crsr"}, {"bytes", ""},
};

bool BuildContents(Checker& c, const ContentForm& form, const json& field, int16_t id,
                   Bytes* data) {
    std::string key = form.key;
    bool isObject = field.is_object();
    if (key == "string")
        return BuildString(c, field, data);
    if (key == "strings")
        return BuildStrings(c, field, data);
    if (key == "items")
        return BuildItemList(c, field, data);
    if (key == "menus")
        return BuildMenuBar(c, field, data);
    if (key == "bytes")
        return BuildRawBytes(c, field, data);
    if (!isObject)
        return c.Fail("\"" + key + "\" is not an object");
    if (key == "window")
        return BuildWindow(c, field, data);
    if (key == "dialog")
        return BuildDialog(c, field, data);
    if (key == "control")
        return BuildControl(c, field, data);
    if (key == "menu")
        return BuildMenu(c, field, id, data);
    if (key == "version")
        return BuildVersion(c, field, data);
    if (key == "cursor")
        return BuildCursor(c, field, data);
    return BuildColourCursor(c, field, data);
}

const ContentForm* FindForm(Checker& c, const json& entry) {
    const ContentForm* found = nullptr;
    for (const ContentForm& form : cForms) {
        if (!entry.contains(form.key))
            continue;
        if (found) {
            c.Fail("the entry has more than one kind of contents");
            return nullptr;
        }
        found = &form;
    }
    if (!found)
        c.Fail("the entry has no contents");
    return found;
}

bool BuildEntry(Checker& c, const json& entry, BuiltResource* resource) {
    std::string type;
    int64_t id = 0, attributes = 0;
    if (!entry.is_object())
        return c.Fail("an entry is not an object");
    if (!c.Text(entry, "type", &type, true) ||
        !c.Integer(entry, "id", INT16_MIN, INT16_MAX, &id, true))
        return false;
    if (type.size() != 4)
        return c.Fail("\"type\" is not four characters");
    resource->type = TypeCode(type);
    resource->id = int16_t(id);
    resource->hasName = entry.contains("name");
    if (!c.Text(entry, "name", &resource->name) ||
        !c.Integer(entry, "attributes", 0, 255, &attributes))
        return false;
    resource->attributes = uint8_t(attributes);
    const ContentForm* form = FindForm(c, entry);
    if (!form)
        return false;
    if (*form->requiredType && type != form->requiredType)
        return c.Fail(std::string("\"") + form->key + "\" belongs to type '" + form->requiredType +
                      "'");
    return BuildContents(c, *form, entry[form->key], resource->id, &resource->data);
}

std::string DescribeEntry(const json& entry, std::size_t index) {
    std::string text = "entry " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("type") && entry["type"].is_string() &&
        entry.contains("id") && entry["id"].is_number_integer())
        text += " ('" + entry["type"].get<std::string>() + "' " +
                std::to_string(entry["id"].get<int64_t>()) + ")";
    return text;
}

} // namespace

bool ReadResourceSource(const std::string& sourceText, std::vector<BuiltResource>* resources,
                        std::string* error) {
    json source = json::parse(sourceText, nullptr, false);
    if (source.is_discarded()) {
        *error = "the source is not valid JSON";
        return false;
    }
    if (!source.is_object() || !source.contains("resources") || !source["resources"].is_array()) {
        *error = "the source is not an object with a \"resources\" list";
        return false;
    }
    const json& entries = source["resources"];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Checker checker;
        BuiltResource resource{};
        if (!BuildEntry(checker, entries[i], &resource)) {
            *error = DescribeEntry(entries[i], i) + ": " + checker.Error();
            return false;
        }
        resources->push_back(std::move(resource));
    }
    return true;
}
