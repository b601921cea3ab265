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

namespace {

// --- The reference: one pixel at a time, straight from the rules. -----------------------

struct Colour {
    // One pixel with its channels widened to int32_t, so that products and sums need no casts. t
    // is transparency, with 0 for opaque and 255 for invisible. The braced initialisers below
    // depend on the order b, g, r, t.
    int32_t b, g, r, t;
};

Colour FromXRGB(uint32_t v) {
    return {int32_t(v & 255), int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), int32_t(v >> 24)};
}

uint32_t ToXRGB(Colour c) {
    return uint32_t(c.t) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | uint32_t(c.b);
}

// Divides by 255 without a division. Callers that want rounding add 128 first: 255 * 31 + 128 =
// 8033, then 8033 + 31 = 8064, and 8064 >> 8 gives 31.
int32_t Divide255(int32_t x) {
    return (x + (x >> 8)) >> 8;
}

// A pixel value of a format as its bytes read little-endian, to XRGB.
Colour ReadColour(UUBitmapFormat format, uint32_t v) {
    switch (format) {
    case cFormatRGBX:
        // The lowest byte holds opacity, the reverse of t, so a stored 255 reads as t = 0.
        return {int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), int32_t(v >> 24),
                255 - int32_t(v & 255)};
    case cFormatRGB:
        return {int32_t(v & 255), int32_t(v >> 8 & 255), int32_t(v >> 16 & 255), 0};
    case cFormat16Bit: {
        int32_t r5 = v >> 11 & 31, g6 = v >> 5 & 63, b5 = v & 31;
        // The factors stretch 5 and 6 bits to the full byte range with rounding. For 31 it is (31
        // * 2106 + 123) >> 8 = 255, and for a green of 63 it is (63 * 1036 + 132) >> 8 = 255.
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
        // Scales each channel down with rounding and places red at bit 11 and green at bit 5. This
        // format has no room for t, so it is dropped.
        return uint32_t(Divide255(c.r * 31 + 128)) * 2048 +
               uint32_t(Divide255(c.g * 63 + 128)) * 32 + uint32_t(Divide255(c.b * 31 + 128));
    default:
        return ToXRGB(c);
    }
}

Colour Over(Colour s, Colour d) {
    // The source weighs 255 - t and the destination t. With source 200, destination 100 and t = 51
    // the sum is 40800 + 5100 + 128 = 46028, which gives 180. The result is opaque.
    auto mix = [&](int32_t a, int32_t b) { return Divide255(a * (255 - s.t) + b * s.t + 128); };
    return {mix(s.b, d.b), mix(s.g, d.g), mix(s.r, d.r), 0};
}

// One slot of a blit table. Bit 0 of the index means blending and bit 1 scaling. For an 8-bit
// destination bit 2 means translation; for the others index / 4 is the source kind. Index 14 is
// thus 3 * 4 + 2: an 8-bit source through the palette, scaled, without blending.
struct Member {
    UUBitmapFormat destination;
    int32_t index;
};

