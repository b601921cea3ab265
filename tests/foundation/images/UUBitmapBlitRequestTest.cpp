// Blit requests: the fixed-point mapping, clipping, the choice of the blitter from its
// tables, and every member of the tables against a slow reference written from the
// per-pixel rules, on small seeded random bitmaps with a border of known bytes around each
// destination and every source allocated to exactly its pixels.
#include "UUBitmapBlitRequest.h"

#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "BlitTesting.h"
#include "UUBlitScalar.h"

namespace {

// --- The reference: one pixel at a time, straight from the rules. -----------------------

struct Colour {
    // t counts transparency, not coverage: 0 is opaque and 255 is invisible. The fields are signed
    // so that mixing and filtering can form sums without unsigned wrap.
    int32_t b, g, r, t;
};

Colour FromXRGB(uint32_t v) {
    return {int32_t(v & 255), int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), int32_t(v >> 24)};
}

uint32_t ToXRGB(Colour c) {
    return uint32_t(c.t) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Divides by 255 with two shifts. Callers add 128 first, which turns truncation into rounding: for
// 255 * 255 + 128 = 65153 the inner shift gives 254, the sum is 65407 and the result 255.
int32_t Divide255(int32_t x) {
    return (x + (x >> 8)) >> 8;
}

// A pixel value of a format as its bytes read little-endian, to XRGB.
Colour ReadColour(UUBitmapFormat format, uint32_t v) {
    switch (format) {
    case cFormatRGBX:
        // The low byte holds the opposite of t, so a stored 255 reads as t = 0, opaque.
        return {int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), int32_t(v >> 24),
                255 - int32_t(v & 255)};
    case cFormatRGB:
        return {int32_t(v & 255), int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), 0};
    case cFormat16Bit: {
        int32_t r5 = v >> 11 & 31, g6 = v >> 5 & 63, b5 = v & 31;
        // Stretches five and six bits so that both ends of the byte range are reached: 31 gives
        // (65286 + 123) >> 8 = 255, and 0 gives 0.
        return {(b5 * 2106 + 123) >> 8, (g6 * 1036 + 132) >> 8, (r5 * 2106 + 123) >> 8, 0};
    }
    default:
        return FromXRGB(v);
    }
}

uint32_t WriteColour(UUBitmapFormat format, Colour c) {
    switch (format) {
    case cFormatRGBX:
        return uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | uint32_t(255 - c.t);
    case cFormatRGB:
        return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
    case cFormat16Bit:
        // Rounds to the nearest level instead of cutting low bits off: a red of 128 gives 128 * 31
        // + 128 = 4096, which becomes 16. The factors 2048 and 32 move red to bit 11 and green to
        // bit 5.
        return uint32_t(Divide255(c.r * 31 + 128)) * 2048 +
               uint32_t(Divide255(c.g * 63 + 128)) * 32 + uint32_t(Divide255(c.b * 31 + 128));
    default:
        return ToXRGB(c);
    }
}

// Mixes s over d with the weights 255 - t and t. With t = 128, 200 over 100 is 25400 + 12800 + 128
// = 38328, and so 150. The result is opaque whatever d.t was, because the destination counts as an
// opaque ground.
Colour Over(Colour s, Colour d) {
    auto mix = [&](int32_t a, int32_t b) { return Divide255(a * (255 - s.t) + b * s.t + 128); };
    return {mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r), 0};
}

struct Member {
    UUBitmapFormat destination;
    // The place in the destination's table, built from bits: 1 for blending, 2 for scaling. Above
    // them a wide table has the source kind as index / 4 (XRGB, RGBX, RGB, palette, translation
    // then palette), while the 8-bit table uses 4 for translation. Index 15 of a wide table is
    // palette, scaled and blending.
    int32_t index;
};

// Works out what one member should draw and writes it straight into the destination, which must
// hold the bytes from before the draw, because blending reads the colour beneath from it. The
// request must already be set up. The struct keeps references, so it must not outlive what it was
// made from.
struct Reference {
    Member member;
    UUBitmapBlitRequest const& request;
    TestImage const& source;
    TestImage const& destination;
    UUPalette const& palette;
    const unsigned char* translation;

    bool Scaled() const { return member.index & 2; }
    bool Blends() const { return member.index & 1; }

