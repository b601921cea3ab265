// Tests of still-picture import and export between files and XRGB bitmaps.
#include "MacOSXUtils.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "JpegCodec.h"
#include "TemporaryVolume.h"
#include "UUBitmap.h"

namespace {

using Pixel = UUPixelFormat_XRGB;

// Sends generated bitmaps through export to a file and import back, then compares the result with
// the function that coloured the source. MakeBitmap fills a bitmap from a function of column and
// row, the fixture moves it through the root folder of a temporary volume, and ExpectImported
// calls the same kind of function again for the expected pixels, so the tests need no stored
// pictures. Further cases damage the files or pass bitmaps and types that cannot be written, and
// check what a failed call leaves behind.
UUOwned<UUBitmapWithPixels> MakeBitmap(int16_t width, int16_t height, Pixel (*colour)(int, int)) {
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, 0, height, width), cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h)
            Pixel::Store(bitmap->GetPixelAddress(h, v), colour(h, v));
    return bitmap;
}

// Red reaches 639 * 2 / 5 = 255 in the last column and green 479 / 2 = 239 in the last row, so the
// masks do not wrap within that size. A larger bitmap would get a sharp edge where red falls from
// 255 to 0.
Pixel Gradient(int h, int v) {
    // Smooth over a 640 × 480 bitmap, so that JPEG keeps it closely.
    return Pixel::Make(uint32_t(h * 2 / 5) & 255, uint32_t(v / 2) & 255, 128, 255);
}

Pixel At(const UUBitmap& bitmap, int h, int v) {
    return Pixel::Load(bitmap.GetPixelAddress(h, v));
}

class MacOSXUtilsImagesTest : public TemporaryVolumeTest {
protected:
    void WriteFile(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete when the method returns.
        std::ofstream(mFolder.PathOf(name), std::ios::binary) << bytes;
    }
    bool Export(const UUBitmap& bitmap, const char* name, const char* type) {
        return MacOSXUtils::ExportImageWithCG(mRoot, name, bitmap, type);
    }
    bool Import(const char* name, UUOwned<UUBitmapWithPixels>& bitmap) {
        return MacOSXUtils::ImportImageWithCG(mRoot, name, bitmap);
    }
    // Every pixel of the imported bitmap is opaque and within tolerance of expected.
    void ExpectImported(const UUBitmap& bitmap, int width, int height, Pixel (*expected)(int, int),
                        int tolerance) {
        // UUBox takes top, left, bottom, right, hence height before width. The size is checked
        // before the loops, which would otherwise read outside a smaller bitmap. A failed ASSERT
        // returns from this helper but not from the test that called it.
        ASSERT_EQ(UUBox(0, 0, int16_t(height), int16_t(width)), bitmap.GetBox());
        ASSERT_EQ(cFormatXRGB, bitmap.GetFormat());
        ASSERT_EQ(cOpaque, bitmap.GetOpacity());
        for (int v = 0; v < height; ++v)
            for (int h = 0; h < width; ++h) {
                Pixel got = At(bitmap, h, v), want = expected(h, v);
                // The imported value must be 0 even though the source colours were made with 255
                // as their fourth argument; that argument is not compared.
                ASSERT_EQ(0u, got.T()) << h << ", " << v;
                ASSERT_NEAR(int(want.Red()), int(got.Red()), tolerance) << h << ", " << v;
                ASSERT_NEAR(int(want.Green()), int(got.Green()), tolerance) << h << ", " << v;
                ASSERT_NEAR(int(want.Blue()), int(got.Blue()), tolerance) << h << ", " << v;
            }
    }
};

// Valid for a 2 × 2 bitmap: the index v * 2 + h gives red, green in the top row and blue, black in
// the bottom row. Larger coordinates would run past the array.
Pixel Primaries(int h, int v) {
    const Pixel colours[4] = {Pixel::Make(255, 0, 0, 255), Pixel::Make(0, 255, 0, 255),
                              Pixel::Make(0, 0, 255, 255), Pixel::Make(0, 0, 0, 255)};
    return colours[v * 2 + h];
}

} // namespace

TEST_F(MacOSXUtilsImagesTest, PictRoundTripKeepsColoursAndDropsTransparency) {
    ASSERT_TRUE(Export(*MakeBitmap(2, 2, Primaries), "snap.pict", kUTTypePICT));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("snap.pict", imported));
    // Tolerance 0, because PICT has to bring the colours back unchanged, unlike JPEG below.
    ExpectImported(*imported, 2, 2, Primaries, 0);
}