// Redraws a request slowly by the rules. It holds references and borrowed pointers, so it must not
// outlive the objects of the check that builds it.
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
        uint32_t raw = source.Get(h, v);
        // Kinds 3 and 4 read a palette index, and kind 4 sends it through the translation before
        // the palette. The other kinds hold colours of their own.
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
        // k and j count from the corner of the clipped box, because the first source position of
        // the request belongs to that corner. Pixels outside the box are not touched.
        UUBlitBox c = request.GetClippedBox();
        for (int32_t j = 0; j < c.bottom - c.top; ++j)
            for (int32_t k = 0; k < c.right - c.left; ++k)
                member.destination == cFormat8Bit ? Indexed(k, j, c.left + k, c.top + j)
                                                  : Wide(k, j, c.left + k, c.top + j);
    }

    void Indexed(int32_t k, int32_t j, int32_t dh, int32_t dv) const {
        int32_t h, v;
        if (Scaled()) {
            // Positions have 14 fraction bits, so 16384 is one pixel and adding 8192 picks the
            // nearest one. A first position of 24576 (1.5) becomes 32768, pixel 2; with a step of
            // 8192 the columns then read 2, 2, 3, 3.
            int32_t first = request.GetFirstH() + 8192;
            h = (first >> 14) + (((first & 16383) + k * request.GetStepH()) >> 14);
            v = (request.GetFirstV() + 8192 + j * request.GetStepV()) >> 14;
        } else {
            h = (request.GetFirstH() >> 14) + k;
            v = (request.GetFirstV() + j * request.GetStepV()) >> 14;
        }
        uint32_t s = source.Get(h, v);
        // The test looks at the index before translation. A source 0 is skipped whatever it
        // translates to, and another index that translates to 0 is still written.
        if (Blends() && s == 0)
            return;
        destination.Set(dh, dv, member.index & 4 ? translation[s] : s);
    }

    void Wide(int32_t k, int32_t j, int32_t dh, int32_t dv) const {
        UUBitmapFormat format = member.destination;
        // Blending needs the old pixel, so it is read before the new one is stored.
        Colour beneath = ReadColour(format, destination.Get(dh, dv));
        Colour result;
        if (!Scaled()) {
            Colour s = Sample((request.GetFirstH() >> 14) + k,
                              (request.GetFirstV() + j * request.GetStepV()) >> 14);
            if (!Blends() || s.t == 0)
                result = s;
            else if (s.t == 255)
                return;
            else
                result = Over(s, beneath);
            // Index 12 is an 8-bit source through the palette with no scaling or blending.
            // Elsewhere the t of the sample is stored: a palette entry with t = 100 would give A =
            // 155, but this member is expected to give 255.
            if (member.index == 12 && format == cFormatRGBX)
                result.t = 0; // the hand-written member writes A = 255
        } else if (!Filtered(k, j, beneath, &result)) {
            return;
        }
        destination.Set(dh, dv, WriteColour(format, result));
    }

    // The bilinear rules; false when the pixel is not written.
    bool Filtered(int32_t k, int32_t j, Colour beneath, Colour* result) const {
        UUBox const& box = source.bitmap.GetBox();
        int32_t x = request.GetFirstH() + k * request.GetStepH();
        int32_t y = request.GetFirstV() + j * request.GetStepV();
        int32_t h = x >> 14, v = y >> 14, fx = x & 16383, fy = y & 16383;
        // At the last column or row the pixel serves as its own neighbour. Otherwise Sample would
        // read past a source that is allocated to exactly its pixels.
        int32_t h2 = h < box.right - 1 ? h + 1 : h;
        int32_t v2 = v < box.bottom - 1 ? v + 1 : v;
        Colour p[4] = {Sample(h, v), Sample(h2, v), Sample(h, v2), Sample(h2, v2)};
        // The weights are cut, not rounded, so they may add up to less than 16384: fx = fy = 1
        // gives 16382, 0, 0, 0. The blitters must lose the same amount to match.
        int32_t w[4] = {((16384 - fy) * (16384 - fx)) >> 14, ((16384 - fy) * fx) >> 14,
                        ((16384 - fx) * fy) >> 14, (fx * fy) >> 14};
        if (Blends()) {
            int32_t invisible = 0, opaque = 0;
            for (Colour& sample : p) {
                invisible += sample.t == 255;
                opaque += sample.t == 0;
            }
            // The pixel stays as it is when all four samples are invisible. If at least one is
            // not, the invisible ones take the colour beneath, so that their hidden colour cannot
            // bleed into the filtered result.
            if (invisible == 4)
                return false;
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
    // Indexed by the enum's value, so the names must stand in the enum's order.
    const char* names[] = {"XRGB", "RGBX", "RGB", "16BIT", "8BIT"};
    return names[format];
}

// Supplies all random choices from one generator. An added or removed draw shifts the values that
// follow, and so changes the requests that a seed stands for.
class RandomBlit {
public:
    explicit RandomBlit(uint32_t seed) : mRandom(seed) {}

    int32_t Between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(mRandom);
    }

    // T values that reach every case: opaque, invisible and partly transparent.
    uint32_t Transparency() {
        // Half of the draws give one of the two extremes, 0 or 255, which an even draw over the
        // range would seldom reach.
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
            // About one index in eight is forced to 0, so that the blending members often meet a
            // pixel they must skip.
            return uint32_t(Between(0, 7)) == 0 ? 0u : uint32_t(Between(0, 255));
        }
    }

    void Fill(TestImage& image) {
        // The whole buffer gets random bytes first, which gives the border its content. The pixels
        // are then written again with values that suit their format.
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
        // The corner may be negative, so a blitter cannot take 0 for the first row or column. Both
        // sides are at least 1.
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
        // The range starts a full width left of the destination and ends at its right edge, so
        // boxes get clipped on either side and may miss it altogether.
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
    // For an 8-bit destination cAlpha is expected to choose the same member as cOpaque, and
    // cTransparent alone the blending one. With wider destinations both cAlpha and cTransparent
    // blend.
    if (m.destination == cFormat8Bit)
        return m.index & 1 ? cTransparent : random.Between(0, 1) ? cAlpha : cOpaque;
    return m.index & 1 ? (random.Between(0, 1) ? cAlpha : cTransparent) : cOpaque;
}

