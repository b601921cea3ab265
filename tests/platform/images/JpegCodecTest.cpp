// Tests of the JPEG codec: round trips within a tolerance at the writer's fixed settings,
// progressive and greyscale streams from TurboJPEG itself, and damaged, truncated and
// oversized streams.
#include "JpegCodec.h"

#include <cstdlib>

#include <gtest/gtest.h>
#include <turbojpeg.h>

#include "PictTesting.h"

namespace {

// Neighbouring pixels differ by at most a few steps per channel, which JPEG keeps closely, so the
// tolerances can be tight. Up to 64 columns and 51 rows each part fits its byte: 63 * 4 = 252 and
// 50 * 5 = 250.
uint32_t Smooth(int h, int v) {
    return uint32_t(h * 4) << 16 | uint32_t(v * 5) << 8 | uint32_t(128 + (h - v));
}

Bytes Encode(const ImagePixels& pixels) {
    EncodedImage encoded;
    EXPECT_TRUE(EncodeJpeg(pixels, &encoded));
    return ToBytes(encoded);
}

// TurboJPEG's own encoding of a block, with flags and subsampling of the test's choice.
Bytes EncodeWithTurbo(const ImagePixels& pixels, int pixelFormat, int subsampling, int flags) {
    // With a null buffer and size zero TurboJPEG allocates the output itself, so it has to be
    // freed with tjFree after copying. A failed compression returns no bytes, which callers can
    // test for.
    tjhandle handle = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int result = tjCompress2(handle, pixels.bytes.get(), pixels.width, int(pixels.rowBytes),
                             pixels.height, pixelFormat, &out, &size, subsampling, 90, flags);
    Bytes bytes;
    if (result == 0)
        bytes.assign(out, out + size);
    tjFree(out);
    tjDestroy(handle);
    return bytes;
}

// The offset of the first marker of a kind (0xC0 start of frame, 0xDB quantisation table).
size_t MarkerAt(const Bytes& jpeg, uint8_t marker) {
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == marker)
            return i;
    // The length stands for "not found", so callers compare the result with size() before they
    // index.
    return jpeg.size();
}

// Changes a copy of the stream: only the frame header's claim is altered, not the scan. Height
// comes before width, both big-endian, so 40000 is stored as 9C 40. The stream must contain a
// baseline frame, or the writes would fall past its end.
Bytes WithFrameSize(Bytes jpeg, uint32_t width, uint32_t height) {
    size_t at = MarkerAt(jpeg, 0xC0);
    jpeg[at + 5] = uint8_t(height >> 8);
    jpeg[at + 6] = uint8_t(height);
    jpeg[at + 7] = uint8_t(width >> 8);
    jpeg[at + 8] = uint8_t(width);
    return jpeg;
}

// Compares the three colour bytes and leaves out the fourth. The second block must be at least as
// large as the first, whose size sets the loops.
int MaxDifference(const ImagePixels& a, const ImagePixels& b) {
    int worst = 0;
    for (int v = 0; v < a.height; ++v)
        for (int h = 0; h < a.width; ++h)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(a.Pixel(h, v)[c]) - int(b.Pixel(h, v)[c])));
    return worst;
}

} // namespace

TEST(JpegCodec, RoundTripStaysWithinTolerance) {
    ImagePixels source = MakePixels(64, 48, Smooth);
    Bytes jpeg = Encode(source);
    ImagePixels decoded;
    // A pixel limit of 0 means that the caller sets none.
    ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), 0, &decoded));
    ASSERT_EQ(64, decoded.width);
    ASSERT_EQ(48, decoded.height);
    EXPECT_LE(MaxDifference(source, decoded), 6);
}

TEST(JpegCodec, WritesQuality95WithFullResolutionChroma) {
    Bytes jpeg = Encode(MakePixels(16, 16, Smooth));
    // Offsets from the marker: the component count is at 9, then each component takes three bytes,
    // with its sampling factors in the second, at 11, 14 and 17. The value 0x11 means one by one,
    // so no component is stored at a lower resolution.
    size_t frame = MarkerAt(jpeg, 0xC0);
    ASSERT_LT(frame + 10, jpeg.size()) << "a baseline frame";
    ASSERT_EQ(3, jpeg[frame + 9]);
    for (int component = 0; component < 3; ++component)
        EXPECT_EQ(0x11, jpeg[frame + 11 + 3 * component]) << component;
    // The luminance table's first entry, 16 in the standard table, scaled for quality 95.
    size_t table = MarkerAt(jpeg, 0xDB);
    ASSERT_LT(table + 5, jpeg.size());
    // Quality 95 scales the standard table to 200 - 2 * 95 = 10 percent, so 16 becomes 1.6 and is
    // rounded to 2. The entry follows the marker, a two-byte length and the table's identifier
    // byte.
    EXPECT_EQ(2, jpeg[table + 5]);
}

