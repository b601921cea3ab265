// Tests of the image sources and destinations: the format from the content, images made
// from pixels of each layout, and files written and read back.
#include "ImageIO.h"

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JpegCodec.h"
#include "PictCodec.h"
#include "PictTesting.h"
#include "TemporaryFolder.h"

namespace {

// Packs red, green and blue as 0xRRGGBB, different at each position so that swapped rows, columns
// or channels show. Colours(1, 1) is 0x283CC7, from 40, 60 and 199. The parts are not masked: from
// column 7 red passes 255, so tests that compare pixels with it stay within six columns and five
// rows.
uint32_t Colours(int h, int v) {
    return uint32_t(h * 40) << 16 | uint32_t(v * 60) << 8 | uint32_t(200 - h * v);
}

// Opening for output empties an existing file. The temporary stream closes at the end of the
// statement, so the bytes are on disk when a test opens the path.
void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file that cannot be opened reads as empty, which then fails the comparison with the expected
// bytes.
Bytes ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot be used in a
// function that returns bytes. The test carries on after a failed encoding.
Bytes PictOf(int width, int height) {
    EncodedImage encoded;
    EXPECT_TRUE(EncodePict(MakePixels(width, height, Colours), &encoded));
    return ToBytes(encoded);
}

Bytes JpegOf(int width, int height) {
    EncodedImage encoded;
    EXPECT_TRUE(EncodeJpeg(MakePixels(width, height, Colours), &encoded));
    return ToBytes(encoded);
}

// Reads blue, green, red and a skipped byte in memory order and packs them as Colours does, so the
// two compare directly. The row step comes from the image.
uint32_t ImageRGB(CGImageRef image, int h, int v) {
    const unsigned char* p =
        CGImageGetPixelBytes(image) + size_t(v) * CGImageGetBytesPerRow(image) + size_t(h) * 4;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// Releases what a test made when it ends.
struct Released {
    // All start as null, so a test that stops early at an ASSERT still releases just what it had
    // made by then.
    CGImageSourceRef source = nullptr;
    CGImageRef image = nullptr;
    CGImageDestinationRef destination = nullptr;
    ~Released() {
        CGImageSourceRelease(source);
        CGImageRelease(image);
        CGImageDestinationRelease(destination);
    }
};

class ImageIOTest : public testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a folder.
    void SetUp() override { ASSERT_TRUE(mFolder.IsValid()); }

    // Writes image to a file of type and reads it back as a new image.
    CGImageRef WriteAndRead(CGImageRef image, const char* type, const std::string& name) {
        Released made;
        made.destination = CGImageDestinationCreateWithFile(mFolder.PathOf(name).c_str(), type, 1);
        EXPECT_TRUE(made.destination);
        CGImageDestinationAddImage(made.destination, image);
        // The file has to be finalised before the source opens the same path, or there would be
        // nothing complete to read.
        EXPECT_TRUE(CGImageDestinationFinalize(made.destination));
        made.source = CGImageSourceCreateWithFile(mFolder.PathOf(name).c_str());
        EXPECT_TRUE(made.source);
        return CGImageSourceCreateImageAtIndex(made.source, 0);
    }

    // gtest builds a new fixture for each test, so files of one test do not reach another.
    TemporaryFolder mFolder;
};

} // namespace