    // A source pixel as XRGB, through the colour map and translation of its kind.
    Colour Sample(int32_t h, int32_t v) const {
        // For kinds 3 and 4 this is an index. Translation comes before the palette, and the top
        // byte of the palette entry becomes t, so indexed pixels can be partly transparent too.
        uint32_t raw = source.Get(h, v);
        switch (member.index / 4) {
        case 3:
            return FromXRGB(palette[int32_t(raw)].value);
        case 4:
            return FromXRGB(palette[translation[raw]].value);
        default:
            return ReadColour(source.bitmap.GetFormat(), raw);
        }
    }

    void Run() const {
        // k and j count from the corner of the clipped box, not of the requested one. That fits
        // GetFirstH and GetFirstV, which give the position of the first pixel left after clipping.
        UUBlitBox c = request.GetClippedBox();
        for (int32_t j = 0; j < c.bottom - c.top; ++j)
            for (int32_t k = 0; k < c.right - c.left; ++k)
                member.destination == cFormat8Bit ? Indexed(k, j, c.left + k, c.top + j)
                                                  : Wide(k, j, c.left + k, c.top + j);
    }

    void Indexed(int32_t k, int32_t j, int32_t dh, int32_t dv) const {
        int32_t h, v;
        if (Scaled()) {
            // Positions have 14 fraction bits, and adding 8192, a half, picks the nearest pixel.
            // Splitting off the whole column first gives the same column as shifting the full sum:
            // first position 20000 and step 8192 at k = 1 give 1 + ((11808 + 8192) >> 14) = 2, as
            // does 36384 >> 14.
            int32_t first = request.GetFirstH() + 8192;
            h = (first >> 14) + (((first & 16383) + k * request.GetStepH()) >> 14);
            v = (request.GetFirstV() + 8192 + j * request.GetStepV()) >> 14;
        } else {
            h = (request.GetFirstH() >> 14) + k;
            v = (request.GetFirstV() + j * request.GetStepV()) >> 14;
        }
        uint32_t s = source.Get(h, v);
        // Index 0 is the transparent one and is tested before translation, so another index that
        // translates to 0 is still written.
        if (Blends() && s == 0)
            return;
        destination.Set(dh, dv, member.index & 4 ? translation[s] : s);
    }

    void Wide(int32_t k, int32_t j, int32_t dh, int32_t dv) const {
        UUBitmapFormat format = member.destination;
        Colour beneath = ReadColour(format, destination.Get(dh, dv));
        Colour result;
        if (!Scaled()) {
            Colour s = Sample((request.GetFirstH() >> 14) + k,
                              (request.GetFirstV() + j * request.GetStepV()) >> 14);
            // An invisible pixel returns without a write, which differs from mixing with t = 255:
            // Over would give the colour beneath but reset the destination's t to 0. Without
            // blending the source's t is copied along with its colour.
            if (!Blends() || s.t == 0)
                result = s;
            else if (s.t == 255)
                return;
            else
                result = Over(s, beneath);
            // Otherwise the top byte of the palette entry would reach the pixel. RGBX stores 255 -
            // t, so t = 0 becomes 255. Into XRGB the same index keeps the entry's t.
            if (member.index == 12 && format == cFormatRGBX)
                result.t = 0; // the hand-written member writes A = 255
        } else if (!Filtered(k, j, beneath, &result)) {
            return;
        }
        destination.Set(dh, dv, WriteColour(format, result));
    }

