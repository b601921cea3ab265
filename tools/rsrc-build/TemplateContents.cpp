// The template contents, field by field in the order of their layouts.
#include "TemplateContents.h"

#include <cctype>
#include <map>
#include <string>

// Turns JSON fields into the bytes of resource templates, appending to the caller's buffer and
// returning false once a check fails. Builders of a single record first read their fields into
// locals through the Checker, whose calls are chained so that the first failure stops the rest,
// and start writing only when the whole chain has passed. The list builders for strings, dialog
// items and menu bars write a count and then each entry as it is checked, so after a false result
// the buffer may hold a partial list and must not be used. The order of the write calls is the
// layout itself, so moving one changes the format.
bool BuildString(Checker& c, const json& field, Bytes* data) {
    std::string text;
    if (!c.TextValue(field, "\"string\"", &text))
        return false;
    ByteWriter(data).Text(text);
    return true;
}

bool BuildStrings(Checker& c, const json& field, Bytes* data) {
    // The count is stored in 16 bits, so 0xFFFF entries is the most it can express. An empty list
    // is valid and gives just a zero count.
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

namespace {

// A flag is stored as a byte followed by a filler byte.

void WriteFlagWord(ByteWriter& out, bool flag) {
    // The flag sits in the first byte, so true reads as the big-endian word 0x0100, not 0x0001.
    out.U8(flag ? 1 : 0);
    out.U8(0);
}

// A dialog template is a window template with the id of its item list before the title;
// its close box is off unless asked for.
enum class WindowKind { cWindow, cDialog };

// Shared by windows and dialogs, which differ here in the default of the close box and in the
// extra item list id. Defaults are set before the checks, and an absent optional field keeps its
// default.
bool BuildWindowLayout(Checker& c, const json& f, WindowKind kind, Bytes* data) {
    const bool isDialog = kind == WindowKind::cDialog;
    int16_t bounds[4];
    int64_t procID = 0, refCon = 0, items = 0, positioning = 0;
    bool visible = true, closeBox = !isDialog;
    std::string title;
    // The range of refCon spans both signed and unsigned 32-bit values, so -1 and 4294967295 are
    // both accepted and both end up as 0xFFFFFFFF. The same holds for positioning in 16 bits.
    if (!c.Box(f, "bounds", bounds) || !c.Integer(f, "procID", INT16_MIN, INT16_MAX, &procID) ||
        !c.Flag(f, "visible", &visible) || !c.Flag(f, "closeBox", &closeBox) ||
        !c.Integer(f, "refCon", INT32_MIN, UINT32_MAX, &refCon) ||
        (isDialog && !c.Integer(f, "items", INT16_MIN, INT16_MAX, &items, true)) ||
        !c.Text(f, "title", &title) ||
        !c.Integer(f, "positioning", INT16_MIN, UINT16_MAX, &positioning))
        return false;
    ByteWriter out(data);
    WriteBox(out, bounds);
    out.U16(uint32_t(procID));
    WriteFlagWord(out, visible);
    WriteFlagWord(out, closeBox);
    out.U32(uint32_t(refCon));
    if (isDialog)
        out.U16(uint32_t(items));
    out.Text(title);
    // This word is written only when the source names the field, so leaving it out gives a shorter
    // template than giving it as 0. The title can have an odd length, hence the padding before the
    // word.
    if (f.contains("positioning")) {
        out.Even();
        out.U16(uint32_t(positioning));
    }
    return true;
}

} // namespace

bool BuildWindow(Checker& c, const json& f, Bytes* data) {
    return BuildWindowLayout(c, f, WindowKind::cWindow, data);
}

bool BuildDialog(Checker& c, const json& f, Bytes* data) {
    return BuildWindowLayout(c, f, WindowKind::cDialog, data);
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
    // The maximum precedes the minimum in the layout, and the value and visibility come before
    // both.
    out.U16(uint32_t(maximum));
    out.U16(uint32_t(minimum));
    out.U16(uint32_t(procID));
    out.U32(uint32_t(refCon));
    out.Text(title);
    out.Even();
    return true;
}

namespace {

// Item types by name; the ones that carry a resource id instead of a text.

const std::map<std::string, uint8_t>& ItemTypes() {
    static const std::map<std::string, uint8_t> types = {
        {"user", 0}, {"button", 4}, {"checkbox", 5}, {"radio", 6},    {"control", 7},
        {"text", 8}, {"edit", 16},  {"icon", 32},    {"picture", 64},
    };
    return types;
}

// Decides both how BuildItem checks the id and what it writes after the type byte, so a new type
// that holds an id must be added here as well as to the names.
bool ItemCarriesID(uint8_t type) {
    return type == 7 || type == 32 || type == 64;
}

bool ItemType(Checker& c, const json& item, uint8_t* type) {
    // A type may be a name or a number. The contains test must come first, since indexing a const
    // JSON object with a missing key is not allowed.
    if (item.contains("type") && item["type"].is_string()) {
        auto found = ItemTypes().find(item["type"].get<std::string>());
        if (found == ItemTypes().end())
            return c.Fail("an item's \"type\" is not a known item type");
        *type = found->second;
        return true;
    }
    int64_t number = 0;
    // The limit of 127 keeps the top bit free, because BuildItem uses it to mark a disabled item.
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
    // ItemType has to run before the id check, because the type it finds decides the last argument
    // of that check.
    if (!item.is_object() || !ItemType(c, item, &type) || !c.Box(item, "bounds", bounds) ||
        !c.Flag(item, "enabled", &enabled) || !c.Text(item, "text", &text) ||
        !c.Integer(item, "id", INT16_MIN, INT16_MAX, &id, ItemCarriesID(type)))
        return c.Fail("an item is not an object with a type and bounds");
    out.U32(0);
    WriteBox(out, bounds);
    // A disabled button becomes 4 | 0x80 = 0x84, while an enabled one stays 4.
    out.U8(type | (enabled ? 0 : 0x80));
    if (ItemCarriesID(type)) {
        // The id takes the place of a text: a length byte of 2, then the two bytes of the id. Any
        // text given for such an item is checked but not written.
        out.U8(2);
        out.U16(uint32_t(id));
    } else if (type == 0) {
        // A user item has a length of zero and nothing after it, even if the source gives a text.
        out.U8(0);
    } else {
        out.Text(text);
    }
    // Texts vary in length, so each item is padded to let the next one begin at an even offset.
    out.Even();
    return true;
}

} // namespace

bool BuildItemList(Checker& c, const json& field, Bytes* data) {
    // The stored number is one less than the size, so the limit of 0x8000 items gives 0x7FFF, the
    // largest positive 16-bit value.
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

namespace {

// Appends one item to the list and clears its bit in the caller's enableFlags if it is disabled.
// The number counts from 1, since bit 0 belongs to the menu as a whole.
bool BuildMenuItem(Checker& c, const json& item, ByteWriter& out, uint32_t* enableFlags,
                   std::size_t number) {
    std::string text, key;
    int64_t icon = 0, mark = 0, style = 0;
    bool enabled = true;
    if (!item.is_object() || !c.Text(item, "text", &text, true) || !c.Text(item, "key", &key) ||
        !c.Integer(item, "icon", 0, 255, &icon) || !c.Integer(item, "mark", 0, 255, &mark) ||
        !c.Integer(item, "style", 0, 255, &style) || !c.Flag(item, "enabled", &enabled))
        return c.Fail("a menu item is not an object with a text");
    // An empty text must be refused because a zero length byte ends the item list, so the items
    // after it would be lost to a reader.
    if (text.empty() || key.size() > 1)
        return c.Fail("a menu item has an empty text or a key of more than one character");
    // Disabling item 3 clears bit 3, turning 0xFFFFFFFF into 0xFFFFFFF7. Items from 32 on have no
    // bit in the word, so their disabled state is not stored, and shifting by 32 or more would be
    // undefined.
    if (!enabled && number < 32)
        *enableFlags &= ~(1u << number);
    out.Text(text);
    out.U8(uint32_t(icon));
    out.U8(key.empty() ? 0 : uint8_t(key[0]));
    out.U8(uint32_t(mark));
    out.U8(uint32_t(style));
    return true;
}

} // namespace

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
    // All items start enabled; a disabled menu clears only bit 0 and leaves the items' own bits
    // alone.
    uint32_t enableFlags = enabled ? 0xFFFFFFFFu : 0xFFFFFFFEu;
    // The flags come before the items in the layout but are final only after the last item has
    // been read, so the items are gathered in a buffer of their own and appended later.
    Bytes items;
    ByteWriter itemOut(&items);
    for (std::size_t i = 0; i < f["items"].size(); ++i) {
        if (!BuildMenuItem(c, f["items"][i], itemOut, &enableFlags, i + 1))
            return false;
    }
    ByteWriter out(data);
    // The zero is cast so that the whole braced list has one type, which the loop needs to
    // compile.
    for (int64_t word : {id, width, height, procID, int64_t(0)})
        out.U16(uint32_t(word));
    out.U32(enableFlags);
    out.Text(title);
    out.Bytes(items);
    out.U8(0); // the list ends with an empty text
    return true;
}

namespace {

// Without a stage the caller's value stays as it was, which BuildVersion has set to 0x80, the
// final stage. A stage that is not a string is treated like an unknown name.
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

} // namespace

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
    // Each decimal digit takes four bits: major 12 gives 1 * 16 + 2 = 0x12. Minor 3 and bugfix 1
    // share the next byte as 0x31, which is why each is limited to 9.
    out.U8(uint32_t(major / 10 * 16 + major % 10)); // binary-coded decimal
    out.U8(uint32_t(minor * 16 + bugfix));
    out.U8(stage);
    out.U8(uint32_t(prerelease));
    out.U16(uint32_t(region));
    out.Text(shortText);
    out.Text(longText);
    return true;
}

namespace {

// 16 rows of 16 characters; '.' and ' ' are clear pixels, every other character is set.

} // namespace

// Collects and checks the digits before adding any byte, so a failure leaves the buffer untouched.
// White space may stand anywhere, even inside a pair: "0A F F" gives 0x0A and 0xFF. An empty
// string adds nothing.
bool BuildRawBytes(Checker& c, const json& field, Bytes* data) {
    if (!field.is_string())
        return c.Fail("\"bytes\" is not a string of hexadecimal digits");
    std::string digits;
    for (char ch : field.get<std::string>()) {
        // The cast matters because a plain char may be negative, which the character tests do not
        // accept.
        if (std::isxdigit(uint8_t(ch)))
            digits.push_back(ch);
        else if (!std::isspace(uint8_t(ch)))
            return c.Fail("\"bytes\" holds a character that is not a hexadecimal digit");
    }
    if (digits.size() % 2)
        return c.Fail("\"bytes\" holds an odd number of digits");
    // The even count gives every substr two digits, and as only hexadecimal digits were kept,
    // stoul cannot throw here.
    for (std::size_t i = 0; i < digits.size(); i += 2)
        data->push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}