TEST_F(ImageIOTest, FindsTheFormatFromTheContentWhateverTheName) {
    struct Case {
        const char* name;
        Bytes bytes;
        const char* type;
    };
    Bytes headerless = PictOf(3, 2);
    // A PICT file starts with a 512-byte header before the picture itself. Without it the data
    // must still be recognised as PICT.
    headerless.erase(headerless.begin(), headerless.begin() + 512);
    // Each name contradicts its content or says nothing of it. The last two hold no image: a
    // thousand x characters, and no bytes.
    const Case cases[] = {{"picture.jpg", PictOf(3, 2), kUTTypePICT},
                          {"picture.pict", JpegOf(3, 2), kUTTypeJPEG},
                          {"no-header", headerless, kUTTypePICT},
                          {"picture.png", Bytes(1000, 'x'), nullptr},
                          {"empty.jpg", {}, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(mFolder.PathOf(c.name), c.bytes);
        Released made;
        made.source = CGImageSourceCreateWithFile(mFolder.PathOf(c.name).c_str());
        // Unrecognised content still gives a source, one with a null type and no images. Only a
        // file that cannot be read gives null.
        ASSERT_TRUE(made.source);
        // EXPECT_EQ compares C strings by address, so the source has to return the same constant
        // that the table holds, not a copy of its text.
        EXPECT_EQ(c.type, CGImageSourceGetType(made.source));
        EXPECT_EQ(c.type ? 1u : 0u, CGImageSourceGetCount(made.source));
        made.image = CGImageSourceCreateImageAtIndex(made.source, 0);
        EXPECT_EQ(c.type != nullptr, made.image != nullptr);
        if (!made.image)
            continue;
        EXPECT_EQ(3u, CGImageGetWidth(made.image));
        EXPECT_EQ(2u, CGImageGetHeight(made.image));
        EXPECT_EQ(8u, CGImageGetBitsPerComponent(made.image));
        EXPECT_EQ(32u, CGImageGetBitsPerPixel(made.image));
        // Three pixels of four bytes, with no padding after the row.
        EXPECT_EQ(12u, CGImageGetBytesPerRow(made.image));
        EXPECT_EQ(kCGImageAlphaNoneSkipFirst, CGImageGetAlphaInfo(made.image));
        // There is just one image, so index 1 is already out of range.
        EXPECT_EQ(nullptr, CGImageSourceCreateImageAtIndex(made.source, 1));
    }
}

TEST_F(ImageIOTest, SourcesOfMissingFilesAndFoldersFail) {
    EXPECT_EQ(nullptr, CGImageSourceCreateWithFile(mFolder.PathOf("missing").c_str()));
    // A folder exists but has no content to read, so it must fail as a missing file does.
    EXPECT_EQ(nullptr, CGImageSourceCreateWithFile(mFolder.Path().c_str()));
}

TEST_F(ImageIOTest, SourcesOfDataDecodeAsFilesDo) {
    Bytes pict = PictOf(5, 4);
    Released made;
    made.source = CGImageSourceCreateWithData(pict.data(), pict.size());
    made.image = CGImageSourceCreateImageAtIndex(made.source, 0);
    ASSERT_TRUE(made.image);
    // The PICT round trip loses nothing, so the colours are compared exactly.
    for (int v = 0; v < 4; ++v)
        for (int h = 0; h < 5; ++h)
            EXPECT_EQ(Colours(h, v), ImageRGB(made.image, h, v));
    // The type is found from the beginning of the data and survives the cut of three bytes. The
    // pixels need the whole picture, so creating the image fails at once, unlike a JPEG's.
    Bytes cut(pict.begin(), pict.end() - 3);
    CGImageSourceRef truncated = CGImageSourceCreateWithData(cut.data(), cut.size());
    EXPECT_EQ(kUTTypePICT, CGImageSourceGetType(truncated));
    EXPECT_EQ(nullptr, CGImageSourceCreateImageAtIndex(truncated, 0));
    CGImageSourceRelease(truncated);
}

// A JPEG image can be created with its size before its pixels are decoded. With the last 20 bytes
// cut off it therefore still exists, and the damage shows only when pixels are asked for.
TEST(ImageIOImages, JpegImagesDecodeWhenTheirPixelsAreWanted) {
    Bytes jpeg = JpegOf(6, 4);
    for (bool whole : {true, false}) {
        SCOPED_TRACE(whole);
        Bytes data(jpeg.begin(), whole ? jpeg.end() : jpeg.end() - 20);
        CGImageSourceRef source = CGImageSourceCreateWithData(data.data(), data.size());
        CGImageRef image = CGImageSourceCreateImageAtIndex(source, 0);
        CGImageSourceRelease(source); // the image keeps what it needs
        ASSERT_TRUE(image);
        EXPECT_EQ(6u, CGImageGetWidth(image));
        EXPECT_EQ(4u, CGImageGetHeight(image));
        // A row of six pixels takes 24 bytes: a step of 23 is refused, while 32 leaves eight bytes
        // of padding after each row.
        std::vector<unsigned char> copied(4 * 32, 0);
        EXPECT_FALSE(CGImageCopyPixelBytes(image, copied.data(), 23));
        EXPECT_EQ(whole, CGImageCopyPixelBytes(image, copied.data(), 32));
        const unsigned char* pixels = CGImageGetPixelBytes(image);
        EXPECT_EQ(whole, pixels != nullptr);
        // The null check in the condition skips the comparison in the truncated round. The image's
        // own rows lie 24 bytes apart and the copied ones 32.
        for (int v = 0; pixels && v < 4; ++v) {
            EXPECT_EQ(0, std::memcmp(&copied[size_t(v) * 32], pixels + v * 24, 24)) << v;
        }
        CGImageRelease(image);
    }
}

TEST(ImageIOImages, AreMadeFromEveryFirstOrLastByteLayout) {
    struct Case {
        const char* name;
        CGBitmapInfo layout;
        int red, green, blue; // byte offsets in memory
    };
    // The offsets follow from the layout. With the skipped byte first, a 32-bit value is X, R, G,
    // B from the top; stored little-endian it lies in memory as B, G, R, X, so red is at 2. A
    // layout that names no byte order reads as big-endian.
    const Case cases[] = {
        {"little skip first", kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, 2, 1, 0},
        {"big skip first", kCGBitmapByteOrder32Big | kCGImageAlphaNoneSkipFirst, 1, 2, 3},
        {"default alpha first", kCGImageAlphaPremultipliedFirst, 1, 2, 3},
        {"little skip last", kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipLast, 3, 2, 1},
        {"big alpha last", kCGBitmapByteOrder32Big | kCGImageAlphaLast, 0, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth byte stays zero even in the layouts with alpha, and the colours must still
        // come through whole: alpha is not applied to them.
        unsigned char pixels[2][8] = {};
        for (int v = 0; v < 2; ++v)
            for (int h = 0; h < 2; ++h) {
                uint32_t rgb = Colours(h, v);
                pixels[v][4 * h + c.red] = uint8_t(rgb >> 16);
                pixels[v][4 * h + c.green] = uint8_t(rgb >> 8);
                pixels[v][4 * h + c.blue] = uint8_t(rgb);
            }
        Released made;
        made.image = CGImageCreateWithPixels(2, 2, 8, 32, c.layout, pixels[0], 8);
        ASSERT_TRUE(made.image);
        // Whatever the input layout, the image holds its pixels in the one order that ImageRGB
        // reads.
        for (int v = 0; v < 2; ++v)
            for (int h = 0; h < 2; ++h)
                EXPECT_EQ(Colours(h, v), ImageRGB(made.image, h, v));
    }
}

TEST(ImageIOImages, TakeRowsThatRunUpwards) {
    // Memory holds the bottom row first; the image's top row is the second in memory.
    unsigned char memory[2][4] = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    Released made;
    // The pointer names the top row and the step of -4 leads to the row before it in memory. Bytes
    // 4, 5, 6 are blue, green and red, hence 0x060504 at the top.
    made.image = CGImageCreateWithPixels(
        1, 2, 8, 32, kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, memory[1], -4);
    ASSERT_TRUE(made.image);
    EXPECT_EQ(0x060504u, ImageRGB(made.image, 0, 0));
    EXPECT_EQ(0x030201u, ImageRGB(made.image, 0, 1));
}

TEST(ImageIOImages, RefuseLayoutsAndSizesTheyCannotHold) {
    unsigned char pixels[64] = {};
    const CGBitmapInfo skipFirst = kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst;
    // The calls vary a 2 by 2 image with rows of 8 bytes: 24-bit pixels, no fourth-byte layout,
    // 16-bit components, a row one byte short, no width, too great a width, and no pixels.
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(2, 2, 8, 24, kCGImageAlphaNone, pixels, 8));
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(2, 2, 8, 32, kCGImageAlphaNone, pixels, 8));
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(2, 2, 16, 32, skipFirst, pixels, 8));
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(2, 2, 8, 32, skipFirst, pixels, 7));
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(0, 2, 8, 32, skipFirst, pixels, 8));
    // The step matches the width, 32768 * 4 = 131072, so the width alone is at fault. The array
    // has 64 bytes, so the refusal must come before any pixel is read.
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(32768, 1, 8, 32, skipFirst, pixels, 131072));
    EXPECT_EQ(nullptr, CGImageCreateWithPixels(2, 2, 8, 32, skipFirst, nullptr, 8));
}

