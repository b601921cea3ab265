// The PICT writer: a version 2 picture of one 32-bit DirectBitsRect with packed components,
// and the PackBits packer it uses.
#include "PictCodec.h"

#include <algorithm>
#include <cstring>
#include <new>

// ---- PackBits ----

size_t PackBitsBound(size_t length) {
    return length + (length + 127) / 128;
}

namespace {

constexpr size_t cMaxRun = 128;

size_t RunLength(const unsigned char* in, size_t length, size_t at) {
    size_t run = 1;
    while (at + run < length && run < cMaxRun && in[at + run] == in[at])
        ++run;
    return run;
}

bool RunStartsAt(const unsigned char* in, size_t length, size_t at) {
    return at + 2 < length && in[at] == in[at + 1] && in[at] == in[at + 2];
}

} // namespace

size_t PackBits(const unsigned char* in, size_t length, unsigned char* out) {
    size_t from = 0, to = 0;
    while (from < length) {
        size_t run = RunLength(in, length, from);
        if (run >= 3) {
            out[to++] = (unsigned char)(257 - run); // 1 - run as a signed byte
            out[to++] = in[from];
            from += run;
            continue;
        }
        size_t start = from, literal = 0;
        while (from < length && literal < cMaxRun && !RunStartsAt(in, length, from)) {
            ++from;
            ++literal;
        }
        out[to++] = (unsigned char)(literal - 1);
        std::memcpy(out + to, in + start, literal);
        to += literal;
    }
    return to;
}

// ---- The writer ----

namespace {

class PictWriter {
public:
    explicit PictWriter(unsigned char* out) : mOut(out) {}
    size_t Position() const { return mPosition; }
    unsigned char* Here() const { return mOut + mPosition; }
    void Advance(size_t count) { mPosition += count; }
    void U8(uint32_t value) { mOut[mPosition++] = (unsigned char)value; }
    void U16(uint32_t value) {
        U8(value >> 8);
        U8(value);
    }
    void U32(uint32_t value) {
        U16(value >> 16);
        U16(value);
    }
    void Zeros(size_t count) {
        std::memset(Here(), 0, count);
        Advance(count);
    }
    void Frame(uint32_t width, uint32_t height) {
        U16(0);
        U16(0);
        U16(height);
        U16(width);
    }
    void PatchU8(size_t at, uint32_t value) { mOut[at] = (unsigned char)value; }
    void PatchU16(size_t at, uint32_t value) {
        mOut[at] = (unsigned char)(value >> 8);
        mOut[at + 1] = (unsigned char)value;
    }

private:
    unsigned char* mOut;
    size_t mPosition = 0;
};

constexpr size_t cFileHeaderBytes = 512;
constexpr uint32_t cSeventyTwoDPI = 72u << 16;
constexpr size_t cPictureHeadBytes = 128; // every field before and after the pixel rows

// The pixel map of a DirectBitsRect: 32-bit RGB direct pixels, three packed components.
void WriteDirectBitsHead(PictWriter& w, uint32_t width, uint32_t height) {
    w.U16(0x009A);
    w.U32(0x000000FF); // base address
    w.U16(0x8000 | width * 4);
    w.Frame(width, height);
    w.U16(0); // version
    w.U16(4); // pack type: components packed one after another
    w.U32(0); // pack size
    w.U32(cSeventyTwoDPI);
    w.U32(cSeventyTwoDPI);
    w.U16(16);              // pixel type: direct RGB
    w.U16(32);              // pixel size
    w.U16(3);               // component count
    w.U16(8);               // component size
    w.Zeros(12);            // plane bytes, table, reserved
    w.Frame(width, height); // source
    w.Frame(width, height); // destination
    w.U16(0);               // transfer mode: copy
}

void WriteHead(PictWriter& w, uint32_t width, uint32_t height) {
    w.Zeros(cFileHeaderBytes);
    w.U16(0); // picture size, patched at the end
    w.Frame(width, height);
    w.U16(0x0011);
    w.U16(0x02FF);
    w.U16(0x0C00);
    w.U16(0xFFFE); // extended version 2 header
    w.U16(0);
    w.U32(cSeventyTwoDPI);
    w.U32(cSeventyTwoDPI);
    w.Frame(width, height);
    w.U32(0);
    w.U16(0x001E); // default highlight
    w.U16(0x0001); // clip to the frame
    w.U16(10);
    w.Frame(width, height);
    WriteDirectBitsHead(w, width, height);
}

// Rows narrower than 8 bytes are stored unpacked as X, R, G, B; others as red, green and
// blue planes packed together, after their packed length.
void WriteRow(PictWriter& w, const unsigned char* pixels, uint32_t width, unsigned char* planes) {
    uint32_t rowBytes = width * 4;
    if (rowBytes < 8) {
        for (uint32_t h = 0; h < width; ++h) {
            const unsigned char* p = pixels + 4 * h;
            w.U8(0);
            w.U8(p[2]);
            w.U8(p[1]);
            w.U8(p[0]);
        }
        return;
    }
    for (uint32_t h = 0; h < width; ++h) {
        planes[h] = pixels[4 * h + 2];
        planes[width + h] = pixels[4 * h + 1];
        planes[2 * width + h] = pixels[4 * h];
    }
    size_t countAt = w.Position();
    w.Advance(rowBytes > 250 ? 2 : 1);
    size_t packed = PackBits(planes, 3 * size_t(width), w.Here());
    w.Advance(packed);
    if (rowBytes > 250)
        w.PatchU16(countAt, uint32_t(packed));
    else
        w.PatchU8(countAt, uint32_t(packed));
}

} // namespace

bool EncodePict(const ImagePixels& pixels, EncodedImage* out) {
    *out = EncodedImage();
    if (!pixels.bytes || !ImageSizeAcceptable(pixels.width, pixels.height, 0) ||
        pixels.width > cMaxPictWidth)
        return false;
    uint32_t width = uint32_t(pixels.width), height = uint32_t(pixels.height);
    size_t rowBound = 2 + std::max(PackBitsBound(3 * size_t(width)), size_t(4) * width);
    size_t bound = cFileHeaderBytes + cPictureHeadBytes + size_t(height) * rowBound;
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bound]);
    std::unique_ptr<unsigned char[]> planes(new (std::nothrow) unsigned char[3 * size_t(width)]);
    if (!buffer || !planes)
        return false;
    PictWriter w(buffer.get());
    WriteHead(w, width, height);
    for (int32_t v = 0; v < pixels.height; ++v)
        WriteRow(w, pixels.Row(v), width, planes.get());
    if ((w.Position() - cFileHeaderBytes) & 1)
        w.U8(0);
    w.U16(0x00FF);
    w.PatchU16(cFileHeaderBytes, uint32_t(w.Position() - cFileHeaderBytes) & 0xFFFF);
    out->size = w.Position();
    out->bytes = std::move(buffer);
    return true;
}
