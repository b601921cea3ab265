// The copy methods of the blitters: how one source pixel is written into the destination
// pixel at the place being written (converted, blended by transparency, skipped, looked up
// in the colour map or translated first), and, for the bilinear loops, how a source pixel
// is read as XRGB. Every choice is a template argument; nothing is tested per pixel but the
// pixel itself.
#pragma once

#include <cstdint>
#include <type_traits>

#include "UUBlitRequest.h"
#include "UUImageDescription.h"
#include "UUPalette.h"

template <class S, class D> inline D UUConvertPixel(S pixel) {
    if constexpr (std::is_same<S, D>::value)
        return pixel;
    else
        return D::FromXRGB(S::ToXRGB(pixel));
}

// The colour of source over destination at transparency t (1 to 254), opaque.
inline UUPixelFormat_XRGB UUBlendOver(UUPixelFormat_XRGB source, UUPixelFormat_XRGB destination,
                                      uint32_t t) {
    auto mix = [t](uint32_t s, uint32_t d) { return UUDivideBy255(s * (255u - t) + d * t + 128u); };
    return UUPixelFormat_XRGB::Make(mix(source.Red(), destination.Red()),
                                    mix(source.Green(), destination.Green()),
                                    mix(source.Blue(), destination.Blue()), 0);
}

template <class S, class D> struct UUCopyMethodOpaque {
    using SourcePixel = S;
    using DestinationPixel = D;
    // Rows of a 1:1 blit between equal formats are copied as blocks.
    static constexpr bool cCopiesBlocks = std::is_same<S, D>::value;

    static void WritePixel(S pixel, unsigned char* to, UUBlitRequest const&) {
        D::Store(to, UUConvertPixel<S, D>(pixel));
    }
    // Reads source pixels as XRGB for the bilinear loops (over an XRGB destination type),
    // with what it needs of the request kept at hand.
    struct Sampler {
        explicit Sampler(UUBlitRequest const&) {}
        UUPixelFormat_XRGB operator()(S pixel) const { return S::ToXRGB(pixel); }
    };
};

// Sources XRGB and RGBX: blended by the source's transparency.
template <class S, class D> struct UUCopyMethodAlpha {
    using SourcePixel = S;
    using DestinationPixel = D;
    static constexpr bool cCopiesBlocks = false;

    static void WritePixel(S pixel, unsigned char* to, UUBlitRequest const&) {
        UUPixelFormat_XRGB colour = S::ToXRGB(pixel);
        uint32_t t = colour.T();
        if (t == 0)
            D::Store(to, D::FromXRGB(colour));
        else if (t != 255)
            D::Store(to, D::FromXRGB(UUBlendOver(colour, D::ToXRGB(D::Load(to)), t)));
    }
};

// 8-bit into 8-bit: index 0 leaves the destination pixel unchanged.
template <class S, class D> struct UUCopyMethodTransparent {
    using SourcePixel = S;
    using DestinationPixel = D;
    static constexpr bool cCopiesBlocks = false;

    static void WritePixel(S pixel, unsigned char* to, UUBlitRequest const&) {
        if (pixel.value != 0)
            D::Store(to, pixel);
    }
};

// An 8-bit index selects the colour map entry, which the inner method (from XRGB) writes.
template <class Inner> struct UUCopyMethodPaletteOpaque {
    using SourcePixel = UUPixelFormat_8BIT;
    using DestinationPixel = typename Inner::DestinationPixel;
    static constexpr bool cCopiesBlocks = false;

    static UUPixelFormat_XRGB Entry(SourcePixel pixel, UUBlitRequest const& request) {
        return (*request.GetColorMap())[pixel.value];
    }
    static void WritePixel(SourcePixel pixel, unsigned char* to, UUBlitRequest const& request) {
        Inner::WritePixel(Entry(pixel, request), to, request);
    }
    struct Sampler {
        explicit Sampler(UUBlitRequest const& request)
            : entries(&(*request.GetColorMap())[0]), inner(request) {}
        UUPixelFormat_XRGB operator()(SourcePixel pixel) const {
            return inner(entries[pixel.value]);
        }

        UUPixelFormat_XRGB const* entries;
        typename Inner::Sampler inner;
    };
};

// The index is replaced by its translation table entry before the inner method goes on.
template <class Inner> struct UUCopyMethodIndexOpaque {
    using SourcePixel = UUPixelFormat_8BIT;
    using DestinationPixel = typename Inner::DestinationPixel;
    static constexpr bool cCopiesBlocks = false;

    static SourcePixel Translated(SourcePixel pixel, UUBlitRequest const& request) {
        return {request.GetTranslation()[pixel.value]};
    }
    static void WritePixel(SourcePixel pixel, unsigned char* to, UUBlitRequest const& request) {
        Inner::WritePixel(Translated(pixel, request), to, request);
    }
    struct Sampler {
        explicit Sampler(UUBlitRequest const& request)
            : translation(request.GetTranslation()), inner(request) {}
        UUPixelFormat_XRGB operator()(SourcePixel pixel) const {
            return inner(SourcePixel{translation[pixel.value]});
        }

        unsigned char const* translation;
        typename Inner::Sampler inner;
    };
};

// Index 0, before translation, leaves the destination pixel unchanged.
template <class Inner> struct UUCopyMethodIndexTransparent {
    using SourcePixel = UUPixelFormat_8BIT;
    using DestinationPixel = typename Inner::DestinationPixel;
    static constexpr bool cCopiesBlocks = false;

    static void WritePixel(SourcePixel pixel, unsigned char* to, UUBlitRequest const& request) {
        if (pixel.value != 0)
            UUCopyMethodIndexOpaque<Inner>::WritePixel(pixel, to, request);
    }
};