TEST_F(ImageIOTest, WritesPictExactlyAndJpegWithinTolerance) {
    ImagePixels source = MakePixels(6, 5, Colours);
    Released made;
    made.image = CGImageCreateWithPixels(6, 5, 8, 32,
                                         kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
                                         source.bytes.get(), ptrdiff_t(source.rowBytes));
    ASSERT_TRUE(made.image);
    for (const char* type : {kUTTypePICT, kUTTypeJPEG}) {
        SCOPED_TRACE(type);
        // Both rounds use the same name, so the JPEG replaces the PICT written before it. The
        // image read back belongs to this loop.
        CGImageRef back = WriteAndRead(made.image, type, "out");
        ASSERT_TRUE(back);
        // PICT must give back the exact colours. JPEG is lossy, so each channel may differ by up
        // to 12.
        int tolerance = type == kUTTypePICT ? 0 : 12;
        for (int v = 0; v < 5; ++v)
            for (int h = 0; h < 6; ++h)
                for (int shift : {0, 8, 16})
                    EXPECT_NEAR(int(Colours(h, v) >> shift & 255),
                                int(ImageRGB(back, h, v) >> shift & 255), tolerance);
        CGImageRelease(back);
    }
}

TEST_F(ImageIOTest, FinalisingReplacesAnExistingFile) {
    // The old file is far longer than the new one, so a write that did not shorten it would leave
    // a tail of sevens for the last comparison to find.
    WriteFile(mFolder.PathOf("old.pict"), Bytes(100000, 7));
    ImagePixels source = MakePixels(3, 3, Colours);
    Released made;
    made.image = CGImageCreateWithPixels(3, 3, 8, 32,
                                         kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
                                         source.bytes.get(), ptrdiff_t(source.rowBytes));
    // Only the file is wanted here, so the image read back is released straight away.
    CGImageRelease(WriteAndRead(made.image, kUTTypePICT, "old.pict"));
    EncodedImage expected;
    ASSERT_TRUE(EncodePict(source, &expected));
    EXPECT_EQ(ToBytes(expected), ReadFile(mFolder.PathOf("old.pict")));
}

