// Stands in for QuickDraw's picture reading, by the layer's own code: the picture found with
// or without its file header, its opcodes read in turn, the bitmap opcodes drawn and the rest
// skipped. The bitmap opcodes are in PictCodecPixMaps.cpp, QuickTime images in
// PictCodecQuickTime.cpp, the canvas in PictCodecCanvas.cpp.
#include "PictCodec.h"

#include <utility>

#include "PictCodecReaderInternal.h"

namespace PictCodecReaderInternal {

bool SkipRegion(PictReader& r) {
    uint32_t size = r.U16();
    return size >= 2 && r.Skip(size - 2);
}

} // namespace PictCodecReaderInternal

using namespace PictCodecReaderInternal;

namespace {

constexpr size_t cFileHeaderBytes = 512;

// ---- Opcodes that are skipped ----

bool SkipText(PictReader& r, uint32_t leadBytes) {
    r.Skip(leadBytes);
    return r.Skip(r.U8());
}

// Skips the data of an opcode that is not drawn; false for opcodes that cannot be skipped.
bool SkipOpcode(PictReader& r, uint32_t op) {
    static const uint8_t cFixed[0x30] = {0, 0, 8, 2, 1, 2, 4, 4, 2, 8, 8, 4, 4, 2, 4, 4,
                                         8, 2, 0, 0, 0, 2, 2, 0, 0, 0, 6, 6, 0, 6, 0, 6,
                                         8, 4, 6, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (op >= 0x8000)
        return op < 0x8100 || r.Skip(r.U32());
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
    int32_t version = r.S16();
    if (version != -2)
        return r.Skip(22);
    r.Skip(10); // reserved, resolutions
    Box source = r.ReadBox();
    r.Skip(4);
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
    r.Skip(start.version == 1 ? 2 : 4);
    bool drewAny = false;
    for (;;) {
        if (start.version == 2)
            r.AlignToWord(start.offset);
        uint32_t op = start.version == 2 ? r.U16() : r.U8();
        if (!r.Ok())
            return false; // no end opcode
        if (op == 0xFF)
            break;
        bool drew = false;
        if (!DrawOpcode(r, op, canvas, &drew) || !r.Ok())
            return false;
        drewAny = drewAny || drew;
    }
    if (!drewAny || !canvas.pixels.bytes)
        return false;
    *out = std::move(canvas.pixels);
    return true;
}