TEST(JpegCodec, DecodesProgressiveAndGreyscaleStreams) {
    ImagePixels source = MakePixels(40, 24, Smooth);
    Bytes progressive = EncodeWithTurbo(source, TJPF_BGRX, TJSAMP_420, TJFLAG_PROGRESSIVE);
    // 0xC2 marks a progressive frame. Without this check the test could pass on a baseline stream.
    ASSERT_LT(MarkerAt(progressive, 0xC2), progressive.size());
    ImagePixels decoded;
    ASSERT_TRUE(DecodeJpeg(progressive.data(), progressive.size(), 0, &decoded));
    // Chroma at half resolution both ways loses more than the codec's own setting does, hence the
    // wider tolerance.
    EXPECT_LE(MaxDifference(source, decoded), 24);

    Bytes grey = EncodeWithTurbo(source, TJPF_BGRX, TJSAMP_GRAY, 0);
    // Decodes into the block that already holds the first picture, which the new one must replace.
    // Grey pixels have to arrive with three equal colour bytes.
    ASSERT_TRUE(DecodeJpeg(grey.data(), grey.size(), 0, &decoded));
    for (int h = 0; h < decoded.width; ++h) {
        const unsigned char* p = decoded.Pixel(h, 5);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << h;
    }
}

TEST(JpegCodec, RefusesEveryTruncation) {
    Bytes jpeg = Encode(MakePixels(16, 16, Smooth));
    // The lengths run from nothing to one byte short, which cuts just the second byte of the end
    // marker. A picture that decodes with only a warning would be caught here, and so would a
    // block left allocated after a failure.
    for (size_t length = 0; length < jpeg.size(); ++length) {
        SCOPED_TRACE(length);
        ImagePixels decoded;
        ASSERT_FALSE(DecodeJpeg(jpeg.data(), length, 0, &decoded));
        ASSERT_FALSE(decoded.bytes);
    }
}

TEST(JpegCodec, RefusesSizesOverTheLimits) {
    struct Case {
        const char* name;
        uint32_t width, height;
        uint64_t maxPixels;
    };
    const Bytes jpeg = Encode(MakePixels(8, 8, Smooth));
    // In the first three cases the limit argument is 0, so the size in the header alone must cause
    // the refusal. The last has a valid size of 8 * 8 = 64 pixels, one over its limit of 63.
    for (const Case& c : {Case{"wide", 40000, 8, 0}, Case{"tall", 8, 32768, 0},
                          Case{"both", 65535, 65535, 0}, Case{"pixel limit", 8, 8, 63}}) {
        SCOPED_TRACE(c.name);
        Bytes claimed = WithFrameSize(jpeg, c.width, c.height);
        ImagePixels decoded;
        EXPECT_FALSE(DecodeJpeg(claimed.data(), claimed.size(), c.maxPixels, &decoded));
        EXPECT_FALSE(decoded.bytes);
    }
    ImagePixels decoded;
    // The limit is inclusive: 64 pixels pass a limit of 64.
    EXPECT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), 64, &decoded));
}

TEST(JpegCodec, RefusesDataThatIsNotJpeg) {
    const Bytes cases[] = {{}, {0xFF, 0xD8}, {0xFF, 0xD8, 0xFF, 0xD9}, Bytes(100, 0xFF)};
    for (const Bytes& data : cases) {
        SCOPED_TRACE(data.size());
        ImagePixels decoded;
        EXPECT_FALSE(DecodeJpeg(data.data(), data.size(), 0, &decoded));
    }
    // IsJpegData looks only at how the data begins. Two bytes are too few, while FF D8 FF D9
    // passes although it has no picture to decode, so a true result does not promise a picture.
    EXPECT_FALSE(IsJpegData(cases[1].data(), cases[1].size()));
    EXPECT_TRUE(IsJpegData(cases[2].data(), cases[2].size()));
}

TEST(JpegCodec, ReducesToTheSmallestScaleThatKeepsTheWantedSize) {
    struct Case {
        int width, height, atLeastWidth, atLeastHeight, reducedWidth, reducedHeight;
    };
    // The scale is a number of eighths and each side is rounded up: 333 / 4 = 83.25 gives 84, and
    // 250 / 4 = 62.5 gives 63. Both sides must reach the wanted size, so a wanted width of 81
    // rules out the 80 columns of a quarter.
    const Case cases[] = {
        {1600, 1200, 160, 120, 200, 150}, // 1/8
        {320, 240, 80, 60, 80, 60},       // 1/4, exactly the wanted size
        {333, 250, 80, 60, 84, 63},       // 1/4, rounded up
        {320, 240, 81, 60, 120, 90},      // 3/8: 1/4 is a column short
        {2000, 50, 160, 4, 250, 7},       // a strip: only the box it is drawn into counts
        {100, 100, 200, 200, 100, 100},   // smaller than wanted: full size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at least "
                                        << c.atLeastWidth << "x" << c.atLeastHeight);
        int32_t w = 0, h = 0;
        ReducedJpegSize(c.width, c.height, c.atLeastWidth, c.atLeastHeight, &w, &h);
        EXPECT_EQ(c.reducedWidth, w);
        EXPECT_EQ(c.reducedHeight, h);
    }
}