TEST_F(ImageIOTest, DestinationsReportWhatTheyCannotDo) {
    std::string path = mFolder.PathOf("out");
    // Refused at creation: a type with no writer, room for more than one image, and no type at
    // all.
    EXPECT_EQ(nullptr, CGImageDestinationCreateWithFile(path.c_str(), "public.png", 1));
    EXPECT_EQ(nullptr, CGImageDestinationCreateWithFile(path.c_str(), kUTTypeJPEG, 2));
    EXPECT_EQ(nullptr, CGImageDestinationCreateWithFile(path.c_str(), nullptr, 1));

    Released empty;
    empty.destination = CGImageDestinationCreateWithFile(path.c_str(), kUTTypeJPEG, 1);
    ASSERT_TRUE(empty.destination);
    // With no image added there is nothing to write, and the failed call must not leave an empty
    // file behind.
    EXPECT_FALSE(CGImageDestinationFinalize(empty.destination));
    EXPECT_FALSE(mFolder.Exists("out"));

    unsigned char pixels[4 * 4096] = {};
    Released wide;
    // A single row of 4096 pixels takes 16384 bytes, more than the PICT writer accepts. The
    // refusal is expected from finalising, because adding an image returns no result.
    wide.image =
        CGImageCreateWithPixels(4096, 1, 8, 32, kCGImageAlphaNoneSkipFirst, pixels, sizeof pixels);
    wide.destination = CGImageDestinationCreateWithFile(path.c_str(), kUTTypePICT, 1);
    CGImageDestinationAddImage(wide.destination, wide.image);
    EXPECT_FALSE(CGImageDestinationFinalize(wide.destination));

    Released unwritable;
    unwritable.image = CGImageCreateWithPixels(2, 1, 8, 32, kCGImageAlphaNoneSkipFirst, pixels, 8);
    // The folder in the path does not exist. The failure to write is reported by finalising.
    unwritable.destination = CGImageDestinationCreateWithFile(
        mFolder.PathOf("no-such-folder/out").c_str(), kUTTypePICT, 1);
    CGImageDestinationAddImage(unwritable.destination, unwritable.image);
    EXPECT_FALSE(CGImageDestinationFinalize(unwritable.destination));
}

