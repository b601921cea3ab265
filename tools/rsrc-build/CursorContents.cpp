// Cursor contents: one-bit rows of image and mask, and the colour cursor's record, pixel map,
// 8-bit pixels and colour table.
#include "CursorContents.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Turns 16 by 16 character drawings into the bytes of cursor resources. Both builders first run
// the checks (PixelRows, HotSpot and, for colour, CursorColours) and write only when all have
// passed, so a faulty entry adds nothing to the output. WriteBitRows then makes one-bit rows for
// either kind, with a predicate deciding which characters set a bit. The colour builder also
// writes a pixel map, one index byte per pixel and a table, whose positions must agree with the
// offsets computed from the size constants.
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

// These two characters mean transparent in each drawing, so CursorColours refuses them as colour
// keys.
bool IsClear(char pixel) {
    return pixel == '.' || pixel == ' ';
}

// The leftmost character goes to the highest bit: a row set only at x = 0 gives 0x8000, only at x
// = 15 gives 0x0001. Sixteen rows make 32 bytes. The fixed loop relies on PixelRows having checked
// the row length.
void WriteBitRows(ByteWriter& out, const std::vector<std::string>& rows,
                  const std::function<bool(char)>& isSet) {
    for (const std::string& row : rows) {
        uint32_t bits = 0;
        for (int x = 0; x < 16; ++x)
            bits |= isSet(row[std::size_t(x)]) ? 0x8000u >> x : 0;
        out.U16(bits);
    }
}

// The spot is vertical first, then horizontal, and stays at 0, 0 when the field is absent.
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

} // namespace

bool BuildCursor(Checker& c, const json& f, Bytes* data) {
    std::vector<std::string> image, mask;
    int16_t spot[2];
    if (!PixelRows(c, f, "image", &image) ||
        (f.contains("mask") && !PixelRows(c, f, "mask", &mask)) || !HotSpot(c, f, spot))
        return false;
    ByteWriter out(data);
    WriteBitRows(out, image, [](char p) { return !IsClear(p); });
    // Without a mask the image serves as its own, so drawn pixels are black and the rest
    // transparent. The record is 32 + 32 + 4 = 68 bytes.
    WriteBitRows(out, mask.empty() ? image : mask, [](char p) { return !IsClear(p); });
    out.U16(uint16_t(spot[0]));
    out.U16(uint16_t(spot[1]));
    return true;
}

namespace {

struct Colour {
    uint16_t red, green, blue;
};

// Gives each key character the position of its colour in the table. The limit of 256 keeps the
// largest index at 255, which fits the one byte a pixel gets.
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
        // Multiplying by 257 spreads 8 bits over 16 by repeating the byte: 255 becomes 65535 and
        // 128 (0x80) becomes 0x8080.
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

// Compares a weighted brightness with half of full scale; the weights add up to 100, hence the 50.
// Pure red gives 65535 * 30, below 65535 * 50, and is dark; pure green with 59 is not. The largest
// sum, 6,553,500, fits 32 bits.
bool IsDark(const Colour& colour) {
    return uint32_t(colour.red) * 30 + uint32_t(colour.green) * 59 + uint32_t(colour.blue) * 11 <
           uint32_t(0xFFFF) * 50;
}

// The colour cursor record (96 bytes), its pixel map (50), 8-bit pixels (256) and colour table.

constexpr uint32_t cColourCursorSize = 96;

// Must equal the bytes WritePixelMap writes, since the offsets of the pixels and the table are
// built on it.
constexpr uint32_t cPixelMapSize = 50;

constexpr uint32_t cPixelBytes = 16 * 16;

// 72 dots per inch as 16.16 fixed point: 0x48 is 72, in the upper half.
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

} // namespace

bool BuildColourCursor(Checker& c, const json& f, Bytes* data) {
    std::vector<std::string> pixels;
    std::map<char, std::size_t> index;
    std::vector<Colour> colours;
    int16_t spot[2];
    if (!PixelRows(c, f, "pixels", &pixels) || !CursorColours(c, f, &index, &colours) ||
        !HotSpot(c, f, spot))
        return false;
    // Checked before writing because index[p] below would quietly insert an unknown character with
    // index 0, giving it the first colour.
    for (const std::string& row : pixels) {
        for (char p : row) {
            if (!IsClear(p) && !index.count(p))
                return c.Fail(std::string("\"pixels\" uses '") + p + "', which \"colors\" lacks");
        }
    }
    ByteWriter out(data);
    out.U16(0x8001); // colour cursor
    // Offsets count from the start of the record: the pixel map at 96, the pixels at 96 + 50 =
    // 146.
    out.U32(cColourCursorSize);
    out.U32(cColourCursorSize + cPixelMapSize);
    out.U32(0);
    out.U16(0);
    out.U32(0);
    // The one-bit image sets only dark pixels while the mask sets each drawn one, so light colours
    // come out white on a black-and-white screen instead of transparent.
    WriteBitRows(out, pixels, [&](char p) { return !IsClear(p) && IsDark(colours[index[p]]); });
    WriteBitRows(out, pixels, [](char p) { return !IsClear(p); });
    out.U16(uint16_t(spot[0]));
    out.U16(uint16_t(spot[1]));
    out.U32(0); // expanded table
    out.U32(0); // id
    // The colour table follows the pixels, at 96 + 50 + 256 = 402.
    WritePixelMap(out, cColourCursorSize + cPixelMapSize + cPixelBytes);
    for (const std::string& row : pixels) {
        // A clear pixel shares index 0 with the first colour; the mask written above is what tells
        // them apart.
        for (char p : row)
            out.U8(IsClear(p) ? 0 : uint32_t(index[p]));
    }
    out.U32(0); // seed
    out.U16(0); // flags
    // The table stores its count less one: three colours give 2. CursorColours refuses an empty
    // list, so this can't wrap.
    out.U16(uint32_t(colours.size()) - 1);
    for (std::size_t i = 0; i < colours.size(); ++i) {
        out.U16(uint32_t(i));
        out.U16(colours[i].red);
        out.U16(colours[i].green);
        out.U16(colours[i].blue);
    }
    return true;
}
