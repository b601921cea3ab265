// Builders of QuickDraw pictures for the image tests: big-endian fields, packed rows in the
// layout of each pixel map, and the QuickTime opcode that carries a compressed image.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ImagePixels.h"

using Bytes = std::vector<uint8_t>;

class PictBuilder {
public:
    // A picture of the frame (top, left, bottom, right) of version 1 or 2, with or without
    // the 512-byte file header.
    PictBuilder(int version, int top, int left, int bottom, int right, bool fileHeader = true)
        : mVersion(version) {
        if (fileHeader)
            mBytes.assign(512, 0);
        mStart = mBytes.size();
        U16(0);
        Box(top, left, bottom, right);
        if (version == 1) {
            U8(0x11);
            U8(0x01);
        } else {
            U16(0x0011);
            U16(0x02FF);
            U16(0x0C00);
            U16(0xFFFF); // plain version 2 header
            for (int i = 0; i < 22; ++i)
                U8(0);
        }
    }

    void U8(uint32_t v) { mBytes.push_back(uint8_t(v)); }
    void U16(uint32_t v) {
        U8(v >> 8);
        U8(v);
    }
    void U32(uint32_t v) {
        U16(v >> 16);
        U16(v);
    }
    void Box(int top, int left, int bottom, int right) {
        U16(uint16_t(top));
        U16(uint16_t(left));
        U16(uint16_t(bottom));
        U16(uint16_t(right));
    }
    void Append(const Bytes& bytes) { mBytes.insert(mBytes.end(), bytes.begin(), bytes.end()); }
    void Opcode(uint32_t op) {
        if (mVersion == 2) {
            if ((mBytes.size() - mStart) & 1)
                U8(0);
            U16(op);
        } else {
            U8(op);
        }
    }

    // The fields of a pixel map after its row bytes.
    void PixMapFields(int height, int width, uint32_t packType, uint32_t pixelSize,
                      uint32_t componentCount, uint32_t componentSize) {
        Box(0, 0, height, width);
        U16(0);
        U16(packType);
        U32(0);
        U32(72u << 16);
        U32(72u << 16);
        U16(pixelSize > 8 ? 16 : 0);
        U16(pixelSize);
        U16(componentCount);
        U16(componentSize);
        U32(0);
        U32(0);
        U32(0);
    }
    // A colour table of 0x00RRGGBB entries, in device order or by their stored indexes.
    void ColorTable(const std::vector<uint32_t>& colors, bool deviceOrder) {
        U32(0);
        U16(deviceOrder ? 0x8000 : 0);
        U16(uint32_t(colors.size() - 1));
        for (size_t i = 0; i < colors.size(); ++i) {
            U16(deviceOrder ? 0 : uint32_t(i));
            U16(((colors[i] >> 16) & 255) * 257);
            U16(((colors[i] >> 8) & 255) * 257);
            U16((colors[i] & 255) * 257);
        }
    }
    // Source and destination rectangles of the whole bitmap, and the copy mode.
    void Placement(int height, int width) {
        Box(0, 0, height, width);
        Box(0, 0, height, width);
        U16(0);
    }
    // One stored row: raw when rowBytes < 8 or unpacked, else packed with units of
    // unitBytes after its length of countBytes, or by the classic rule when 0 (one byte up
    // to 250 row bytes, else two).
    void Row(const Bytes& row, uint32_t rowBytes, bool packed, size_t unitBytes = 1,
             int countBytes = 0) {
        if (!packed || rowBytes < 8) {
            Append(row);
            return;
        }
        Bytes run = Pack(row, unitBytes);
        if (countBytes == 0)
            countBytes = rowBytes > 250 ? 2 : 1;
        if (countBytes == 2)
            U16(uint32_t(run.size()));
        else
            U8(uint32_t(run.size()));
        Append(run);
    }
    // Repeats for two or more equal units, literals otherwise.
    static Bytes Pack(const Bytes& row, size_t unit) {
        Bytes out;
        size_t units = row.size() / unit, i = 0;
        auto same = [&](size_t a, size_t b) {
            return std::equal(row.begin() + a * unit, row.begin() + (a + 1) * unit,
                              row.begin() + b * unit);
        };
        while (i < units) {
            size_t run = 1;
            while (i + run < units && run < 128 && same(i, i + run))
                ++run;
            if (run >= 2) {
                out.push_back(uint8_t(257 - run));
                out.insert(out.end(), row.begin() + i * unit, row.begin() + (i + 1) * unit);
                i += run;
                continue;
            }
            size_t start = i;
            while (i < units && i - start < 128 && !(i + 1 < units && same(i, i + 1)))
                ++i;
            out.push_back(uint8_t(i - start - 1));
            out.insert(out.end(), row.begin() + start * unit, row.begin() + i * unit);
        }
        return out;
    }
    // The compressed QuickTime opcode with an image description of codec type, placed at
    // the rectangle (0, 0, height, width) moved by (dh, dv).
    void QuickTime(uint32_t codecType, int height, int width, const Bytes& data, int dh = 0,
                   int dv = 0) {
        PictBuilder body(0);
        body.U16(0);
        const uint32_t matrix[9] = {
            0x10000, 0, 0, 0, 0x10000, 0, uint32_t(dh) << 16, uint32_t(dv) << 16, 0x40000000};
        for (uint32_t m : matrix)
            body.U32(m);
        body.U32(0); // matte size
        body.Box(0, 0, 0, 0);
        body.U16(0);
        body.Box(0, 0, height, width);
        body.U32(0); // accuracy
        body.U32(0); // mask size
        body.U32(86);
        body.U32(codecType);
        for (int i = 0; i < 36; ++i)
            body.U8(0);
        body.U32(uint32_t(data.size()));
        for (int i = 0; i < 86 - 48; ++i)
            body.U8(0);
        body.Append(data);
        Opcode(0x8200);
        U32(uint32_t(body.mBytes.size()));
        Append(body.mBytes);
    }
    Bytes Finish() {
        Opcode(0xFF);
        return mBytes;
    }
    Bytes& Data() { return mBytes; }

private:
    explicit PictBuilder(int) : mVersion(0) {}

    int mVersion;
    size_t mStart = 0;
    Bytes mBytes;
};

// The pixel at (h, v) of a decoded block as 0x00RRGGBB, and its skipped byte.
inline uint32_t RGBAt(const ImagePixels& pixels, int h, int v) {
    const unsigned char* p = pixels.Pixel(h, v);
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint32_t SkippedByteAt(const ImagePixels& pixels, int h, int v) {
    return pixels.Pixel(h, v)[3];
}

// A block of width × height whose pixels come from colour(h, v) as 0x00RRGGBB.
template <class F> ImagePixels MakePixels(int width, int height, F colour) {
    ImagePixels pixels;
    AllocateImagePixels(&pixels, width, height, 0);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            uint32_t c = colour(h, v);
            unsigned char* p = pixels.Pixel(h, v);
            p[0] = uint8_t(c);
            p[1] = uint8_t(c >> 8);
            p[2] = uint8_t(c >> 16);
            p[3] = 0xAB;
        }
    return pixels;
}

inline Bytes ToBytes(const EncodedImage& encoded) {
    return Bytes(encoded.bytes.get(), encoded.bytes.get() + encoded.size);
}