TEST_F(MacOSXUtilsImagesTest, ImportsAJpegAsAnOpaqueBitmapOfItsSize) {
    ASSERT_TRUE(Export(*MakeBitmap(640, 480, Gradient), "snap.jpg", kUTTypeJPEG));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("snap.jpg", imported));
    ExpectImported(*imported, 640, 480, Gradient, 4);
}

// The bitmap holds exactly the decoder's pixels, with transparency 0 in place of the skipped
// byte, for pictures whose rows are and are not a multiple of 16 bytes long.
TEST_F(MacOSXUtilsImagesTest, ImportedJpegPixelsAreTheDecodersExactly) {
    // At four bytes a pixel, 640 gives rows of 2560 bytes, which is 160 * 16, while 333 gives 1332
    // bytes, which is 83 * 16 + 4 and leaves a remainder.
    for (int16_t width : {640, 333}) {
        SCOPED_TRACE(width);
        ASSERT_TRUE(Export(*MakeBitmap(width, 200, Gradient), "exact.jpg", kUTTypeJPEG));
        std::ifstream file(mFolder.PathOf("exact.jpg"), std::ios::binary);
        // The extra parentheses keep this from being parsed as a function declaration.
        std::vector<unsigned char> jpeg((std::istreambuf_iterator<char>(file)),
                                        std::istreambuf_iterator<char>());
        ImagePixels decoded;
        ASSERT_TRUE(DecodeJpeg(jpeg.data(), jpeg.size(), 0, &decoded));
        UUOwned<UUBitmapWithPixels> imported;
        ASSERT_TRUE(Import("exact.jpg", imported));
        ASSERT_EQ(UUBox(0, 0, 200, width), imported->GetBox());
        for (int v = 0; v < 200; ++v)
            for (int h = 0; h < width; ++h) {
                const unsigned char* want = decoded.Pixel(h, v);
                const unsigned char* got = imported->GetPixelAddress(h, v);
                // Three colour bytes are compared with the decoder's; the fourth is checked
                // separately because the import sets it to 0 whatever the decoder left there.
                ASSERT_EQ(0, std::memcmp(want, got, 3)) << h << ", " << v;
                ASSERT_EQ(0, got[3]) << h << ", " << v;
            }
    }
}

TEST_F(MacOSXUtilsImagesTest, FindsTheFormatFromTheContent) {
    // The name claims PICT but the content is JPEG, so an import that trusted the extension would
    // fail here.
    ASSERT_TRUE(Export(*MakeBitmap(4, 3, Gradient), "really-a-jpeg.pict", kUTTypeJPEG));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("really-a-jpeg.pict", imported));
    ExpectImported(*imported, 4, 3, Gradient, 8);
}

TEST_F(MacOSXUtilsImagesTest, FailedImportsLeaveTheOwnerAsItWas) {
    WriteFile("notes.jpg", std::string(2000, 'x'));
    ASSERT_TRUE(Export(*MakeBitmap(16, 16, Gradient), "cut.jpg", kUTTypeJPEG));
    // Cutting the end off leaves a valid beginning, so the failure has to be noticed while the
    // picture is being read, not from its first bytes.
    std::filesystem::resize_file(mFolder.PathOf("cut.jpg"), mFolder.SizeOf("cut.jpg") - 30);
    ASSERT_TRUE(Export(*MakeBitmap(16, 16, Gradient), "cut.pict", kUTTypePICT));
    std::filesystem::resize_file(mFolder.PathOf("cut.pict"), mFolder.SizeOf("cut.pict") - 3);
    // The owner starts out holding a bitmap, and its address is compared after each failure. This
    // catches an import that empties or replaces the owner before it knows that it will succeed.
    UUOwned<UUBitmapWithPixels> held = MakeBitmap(1, 1, Gradient);
    UUBitmapWithPixels* before = held.Get();
    for (const char* name : {"missing.jpg", "notes.jpg", "cut.jpg", "cut.pict", "", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Import(name, held));
        EXPECT_EQ(before, held.Get());
    }
    EXPECT_FALSE(MacOSXUtils::ImportImageWithCG(UUDirectory(), "notes.jpg", held));
    EXPECT_EQ(before, held.Get());
}