    // The bilinear rules; false when the pixel is not written.
    bool Filtered(int32_t k, int32_t j, Colour beneath, Colour* result) const {
        // The neighbours are limited by the whole source bitmap, not by the source box given to
        // Setup, so filtering at the edge of a smaller box takes in the pixel beyond it.
        UUBox const& box = source.bitmap.GetBox();
        int32_t x = request.GetFirstH() + k * request.GetStepH();
        int32_t y = request.GetFirstV() + j * request.GetStepV();
        int32_t h = x >> 14, v = y >> 14, fx = x & 16383, fy = y & 16383;
        int32_t h2 = h < box.right - 1 ? h + 1 : h;
        int32_t v2 = v < box.bottom - 1 ? v + 1 : v;
        Colour p[4] = {Sample(h, v), Sample(h2, v), Sample(h, v2), Sample(h2, v2)};
        // The weights are truncated one by one and may fall short of 16384: fx = fy = 1 gives
        // 16382, 0, 0 and 0. The rounding in filter makes up for it, as 255 * 16382 + 8192 still
        // shifts down to 255. The largest product, 16384 * 16384, fits in 32 bits.
        int32_t w[4] = {((16384 - fy) * (16384 - fx)) >> 14, ((16384 - fy) * fx) >> 14,
                        ((16384 - fx) * fy) >> 14, (fx * fy) >> 14};
        if (Blends()) {
            int32_t invisible = 0, opaque = 0;
            for (Colour& sample : p) {
                invisible += sample.t == 255;
                opaque += sample.t == 0;
            }
            if (invisible == 4)
                return false;
            // Invisible samples are replaced by the colour beneath, so that their stored colour
            // does not bleed into the edges of the picture. Partly transparent ones are mixed with
            // it. Then t is 0 in all four, and the filtered pixel comes out opaque.
            if (opaque != 4)
                for (Colour& sample : p)
                    sample = sample.t == 255 ? Colour{beneath.b, beneath.g, beneath.r, 0}
                             : sample.t == 0 ? sample
                                             : Over(sample, beneath);
        }
        auto filter = [&](int32_t Colour::*byte) {
            int32_t sum = 8192;
            for (int32_t i = 0; i < 4; ++i)
                sum += (p[i].*byte) * w[i];
            return sum >> 14;
        };
        *result = {filter(&Colour::b), filter(&Colour::g), filter(&Colour::r), filter(&Colour::t)};
        return true;
    }
};

// --- Random requests that choose a given member. ----------------------------------------

const UUBlitFunction* PlainTable(UUBitmapFormat format) {
    switch (format) {
    case cFormatXRGB:
        return blitScalar_XRGB;
    case cFormatRGBX:
        return blitScalar_RGBX;
    case cFormatRGB:
        return blitScalar_RGB;
    case cFormat16Bit:
        return blitScalar_16BIT;
    default:
        return blitScalar_8BIT;
    }
}

int32_t TableSize(UUBitmapFormat format) {
    return format == cFormat8Bit ? c8BitBlitTableSize : cWideBlitTableSize;
}

const UUBitmapFormat cDestinations[] = {cFormatXRGB, cFormatRGBX, cFormatRGB, cFormat16Bit,
                                        cFormat8Bit};

std::string FormatName(UUBitmapFormat format) {
    // Indexed by the value of the format, so the order has to follow the enumeration. The names go
    // into test names, which take letters, digits and underscores.
    const char* names[] = {"XRGB", "RGBX", "RGB", "16BIT", "8BIT"};
    return names[format];
}

// The methods draw from one generator, so a seed repeats a run only while the calls and their
// order stay the same. One more draw changes the boxes and pixels that come after it.
class RandomBlit {
public:
    explicit RandomBlit(uint32_t seed) : mRandom(seed) {}

