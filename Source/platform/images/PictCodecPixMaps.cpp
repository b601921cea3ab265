// The QuickDraw picture reader's bitmap opcodes (BitsRect, PackBitsRect, DirectBitsRect and
// their region forms): pixel maps and colour tables, rows unpacked with PackBits and turned
// from each stored layout into the canvas's pixels. No library backs it.
#include "PictCodecReaderInternal.h"

#include <cstring>
#include <memory>
#include <new>

#include "PictCodec.h"

namespace PictCodecReaderInternal {

namespace {

constexpr uint32_t cBlack = 0x000000;
constexpr size_t cMaxColors = 256;

// ---- Pixel maps of the bitmap opcodes ----

enum class RowLayout { Indexed, Direct16, Planes32, Chunky32, RGB24 };

struct PixMapInfo {
    uint32_t rowBytes = 0;
    Box bounds;
    uint32_t packType = 0;
    uint32_t pixelSize = 1;
    uint32_t componentCount = 1;
    uint32_t componentSize = 1;
    uint32_t colors[cMaxColors] = {};
};

struct RowFormat {
    RowLayout layout = RowLayout::Indexed;
    size_t unpackedBytes = 0; // of one row as stored, after unpacking
    size_t unitBytes = 1;     // of PackBits
    bool packed = false;
};

void ReadPixMapFields(PictReader& r, PixMapInfo& map) {
    map.bounds = r.ReadBox();
    r.Skip(2); // version
    map.packType = r.U16();
    r.Skip(12); // pack size, horizontal and vertical resolution
    r.Skip(2);  // pixel type
    map.pixelSize = r.U16();
    map.componentCount = r.U16();
    map.componentSize = r.U16();
    r.Skip(12); // plane bytes, table, reserved
}

uint32_t HighByte(uint32_t component) {
    return component >> 8;
}

void ReadColorTable(PictReader& r, PixMapInfo& map) {
    r.Skip(4); // seed
    bool deviceOrder = (r.U16() & 0x8000) != 0;
    uint64_t count = uint64_t(r.U16()) + 1;
    for (uint64_t i = 0; i < count && r.Ok(); ++i) {
        uint32_t index = r.U16();
        uint32_t red = HighByte(r.U16()), green = HighByte(r.U16()), blue = HighByte(r.U16());
        uint32_t slot = deviceOrder ? uint32_t(i) : index;
        if (slot < cMaxColors)
            map.colors[slot] = red << 16 | green << 8 | blue;
    }
}

// The stored form of a row, or false for layouts that are not drawn.
bool RowFormatOf(const PixMapInfo& map, bool packedOpcode, RowFormat* format) {
    uint64_t width = uint64_t(map.bounds.Width());
    uint64_t rowBytes = map.rowBytes;
    bool small = rowBytes < 8;
    format->unpackedBytes = size_t(rowBytes);
    format->unitBytes = 1;
    format->packed = packedOpcode && !small;
    switch (map.pixelSize) {
    case 1:
    case 2:
    case 4:
    case 8:
        format->layout = RowLayout::Indexed;
        return (width * map.pixelSize + 7) / 8 <= rowBytes;
    case 16:
        format->layout = RowLayout::Direct16;
        format->unitBytes = 2;
        format->packed = format->packed && map.packType != 1;
        return map.packType <= 3 && width * 2 <= rowBytes;
    case 32:
        break;
    default:
        return false;
    }
    if (small || map.packType == 1) {
        format->layout = RowLayout::Chunky32;
        format->packed = false;
        return width * 4 <= rowBytes;
    }
    if (map.packType == 2) {
        format->layout = RowLayout::RGB24;
        format->packed = false;
        format->unpackedBytes = size_t(width * 3);
        return true;
    }
    if ((map.packType != 0 && map.packType != 4) ||
        (map.componentCount != 3 && map.componentCount != 4))
        return false;
    format->layout = RowLayout::Planes32;
    format->unpackedBytes = size_t(width * map.componentCount);
    return true;
}

void StoreRGB(unsigned char* to, uint32_t rgb) {
    to[0] = (unsigned char)rgb;
    to[1] = (unsigned char)(rgb >> 8);
    to[2] = (unsigned char)(rgb >> 16);
    to[3] = 0;
}

uint32_t IndexAt(const unsigned char* row, int32_t h, uint32_t bits) {
    uint32_t bit = uint32_t(h) * bits;
    uint32_t shift = 8 - bits - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}

uint32_t Widen5(uint32_t value) {
    return (value << 3) | (value >> 2);
}

void ConvertRow(const PixMapInfo& map, RowLayout layout, const unsigned char* row,
                unsigned char* to, int32_t width) {
    for (int32_t h = 0; h < width; ++h, to += cImagePixelBytes) {
        switch (layout) {
        case RowLayout::Indexed:
            StoreRGB(to, map.colors[IndexAt(row, h, map.pixelSize)]);
            break;
        case RowLayout::Direct16: {
            uint32_t word = uint32_t(row[2 * h]) << 8 | row[2 * h + 1];
            StoreRGB(to, Widen5((word >> 10) & 31) << 16 | Widen5((word >> 5) & 31) << 8 |
                             Widen5(word & 31));
            break;
        }
        case RowLayout::Planes32: {
            // An alpha plane, when there is one, comes first.
            const unsigned char* red = row + size_t(map.componentCount - 3) * size_t(width);
            StoreRGB(to, uint32_t(red[h]) << 16 | uint32_t(red[width + h]) << 8 |
                             red[2 * size_t(width) + h]);
            break;
        }
        case RowLayout::Chunky32:
            StoreRGB(to, uint32_t(row[4 * h + 1]) << 16 | uint32_t(row[4 * h + 2]) << 8 |
                             row[4 * h + 3]);
            break;
        case RowLayout::RGB24:
            StoreRGB(to,
                     uint32_t(row[3 * h]) << 16 | uint32_t(row[3 * h + 1]) << 8 | row[3 * h + 2]);
            break;
        }
    }
}

// The size of a packed row's length field: two bytes when the row bytes pass 250.
size_t ClassicCountBytes(const PixMapInfo& map) {
    return map.rowBytes > 250 ? 2 : 1;
}

bool ReadRow(PictReader& r, const RowFormat& format, size_t countBytes, unsigned char* row) {
    if (!format.packed) {
        const unsigned char* raw = r.Take(format.unpackedBytes);
        if (raw)
            std::memcpy(row, raw, format.unpackedBytes);
        return raw != nullptr;
    }
    uint32_t count = countBytes == 2 ? r.U16() : r.U8();
    const unsigned char* packed = r.Take(count);
    return packed && UnpackBits(packed, count, row, format.unpackedBytes, format.unitBytes);
}

// The fewest bytes in which a row can be stored: its length field and one run for every
// 128 units, or the whole row when it is stored unpacked.
uint64_t LeastRowBytes(const RowFormat& format, size_t countBytes) {
    if (!format.packed)
        return format.unpackedBytes;
    uint64_t units = format.unpackedBytes / format.unitBytes;
    return countBytes + (units + 127) / 128 * (1 + format.unitBytes);
}

bool ReadRows(PictReader& r, const PixMapInfo& map, const RowFormat& format, size_t countBytes,
              unsigned char* row, ImagePixels* image) {
    for (int32_t v = 0; v < image->height; ++v) {
        if (!ReadRow(r, format, countBytes, row))
            return false;
        ConvertRow(map, format.layout, row, image->Row(v), image->width);
    }
    return true;
}

bool ReadPixels(PictReader& r, const PixMapInfo& map, bool packedOpcode, uint64_t maxPixels,
                ImagePixels* image) {
    RowFormat format;
    if (!RowFormatOf(map, packedOpcode, &format))
        return false;
    // Rows that the data cannot hold are refused before their pixels are allocated.
    if (uint64_t(map.bounds.Height()) * LeastRowBytes(format, 1) > r.Remaining())
        return false;
    if (!AllocateImagePixels(image, map.bounds.Width(), map.bounds.Height(), maxPixels))
        return false;
    std::unique_ptr<unsigned char[]> row(new (std::nothrow) unsigned char[format.unpackedBytes]);
    if (!row)
        return false;
    // Some writers give rows whose packed form is at most 250 bytes one-byte lengths whatever
    // the row bytes say, so when the rows do not read with the length size that the row
    // bytes give, they are read again with the other.
    size_t start = r.Position();
    size_t classic = ClassicCountBytes(map);
    if (ReadRows(r, map, format, classic, row.get(), image))
        return true;
    if (!format.packed)
        return false;
    r.Rewind(start);
    return ReadRows(r, map, format, classic == 2 ? 1 : 2, row.get(), image);
}

} // namespace

// BitsRect, PackBitsRect, DirectBitsRect and their region forms.
bool DrawBitsOpcode(PictReader& r, uint32_t opcode, Canvas& canvas) {
    bool direct = opcode == 0x9A || opcode == 0x9B;
    if (direct)
        r.Skip(4); // base address
    PixMapInfo map;
    uint32_t rowBytesField = r.U16();
    map.rowBytes = rowBytesField & 0x3FFF;
    bool isPixMap = (rowBytesField & 0x8000) != 0;
    if (direct && !isPixMap)
        return false;
    if (isPixMap) {
        ReadPixMapFields(r, map);
        if (!direct)
            ReadColorTable(r, map);
    } else {
        map.bounds = r.ReadBox();
        map.colors[0] = cWhite;
        map.colors[1] = cBlack;
    }
    Box source = r.ReadBox();
    Box destination = r.ReadBox();
    r.Skip(2); // transfer mode
    if ((opcode & 1) && !SkipRegion(r))
        return false;
    ImagePixels image;
    if (!r.Ok() || !ReadPixels(r, map, opcode != 0x90 && opcode != 0x91, canvas.maxPixels, &image))
        return false;
    return DrawImage(canvas, image, map.bounds, source, destination);
}

} // namespace PictCodecReaderInternal

// ---- PackBits ----

bool UnpackBits(const unsigned char* in, size_t inLength, unsigned char* out, size_t outLength,
                size_t unitBytes) {
    size_t from = 0, to = 0;
    while (to < outLength) {
        if (from >= inLength)
            return false;
        int32_t flag = int8_t(in[from++]);
        if (flag == -128)
            continue;
        if (flag >= 0) {
            size_t bytes = size_t(flag + 1) * unitBytes;
            if (bytes > inLength - from || bytes > outLength - to)
                return false;
            std::memcpy(out + to, in + from, bytes);
            from += bytes;
            to += bytes;
            continue;
        }
        size_t count = size_t(1 - flag);
        if (unitBytes > inLength - from || count * unitBytes > outLength - to)
            return false;
        for (size_t i = 0; i < count; ++i, to += unitBytes)
            std::memcpy(out + to, in + from, unitBytes);
        from += unitBytes;
    }
    return true;
}