TEST(JpegCodec, DecodesAtTheReducedSize) {
    // Four flat quadrants survive the reduction with their colours.
    auto quadrants = [](int h, int v) {
        static const uint32_t cColours[4] = {0xC03020, 0x20C030, 0x3020C0, 0xE0E0E0};
        // Columns from 160 on add one and rows from 120 on add two, which picks one of the four
        // colours.
        return cColours[(h >= 160 ? 1 : 0) + (v >= 120 ? 2 : 0)];
    };
    Bytes jpeg = Encode(MakePixels(320, 240, quadrants));
    int32_t w = 0, h = 0;
    // One eighth of 320 by 240 is exactly the wanted 40 by 30.
    ReducedJpegSize(320, 240, 40, 30, &w, &h);
    ASSERT_EQ(40, w);
    ImagePixels reduced;
    // DecodeJpegInto writes into memory that the caller provides, so the block is allocated at the
    // reduced size first.
    ASSERT_TRUE(AllocateImagePixels(&reduced, w, h, 0));
    ASSERT_TRUE(
        DecodeJpegInto(jpeg.data(), jpeg.size(), w, h, reduced.bytes.get(), reduced.rowBytes));
    // Each reduced pixel stands for an 8 by 8 block. The quadrant borders, 160 = 20 * 8 and 120 =
    // 15 * 8, fall between blocks, so no pixel mixes two colours.
    ImagePixels expected = MakePixels(w, h, [&](int x, int y) { return quadrants(x * 8, y * 8); });
    EXPECT_LE(MaxDifference(reduced, expected), 8);
}

namespace {

// DecodeJpegInto's pixels at the given size into rows of rowBytes, starting offset bytes into
// the block (so that rows of both alignments are written), with every skipped byte set to the
// value clear leaves: the banded decode must give exactly these.
struct Decoded {
    bool ok = false;
    // Holds the leading offset and the row padding as well as the pixels, so a comparison of
    // blocks also covers bytes that must stay untouched.
    std::vector<unsigned char> block;
};

Decoded DecodeBy(bool banded, const Bytes& jpeg, int32_t width, int32_t height, size_t rowBytes,
                 size_t offset) {
    Decoded result;
    // The filler 0xA5 makes a stray write to the offset or padding visible when two blocks are
    // compared.
    result.block.assign(offset + rowBytes * size_t(height), 0xA5);
    unsigned char* pixels = result.block.data() + offset;
    result.ok = banded ? DecodeJpegIntoClearingSkipped(jpeg.data(), jpeg.size(), width, height,
                                                       pixels, rowBytes)
                       : DecodeJpegInto(jpeg.data(), jpeg.size(), width, height, pixels, rowBytes);
    // The plain decode does not promise the fourth byte's value, so it is zeroed here to match the
    // clearing decode. The banded result is left as it came, or a byte it failed to clear would be
    // hidden.
    if (result.ok && !banded)
        for (int32_t v = 0; v < height; ++v)
            for (int32_t h = 0; h < width; ++h)
                pixels[size_t(v) * rowBytes + size_t(h) * 4 + 3] = 0;
    return result;
}

// Adds scattered values of up to 63 per channel to a halved gradient, so that errors at band edges
// are not lost in flat areas. The unsigned multiplication wraps by design of the type, and the int
// products before it stay in range: 16999 * 7919 is about 135 million.
uint32_t Noisy(int h, int v) {
    uint32_t x = uint32_t(h * 7919 + v * 104729) * 2654435761u;
    return (x >> 8 & 0x3F3F3F) + Smooth(h, v) / 2;
}

} // namespace

