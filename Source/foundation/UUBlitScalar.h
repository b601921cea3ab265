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
        if constexpr (Method::cCopiesBlocks) {
            if (CopyContiguousRows(source, walk, h1, h2, request))
                return;
        }
        for (int32_t j = 0; j < walk.height; ++j) {
            int32_t row = UUBlitWhole(request.GetFirstV() + j * request.GetStepV());
            const unsigned char* span = source.GetUnpackedSpanPointer0(h1, h2, row);
            CopyRow(span, walk.Row(j), walk.width, request);
        }
    }

    // When the rows of both sides follow each other without gaps, they are one block and
    // one copy moves them all (which lets a large copy bypass the cache as memcpy does).
    static bool CopyContiguousRows(UUImageDescription const& source,
                                   UUBlitDestinationWalk const& walk, int32_t h1, int32_t h2,
                                   UUBlitRequest const& request) {
        if (walk.height < 2)
            return false;
        int64_t rowLength = int64_t(walk.width) * S::cBytes;
        int64_t total = rowLength * walk.height;
        const unsigned char* first = source.GetUnpackedSpanPointer0(
            h1, h2, UUBlitWhole(request.GetFirstV()));
        const unsigned char* second = source.GetUnpackedSpanPointer0(
            h1, h2, UUBlitWhole(request.GetFirstV() + request.GetStepV()));
        if (second - first != rowLength || walk.rowBytes != rowLength || total > UINT32_MAX)
            return false;
        ALMemCopyDisjoint(walk.Row(0), first, uint32_t(total));
        return true;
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

inline UUPixelFormat_XRGB UUFilterBilinearPortable(UUBilinearSamples const& p,
                                                   UUBilinearWeights const& w) {
    return {UUFilterAlternateBytes(p, w, 0) | UUFilterAlternateBytes(p, w, 8)};
}

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
// The same sums with the processor's 128-bit integer unit, which every x86-64 processor
// has: the bytes of each row's two samples are paired channel by channel and multiplied
// and added with their weights in one step.
namespace UUBilinearSSE2 {
using Bytes = char __attribute__((vector_size(16)));
using Halves = short __attribute__((vector_size(16)));
using Words = int __attribute__((vector_size(16)));
using Quads = long long __attribute__((vector_size(16)));

// Channel by channel: first's and second's blue, then green, red and T, each 16 bits.
inline Halves Pairs(Words samples, bool lower) {
    Bytes zero = {};
    Halves both = lower ? (Halves)__builtin_ia32_punpckhbw128((Bytes)samples, zero)
                        : (Halves)__builtin_ia32_punpcklbw128((Bytes)samples, zero);
    Halves second = (Halves)__builtin_ia32_punpckhqdq128((Quads)both, (Quads)both);
    return __builtin_ia32_punpcklwd128(both, second);
}

inline Halves WeightPairs(uint32_t first, uint32_t second) {
    int pair = int(first | (second << 16));
    return (Halves)(Words{pair, pair, pair, pair});
}

inline UUPixelFormat_XRGB Filter(UUBilinearSamples const& p, UUBilinearWeights const& w) {
    Words samples = {int(p.p00.value), int(p.p01.value), int(p.p10.value), int(p.p11.value)};
    Words sum = __builtin_ia32_pmaddwd128(Pairs(samples, false), WeightPairs(w.w00, w.w01)) +
                __builtin_ia32_pmaddwd128(Pairs(samples, true), WeightPairs(w.w10, w.w11)) + 8192;
    sum >>= 14;
    Halves narrow = __builtin_ia32_packssdw128(sum, sum);
    Words bytes = (Words)__builtin_ia32_packuswb128(narrow, narrow);
    return {uint32_t(bytes[0])};
}
} // namespace UUBilinearSSE2
#endif

inline UUPixelFormat_XRGB UUFilterBilinear(UUBilinearSamples const& p, UUBilinearWeights const& w) {
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
    return UUBilinearSSE2::Filter(p, w);
#else
    return UUFilterBilinearPortable(p, w);
#endif
}

// The columns every row request of a bilinear blit covers: lo to hi, with pixel 0 of the
// advanced row pointers at column h0.
struct UUBilinearColumns {
    UUBilinearColumns(UUImageDescription const& source, UUBlitRequest const& request)
        : h0(UUBlitWhole(request.GetFirstH())), lastColumn(source.GetRight() - 1) {
        int32_t h1 = UUBlitWhole(request.GetLastH());
        lo = h0 < h1 ? h0 : h1;
        int32_t high = (h0 < h1 ? h1 : h0) + 1;
        hi = high < lastColumn ? high : lastColumn;
    }

    int32_t h0;
    int32_t lastColumn;
    int32_t lo;
    int32_t hi;
};

// One bilinear row: the upper and lower source rows and the vertical weights. Everything
// the pixel loop reads is a local value, so that the stores into the destination, which
// may alias anything, force no reloads.
template <class Method, class Pixel>
void UUBlitBilinearRow(const unsigned char* upper, const unsigned char* below, uint32_t fy,
                       int32_t x, int32_t stepH, int32_t lastOffset, int32_t width,
                       unsigned char* out, typename Method::Sampler const& sample) {
    using S = typename Method::SourcePixel;
    for (int32_t k = 0; k < width; ++k, x += stepH, out += Pixel::cBytes) {
        int32_t i = UUBlitWhole(x);
        int32_t neighbour = i < lastOffset ? i + 1 : i;
        intptr_t at = intptr_t(i) * S::cBytes, next = intptr_t(neighbour) * S::cBytes;
        UUBilinearSamples p{sample(S::Load(upper + at)), sample(S::Load(upper + next)),
                            sample(S::Load(below + at)), sample(S::Load(below + next))};
        Pixel::Write(p, UUBilinearWeights(uint32_t(UUBlitFraction(x)), fy), out);
    }
}

// Runs Pixel::Write(samples, weights, out) for every pixel of the clipped box; the upper
// row comes through span buffer 0, the lower one through buffer 1.
template <class Method, class Pixel>
void UUBlitBilinear(UUImageDescription const& source, UUBitmap const& destination,
                    UUBlitRequest const& request) {
    using S = typename Method::SourcePixel;
    UUBlitDestinationWalk walk(destination, request);
    UUBilinearColumns columns(source, request);
    typename Method::Sampler sample(request);
    int32_t lastRow = source.GetBottom() - 1;
    intptr_t advance = intptr_t(columns.h0 - columns.lo) * S::cBytes;
    for (int32_t j = 0; j < walk.height; ++j) {
        int32_t y = request.GetFirstV() + j * request.GetStepV();
        int32_t row = UUBlitWhole(y);
        int32_t lower = row < lastRow ? row + 1 : row;
        const unsigned char* upper =
            source.GetUnpackedSpanPointer0(columns.lo, columns.hi, row) + advance;
        const unsigned char* below =
            source.GetUnpackedSpanPointer1(columns.lo, columns.hi, lower) + advance;
        Pixel::template Row<Method>(
            upper, below, uint32_t(UUBlitFraction(y)), UUBlitFraction(request.GetFirstH()),
            request.GetStepH(), columns.lastColumn - columns.h0, walk.width, walk.Row(j), sample);
    }
}

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
namespace UUBilinearSSE2 {
using UHalves = unsigned short __attribute__((vector_size(16)));

// Where one destination column samples: its two source columns and its weight pair
// (16384 - fx, fx).
struct Column {
    Column(int32_t x, int32_t lastOffset, int32_t bytes) {
        int32_t i = UUBlitWhole(x);
        at = intptr_t(i) * bytes;
        next = i < lastOffset ? at + bytes : at;
        uint32_t fx = uint32_t(UUBlitFraction(x));
        weights = int((16384u - fx) | (fx << 16));
    }

    intptr_t at;
    intptr_t next;
    int weights;
};

// The four weights of two pixels, [w00 w01 w10 w11] of each: 16-bit products of the
// vertical and horizontal weight pairs, shifted right by 14 from their high and low halves.
inline Words Weights(UHalves vertical, Column const& a, Column const& b) {
    UHalves horizontal = (UHalves)(Words{a.weights, a.weights, b.weights, b.weights});
    UHalves low = (UHalves)__builtin_ia32_pmullw128((Halves)vertical, (Halves)horizontal);
    UHalves high = (UHalves)__builtin_ia32_pmulhuw128((Halves)vertical, (Halves)horizontal);
    return (Words)((high << 2) | (low >> 14));
}

// One row's samples of two pixels as channel pairs: first's, then second's.
inline void RowPairs(Words left, Words right, Halves* first, Halves* second) {
    Bytes zero = {};
    Bytes interleaved = __builtin_ia32_punpcklbw128((Bytes)left, (Bytes)right);
    *first = (Halves)__builtin_ia32_punpcklbw128(interleaved, zero);
    *second = (Halves)__builtin_ia32_punpckhbw128(interleaved, zero);
}

// Two destination pixels at a time; a last odd pixel goes through the one-pixel filter.
template <class Method, class D>
void OpaqueRow(const unsigned char* upper, const unsigned char* below, uint32_t fy, int32_t x,
               int32_t stepH, int32_t lastOffset, int32_t width, unsigned char* out,
               typename Method::Sampler const& sample) {
    using S = typename Method::SourcePixel;
    unsigned short a = (unsigned short)(16384u - fy), b = (unsigned short)fy;
    UHalves vertical = {a, a, b, b, a, a, b, b};
    int32_t k = 0;
    for (; k + 1 < width; k += 2, x += 2 * stepH, out += 2 * D::cBytes) {
        Column p(x, lastOffset, S::cBytes), q(x + stepH, lastOffset, S::cBytes);
        auto read = [&](const unsigned char* at) { return int(sample(S::Load(at)).value); };
        Halves upperP, upperQ, belowP, belowQ;
        RowPairs(Words{read(upper + p.at), read(upper + q.at), 0, 0},
                 Words{read(upper + p.next), read(upper + q.next), 0, 0}, &upperP, &upperQ);
        RowPairs(Words{read(below + p.at), read(below + q.at), 0, 0},
                 Words{read(below + p.next), read(below + q.next), 0, 0}, &belowP, &belowQ);
        Words w = Weights(vertical, p, q);
        Words sumP = __builtin_ia32_pmaddwd128(upperP, (Halves)__builtin_ia32_pshufd(w, 0x00)) +
                     __builtin_ia32_pmaddwd128(belowP, (Halves)__builtin_ia32_pshufd(w, 0x55)) +
                     8192;
        Words sumQ = __builtin_ia32_pmaddwd128(upperQ, (Halves)__builtin_ia32_pshufd(w, 0xAA)) +
                     __builtin_ia32_pmaddwd128(belowQ, (Halves)__builtin_ia32_pshufd(w, 0xFF)) +
                     8192;
        Halves narrow = __builtin_ia32_packssdw128(sumP >> 14, sumQ >> 14);
        Words bytes = (Words)__builtin_ia32_packuswb128(narrow, narrow);
        D::Store(out, D::FromXRGB({uint32_t(bytes[0])}));
        D::Store(out + D::cBytes, D::FromXRGB({uint32_t(bytes[1])}));
    }
    if (k < width) {
        Column p(x, lastOffset, S::cBytes);
        UUBilinearSamples samples{sample(S::Load(upper + p.at)), sample(S::Load(upper + p.next)),
                                  sample(S::Load(below + p.at)), sample(S::Load(below + p.next))};
        D::Store(out, D::FromXRGB(UUFilterBilinear(
                          samples, UUBilinearWeights(uint32_t(UUBlitFraction(x)), fy))));
    }
}
} // namespace UUBilinearSSE2
#endif

// All four bytes filtered, T included, and converted to the destination's format.
template <class D> struct UUBilinearOpaquePixel {
    static constexpr int32_t cBytes = D::cBytes;

    static void Write(UUBilinearSamples const& p, UUBilinearWeights const& w, unsigned char* out) {
        D::Store(out, D::FromXRGB(UUFilterBilinear(p, w)));
    }

    template <class Method>
    static void Row(const unsigned char* upper, const unsigned char* below, uint32_t fy, int32_t x,
                    int32_t stepH, int32_t lastOffset, int32_t width, unsigned char* out,
                    typename Method::Sampler const& sample) {
#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
        UUBilinearSSE2::OpaqueRow<Method, D>(upper, below, fy, x, stepH, lastOffset, width, out,
                                             sample);
#else
        UUBlitBilinearRow<Method, UUBilinearOpaquePixel>(upper, below, fy, x, stepH, lastOffset,
                                                         width, out, sample);
#endif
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

    template <class Method>
    static void Row(const unsigned char* upper, const unsigned char* below, uint32_t fy, int32_t x,
                    int32_t stepH, int32_t lastOffset, int32_t width, unsigned char* out,
                    typename Method::Sampler const& sample) {
        UUBlitBilinearRow<Method, UUBilinearAlphaPixel>(upper, below, fy, x, stepH, lastOffset,
                                                        width, out, sample);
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
