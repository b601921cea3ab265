// The loop templates of the blitters: 1:1 copies, nearest-pixel sampling for 8-bit
// destinations and bilinear filtering, opaque and with transparency, each over a copy
// method (and the bilinear ones over the destination's pixel type). Each instance writes
// exactly the clipped destination box of a set-up request.
#pragma once

#include <cstdint>

#include "ALMemCopy.h"
#include "UUBitmap.h"
#include "UUBlitRequest.h"
#include "UUCopyMethod.h"

// The rows and columns of the clipped box and where its pixels lie.
struct UUBlitDestinationWalk {
    explicit UUBlitDestinationWalk(UUBitmap const& destination, UUBlitRequest const& request)
        : width(request.GetClippedBox().right - request.GetClippedBox().left),
          height(request.GetClippedBox().bottom - request.GetClippedBox().top),
          base(destination.GetBaseAddress()), rowBytes(destination.GetRowBytes()) {}

    unsigned char* Row(int32_t j) const { return base + intptr_t(j) * rowBytes; }

    int32_t width;
    int32_t height;
    unsigned char* base;
    int32_t rowBytes;
};

inline int32_t UUBlitWhole(int32_t position) {
    return position >> cBlitFractionBits;
}

inline int32_t UUBlitFraction(int32_t position) {
    return position & cBlitFractionMask;
}

template <class Method> struct UUBlitScalar_Normal {
    using S = typename Method::SourcePixel;
    using D = typename Method::DestinationPixel;

    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        UUBlitDestinationWalk walk(destination, request);
        int32_t h1 = UUBlitWhole(request.GetFirstH());
        int32_t h2 = UUBlitWhole(request.GetLastH());
        for (int32_t j = 0; j < walk.height; ++j) {
            int32_t row = UUBlitWhole(request.GetFirstV() + j * request.GetStepV());
            const unsigned char* span = source.GetUnpackedSpanPointer0(h1, h2, row);
            CopyRow(span, walk.Row(j), walk.width, request);
        }
    }

    static void CopyRow(const unsigned char* span, unsigned char* out, int32_t width,
                        UUBlitRequest const& request) {
        if constexpr (Method::cCopiesBlocks) {
            ALMemCopyDisjoint(out, span, uint32_t(width) * uint32_t(S::cBytes));
        } else {
            for (int32_t k = 0; k < width; ++k, span += S::cBytes, out += D::cBytes)
                Method::WritePixel(S::Load(span), out, request);
        }
    }
};

// Nearest pixel by rounding, 8192 being half a pixel; steps and offsets are negative for a
// mirrored blit, whose span runs leftwards.
template <class Method> struct UUBlitScalar_Scaled_PointSampled {
    using S = typename Method::SourcePixel;
    using D = typename Method::DestinationPixel;

    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        UUBlitDestinationWalk walk(destination, request);
        int32_t firstH = request.GetFirstH() + cBlitHalf;
        int32_t h1 = UUBlitWhole(firstH);
        int32_t h2 = UUBlitWhole(request.GetLastH() + cBlitHalf);
        int32_t fraction = UUBlitFraction(firstH);
        int32_t stepH = request.GetStepH();
        for (int32_t j = 0; j < walk.height; ++j) {
            int32_t row = UUBlitWhole(request.GetFirstV() + cBlitHalf + j * request.GetStepV());
            const unsigned char* span = source.GetUnpackedSpanPointer0(h1, h2, row);
            unsigned char* out = walk.Row(j);
            int32_t x = fraction;
            for (int32_t k = 0; k < walk.width; ++k, x += stepH, out += D::cBytes)
                Method::WritePixel(S::Load(span + intptr_t(UUBlitWhole(x)) * S::cBytes), out,
                                   request);
        }
    }
};

// The four weights of a bilinear sample, each product shifted on its own.
struct UUBilinearWeights {
    UUBilinearWeights(uint32_t fx, uint32_t fy)
        : w00(((16384u - fy) * (16384u - fx)) >> 14), w01(((16384u - fy) * fx) >> 14),
          w10(((16384u - fx) * fy) >> 14), w11((fx * fy) >> 14) {}

    uint32_t w00, w01, w10, w11;
};

// The four neighbours of one destination pixel, as XRGB.
struct UUBilinearSamples {
    UUPixelFormat_XRGB p00, p01, p10, p11;
};

// Each byte filtered on its own; two bytes travel together in the 32-bit halves of a 64-bit
// word, since a weighted byte sum stays below 2^23.
inline uint64_t UUSpreadAlternateBytes(uint32_t value) {
    uint64_t v = value & 0x00FF00FFu;
    return (v | (v << 16)) & 0x000000FF000000FFull;
}

inline uint32_t UUFilterAlternateBytes(UUBilinearSamples const& p, UUBilinearWeights const& w,
                                       uint32_t shift) {
    uint64_t sum = UUSpreadAlternateBytes(p.p00.value >> shift) * w.w00 +
                   UUSpreadAlternateBytes(p.p01.value >> shift) * w.w01 +
                   UUSpreadAlternateBytes(p.p10.value >> shift) * w.w10 +
                   UUSpreadAlternateBytes(p.p11.value >> shift) * w.w11 + 0x0000200000002000ull;
    sum = (sum >> 14) & 0x000000FF000000FFull;
    return uint32_t((sum | (sum >> 16)) & 0x00FF00FFu) << shift;
}

