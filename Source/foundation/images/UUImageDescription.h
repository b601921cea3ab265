// The description of an image that every blit reads: pixel format, opacity, the box of
// pixel coordinates it covers and access to its rows, with the pixel types that name each
// format and the conversions of every format to and from the common XRGB form.
#pragma once

#include <cstdint>
#include <cstring>

#include "UUGeometry.h"

using UUBox = UUBoxBase<UUDefaultGeometryTraits>;

enum UUBitmapFormat : int32_t {
    cFormatXRGB = 0,
    cFormatRGBX = 1,
    cFormatRGB = 2,
    cFormat16Bit = 3,
    cFormat8Bit = 4,
};

enum UUOpacity : int32_t {
    cOpaque = 0,
    cTransparent = 1, // every pixel is opaque or invisible
    cAlpha = 2,       // pixels may be partly transparent
};

// The bytes of one pixel of a format; 0 for a value that names no format.
constexpr int32_t UUBytesPerPixelOf(UUBitmapFormat format) {
    switch (format) {
    case cFormatXRGB:
    case cFormatRGBX:
        return 4;
    case cFormatRGB:
        return 3;
    case cFormat16Bit:
        return 2;
    case cFormat8Bit:
        return 1;
    }
    return 0;
}

// Pixel bytes are read and written through memcpy, so that no pixel needs alignment.
template <class T> inline T UULoadPixelValue(const unsigned char* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <class T> inline void UUStorePixelValue(unsigned char* to, T value) {
    std::memcpy(to, &value, sizeof value);
}

// The colour type of the whole system: 0xTTRRGGBB, T the transparency (0 opaque, 255
// invisible).
struct UUPixelFormat_XRGB {
    static constexpr UUBitmapFormat cFormat = cFormatXRGB;
    static constexpr int32_t cBytes = 4;

    uint32_t value;

    uint32_t Blue() const { return value & 255u; }
    uint32_t Green() const { return (value >> 8) & 255u; }
    uint32_t Red() const { return (value >> 16) & 255u; }
    uint32_t T() const { return value >> 24; }

    static UUPixelFormat_XRGB Make(uint32_t red, uint32_t green, uint32_t blue, uint32_t t) {
        return {(t << 24) | (red << 16) | (green << 8) | blue};
    }
    static UUPixelFormat_XRGB Load(const unsigned char* from) {
        return {UULoadPixelValue<uint32_t>(from)};
    }
    static void Store(unsigned char* to, UUPixelFormat_XRGB pixel) {
        UUStorePixelValue(to, pixel.value);
    }
    static UUPixelFormat_XRGB ToXRGB(UUPixelFormat_XRGB pixel) { return pixel; }
    static UUPixelFormat_XRGB FromXRGB(UUPixelFormat_XRGB pixel) { return pixel; }
};

inline bool operator==(UUPixelFormat_XRGB a, UUPixelFormat_XRGB b) {
    return a.value == b.value;
}
inline bool operator!=(UUPixelFormat_XRGB a, UUPixelFormat_XRGB b) {
    return a.value != b.value;
}

// 0xRRGGBBAA, A the opacity (255 - T): in memory the bytes A, blue, green, red.
struct UUPixelFormat_RGBX {
    static constexpr UUBitmapFormat cFormat = cFormatRGBX;
    static constexpr int32_t cBytes = 4;

    uint32_t value;

    static UUPixelFormat_RGBX Load(const unsigned char* from) {
        return {UULoadPixelValue<uint32_t>(from)};
    }
    static void Store(unsigned char* to, UUPixelFormat_RGBX pixel) {
        UUStorePixelValue(to, pixel.value);
    }
    static UUPixelFormat_XRGB ToXRGB(UUPixelFormat_RGBX pixel) {
        return {(pixel.value >> 8) | ((255u - (pixel.value & 255u)) << 24)};
    }
    static UUPixelFormat_RGBX FromXRGB(UUPixelFormat_XRGB pixel) {
        return {(pixel.value << 8) | (255u - pixel.T())};
    }
};

// Three bytes blue, green, red; always opaque.
struct UUPixelFormat_RGB {
    static constexpr UUBitmapFormat cFormat = cFormatRGB;
    static constexpr int32_t cBytes = 3;

    uint32_t value; // 0x00RRGGBB

    static UUPixelFormat_RGB Load(const unsigned char* from) {
        return {uint32_t(from[0]) | (uint32_t(from[1]) << 8) | (uint32_t(from[2]) << 16)};
    }
    static void Store(unsigned char* to, UUPixelFormat_RGB pixel) {
        to[0] = (unsigned char)(pixel.value);
        to[1] = (unsigned char)(pixel.value >> 8);
        to[2] = (unsigned char)(pixel.value >> 16);
    }
    static UUPixelFormat_XRGB ToXRGB(UUPixelFormat_RGB pixel) { return {pixel.value}; }
    static UUPixelFormat_RGB FromXRGB(UUPixelFormat_XRGB pixel) {
        return {pixel.value & 0x00FFFFFFu};
    }
};

// Division by 255 with rounding of a sum that already includes 128.
inline uint32_t UUDivideBy255(uint32_t sum) {
    return (sum + (sum >> 8)) >> 8;
}

// Red in bits 11-15, green in 5-10, blue in 0-4; always opaque.
struct UUPixelFormat_16BIT {
    static constexpr UUBitmapFormat cFormat = cFormat16Bit;
    static constexpr int32_t cBytes = 2;

    uint16_t value;

    static UUPixelFormat_16BIT Load(const unsigned char* from) {
        return {UULoadPixelValue<uint16_t>(from)};
    }
    static void Store(unsigned char* to, UUPixelFormat_16BIT pixel) {
        UUStorePixelValue(to, pixel.value);
    }
    static uint32_t Widen5(uint32_t v) { return (v * 2106u + 123u) >> 8; }
    static uint32_t Widen6(uint32_t v) { return (v * 1036u + 132u) >> 8; }
    static uint32_t Narrow(uint32_t component, uint32_t levels) {
        return UUDivideBy255(component * levels + 128u);
    }
    // Used only to read a destination pixel for blending.
    static UUPixelFormat_XRGB ToXRGB(UUPixelFormat_16BIT pixel) {
        return UUPixelFormat_XRGB::Make(Widen5(pixel.value >> 11), Widen6((pixel.value >> 5) & 63u),
                                        Widen5(pixel.value & 31u), 0);
    }
    static UUPixelFormat_16BIT FromXRGB(UUPixelFormat_XRGB pixel) {
        return {uint16_t(Narrow(pixel.Red(), 31) * 2048u + Narrow(pixel.Green(), 63) * 32u +
                         Narrow(pixel.Blue(), 31))};
    }
};

// An index into a colour map of 256 XRGB entries.
struct UUPixelFormat_8BIT {
    static constexpr UUBitmapFormat cFormat = cFormat8Bit;
    static constexpr int32_t cBytes = 1;

    uint8_t value;

    static UUPixelFormat_8BIT Load(const unsigned char* from) { return {*from}; }
    static void Store(unsigned char* to, UUPixelFormat_8BIT pixel) { *to = pixel.value; }
};

// Abstract: the rows and spans of an image in its own format. Row and span pointers come
// from two independent buffers (0 and 1); a pointer stays valid until the next request
// through the same buffer. Callers ask only for pixels inside the box.
class UUImageDescription {
public:
    UUImageDescription() = default;
    UUImageDescription(UUBox const& box, int32_t bytesPerPixel, UUBitmapFormat format,
                       UUOpacity opacity)
        : mBitsPerPixel(8 * bytesPerPixel), mBytesPerPixel(bytesPerPixel), mFormat(format),
          mOpacity(opacity), mBox(box) {}
    virtual ~UUImageDescription() = default;

    virtual bool IsSane() const;
    // The bytes of pixel (h, v); the whole row v can be read through it.
    virtual const unsigned char* GetUnpackedRowPointer0(int32_t h, int32_t v) const = 0;
    virtual const unsigned char* GetUnpackedRowPointer1(int32_t h, int32_t v) const = 0;
    // The bytes of pixel (h1, v); columns h1 to h2 inclusive can be read through it, to the
    // left of it when h2 < h1.
    virtual const unsigned char* GetUnpackedSpanPointer0(int32_t h1, int32_t h2,
                                                         int32_t v) const = 0;
    virtual const unsigned char* GetUnpackedSpanPointer1(int32_t h1, int32_t h2,
                                                         int32_t v) const = 0;

    int32_t GetBitsPerPixel() const { return mBitsPerPixel; }
    int32_t GetBytesPerPixel() const { return mBytesPerPixel; }
    UUBitmapFormat GetFormat() const { return mFormat; }
    UUOpacity GetOpacity() const { return mOpacity; }
    UUBox const& GetBox() const { return mBox; }
    int32_t GetLeft() const { return mBox.left; }
    int32_t GetTop() const { return mBox.top; }
    int32_t GetRight() const { return mBox.right; }
    int32_t GetBottom() const { return mBox.bottom; }
    int32_t GetWidth() const { return GetRight() - GetLeft(); }
    int32_t GetHeight() const { return GetBottom() - GetTop(); }

protected:
    int32_t mBitsPerPixel = 0;
    int32_t mBytesPerPixel = 0;
    UUBitmapFormat mFormat = cFormatXRGB;
    UUOpacity mOpacity = cOpaque;
    UUBox mBox;
};