    int32_t Between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(mRandom);
    }

    // T values that reach every case: opaque, invisible and partly transparent.
    uint32_t Transparency() {
        // A quarter is 0, a quarter 255 and half lies between. With an even draw from 0 to 255,
        // four invisible neighbours, which Filtered treats apart, would hardly occur.
        int32_t choice = Between(0, 3);
        return choice == 0 ? 0u : choice == 1 ? 255u : uint32_t(Between(1, 254));
    }

    uint32_t Pixel(UUBitmapFormat format) {
        uint32_t colour = uint32_t(Between(0, 0xFFFFFF));
        switch (format) {
        case cFormatXRGB:
            return colour | Transparency() << 24;
        case cFormatRGBX:
            return colour << 8 | (255 - Transparency());
        case cFormatRGB:
            return colour;
        case cFormat16Bit:
            return colour & 0xFFFF;
        default:
            return uint32_t(Between(0, 7)) == 0 ? 0u : uint32_t(Between(0, 255));
        }
    }

    void Fill(TestImage& image) {
        // Bytes that belong to no pixel are filled as well, so that the final comparison has known
        // contents there. The second pass then gives the pixels the weighted values of Pixel.
        for (unsigned char& byte : image.pixels)
            byte = (unsigned char)Between(0, 255);
        UUBox const& box = image.bitmap.GetBox();
        for (int32_t v = box.top; v < box.bottom; ++v)
            for (int32_t h = box.left; h < box.right; ++h)
                image.Set(h, v, Pixel(image.bitmap.GetFormat()));
    }

    void Fill(UUPalette& palette, unsigned char* translation) {
        for (int32_t i = 0; i < 256; ++i) {
            palette[i] = {uint32_t(Between(0, 0xFFFFFF)) | Transparency() << 24};
            translation[i] = (unsigned char)Between(0, 255);
        }
    }

    UUBox Box(int32_t maxSize) {
        int16_t top = int16_t(Between(-4, 4)), left = int16_t(Between(-4, 4));
        return UUBox(top, left, int16_t(top + Between(1, maxSize)),
                     int16_t(left + Between(1, maxSize)));
    }

    // A box inside the given one, given reversed in a direction when mirrored.
    UUBox SubBox(UUBox const& within, bool mirrorH, bool mirrorV) {
        int16_t left = int16_t(Between(within.left, within.right - 1));
        int16_t right = int16_t(Between(left + 1, within.right));
        int16_t top = int16_t(Between(within.top, within.bottom - 1));
        int16_t bottom = int16_t(Between(top + 1, within.bottom));
        if (mirrorH)
            std::swap(left, right);
        if (mirrorV)
            std::swap(top, bottom);
        return UUBox(top, left, bottom, right);
    }

    // A destination box of the given size that overlaps the destination or lies near it.
    UUBox Around(UUBox const& destination, int32_t width, int32_t height) {
        // Both ends of the range just miss the bitmap: with columns 0 to 8 and a width of 3, left
        // runs from -3, which covers -3 to -1, up to 9. Setup refuses such boxes, and the caller
        // draws again.
        int16_t left = int16_t(Between(destination.left - width, destination.right));
        int16_t top = int16_t(Between(destination.top - height, destination.bottom));
        return UUBox(top, left, int16_t(top + height), int16_t(left + width));
    }

private:
    std::mt19937 mRandom;
};

UUBitmapFormat SourceFormatFor(Member m) {
    if (m.destination == cFormat8Bit)
        return cFormat8Bit;
    const UUBitmapFormat kinds[] = {cFormatXRGB, cFormatRGBX, cFormatRGB, cFormat8Bit, cFormat8Bit};
    return kinds[m.index / 4];
}

UUOpacity OpacityFor(Member m, RandomBlit& random) {
    // Into 8-bit an alpha source counts as opaque, so both lead to an even index. Into the wide
    // formats alpha and transparent both choose the blending member.
    if (m.destination == cFormat8Bit)
        return m.index & 1 ? cTransparent : random.Between(0, 1) ? cAlpha : cOpaque;
    return m.index & 1 ? (random.Between(0, 1) ? cAlpha : cTransparent) : cOpaque;
}

bool Translates(Member m) {
    // Bit 4 stands for translation in the 8-bit table alone. In a wide table index 4 is an RGBX
    // source, and translation begins at 16.
    return m.destination == cFormat8Bit ? (m.index & 4) != 0 : m.index / 4 == 4;
}

