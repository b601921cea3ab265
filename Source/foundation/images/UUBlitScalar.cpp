// The plain blitter tables, made from the loop templates and copy methods for every
// destination format, the two hand-written 1:1 members from 8-bit sources into 32-bit
// destinations, and the vector tables, which stay empty.
#include "UUBlitScalar.h"

#include "UUBlitScalarHandWritten.h"

namespace {

using XRGB = UUPixelFormat_XRGB;
using RGBX = UUPixelFormat_RGBX;
using RGB = UUPixelFormat_RGB;
using P16 = UUPixelFormat_16BIT;
using P8 = UUPixelFormat_8BIT;

template <class S, class D> using Opaque = UUCopyMethodOpaque<S, D>;
template <class S, class D> using Alpha = UUCopyMethodAlpha<S, D>;
// The wrappers nest around an inner method: entries 16 to 19 of the wide tables are the palette
// methods of 12 to 15 put inside Index.
template <class Inner> using Palette = UUCopyMethodPaletteOpaque<Inner>;
template <class Inner> using Index = UUCopyMethodIndexOpaque<Inner>;
template <class Inner> using IndexTransparent = UUCopyMethodIndexTransparent<Inner>;

template <class M> constexpr UUBlitFunction Normal = &UUBlitScalar_Normal<M>::Blit;
template <class M> constexpr UUBlitFunction Sampled = &UUBlitScalar_Scaled_PointSampled<M>::Blit;
// M brings each sample to XRGB, the four neighbours are mixed in that format, and only the result
// is converted to D. That is why M's own destination is XRGB in every table entry.
template <class M, class D>
constexpr UUBlitFunction Filtered = &UUBlitScalar_Scaled_LinearFiltered_Opaque<M, D>::Blit;
// Takes the same opaque M as Filtered, because the samples must arrive with their T intact: the
// pixel step tests T, leaves the destination alone when all four samples have T = 255, and
// otherwise blends before filtering.
template <class M, class D>
constexpr UUBlitFunction FilteredAlpha = &UUBlitScalar_Scaled_LinearFiltered_Alpha<M, D>::Blit;

// Index 12 of the 16- and 24-bit tables; the 32-bit tables hold hand-written members there.
template <class D> constexpr UUBlitFunction PaletteOpaque = Normal<Palette<Opaque<XRGB, D>>>;

} // namespace

// The 18 members of a 16-, 24- or 32-bit destination at their indices.
#define UU_WIDE_BLIT_TABLE(D, INDEX12)                                                             \
    {                                                                                              \
        Normal<Opaque<XRGB, D>>, Normal<Alpha<XRGB, D>>, Filtered<Opaque<XRGB, XRGB>, D>,          \
            FilteredAlpha<Opaque<XRGB, XRGB>, D>, Normal<Opaque<RGBX, D>>, Normal<Alpha<RGBX, D>>, \
            Filtered<Opaque<RGBX, XRGB>, D>, FilteredAlpha<Opaque<RGBX, XRGB>, D>,                 \
            Normal<Opaque<RGB, D>>, nullptr, Filtered<Opaque<RGB, XRGB>, D>, nullptr, INDEX12,     \
            Normal<Palette<Alpha<XRGB, D>>>, Filtered<Palette<Opaque<XRGB, XRGB>>, D>,             \
            FilteredAlpha<Palette<Opaque<XRGB, XRGB>>, D>,                                         \
            Normal<Index<Palette<Opaque<XRGB, D>>>>, Normal<Index<Palette<Alpha<XRGB, D>>>>,       \
            Filtered<Index<Palette<Opaque<XRGB, XRGB>>>, D>,                                       \
            FilteredAlpha<Index<Palette<Opaque<XRGB, XRGB>>>, D>, nullptr, nullptr, nullptr,       \
            nullptr                                                                                \
    }