TEST_F(MacOSXUtilsImagesTest, ExportsBottomUpBitmaps) {
    // Rows lie in memory bottom row first; the bitmap's pixel start is its top row.
    UUOwned<UUBitmapWithPixels> topDown = MakeBitmap(3, 4, Gradient);
    std::vector<unsigned char> memory(size_t(topDown->GetRowBytes()) * 4);
    // Row v goes to slot 3 - v: the top row 0 lands in the last slot and row 3 at the start of the
    // memory.
    for (int v = 0; v < 4; ++v)
        std::memcpy(&memory[size_t(3 - v) * size_t(topDown->GetRowBytes())],
                    topDown->GetPixelAddress(0, v), size_t(topDown->GetRowBytes()));
    // The base address is the last slot and the row length is negative, so going down one row
    // moves back in memory: row 1 is found in slot 2.
    UUBitmap bottomUp(UUBox(0, 0, 4, 3), 4, cFormatXRGB, cOpaque,
                      &memory[size_t(3) * size_t(topDown->GetRowBytes())], -topDown->GetRowBytes());
    ASSERT_TRUE(Export(bottomUp, "bottom-up.pict", kUTTypePICT));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("bottom-up.pict", imported));
    ExpectImported(*imported, 3, 4, Gradient, 0);
}

TEST_F(MacOSXUtilsImagesTest, ExportsOnlyTheBitmapsBox) {
    UUOwned<UUBitmapWithPixels> whole = MakeBitmap(8, 8, Gradient);
    // Top 2, left 3, bottom 5, right 7 make a part 4 wide and 3 high. Its first pixel is column 3,
    // row 2 of the whole, which is why the expected colour adds 3 and 2.
    UUBitmap part = whole->GetClippedBitmap(UUBox(2, 3, 5, 7));
    ASSERT_TRUE(Export(part, "part.pict", kUTTypePICT));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("part.pict", imported));
    ExpectImported(
        *imported, 4, 3, [](int h, int v) { return Gradient(h + 3, v + 2); }, 0);
}

TEST_F(MacOSXUtilsImagesTest, ExportReplacesAnExistingFile) {
    // The old content is far longer than the new picture, so the size check at the end shows that
    // no tail of it remains.
    WriteFile("snap.pict", std::string(50000, 'x'));
    ASSERT_TRUE(Export(*MakeBitmap(2, 2, Primaries), "snap.pict", kUTTypePICT));
    UUOwned<UUBitmapWithPixels> imported;
    ASSERT_TRUE(Import("snap.pict", imported));
    ExpectImported(*imported, 2, 2, Primaries, 0);
    EXPECT_LT(mFolder.SizeOf("snap.pict"), 1000u);
}

TEST_F(MacOSXUtilsImagesTest, ExportRefusesWhatItCannotWrite) {
    UUOwned<UUBitmapWithPixels> sixteen = UUBitmapWithPixels::Create(
        UUBox(0, 0, 2, 2), cFormat16Bit, cOpaque, ALMemtools::defaultUnsafeAllocator);
    EXPECT_FALSE(Export(*sixteen, "out.pict", kUTTypePICT));
    // The format is right here but the bytes per pixel are 0, so checking the format alone would
    // let this bitmap through.
    UUBitmap noBytesPerPixel(UUBox(0, 0, 2, 2), 0, cFormatXRGB, cOpaque, sixteen->GetBaseAddress(),
                             8);
    EXPECT_FALSE(Export(noBytesPerPixel, "out.pict", kUTTypePICT));
    UUOwned<UUBitmapWithPixels> fine = MakeBitmap(2, 2, Primaries);
    EXPECT_FALSE(Export(*fine, "out.png", "public.png"));
    EXPECT_FALSE(Export(*fine, "", kUTTypePICT));
    EXPECT_FALSE(MacOSXUtils::ExportImageWithCG(UUDirectory(), "out.pict", *fine, kUTTypePICT));
    // The refused exports must not leave even an empty file behind.
    EXPECT_FALSE(mFolder.Exists("out.pict"));
}

TEST(MacOSXUtils, NoImageGivesNoBitmap) {
    EXPECT_TRUE(MacOSXUtils::CreateBitmapFromCGImage(nullptr).IsEmpty());
}

TEST(MacOSXUtils, PrintsImageInfo) {
    // Two rows of 12 bytes, each with three pixels of four bytes.
    unsigned char pixels[24] = {};
    CGImageRef image = CGImageCreateWithPixels(
        3, 2, 8, 32, kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, pixels, 12);
    // Capturing has to start before the print call and end before the text can be compared.
    testing::internal::CaptureStdout();
    PrintImageInfo("snap.jpg", image);
    std::string printed = testing::internal::GetCapturedStdout();
    CGImageRelease(image);
    EXPECT_EQ("File: snap.jpg\nWidth: 3\nHeight: 2\nBitsPerComponent: 8\nBytesPerRow: 12\n"
              "BPP: 32\nAlpha: kCGImageAlphaNoneSkipFirst\n\n",
              printed);
}