// Draws one random request that chooses the member with the blitter and the reference and
// compares the whole destination buffers, borders included.
void CheckMemberOnce(Member m, RandomBlit& random) {
    bool scaled = m.index & 2;
    TestImage source(SourceFormatFor(m), OpacityFor(m, random), random.Box(7),
                     random.Between(0, 3) == 0);
    TestImage destination(m.destination, cOpaque, random.Box(9), random.Between(0, 3) == 0, 2);
    random.Fill(source);
    random.Fill(destination);
    UUPalette palette;
    unsigned char translation[256];
    random.Fill(palette, translation);

    UUBitmapBlitRequest request;
    request.SetColorMap(&palette);
    request.SetTranslation(Translates(m) ? translation : nullptr);
    // The bitmaps stay, and boxes are drawn anew until Setup chooses the wanted entry. A draw is
    // dropped when it misses the destination, or when a scaled one happens to get equal sizes: a 5
    // by 3 source drawn 5 by 3 without mirroring chooses the unscaled member. The loop ends no
    // other way, so the settings above must make the member reachable.
    for (;;) {
        bool mirrorH = scaled && random.Between(0, 2) == 0;
        bool mirrorV = scaled && random.Between(0, 2) == 0;
        UUBox sourceBox = random.SubBox(source.bitmap.GetBox(), mirrorH, mirrorV);
        int32_t width = std::abs(sourceBox.right - sourceBox.left);
        int32_t height = std::abs(sourceBox.bottom - sourceBox.top);
        if (scaled) {
            width = random.Between(1, 12);
            height = random.Between(1, 12);
        }
        UUBox destinationBox = random.Around(destination.bitmap.GetBox(), width, height);
        if (request.Setup(&destination.bitmap, destinationBox, &source.bitmap, sourceBox) &&
            request.GetBlitFunction() == PlainTable(m.destination)[m.index])
            break;
    }
    // Both draws must start from the same bytes, since blending reads the destination. The result
    // of Draw is put aside and the saved bytes come back before the reference writes to the same
    // bitmap.
    std::vector<unsigned char> before = destination.pixels;
    // A failed assertion leaves this function but not the test, which is why the caller asks
    // HasFatalFailure.
    ASSERT_TRUE(request.Draw());
    std::vector<unsigned char> drawn = destination.pixels;
    destination.pixels = before;
    Reference{m, request, source, destination, palette, translation}.Run();
    ASSERT_EQ(drawn, destination.pixels)
        << "clipped box " << request.GetClippedBox().left << "," << request.GetClippedBox().top
        << " - " << request.GetClippedBox().right << "," << request.GetClippedBox().bottom
        << " steps " << request.GetStepH() << ", " << request.GetStepV();
}

std::vector<Member> AllMembers() {
    // Empty entries are left out, so the indexes have gaps: 9 and 11 would be blending members for
    // an RGB source, which has no transparency.
    std::vector<Member> members;
    for (UUBitmapFormat format : cDestinations)
        for (int32_t i = 0; i < TableSize(format); ++i)
            if (PlainTable(format)[i])
                members.push_back({format, i});
    return members;
}

class EveryMember : public testing::TestWithParam<Member> {};