TEST(ImageIOImages, DestinationsKeepTheirOwnReference) {
    TemporaryFolder folder;
    unsigned char pixels[8] = {10, 20, 30, 0, 40, 50, 60, 0};
    CGImageRef image = CGImageCreateWithPixels(
        2, 1, 8, 32, kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, pixels, 8);
    CGImageDestinationRef destination =
        CGImageDestinationCreateWithFile(folder.PathOf("x").c_str(), kUTTypePICT, 1);
    CGImageDestinationAddImage(destination, image);
    // Gives up the test's reference before the pixels are written. Had the destination kept only
    // the pointer, finalising would use a freed image.
    CGImageRelease(image);
    EXPECT_TRUE(CGImageDestinationFinalize(destination));
    CGImageDestinationRelease(destination);
    EXPECT_TRUE(folder.Exists("x"));
}

TEST_F(ImageIOTest, ThumbnailsOfJpegsAreDecodedReducedAndPictsWhole) {
    struct Case {
        const char* name;
        Bytes bytes;
        size_t fullWidth, fullHeight, thumbnailWidth, thumbnailHeight;
    };
    // JPEGs shrink by eighths. For at least 10 by 12, one eighth of 64 by 48 gives 8 by 6, too
    // small, and two eighths give 16 by 12, which fits. A PICT ignores the wanted size and comes
    // back whole.
    const Case cases[] = {{"jpeg", JpegOf(64, 48), 64, 48, 16, 12},
                          {"pict", PictOf(64, 48), 64, 48, 64, 48}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Released made;
        made.source = CGImageSourceCreateWithData(c.bytes.data(), c.bytes.size());
        size_t width = 0, height = 0;
        ASSERT_TRUE(CGImageSourceGetImageSizeAtIndex(made.source, 0, &width, &height));
        EXPECT_EQ(c.fullWidth, width);
        EXPECT_EQ(c.fullHeight, height);
        EXPECT_FALSE(CGImageSourceGetImageSizeAtIndex(made.source, 1, &width, &height));
        made.image = CGImageSourceCreateThumbnailAtIndex(made.source, 0, 10, 12);
        ASSERT_TRUE(made.image);
        EXPECT_EQ(c.thumbnailWidth, CGImageGetWidth(made.image));
        EXPECT_EQ(c.thumbnailHeight, CGImageGetHeight(made.image));
        // Asking for the pixels forces the decoding, which may not have happened when the
        // thumbnail was created.
        ASSERT_TRUE(CGImageGetPixelBytes(made.image));
    }
}

TEST_F(ImageIOTest, AThumbnailOfAJpegTooLargeIsRefused) {
    Bytes jpeg = JpegOf(8, 8);
    // Finds the baseline frame marker and overwrites the width stored big-endian at offsets 7 and
    // 8; 40000 is 0x9C40. The loop bound keeps both writes inside the data, and only the first
    // marker found is changed.
    for (size_t i = 0; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 7] = uint8_t(40000 >> 8); // the frame's width
            jpeg[i + 8] = uint8_t(40000 & 0xFF);
            break;
        }
    Released made;
    made.source = CGImageSourceCreateWithData(jpeg.data(), jpeg.size());
    size_t width = 0, height = 0;
    // The header can be read, but the size it claims is over the limit. The thumbnail must fail
    // too, although its reduced size would be small.
    EXPECT_FALSE(CGImageSourceGetImageSizeAtIndex(made.source, 0, &width, &height));
    made.image = CGImageSourceCreateThumbnailAtIndex(made.source, 0, 160, 120);
    EXPECT_FALSE(made.image);
}
