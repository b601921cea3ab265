// Tests of still-picture import and export on files: round trips, the format found from the
// content, reduced reading for thumbnails, damaged and oversized files, and movie
// thumbnails.
#include "VLImportExportUtilities.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "JpegCodec.h"
#include "MediaTesting.h"
#include "MovieFiles.h"
#include "PictCodec.h"
#include "PictTesting.h"
#include "TemporaryFolder.h"
#include "VLVideoThumbnailImporter.h"

namespace {

// Checks the still-picture importers and exporters, and the movie thumbnail importer, against
// files on disk. One colour formula supplies the pixels of the still pictures: BitmapOf and JpegOf
// turn it into a bitmap or an encoded file, and MaxDifference evaluates it again on what was read
// back, so no reference images are stored. The still tests share a fixture whose temporary folder
// is reached both by path, to write files, and as a UUDirectory, to import them. The last test
// takes its movies from the shared MovieFiles instance instead.
uint32_t Smooth(int h, int v) {
    return uint32_t(h * 3 & 255) << 16 | uint32_t(v * 4 & 255) << 8 | uint32_t((h + v) & 255);
}

// A bitmap of the colours, opaque.
UUOwned<UUBitmapWithPixels> BitmapOf(int width, int height, uint32_t (*colour)(int, int)) {
    UUOwned<UUBitmapWithPixels> bitmap =
        UUBitmapWithPixels::Create(UUBox(0, 0, int16_t(height), int16_t(width)), cFormatXRGB,
                                   cOpaque, ALMemtools::defaultUnsafeAllocator);
    for (int v = 0; v < height; ++v)
        for (int h = 0; h < width; ++h) {
            uint32_t c = colour(h, v);
            std::memcpy(bitmap->GetPixelAddress(h, v), &c, 4);
        }
    return bitmap;
}

// The largest error of any one channel, found by evaluating the colour function again at each
// pixel. The loops run over the bitmap's own size, so a wrong size does not show here and has to
// be checked apart; the top byte is not compared.
int MaxDifference(const UUBitmap& bitmap, uint32_t (*colour)(int, int)) {
    int worst = 0;
    for (int v = 0; v < bitmap.GetHeight(); ++v)
        for (int h = 0; h < bitmap.GetWidth(); ++h)
            for (int shift = 0; shift < 24; shift += 8) {
                int got = int(PixelAt(bitmap, h, v) >> shift & 255);
                int wanted = int(colour(h, v) >> shift & 255);
                worst = std::max(worst, std::abs(got - wanted));
            }
    return worst;
}

class StillFiles : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests use mFolder unchecked.
    void SetUp() override {
        ASSERT_TRUE(mFiles.IsValid());
        mFolder = FolderAt(mFiles.Path());
        ASSERT_TRUE(mFolder.IsValid());
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before an importer opens the file.
    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(mFiles.PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    Bytes Read(const std::string& name) {
        std::ifstream file(mFiles.PathOf(name), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    static Bytes JpegOf(int width, int height) {
        EncodedImage encoded;
        // Not ASSERT_TRUE, which returns without a value and so cannot stand in a function that
        // returns one.
        EXPECT_TRUE(EncodeJpeg(MakePixels(width, height, Smooth), &encoded));
        return ToBytes(encoded);
    }

    TemporaryFolder mFiles;
    UUDirectory mFolder;
};

} // namespace

TEST_F(StillFiles, JpegRoundTripStaysWithinTolerance) {
    // At 64 x 48 no channel of Smooth wraps: the largest values are 63 * 3 = 189, 47 * 4 = 188 and
    // 63 + 47 = 110. A wrap would put a hard edge in the picture, which lossy JPEG coding does not
    // reproduce closely.
    UUOwned<UUBitmapWithPixels> source = BitmapOf(64, 48, Smooth);
    ASSERT_TRUE(VLImportExportUtilities::ExportJPEG(mFolder, "pic0001.jpg", *source));
    UUOwned<UUBitmapWithPixels> picture;
    ASSERT_TRUE(VLImportExportUtilities::ImportJPEG(mFolder, "pic0001.jpg", picture));
    ASSERT_EQ(64, picture->GetWidth());
    ASSERT_EQ(48, picture->GetHeight());
    EXPECT_LE(MaxDifference(*picture, Smooth), 6);
}

TEST_F(StillFiles, PictRoundTripIsExact) {
    // Here the colours do wrap, red falling from 255 at h = 85 to 2 at h = 86, and the format must
    // carry such edges unchanged.
    UUOwned<UUBitmapWithPixels> source = BitmapOf(333, 5, Smooth);
    ASSERT_TRUE(VLImportExportUtilities::ExportPICT(mFolder, "pic0001.pict", *source));
    UUOwned<UUBitmapWithPixels> picture;
    ASSERT_TRUE(VLImportExportUtilities::ImportPICT(mFolder, "pic0001.pict", picture));
    ASSERT_EQ(333, picture->GetWidth());
    EXPECT_EQ(0, MaxDifference(*picture, Smooth));
}

TEST_F(StillFiles, TheFormatComesFromTheContent) {
    Write("really-a-jpeg.pict", JpegOf(20, 10));
    UUOwned<UUBitmapWithPixels> picture;
    ASSERT_TRUE(VLImportExportUtilities::ImportPICT(mFolder, "really-a-jpeg.pict", picture));
    EXPECT_EQ(20, picture->GetWidth());
    EncodedImage pict;
    ASSERT_TRUE(EncodePict(MakePixels(12, 7, Smooth), &pict));
    Write("really-a-pict.jpg", ToBytes(pict));
    // picture still holds the 20-wide result, so a width of 12 also shows that a successful import
    // replaces what the owner held.
    ASSERT_TRUE(VLImportExportUtilities::ImportJPEG(mFolder, "really-a-pict.jpg", picture));
    EXPECT_EQ(12, picture->GetWidth());
}

TEST_F(StillFiles, DamagedFilesFailAndLeaveThePictureAlone) {
    Bytes jpeg = JpegOf(40, 30);
    EncodedImage pict;
    ASSERT_TRUE(EncodePict(MakePixels(40, 30, Smooth), &pict));
    Bytes pictBytes = ToBytes(pict);
    Write("empty.jpg", {});
    Write("truncated.jpg", Bytes(jpeg.begin(), jpeg.begin() + ptrdiff_t(jpeg.size() / 2)));
    Write("truncated.pict", Bytes(pictBytes.begin(), pictBytes.begin() + 600));
    Write("text.jpg", {'h', 'e', 'l', 'l', 'o'});
    Bytes wide = jpeg;
    // The baseline frame header is FF C0, two length bytes, one precision byte, two of height,
    // then two of width, high byte first, so the width lies 7 and 8 bytes after the marker. 40000
    // is 0x9C40 and is written as 9C 40; it exceeds 32767, the largest signed 16-bit coordinate.
    for (size_t i = 0; i + 8 < wide.size(); ++i)
        if (wide[i] == 0xFF && wide[i + 1] == 0xC0) {
            wide[i + 7] = uint8_t(40000 >> 8); // the frame's width
            wide[i + 8] = uint8_t(40000 & 0xFF);
            break;
        }
    Write("wider-than-32767.jpg", wide);
    for (const char* name : {"empty.jpg", "truncated.jpg", "truncated.pict", "text.jpg",
                             "wider-than-32767.jpg", "missing.jpg"}) {
        SCOPED_TRACE(name);
        // Start from a picture the caller already owns: a failed import must not replace it, which
        // the unchanged pointer shows.
        UUOwned<UUBitmapWithPixels> picture = BitmapOf(2, 2, Smooth);
        const UUBitmapWithPixels* before = picture.Get();
        EXPECT_FALSE(VLImportExportUtilities::ImportJPEG(mFolder, name, picture));
        EXPECT_EQ(before, picture.Get());
        UUBox bounds(1, 2, 3, 4);
        EXPECT_FALSE(VLImportExportUtilities::ImportThumbnailPicture(
            mFolder, name, UUDeltaBase<>(120, 160), picture, &bounds));
        EXPECT_EQ(before, picture.Get());
        EXPECT_TRUE(bounds == UUBox(1, 2, 3, 4));
    }
}

TEST_F(StillFiles, ThumbnailPicturesAreReadReducedWithTheirFullBounds) {
    struct Case {
        const char* name;
        Bytes bytes;
        UUDeltaBase<> thumbnail;
        int readWidth, readHeight; // of the picture read
        UUBox bounds;
    };
    EncodedImage pict;
    ASSERT_TRUE(EncodePict(MakePixels(320, 240, Smooth), &pict));
    // Thumbnail sizes give the height first. For the strip the width decides: 1/8 would give only
    // 125 columns for the 160 needed, and 1/4 gives 250 by 18.75, rounded up to 19. The PICT is
    // read whole although a quarter would cover its 80 x 60 drawing.
    const Case cases[] = {
        // Drawn 160 x 120: 1/2 is the smallest scale that covers it.
        {"fills.jpg", JpegOf(320, 240), {120, 160}, 160, 120, {0, 0, 240, 320}},
        // Drawn 80 x 60: 1/4.
        {"smaller.jpg", JpegOf(320, 240), {60, 80}, 80, 60, {0, 0, 240, 320}},
        // A strip drawn 160 x 12 needs only 1/4 of its 1000 x 75.
        {"strip.jpg", JpegOf(1000, 75), {120, 160}, 250, 19, {0, 0, 75, 1000}},
        // Fits the thumbnail: kept at full size.
        {"fits.jpg", JpegOf(100, 50), {120, 160}, 100, 50, {0, 0, 50, 100}},
        {"whole.pict", ToBytes(pict), {60, 80}, 320, 240, {0, 0, 240, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.name, c.bytes);
        UUOwned<UUBitmapWithPixels> picture;
        UUBox bounds;
        ASSERT_TRUE(VLImportExportUtilities::ImportThumbnailPicture(mFolder, c.name, c.thumbnail,
                                                                    picture, &bounds));
        EXPECT_EQ(c.readWidth, picture->GetWidth());
        EXPECT_EQ(c.readHeight, picture->GetHeight());
        EXPECT_TRUE(bounds == c.bounds);
    }
}

TEST_F(StillFiles, AFileThatIsNoMovieHasNoMovieThumbnail) {
    // The file is a readable picture, so it is refused for not being a movie rather than for being
    // damaged.
    Write("still.mov", JpegOf(20, 10));
    for (const char* name : {"still.mov", "missing.mov"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(VLVideoThumbnailImporter::ImportMOVThumbNail(mFolder, name).IsEmpty());
    }
}

TEST(VLVideoThumbnailImporter, AMoviesThumbnailIsItsFirstFrame) {
    ASSERT_TRUE(MovieFiles::Get().IsValid());
    for (const char* name : {"four.mov", "four.avi", "uneven.mov"}) {
        SCOPED_TRACE(name);
        UUOwned<UUBitmapWithPixels> frame =
            VLVideoThumbnailImporter::ImportMOVThumbNail(MovieFiles::Get().Folder(), name);
        ASSERT_FALSE(frame.IsEmpty());
        EXPECT_EQ(cTestMovieWidth, frame->GetWidth());
        EXPECT_EQ(cTestMovieHeight, frame->GetHeight());
        // Frame 0 is red; the later ones green, blue and white.
        EXPECT_TRUE(NearColour(cTestMovieColours[0], PixelAt(*frame, 32, 24) & 0xFFFFFF));
    }
    for (const char* name : {"notes.mov", "empty.mov"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(VLVideoThumbnailImporter::ImportMOVThumbNail(MovieFiles::Get().Folder(), name)
                        .IsEmpty());
    }
}