TEST_P(EveryMember, MatchesTheReferenceOnRandomBitmaps) {
    Member m = GetParam();
    // A destination value of 3 with index 7 gives 308. Indexes stay below 100, so no two members
    // share a seed, and one test can be repeated alone.
    RandomBlit random(uint32_t(m.destination * 100 + m.index + 1));
    for (int32_t trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        CheckMemberOnce(m, random);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, EveryMember, testing::ValuesIn(AllMembers()),
                         [](testing::TestParamInfo<Member> const& p) {
                             return FormatName(p.param.destination) + "_" +
                                    std::to_string(p.param.index);
                         });

TEST(BlitTables, HoldEightyDistinctMembersAndEmptyVectorTables) {
    // CheckMemberOnce recognises a member by its function pointer, which works only while no two
    // entries are equal. The 80 are 18 in each of the four wide tables, five source kinds times
    // four less two for RGB, and 8 in the 8-bit table.
    std::set<UUBlitFunction> distinct;
    for (Member m : AllMembers())
        distinct.insert(PlainTable(m.destination)[m.index]);
    EXPECT_EQ(80u, AllMembers().size());
    EXPECT_EQ(80u, distinct.size());
    for (const UUBlitFunction* table :
         {blitVector_XRGB, blitVector_RGBX, blitVector_RGB, blitVector_16BIT})
        for (int32_t i = 0; i < cWideBlitTableSize; ++i)
            EXPECT_EQ(nullptr, table[i]);
    for (int32_t i = 0; i < c8BitBlitTableSize; ++i)
        EXPECT_EQ(nullptr, blitVector_8BIT[i]);
    EXPECT_FALSE(UUBlitRequest::IsCpuVectorCapable());
}

// --- Choosing the blitter. ---------------------------------------------------------------

struct SelectionCase {
    const char* name;
    UUBitmapFormat source;
    UUOpacity opacity;
    bool translation;
    bool scaled;
    UUBitmapFormat destination;
    int32_t expectedIndex; // -1: no blitter
};

class BlitSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(BlitSelection, ChoosesTheEntryOfTheDestinationsTable) {
    SelectionCase c = GetParam();
    TestImage source(c.source, c.opacity, UUBox(0, 0, 4, 4));
    TestImage destination(c.destination, cOpaque, UUBox(0, 0, 8, 8));
    unsigned char translation[256] = {};
    UUBitmapBlitRequest request;
    request.SetTranslation(c.translation ? translation : nullptr);
    // The source is 4 by 4: the first box doubles it, and the second keeps its size at an offset.
    UUBox box = c.scaled ? UUBox(0, 0, 8, 8) : UUBox(1, 1, 5, 5);
    bool chosen = request.Setup(&destination.bitmap, box, &source.bitmap);
    if (c.expectedIndex < 0) {
        EXPECT_FALSE(chosen);
        EXPECT_EQ(nullptr, request.GetBlitFunction());
        EXPECT_FALSE(request.Draw());
        return;
    }
    ASSERT_TRUE(chosen);
    EXPECT_EQ(PlainTable(c.destination)[c.expectedIndex], request.GetBlitFunction());
}

// The expected index is built as described at Member: TranslatedAlphaScaledIntoXrgb is 4 * 4 + 2 +
// 1 = 19. Into 8-bit, alpha adds no blending bit, so the same source gives 4 + 2 = 6. An RGB
// source marked as blending finds no entry rather than falling back to the opaque one.
const SelectionCase cSelectionCases[] = {
    {"XrgbOpaque1To1", cFormatXRGB, cOpaque, false, false, cFormatXRGB, 0},
    {"XrgbTransparentIntoRgbx", cFormatXRGB, cTransparent, false, false, cFormatRGBX, 1},
    {"RgbxAlphaScaledInto16Bit", cFormatRGBX, cAlpha, false, true, cFormat16Bit, 7},
    {"RgbOpaqueScaledIntoRgb", cFormatRGB, cOpaque, false, true, cFormatRGB, 10},
    {"RgbMarkedTransparentHasNone", cFormatRGB, cTransparent, false, false, cFormatXRGB, -1},
    {"RgbMarkedAlphaScaledHasNone", cFormatRGB, cAlpha, false, true, cFormat16Bit, -1},
    {"IndexedOpaqueIntoXrgbIsHandWritten", cFormat8Bit, cOpaque, false, false, cFormatXRGB, 12},
    {"IndexedOpaqueIntoRgbxIsHandWritten", cFormat8Bit, cOpaque, false, false, cFormatRGBX, 12},
    {"IndexedTransparentScaledIntoRgb", cFormat8Bit, cTransparent, false, true, cFormatRGB, 15},
    {"TranslatedAlphaScaledIntoXrgb", cFormat8Bit, cAlpha, true, true, cFormatXRGB, 19},
    {"TranslatedOpaqueInto16Bit", cFormat8Bit, cOpaque, true, false, cFormat16Bit, 16},
    {"TranslatedAlphaScaledInto8BitCountsAsOpaque", cFormat8Bit, cAlpha, true, true, cFormat8Bit,
     6},
    {"IndexedTransparentInto8Bit", cFormat8Bit, cTransparent, false, false, cFormat8Bit, 1},
    {"TranslatedTransparentScaledInto8Bit", cFormat8Bit, cTransparent, true, true, cFormat8Bit, 7},
    {"SixteenBitSourceHasNone", cFormat16Bit, cOpaque, false, false, cFormatXRGB, -1},
    {"SixteenBitSourceScaledHasNone", cFormat16Bit, cOpaque, false, true, cFormatRGBX, -1},
};

INSTANTIATE_TEST_SUITE_P(Cases, BlitSelection, testing::ValuesIn(cSelectionCases),
                         [](testing::TestParamInfo<SelectionCase> const& p) {
                             return std::string(p.param.name);
                         });

TEST(BlitSelection, ADestinationFormatOutsideTheTablesHasNoBlitter) {
    TestImage source(cFormatXRGB, cOpaque, UUBox(0, 0, 2, 2));
    unsigned char pixels[16] = {};
    UUBitmap destination(UUBox(0, 0, 2, 2), 4, UUBitmapFormat(7), cOpaque, pixels, 8);
    UUBitmapBlitRequest request;
    EXPECT_FALSE(request.Setup(&destination, UUBox(0, 0, 2, 2), &source.bitmap));
    EXPECT_FALSE(request.Draw());
}

// --- The mapping from destination pixels to source positions. ---------------------------

struct Setups {
    TestImage source{cFormatXRGB, cOpaque, UUBox(0, 0, 20, 100)};
    TestImage destination{cFormatXRGB, cOpaque, UUBox(0, 0, 20, 100)};
    UUBitmapBlitRequest request;

    bool Setup(UUBox const& destinationBox, UUBox const& sourceBox) {
        return request.Setup(&destination.bitmap, destinationBox, &source.bitmap, sourceBox);
    }
};

TEST(BlitMapping, EqualSizesTakeThePixelAtTheSameOffset) {
    Setups s;
    for (int32_t v = 0; v < 20; ++v)
        for (int32_t h = 0; h < 100; ++h)
            s.source.Set(h, v, uint32_t(v * 1000 + h));
    ASSERT_TRUE(s.Setup(UUBox(-2, 95, 5, 105), UUBox(3, 10, 10, 20)));
    EXPECT_EQ(16384, s.request.GetStepH());
    EXPECT_EQ(16384, s.request.GetStepV());
    using Copy = UUCopyMethodOpaque<UUPixelFormat_XRGB, UUPixelFormat_XRGB>;
    EXPECT_EQ(&UUBlitScalar_Normal<Copy>::Blit, s.request.GetBlitFunction());
    ASSERT_TRUE(s.request.Draw());
    // Clipped to columns 95-99 and rows 0-4, which take source columns 10-14, rows 5-9.
    for (int32_t j = 0; j < 5; ++j)
        for (int32_t k = 0; k < 5; ++k)
            EXPECT_EQ(uint32_t((5 + j) * 1000 + 10 + k), s.destination.Get(95 + k, j));
}

TEST(BlitMapping, ShrinkingTruncatesTheStep) {
    Setups s;
    ASSERT_TRUE(s.Setup(UUBox(0, 0, 1, 50), UUBox(0, 0, 1, 100)));
    // The step maps the first pixel to the first and the last to the last, and 1622016 / 49 is cut
    // to 33102. After 49 steps the position is 1621998, 18 short of column 99, so the last pixel
    // has column 98 and fraction 16366. Less than one unit is lost per step, hence the bound of
    // 49.
    EXPECT_EQ(99 * 16384 / 49, s.request.GetStepH());
    EXPECT_EQ(0, s.request.GetFirstH());
    int32_t last = s.request.GetLastH();
    EXPECT_EQ(98, last >> 14);
    EXPECT_GT(last & 16383, 16384 - 49);
}

TEST(BlitMapping, AReversedSourceBoxMirrorsAndIsScaled) {
    Setups s;
    ASSERT_TRUE(s.Setup(UUBox(0, 0, 1, 10), UUBox(0, 10, 1, 0)));
    // Columns run from 9 down to 0. The sizes are equal, yet the scaled entry is chosen, because
    // the unscaled members walk the columns to the right.
    EXPECT_EQ(9 * 16384, s.request.GetOriginH());
    EXPECT_EQ(-16384, s.request.GetStepH());
    EXPECT_EQ(9 * 16384, s.request.GetFirstH());
    EXPECT_EQ(0, s.request.GetLastH());
    EXPECT_EQ(blitScalar_XRGB[2], s.request.GetBlitFunction());
}

TEST(BlitMapping, AOnePixelWideDestinationSamplesTheFirstColumn) {
    Setups s;
    // With one destination column the divisor, width less one, would be 0, so the step is one
    // whole pixel instead.
    ASSERT_TRUE(s.Setup(UUBox(0, 0, 1, 1), UUBox(0, 30, 1, 70)));
    EXPECT_EQ(16384, s.request.GetStepH());
    EXPECT_EQ(30 * 16384, s.request.GetFirstH());
}

TEST(BlitMapping, ClippingKeepsWhereTheRemainingPixelsSample) {
    Setups s;
    // The step comes from the full 20 columns, 39 * 16384 / 19 = 33630, and clipping leaves it
    // alone. Five columns are lost at the left, so drawing starts at 168150, in source column 10,
    // and ends at number 19 of the unclipped box.
    ASSERT_TRUE(s.Setup(UUBox(0, -5, 1, 15), UUBox(0, 0, 1, 40)));
    UUBlitBox c = s.request.GetClippedBox();
    EXPECT_EQ(0, c.left);
    EXPECT_EQ(15, c.right);
    EXPECT_EQ(s.request.GetOriginH() + 5 * s.request.GetStepH(), s.request.GetFirstH());
    EXPECT_EQ(s.request.GetOriginH() + 19 * s.request.GetStepH(), s.request.GetLastH());
}

TEST(BlitMapping, ADestinationBoxOutsideTheBitmapDrawsNothing) {
    Setups s;
    EXPECT_FALSE(s.Setup(UUBox(30, 0, 40, 10), UUBox(0, 0, 10, 10)));
    EXPECT_FALSE(s.request.Draw());
    UUBitmapBlitRequest never;
    EXPECT_FALSE(never.Draw());
}

TEST(BlitMapping, ASourceBoxOutsideTheSourceOrEmptyIsRefused) {
    Setups s;
    // In turn: columns past 100, rows past 20 and a box without width. Unlike the destination box,
    // the source box is refused rather than clipped.
    EXPECT_FALSE(s.Setup(UUBox(0, 0, 10, 10), UUBox(0, 95, 10, 105)));
    EXPECT_FALSE(s.Setup(UUBox(0, 0, 10, 10), UUBox(15, 0, 25, 10)));
    EXPECT_FALSE(s.Setup(UUBox(0, 0, 10, 10), UUBox(0, 5, 10, 5)));
    EXPECT_FALSE(s.request.Draw());
}

TEST(BlitMapping, TheWholeSourceFormRefusesAnEmptySource) {
    Setups s;
    TestImage empty(cFormatXRGB, cOpaque, UUBox(0, 0, 1, 1));
    empty.bitmap = UUBitmap(UUBox(3, 3, 3, 8), 4, cFormatXRGB, cOpaque, empty.pixels.data(), 4);
    // This Setup has to succeed first: the null blitter after the second one then shows that a
    // refusal clears the earlier choice.
    ASSERT_TRUE(s.request.Setup(&s.destination.bitmap, UUBox(0, 0, 5, 5), &s.source.bitmap));
    EXPECT_FALSE(s.request.Setup(&s.destination.bitmap, UUBox(0, 0, 5, 5), &empty.bitmap));
    EXPECT_EQ(nullptr, s.request.GetBlitFunction());
}

TEST(BlitMapping, AnIndexedSourceWithoutItsColourMapDrawsNothing) {
    TestImage source(cFormat8Bit, cOpaque, UUBox(0, 0, 2, 2));
    TestImage destination(cFormatXRGB, cOpaque, UUBox(0, 0, 2, 2));
    TestImage indexed(cFormat8Bit, cOpaque, UUBox(0, 0, 2, 2));
    UUBitmapBlitRequest request;
    // Setup chooses without needing the colour map, so its absence is found in Draw.
    ASSERT_TRUE(request.Setup(&destination.bitmap, UUBox(0, 0, 2, 2), &source.bitmap));
    EXPECT_FALSE(request.Draw());
    ASSERT_TRUE(request.Setup(&indexed.bitmap, UUBox(0, 0, 2, 2), &source.bitmap));
    EXPECT_TRUE(request.Draw()); // 8-bit into 8-bit needs no colour map
}

TEST(BlitMapping, ATranslationTableRemovedAfterSetupDrawsNothing) {
    TestImage source(cFormat8Bit, cOpaque, UUBox(0, 0, 2, 2));
    TestImage destination(cFormat8Bit, cOpaque, UUBox(0, 0, 2, 2));
    unsigned char translation[256] = {};
    UUBitmapBlitRequest request;
    request.SetTranslation(translation);
    ASSERT_TRUE(request.Setup(&destination.bitmap, UUBox(0, 0, 2, 2), &source.bitmap));
    // The member was chosen because a table was set and depends on it, so Draw has to check for
    // the table again.
    request.SetTranslation(nullptr);
    EXPECT_FALSE(request.Draw());
}

} // namespace
