// The QuickDraw picture reader's shared parts, private to its four files (PictCodecReader.cpp:
// finding the picture and reading its opcodes; PictCodecPixMaps.cpp: the bitmap opcodes'
// pixel maps; PictCodecQuickTime.cpp: QuickTime-compressed images; PictCodecCanvas.cpp:
// drawing onto the picture's canvas). No library backs it: every field is read through a
// bounded big-endian reader, so a picture that ends early fails where it ends; all sizes are
// computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ImagePixels.h"

namespace PictCodecReaderInternal {

constexpr uint32_t cWhite = 0xFFFFFF;

// ---- Bounded big-endian reading ----

struct Box {
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    int64_t Width() const { return int64_t(right) - left; }
    int64_t Height() const { return int64_t(bottom) - top; }
    bool IsEmpty() const { return Width() <= 0 || Height() <= 0; }
};

class PictReader {
public:
    PictReader(const unsigned char* data, size_t size) : mData(data), mSize(size) {}

    bool Ok() const { return mOk; }
    size_t Position() const { return mPosition; }
    size_t Remaining() const { return mSize - mPosition; }

    const unsigned char* Take(uint64_t count) {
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

// Draws the part source of an image whose pixel (0, 0) is at bounds' top-left into
// destination, both in picture coordinates, scaling when the sizes differ. The canvas is
// made, white, at the first drawing; false when it cannot be.
bool DrawImage(Canvas& canvas, const ImagePixels& image, const Box& bounds, Box source,
               const Box& destination);

// Skips a region or polygon, which starts with its size.
bool SkipRegion(PictReader& r);

// BitsRect, PackBitsRect, DirectBitsRect and their region forms.
bool DrawBitsOpcode(PictReader& r, uint32_t opcode, Canvas& canvas);

// A QuickTime-compressed image (opcode 0x8200): JPEG is drawn, other codecs are skipped;
// drew tells whether anything was.
bool DrawQuickTimeOpcode(PictReader& r, Canvas& canvas, bool* drew);

} // namespace PictCodecReaderInternal