bool Translates(Member m) {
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
    // Tries random boxes until Setup accepts them and the request picks the wanted member. A box
    // may miss the destination, or a scaled request may happen to keep the source's size.
    for (;;) {
        // Unscaled members step forward through the source one pixel at a time, so mirrored boxes
        // are drawn for scaled members alone.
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
    std::vector<unsigned char> before = destination.pixels;
    ASSERT_TRUE(request.Draw());
    std::vector<unsigned char> drawn = destination.pixels;
    // The reference must start from the same bytes as the blitter, since blending reads what lies
    // beneath. Without this it would blend over the finished picture.
    destination.pixels = before;
    Reference{m, request, source, destination, palette, translation}.Run();
    ASSERT_EQ(drawn, destination.pixels)
        << "clipped box " << request.GetClippedBox().left << "," << request.GetClippedBox().top
        << " - " << request.GetClippedBox().right << "," << request.GetClippedBox().bottom
        << " steps " << request.GetStepH() << ", " << request.GetStepV();
}

std::vector<Member> AllMembers() {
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
    // The seed depends on the member alone, so one case gives the same requests when run by
    // itself.
    RandomBlit random(uint32_t(m.destination * 100 + m.index + 1));
    for (int32_t trial = 0; trial < 12; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        CheckMemberOnce(m, random);
        // A failed ASSERT leaves just the function it stands in, so the remaining trials have to
        // be stopped here.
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
    std::set<UUBlitFunction> distinct;
    for (Member m : AllMembers())
        distinct.insert(PlainTable(m.destination)[m.index]);
    EXPECT_EQ(80u, AllMembers().size());
    // The set shrinks if one function fills two slots, which the count of the slots alone would
    // not show.
    EXPECT_EQ(80u, distinct.size());
    for (const UUBlitFunction* table :
         {blitVector_XRGB, blitVector_RGBX, blitVector_RGB, blitVector_16BIT})
        for (int32_t i = 0; i < cWideBlitTableSize; ++i)
            EXPECT_EQ(nullptr, table[i]);
    for (int32_t i = 0; i < c8BitBlitTableSize; ++i)
        EXPECT_EQ(nullptr, blitVector_8BIT[i]);
    EXPECT_FALSE(UUBlitRequest::IsCpuVectorCapable());
}

} // namespace