inline UUPixelFormat_XRGB UUFilterBilinear(UUBilinearSamples const& p, UUBilinearWeights const& w) {
    return {UUFilterAlternateBytes(p, w, 0) | UUFilterAlternateBytes(p, w, 8)};
}

// What the bilinear loops share: the span of columns every row request covers, the two
// rows of each destination row and the four samples of each destination column.
template <class Method> struct UUBilinearWalk {
    using S = typename Method::SourcePixel;

    UUBilinearWalk(UUImageDescription const& image, UUBlitRequest const& blit)
        : source(image), request(blit), h0(UUBlitWhole(blit.GetFirstH())),
          lastColumn(image.GetRight() - 1), lastRow(image.GetBottom() - 1) {
        int32_t h1 = UUBlitWhole(blit.GetLastH());
        lo = h0 < h1 ? h0 : h1;
        int32_t high = (h0 < h1 ? h1 : h0) + 1;
        hi = high < lastColumn ? high : lastColumn;
    }

    // Fetches the rows sampled by destination row j and returns its vertical fraction.
    uint32_t FetchRows(int32_t j) {
        int32_t y = request.GetFirstV() + j * request.GetStepV();
        int32_t row = UUBlitWhole(y);
        int32_t lower = row < lastRow ? row + 1 : row;
        intptr_t advance = intptr_t(h0 - lo) * S::cBytes;
        upper = source.GetUnpackedSpanPointer0(lo, hi, row) + advance;
        below = source.GetUnpackedSpanPointer1(lo, hi, lower) + advance;
        return uint32_t(UUBlitFraction(y));
    }

    // The samples around horizontal offset x (relative to column h0).
    UUBilinearSamples Samples(int32_t x) const {
        int32_t i = UUBlitWhole(x);
        int32_t neighbour = h0 + i < lastColumn ? i + 1 : i;
        return {Read(upper, i), Read(upper, neighbour), Read(below, i), Read(below, neighbour)};
    }

    UUPixelFormat_XRGB Read(const unsigned char* row, int32_t i) const {
        return Method::Sample(S::Load(row + intptr_t(i) * S::cBytes), request);
    }

    UUImageDescription const& source;
    UUBlitRequest const& request;
    int32_t h0;
    int32_t lastColumn;
    int32_t lastRow;
    int32_t lo = 0;
    int32_t hi = 0;
    const unsigned char* upper = nullptr;
    const unsigned char* below = nullptr;
};

// Runs Pixel::Write(samples, weights, out) for every pixel of the clipped box.
template <class Method, class Pixel>
void UUBlitBilinear(UUImageDescription const& source, UUBitmap const& destination,
                    UUBlitRequest const& request) {
    UUBlitDestinationWalk walk(destination, request);
    UUBilinearWalk<Method> rows(source, request);
    int32_t fraction = UUBlitFraction(request.GetFirstH());
    int32_t stepH = request.GetStepH();
    for (int32_t j = 0; j < walk.height; ++j) {
        uint32_t fy = rows.FetchRows(j);
        unsigned char* out = walk.Row(j);
        int32_t x = fraction;
        for (int32_t k = 0; k < walk.width; ++k, x += stepH, out += Pixel::cBytes)
            Pixel::Write(rows.Samples(x), UUBilinearWeights(uint32_t(UUBlitFraction(x)), fy), out);
    }
}

// All four bytes filtered, T included, and converted to the destination's format.
template <class D> struct UUBilinearOpaquePixel {
    static constexpr int32_t cBytes = D::cBytes;

    static void Write(UUBilinearSamples const& p, UUBilinearWeights const& w, unsigned char* out) {
        D::Store(out, D::FromXRGB(UUFilterBilinear(p, w)));
    }
};

// Invisible samples take the destination pixel and partly transparent ones are blended
// over it before filtering; the result is opaque.
template <class D> struct UUBilinearAlphaPixel {
    static constexpr int32_t cBytes = D::cBytes;

    static void Write(UUBilinearSamples p, UUBilinearWeights const& w, unsigned char* out) {
        uint32_t t = p.p00.value | p.p01.value | p.p10.value | p.p11.value;
        if ((t >> 24) == 0) {
            D::Store(out, D::FromXRGB(UUFilterBilinear(p, w)));
            return;
        }
        uint32_t all = p.p00.value & p.p01.value & p.p10.value & p.p11.value;
        if ((all >> 24) == 255)
            return;
        UUPixelFormat_XRGB beneath = D::ToXRGB(D::Load(out));
        Over(p.p00, beneath);
        Over(p.p01, beneath);
        Over(p.p10, beneath);
        Over(p.p11, beneath);
        D::Store(out, D::FromXRGB(UUFilterBilinear(p, w)));
    }

    static void Over(UUPixelFormat_XRGB& sample, UUPixelFormat_XRGB beneath) {
        uint32_t t = sample.T();
        if (t == 255)
            sample = {beneath.value & 0x00FFFFFFu};
        else if (t != 0)
            sample = UUBlendOver(sample, beneath, t);
    }
};

template <class Method, class D> struct UUBlitScalar_Scaled_LinearFiltered_Opaque {
    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        UUBlitBilinear<Method, UUBilinearOpaquePixel<D>>(source, destination, request);
    }
};

template <class Method, class D> struct UUBlitScalar_Scaled_LinearFiltered_Alpha {
    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        UUBlitBilinear<Method, UUBilinearAlphaPixel<D>>(source, destination, request);
    }
};
