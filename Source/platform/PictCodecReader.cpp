// The PICT reader. Every field is read through a bounded big-endian reader, so a picture
// that ends early fails where it ends; all sizes are computed in 64 bits.
#include "PictCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "JpegCodec.h"

namespace {

constexpr size_t cFileHeaderBytes = 512;
constexpr uint32_t cWhite = 0xFFFFFF;
constexpr uint32_t cBlack = 0x000000;
constexpr uint32_t cJpegCodecType = 0x6A706567; // 'jpeg'
constexpr size_t cMaxColors = 256;

// ---- Bounded big-endian reading ----

struct Box {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int64_t Width() const { return int64_t(right) - left; }
    int64_t Height() const { return int64_t(bottom) - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
};

// Failure is sticky: after one read past the end, later reads return null or 0 and the position
// stays put until Rewind. Callers can therefore read a whole run of fields and test Ok() once,
// before they act on the values.
class PictReader {
public:
    PictReader(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Position() const { return mPosition; }
    size_t Remaining() const { return mSize - mPosition; }

    const unsigned char* Take(uint64_t count) {
        // Comparing with what remains, rather than adding count to the position, cannot overflow
        // even for a huge 64-bit count.
        if (!mOk || count > Remaining()) {
            mOk = false;
            return nullptr;
        }
        const unsigned char* start = mData + mPosition;
        mPosition += size_t(count);
        return start;
    }
    bool Skip(uint64_t count) { return Take(count) != nullptr; }
    // Goes back to an earlier position and forgets a failure after it.
    void Rewind(size_t position) {
        mPosition = position;
        mOk = true;
    }
    uint32_t U8() { return Field(1); }
    uint32_t U16() { return Field(2); }
    uint32_t U32() { return Field(4); }
    // The cast to int16_t restores the sign, so a stored 0xFFFE reads as -2.
    int32_t S16() { return int16_t(uint16_t(U16())); }
    Box ReadBox() {
        Box box;
        box.top = S16();
        box.left = S16();
        box.bottom = S16();
        box.right = S16();
        return box;
    }
    // Version 2 opcodes start on even offsets from the picture's start.
    void AlignToWord(size_t pictureStart) {
        if ((mPosition - pictureStart) & 1)
            Skip(1);
    }

private:
    uint32_t Field(size_t bytes) {
        const unsigned char* p = Take(bytes);
        uint32_t value = 0;
        for (size_t i = 0; p && i < bytes; ++i)
            value = value << 8 | p[i];
        return value;
    }

    const unsigned char* mData;
    size_t mSize;
    size_t mPosition = 0;
    bool mOk = true;
};

// ---- The canvas and drawing of decoded bitmaps onto it ----

struct Canvas {
    Box frame;
    uint64_t maxPixels = 0;
    ImagePixels pixels; // made at the first drawing
    bool failed = false;
};

// Allocates on the first drawing and does nothing later, so the frame must not change once the
// pixels exist; ReadHeaderOpcode keeps to that. Areas that no opcode draws on stay white.
bool PrepareCanvas(Canvas& canvas) {
    if (canvas.pixels.bytes)
        return true;
    if (!AllocateImagePixels(&canvas.pixels, canvas.frame.Width(), canvas.frame.Height(),
                             canvas.maxPixels))
        return false;
    FillImagePixels(canvas.pixels, cWhite);
    return true;
}

// The source coordinate that a destination offset maps to when a span of sourceLength is
// drawn over destinationLength (nearest pixel).
int64_t ScaledOffset(int64_t offset, int64_t sourceLength, int64_t destinationLength) {
    // Multiplies before dividing to keep precision: with 3 source pixels over 6, offset 5 gives 15
    // / 6 = 2, the last source pixel. An offset below destinationLength gives a result below
    // sourceLength. destinationLength must not be 0, which DrawImage ensures by returning early on
    // empty boxes.
    return offset * sourceLength / destinationLength;
}

// Draws the part source of an image whose pixel (0, 0) is at bounds' top-left into
// destination, both in picture coordinates, scaling when the sizes differ.
bool DrawImage(Canvas& canvas, const ImagePixels& image, const Box& bounds, Box source,
               const Box& destination) {
    if (!PrepareCanvas(canvas))
        return false;
    // Clamping to bounds keeps sx and sy below inside the image, whatever rectangle the picture
    // names.
    source.top = std::max(source.top, bounds.top);
    source.left = std::max(source.left, bounds.left);
    source.bottom = std::min(source.bottom, bounds.bottom);
    source.right = std::min(source.right, bounds.right);
    if (source.IsEmpty() || destination.IsEmpty())
        return true;
    const Box& frame = canvas.frame;
    bool unscaled =
        source.Width() == destination.Width() && source.Height() == destination.Height();
    // Only the part of destination inside the frame is visited, but offsets are still measured
    // from destination's own edges, so a drawing cut off by the frame keeps its scale and
    // alignment.
    for (int64_t y = std::max(destination.top, frame.top);
         y < std::min(destination.bottom, frame.bottom); ++y) {
        int64_t sy = source.top - bounds.top +
                     ScaledOffset(y - destination.top, source.Height(), destination.Height());
        int64_t first = std::max(destination.left, frame.left);
        int64_t last = std::min(destination.right, frame.right);
        unsigned char* to =
            canvas.pixels.Pixel(int32_t(first - frame.left), int32_t(y - frame.top));
        for (int64_t x = first; x < last; ++x, to += cImagePixelBytes) {
            int64_t offset = x - destination.left;
            int64_t sx =
                source.left - bounds.left +
                (unscaled ? offset : ScaledOffset(offset, source.Width(), destination.Width()));
            std::memcpy(to, image.Pixel(int32_t(sx), int32_t(sy)), cImagePixelBytes);
            to[3] = 0;
        }
    }
    return true;
}

// ---- Pixel maps of the bitmap opcodes ----

enum class RowLayout { Indexed, Direct16, Planes32, Chunky32, RGB24 };

// The defaults describe a plain one-bit bitmap, for which DrawBitsOpcode fills in only the row
// bytes, the bounds and two colours.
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
    // The stored count is one less than the number of entries, so 255 means 256 entries.
    uint64_t count = uint64_t(r.U16()) + 1;
    for (uint64_t i = 0; i < count && r.Ok(); ++i) {
        uint32_t index = r.U16();
        uint32_t red = HighByte(r.U16()), green = HighByte(r.U16()), blue = HighByte(r.U16());
        // In device order an entry's position is its pixel value and the stored index is ignored.
        // Entries past the 256 slots are still read, which keeps the reader at the right place,
        // but not stored.
        uint32_t slot = deviceOrder ? uint32_t(i) : index;
        if (slot < cMaxColors)
            map.colors[slot] = red << 16 | green << 8 | blue;
    }
}

// The stored form of a row, or false for layouts that are not drawn.
bool RowFormatOf(const PixMapInfo& map, bool packedOpcode, RowFormat* format) {
    uint64_t width = uint64_t(map.bounds.Width());
    uint64_t rowBytes = map.rowBytes;
    // Rows of fewer than 8 bytes are stored unpacked even under the packing opcodes.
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
        // The row must hold every pixel of the width, or ConvertRow would read past it. Ten
        // one-bit pixels need (10 + 7) / 8 = 2 bytes.
        return (width * map.pixelSize + 7) / 8 <= rowBytes;
    case 16:
        format->layout = RowLayout::Direct16;
        format->unitBytes = 2;
        // Pack type 1 means unpacked. Otherwise the runs repeat whole 16-bit pixels, hence the
        // two-byte unit.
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
        // The unused byte of each pixel is left out of the data, so the stored row is three bytes
        // per pixel whatever the row bytes say.
        format->unpackedBytes = size_t(width * 3);
        return true;
    }
    if ((map.packType != 0 && map.packType != 4) ||
        (map.componentCount != 3 && map.componentCount != 4))
        return false;
    format->layout = RowLayout::Planes32;
    // Each component is a separate run of width bytes: a row 100 pixels wide with 3 components
    // unpacks to 300 bytes, even when its row bytes are 400.
    format->unpackedBytes = size_t(width * map.componentCount);
    return true;
}

// Bytes go out as blue, green, red and a zero, the same order as the TJPF_BGRX rows from the JPEG
// decoder, so DrawImage can copy either kind unchanged.
void StoreRGB(unsigned char* to, uint32_t rgb) {
    to[0] = (unsigned char)rgb;
    to[1] = (unsigned char)(rgb >> 8);
    to[2] = (unsigned char)(rgb >> 16);
    to[3] = 0;
}

// Pixels are packed from the high bits down. For h = 5 at 2 bits, bit is 10, so the value lies in
// byte 1, and the shift of 8 - 2 - 2 = 4 brings it to the bottom. bits must be 1, 2, 4 or 8, so
// that no pixel crosses a byte.
uint32_t IndexAt(const unsigned char* row, int32_t h, uint32_t bits) {
    uint32_t bit = uint32_t(h) * bits;
    uint32_t shift = 8 - bits - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}

// Repeating the top bits at the bottom spreads 0 to 31 over the full 0 to 255: 31 becomes 248 | 7
// = 255, and 16 becomes 128 | 4 = 132.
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
            // Byte 0 of each four-byte pixel is not a colour and is passed over.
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

// row must have room for format.unpackedBytes. A packed row fails when its data runs out before
// the row is full, and ReadPixels takes that as a sign of the wrong length size.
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
    // A run costs a flag byte and one unit. For 300 one-byte units with a one-byte length, that is
    // 1 + 3 * 2 = 7 bytes.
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

// The size check counts a one-byte length field, the smaller of the two, so it holds for both
// attempts at reading the rows. It keeps a short file with huge bounds from causing a large
// allocation.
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
    // Unpacked rows have no length field, so a second attempt could not turn out differently.
    if (!format.packed)
        return false;
    // Rewind also clears the reader's failure, without which the second attempt would fail at
    // once. The rows already converted are written over.
    r.Rewind(start);
    return ReadRows(r, map, format, classic == 2 ? 1 : 2, row.get(), image);
}