// The order must match the index FindBlit computes, four entries to a source kind. Entries 9, 11
// and 20 to 23 are null, and FindBlit reports failure for a null entry. The extern declarations in
// the header give these const arrays external linkage; without them they would be local to this
// file.
const UUBlitFunction blitScalar_XRGB[cWideBlitTableSize] =
    UU_WIDE_BLIT_TABLE(XRGB, &UUBlitScalar_Normal_8BIT_XRGB_Opaque);
const UUBlitFunction blitScalar_RGBX[cWideBlitTableSize] =
    UU_WIDE_BLIT_TABLE(RGBX, &UUBlitScalar_Normal_8BIT_RGBX_Opaque);
const UUBlitFunction blitScalar_RGB[cWideBlitTableSize] =
    UU_WIDE_BLIT_TABLE(RGB, PaletteOpaque<RGB>);
const UUBlitFunction blitScalar_16BIT[cWideBlitTableSize] =
    UU_WIDE_BLIT_TABLE(P16, PaletteOpaque<P16>);

#undef UU_WIDE_BLIT_TABLE

// Scaled entries pick the nearest pixel instead of filtering, since indices are not colours:
// halfway between indices 10 and 20 lies 15, whose colour may be unrelated to both.
const UUBlitFunction blitScalar_8BIT[c8BitBlitTableSize] = {
    Normal<Opaque<P8, P8>>,         Normal<UUCopyMethodTransparent<P8, P8>>,
    Sampled<Opaque<P8, P8>>,        Sampled<UUCopyMethodTransparent<P8, P8>>,
    Normal<Index<Opaque<P8, P8>>>,  Normal<IndexTransparent<Opaque<P8, P8>>>,
    Sampled<Index<Opaque<P8, P8>>>, Sampled<IndexTransparent<Opaque<P8, P8>>>,
};

// The empty braces set every entry to null, so ChooseScalarOrVectorBlit returns the plain member.
// A filled entry must match the plain one at the same position, because one index serves both
// tables.
const UUBlitFunction blitVector_XRGB[cWideBlitTableSize] = {};
const UUBlitFunction blitVector_RGBX[cWideBlitTableSize] = {};
const UUBlitFunction blitVector_RGB[cWideBlitTableSize] = {};
const UUBlitFunction blitVector_16BIT[cWideBlitTableSize] = {};
const UUBlitFunction blitVector_8BIT[c8BitBlitTableSize] = {};

void UUBlitScalar_Normal_8BIT_XRGB_Opaque(UUImageDescription const& source,
                                          UUBitmap const& destination,
                                          UUBlitRequest const& request) {
    // The same instance that PaletteOpaque would give for XRGB, so entry 12 here follows the
    // pattern of the 16- and 24-bit tables.
    UUBlitScalar_Normal<Palette<Opaque<XRGB, XRGB>>>::Blit(source, destination, request);
}

namespace {

// Writes the entry's colour with A = 255, whatever the entry's T.
struct OpaqueEntryIntoRGBX {
    using SourcePixel = P8;
    using DestinationPixel = RGBX;
    // Must be false: a block copy would move the one-byte indices themselves into the destination
    // instead of their colours.
    static constexpr bool cCopiesBlocks = false;

    // Dereferences the colour map for every pixel without a test, so the map must be set before
    // drawing; LacksLookupTable detects a missing one.
    static void WritePixel(P8 pixel, unsigned char* to, UUBlitRequest const& request) {
        uint32_t colour = (*request.GetColorMap())[pixel.value].value;
        // The shift pushes T out at the top and frees the low byte for A: an entry of 0x80102030
        // is stored as 0x102030FF.
        RGBX::Store(to, {(colour << 8) | 255u});
    }
};

} // namespace

void UUBlitScalar_Normal_8BIT_RGBX_Opaque(UUImageDescription const& source,
                                          UUBitmap const& destination,
                                          UUBlitRequest const& request) {
    // Reached only for unscaled, opaque sources without a translation table; with one, FindBlit
    // picks entry 16, which goes through the general copy methods.
    UUBlitScalar_Normal<OpaqueEntryIntoRGBX>::Blit(source, destination, request);
}