TEST(JpegCodec, BandedDecodeGivesTheSamePixelsWithTheSkippedByteCleared) {
    struct Case {
        const char* name;
        int width, height, subsampling, flags;
        int atLeastWidth, atLeastHeight; // the size decoded, reduced as thumbnails are
        size_t extraRowBytes, offset;
    };
    // The cases vary what could make bands differ from a whole decode: subsampling, odd sizes,
    // reduction, alignment and band count. With 65 columns and two extra bytes the rows lie 262
    // bytes apart, so their starts alternate between two alignments. A row of 17000 pixels takes
    // 68000 bytes.
    const Case cases[] = {
        {"444", 100, 75, TJSAMP_444, 0, 100, 75, 0, 0},
        {"420 odd size", 37, 53, TJSAMP_420, 0, 37, 53, 0, 0},
        {"422 padded rows", 64, 40, TJSAMP_422, 0, 64, 40, 12, 0},
        {"grey", 48, 31, TJSAMP_GRAY, 0, 48, 31, 0, 0},
        {"progressive", 80, 60, TJSAMP_420, TJFLAG_PROGRESSIVE, 80, 60, 0, 0},
        {"unaligned rows", 65, 47, TJSAMP_444, 0, 65, 47, 2, 4},
        {"unaligned start", 64, 48, TJSAMP_420, 0, 64, 48, 0, 4},
        {"reduced to a quarter", 320, 240, TJSAMP_420, 0, 80, 60, 0, 0},
        {"reduced to three eighths", 160, 120, TJSAMP_444, 0, 60, 45, 0, 0},
        {"rows wider than a band", 17000, 20, TJSAMP_420, 0, 17000, 20, 0, 0},
        {"many bands", 300, 700, TJSAMP_444, 0, 300, 700, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes jpeg = EncodeWithTurbo(MakePixels(c.width, c.height, Noisy), TJPF_BGRX, c.subsampling,
                                     c.flags);
        ASSERT_FALSE(jpeg.empty());
        int32_t width = 0, height = 0;
        ReducedJpegSize(c.width, c.height, c.atLeastWidth, c.atLeastHeight, &width, &height);
        size_t rowBytes = size_t(width) * 4 + c.extraRowBytes;
        // Both decodes get the same size, step and offset, so their blocks can be compared byte
        // for byte.
        Decoded expected = DecodeBy(false, jpeg, width, height, rowBytes, c.offset);
        Decoded banded = DecodeBy(true, jpeg, width, height, rowBytes, c.offset);
        ASSERT_TRUE(expected.ok);
        ASSERT_TRUE(banded.ok);
        EXPECT_TRUE(expected.block == banded.block); // padding untouched as well
    }
}

TEST(JpegCodec, BandedDecodeFailsWhereTheWholeDecodeFails) {
    Bytes whole = Encode(MakePixels(40, 30, Noisy));
    Bytes trailing = whole;
    trailing.insert(trailing.end(), {0x12, 0xFF, 0x00, 0x34}); // data after the end marker
    // Drops the two-byte end marker and leaves the scan whole.
    Bytes noEnd(whole.begin(), whole.end() - 2);
    Bytes endInComment = noEnd;
    // A comment holding an end marker right after the start of image, then the rest, cut.
    const unsigned char comment[] = {0xFF, 0xFE, 0x00, 0x04, 0xFF, 0xD9};
    endInComment.insert(endInComment.begin() + 2, comment, comment + sizeof comment);
    Bytes damaged = whole;
    for (size_t i = whole.size() / 2; i < whole.size() / 2 + 40; ++i)
        damaged[i] = 0xFF; // fill bytes in the middle of the scan
    struct Case {
        const char* name;
        // Only a reference is kept, so the streams must outlive the cases and must not move.
        const Bytes& jpeg;
    };
    std::vector<Case> cases = {{"whole", whole},
                               {"trailing data", trailing},
                               {"no end marker", noEnd},
                               {"end marker only in a comment", endInComment},
                               {"damaged scan", damaged}};
    // Filled completely before the cases refer to its elements, because growing the vector could
    // move them and leave those references dangling.
    std::vector<Bytes> truncations;
    for (size_t length : {size_t(3), whole.size() / 4, whole.size() / 2, whole.size() - 3})
        truncations.emplace_back(whole.begin(), whole.begin() + ptrdiff_t(length));
    for (const Bytes& truncated : truncations)
        cases.push_back({"truncated", truncated});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.jpeg.size());
        // Rows of 40 pixels take 160 bytes. The plain decode's verdict is the reference, so the
        // test need not know whether the damaged scan is accepted.
        Decoded expected = DecodeBy(false, c.jpeg, 40, 30, 160, 0);
        Decoded banded = DecodeBy(true, c.jpeg, 40, 30, 160, 0);
        EXPECT_EQ(expected.ok, banded.ok);
        // After a failure the contents are unspecified, so blocks are compared only when both
        // succeeded.
        if (expected.ok && banded.ok) {
            EXPECT_TRUE(expected.block == banded.block);
        }
    }
    // Agreement alone would also hold if both decodes were wrong together. These two fix the
    // verdicts: bytes after the end marker are allowed, a missing end marker is not.
    EXPECT_TRUE(DecodeBy(true, trailing, 40, 30, 160, 0).ok);
    EXPECT_FALSE(DecodeBy(true, noEnd, 40, 30, 160, 0).ok);
}