// The size counts its own two bytes. Anything below 2 is refused, because size - 2 would wrap
// around to a huge count.
bool SkipRegion(PictReader& r) {
    uint32_t size = r.U16();
    return size >= 2 && r.Skip(size - 2);
}

// BitsRect, PackBitsRect, DirectBitsRect and their region forms.
bool DrawBitsOpcode(PictReader& r, uint32_t opcode, Canvas& canvas) {
    bool direct = opcode == 0x9A || opcode == 0x9B;
    if (direct)
        r.Skip(4); // base address
    PixMapInfo map;
    uint32_t rowBytesField = r.U16();
    // The top bit of the field marks a pixel map and the low 14 bits are the row bytes: 0x8190 is
    // a pixel map with rows of 400 bytes.
    map.rowBytes = rowBytesField & 0x3FFF;
    bool isPixMap = (rowBytesField & 0x8000) != 0;
    if (direct && !isPixMap)
        return false;
    if (isPixMap) {
        ReadPixMapFields(r, map);
        // Direct pixels carry their own colours, so no table is stored for them and reading one
        // would eat into the rectangles that follow.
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
    // Odd opcodes are the region forms. The region sits between the transfer mode and the pixels,
    // so it has to be skipped to reach them; it does not clip the drawing.
    if ((opcode & 1) && !SkipRegion(r))
        return false;
    ImagePixels image;
    // Ok() is tested here for all the header reads above, before their values decide any
    // allocation. Only 0x90 and 0x91 hold pixels that are unpacked by definition.
    if (!r.Ok() || !ReadPixels(r, map, opcode != 0x90 && opcode != 0x91, canvas.maxPixels, &image))
        return false;
    return DrawImage(canvas, image, map.bounds, source, destination);
}

// ---- QuickTime-compressed images ----

struct QuickTimePlacement {
    int32_t offsetH = 0, offsetV = 0;
    Box source;
};

bool ReadQuickTimeHeader(PictReader& q, QuickTimePlacement* placement) {
    q.Skip(2); // version
    uint32_t matrix[9];
    for (uint32_t& entry : matrix)
        entry = q.U32();
    // Only the translation of the matrix is applied.
    placement->offsetH = int32_t(matrix[6]) >> 16;
    // The entries are 16.16 fixed point, so the shift keeps the signed whole part: 0x000A0000
    // gives 10 and 0xFFFF0000 gives -1.
    placement->offsetV = int32_t(matrix[7]) >> 16;
    uint32_t matteSize = q.U32();
    q.Skip(10); // matte rectangle, transfer mode
    placement->source = q.ReadBox();
    q.Skip(4); // accuracy
    uint32_t maskSize = q.U32();
    q.Skip(matteSize);
    q.Skip(maskSize);
    return q.Ok();
}

constexpr uint32_t cImageDescriptionBytes = 86;
constexpr uint32_t cDataSizeOffset = 44;

bool DrawQuickTimeOpcode(PictReader& r, Canvas& canvas, bool* drew) {
    uint32_t length = r.U32();
    // The whole body is taken first, which leaves r at the next opcode even when the image turns
    // out not to be drawn. A second reader limited to the body keeps inner sizes from reaching
    // beyond it.
    const unsigned char* body = r.Take(length);
    if (!body)
        return false;
    PictReader q(body, length);
    QuickTimePlacement placement;
    if (!ReadQuickTimeHeader(q, &placement))
        return false;
    size_t descriptionStart = q.Position();
    uint32_t descriptionSize = q.U32();
    uint32_t codecType = q.U32();
    // The description's size and type, 8 bytes, are already read, so this skips 36 more to reach
    // the data size at offset 44.
    q.Skip(cDataSizeOffset - 8);
    uint32_t dataSize = q.U32();
    // Besides refusing short descriptions, this guarantees that dataStart is at most length, so
    // the subtraction for available below cannot wrap around.
    if (!q.Ok() || descriptionSize < cImageDescriptionBytes ||
        descriptionSize > length - descriptionStart)
        return false;
    if (codecType != cJpegCodecType)
        return true; // other codecs are not drawn
    size_t dataStart = descriptionStart + descriptionSize;
    size_t available = length - dataStart;
    // A data size of 0, or one larger than what is left, is replaced by the rest of the body.
    size_t jpegBytes = dataSize != 0 && dataSize <= available ? dataSize : available;
    ImagePixels image;
    if (!DecodeJpeg(body + dataStart, jpegBytes, canvas.maxPixels, &image))
        return false;
    Box bounds{0, 0, image.height, image.width};
    Box destination = placement.source;
    destination.top += placement.offsetV;
    destination.bottom += placement.offsetV;
    destination.left += placement.offsetH;
    destination.right += placement.offsetH;
    // With no usable source rectangle, the image is drawn at its own size from the translated
    // origin; otherwise it is scaled to the translated rectangle.
    if (placement.source.IsEmpty())
        destination = Box{placement.offsetV, placement.offsetH, placement.offsetV + image.height,
                          placement.offsetH + image.width};
    *drew = true;
    return DrawImage(canvas, image, bounds, bounds, destination);
}

// ---- Opcodes that are skipped ----

bool SkipText(PictReader& r, uint32_t leadBytes) {
    r.Skip(leadBytes);
    return r.Skip(r.U8());
}

// Skips the data of an opcode that is not drawn; false for opcodes that cannot be skipped.
bool SkipOpcode(PictReader& r, uint32_t op) {
    // Data bytes for opcodes below 0x30, indexed by opcode. Those whose data has its own size, and
    // the refused colour patterns, are handled before the lookup, so their entries are not used.
    static const uint8_t cFixed[0x30] = {0, 0, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,
                                         8, 2, 0, 0, 0, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6,
                                         8, 4, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Opcodes 0x8000 to 0x80FF have no data; from 0x8100 on, a 32-bit length comes first.
    if (op >= 0x8000)
        return op < 0x8100 || r.Skip(r.U32());
    // The high byte is the number of 16-bit words that follow, so 0x0200 skips 4 bytes.
    if (op >= 0x100)
        return r.Skip((op >> 8) * 2);
    if (op == 0x01 || (op >= 0x70 && op <= 0x87 && (op & 0x0F) < 8))
        return SkipRegion(r); // regions and polygons start with their size
    if (op >= 0x12 && op <= 0x14)
        return false; // colour patterns
    if ((op >= 0x24 && op <= 0x27) || (op >= 0x2C && op <= 0x2F) || (op >= 0x92 && op <= 0x97) ||
        (op >= 0x9C && op <= 0x9F) || (op >= 0xA2 && op <= 0xAF))
        return r.Skip(r.U16());
    if (op == 0x28)
        return SkipText(r, 4);
    if (op == 0x29 || op == 0x2A)
        return SkipText(r, 1);
    if (op == 0x2B)
        return SkipText(r, 2);
    if (op < 0x30)
        return r.Skip(cFixed[op]);
    if (op < 0x70) {
        static const uint8_t cShapes[4] = {8, 8, 8, 12};
        // Sixteen opcodes belong to each shape, and the upper eight reuse the last shape. 0x61 is
        // in group 3 and skips 12 bytes, 0x68 skips only the 4 bytes of its angles, and 0x38 has
        // no data.
        uint32_t group = (op - 0x30) >> 4;
        bool sameShape = (op & 0x0F) >= 8;
        return r.Skip(sameShape ? (group == 3 ? 4 : 0) : cShapes[group]);
    }
    if (op < 0x90)
        return true; // the "same" forms of polygons and regions
    if (op == 0xA0)
        return r.Skip(2);
    if (op == 0xA1) {
        r.Skip(2);
        return r.Skip(r.U16());
    }
    if (op < 0xD0)
        return true;
    return r.Skip(r.U32()); // 0xD0 to 0xFE
}

// ---- The picture ----

struct PictStart {
    size_t offset = 0; // of the picture in the data
    int version = 0;   // 1 or 2; 0 when there is none
};

// Looks first behind a 512-byte file header, then at the very start. The version opcode follows
// the two-byte size and eight-byte rectangle, hence the 10; the 14 leaves room for the four bytes
// tested.
PictStart FindPicture(const unsigned char* data, size_t size) {
    for (size_t offset : {cFileHeaderBytes, size_t(0)}) {
        if (size < offset + 14)
            continue;
        const unsigned char* p = data + offset + 10;
        if (p[0] == 0x11 && p[1] == 0x01)
            return PictStart{offset, 1};
        if (p[0] == 0x00 && p[1] == 0x11 && p[2] == 0x02 && p[3] == 0xFF)
            return PictStart{offset, 2};
    }
    return PictStart{};
}

// The extended version 2 header names the picture's rectangle at its own resolution.
bool ReadHeaderOpcode(PictReader& r, Canvas& canvas) {
    // Both branches use up 24 bytes in all: 2 + 22, or 2 + 10 + 8 + 4.
    int32_t version = r.S16();
    if (version != -2)
        return r.Skip(22);
    r.Skip(10); // reserved, resolutions
    Box source = r.ReadBox();
    r.Skip(4);
    // The frame can be replaced only before the canvas is allocated, because later drawing finds
    // its pixels by offsets from it.
    if (!canvas.pixels.bytes && !source.IsEmpty())
        canvas.frame = source;
    return r.Ok();
}

bool DrawOpcode(PictReader& r, uint32_t op, Canvas& canvas, bool* drew) {
    switch (op) {
    case 0x90:
    case 0x91:
    case 0x98:
    case 0x99:
    case 0x9A:
    case 0x9B:
        *drew = true;
        return DrawBitsOpcode(r, op, canvas);
    case 0x8200:
        return DrawQuickTimeOpcode(r, canvas, drew);
    case 0x0C00:
        return ReadHeaderOpcode(r, canvas);
    default:
        return SkipOpcode(r, op);
    }
}

} // namespace

bool IsPictData(const unsigned char* data, size_t size) {
    return FindPicture(data, size).version != 0;
}

// Walks the opcodes from the header to the end opcode, drawing into a local canvas that is moved
// to out only at the end. An unreadable or refused opcode fails the whole picture, so out stays
// empty rather than partly drawn.
bool DecodePict(const unsigned char* data, size_t size, uint64_t maxPixels, ImagePixels* out) {
    *out = ImagePixels();
    PictStart start = FindPicture(data, size);
    if (start.version == 0)
        return false;
    PictReader r(data, size);
    r.Skip(start.offset + 2); // the picture's size, which is only its low 16 bits
    Canvas canvas;
    canvas.maxPixels = maxPixels;
    canvas.frame = r.ReadBox();
    // Passes over the version opcode that FindPicture has matched: 2 bytes in version 1, 4 in
    // version 2.
    r.Skip(start.version == 1 ? 2 : 4);
    bool drewAny = false;
    for (;;) {
        if (start.version == 2)
            r.AlignToWord(start.offset);
        uint32_t op = start.version == 2 ? r.U16() : r.U8();
        // Past the end the reader returns 0, which SkipOpcode would accept as an opcode without
        // data, so without this test the loop would not end.
        if (!r.Ok())
            return false; // no end opcode
        if (op == 0xFF)
            break;
        bool drew = false;
        if (!DrawOpcode(r, op, canvas, &drew) || !r.Ok())
            return false;
        drewAny = drewAny || drew;
    }
    // A picture made only of skipped opcodes, such as text and shapes, counts as a failure rather
    // than giving a blank image.
    if (!drewAny || !canvas.pixels.bytes)
        return false;
    *out = std::move(canvas.pixels);
    return true;
}

// ---- PackBits ----

bool UnpackBits(const unsigned char* in, size_t inLength, unsigned char* out, size_t outLength,
                size_t unitBytes) {
    size_t from = 0, to = 0;
    // Stops as soon as the output is full, so leftover input is ignored; input that ends sooner is
    // a failure.
    while (to < outLength) {
        if (from >= inLength)
            return false;
        // The flag is signed: 2 copies the next 3 units as they are, -3 (0xFD) repeats the next
        // unit 4 times, and -128 does nothing.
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
        // Both limits are tested before any copying, so a run that would pass the end of the row
        // fails instead of being cut short.
        if (unitBytes > inLength - from || count * unitBytes > outLength - to)
            return false;
        for (size_t i = 0; i < count; ++i, to += unitBytes)
            std::memcpy(out + to, in + from, unitBytes);
        from += unitBytes;
    }
    return true;
}
