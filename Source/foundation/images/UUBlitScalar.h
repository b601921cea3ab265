// The loop templates of the blitters: 1:1 copies, nearest-pixel sampling for 8-bit
// destinations and bilinear filtering, opaque and with transparency, each over a copy
// method (and the bilinear ones over the destination's pixel type). Each instance writes
// exactly the clipped destination box of a set-up request.
#pragma once

#include <cstdint>

#include "ALMemCopy.h"
#include "UUBitmap.h"
#include "UUBlitBilinear.h"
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
        const unsigned char* first =
            source.GetUnpackedSpanPointer0(h1, h2, UUBlitWhole(request.GetFirstV()));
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

// The columns every row request of a bilinear blit covers: lo to hi, with pixel 0 of the
// advanced row pointers at column h0.
struct UUBilinearSpan {
    UUBilinearSpan(UUImageDescription const& source, UUBlitRequest const& request)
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

// One bilinear row with every column worked out as it is reached, for a blit whose column
// table cannot be had. Everything the pixel loop reads is a local value, so that the stores
// into the destination, which may alias anything, force no reloads.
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

// Runs Pixel's row loop over every row of the clipped box with the given kernel; the upper
// row comes through span buffer 0, the lower one through buffer 1. The columns are worked
// out once, before the first row.
template <class Method, class Pixel>
void UUBlitBilinear(UUImageDescription const& source, UUBitmap const& destination,
                    UUBlitRequest const& request, UUBilinearKernel kernel) {
    using S = typename Method::SourcePixel;
    UUBlitDestinationWalk walk(destination, request);
    UUBilinearSpan span(source, request);
    int32_t lastOffset = span.lastColumn - span.h0;
    int32_t fraction = UUBlitFraction(request.GetFirstH());
    UUBilinearColumnTable table;
    bool tabled =
        table.Prepare(fraction, request.GetStepH(), lastOffset, walk.width, S::cBytes, kernel);
    typename Method::Sampler sample(request);
    typename UUBilinearReaderFor<Method>::Type read(request);
    int32_t lastRow = source.GetBottom() - 1;
    intptr_t advance = intptr_t(span.h0 - span.lo) * S::cBytes;
    for (int32_t j = 0; j < walk.height; ++j) {
        int32_t y = request.GetFirstV() + j * request.GetStepV();
        int32_t row = UUBlitWhole(y);
        int32_t lower = row < lastRow ? row + 1 : row;
        UUBilinearRowSources sources{
            source.GetUnpackedSpanPointer0(span.lo, span.hi, row) + advance,
            source.GetUnpackedSpanPointer1(span.lo, span.hi, lower) + advance,
            uint32_t(UUBlitFraction(y))};
        if (tabled)
            Pixel::Row(kernel, read, sources, table.View(), walk.width, walk.Row(j));
        else
            UUBlitBilinearRow<Method, Pixel>(sources.upper, sources.lower, sources.fy, fraction,
                                             request.GetStepH(), lastOffset, walk.width,
                                             walk.Row(j), sample);
    }
}

// All four bytes filtered, T included, and converted to the destination's format.
template <class D> struct UUBilinearOpaquePixel {
    static constexpr int32_t cBytes = D::cBytes;

    static void Write(UUBilinearSamples const& p, UUBilinearWeights const& w, unsigned char* out) {
        D::Store(out, D::FromXRGB(UUFilterBilinear(p, w)));
    }

    template <class Reader>
    static void Row(UUBilinearKernel kernel, Reader const& read, UUBilinearRowSources row,
                    UUBilinearColumnView columns, int32_t width, unsigned char* out) {
        switch (kernel) {
#if UU_BILINEAR_SSE2
        case cBilinearAVX2:
            UUBilinearAVX2::OpaqueRow<Reader, D>(read, row, columns, width, out);
            return;
        case cBilinearSSSE3:
            UUBilinearSSSE3::OpaqueRow<Reader, D>(read, row, columns, width, out);
            return;
        case cBilinearSSE2:
            UUBilinearSSE2::OpaqueRow<Reader, D>(read, row, columns, width, out);
            return;
#endif
        default:
            UUBilinearPortableRow<Reader, D>(read, row, columns, width, out);
        }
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

    // One pixel at a time whatever the kernel: each pixel depends on its samples' T.
    template <class Reader>
    static void Row(UUBilinearKernel, Reader read, UUBilinearRowSources row,
                    UUBilinearColumnView columns, int32_t width, unsigned char* out) {
        UUBilinearEachColumn(columns, width, [&](int32_t k, auto paired) {
            Write(UUBilinearSamplesAt<decltype(paired)::value>(read, row, columns.offsets[k]),
                  UUBilinearWeights(columns.fractions[k], row.fy), out + intptr_t(k) * cBytes);
        });
    }

    static void Over(UUPixelFormat_XRGB& sample, UUPixelFormat_XRGB beneath) {
        uint32_t t = sample.T();
        if (t == 255)
            sample = {beneath.value & 0x00FFFFFFu};
        else if (t != 0)
            sample = UUBlendOver(sample, beneath, t);
    }
};

// BlitWith draws with a given kernel, so that each can be compared with the others.
template <class Method, class D> struct UUBlitScalar_Scaled_LinearFiltered_Opaque {
    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        BlitWith(UUBilinearBestKernel(), source, destination, request);
    }
    static void BlitWith(UUBilinearKernel kernel, UUImageDescription const& source,
                         UUBitmap const& destination, UUBlitRequest const& request) {
        UUBlitBilinear<Method, UUBilinearOpaquePixel<D>>(source, destination, request, kernel);
    }
};

template <class Method, class D> struct UUBlitScalar_Scaled_LinearFiltered_Alpha {
    static void Blit(UUImageDescription const& source, UUBitmap const& destination,
                     UUBlitRequest const& request) {
        UUBlitBilinear<Method, UUBilinearAlphaPixel<D>>(source, destination, request,
                                                        UUBilinearBestKernel());
    }
};
