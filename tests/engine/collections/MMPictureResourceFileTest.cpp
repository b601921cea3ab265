// The picture section: its layout as written, both byte orders read back with every kind
// of picture, the item data checked and converted, and truncated or corrupted files refused
// with the section's errors.
#include "MMPictureResourceFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "TemporaryVolume.h"
#include "CollectionBuilding.h"
#include "PNGTesting.h"
#include "PictureTesting.h"
#include "ScopedResourceFileErrorHandler.h"

namespace {

using Errors = MMResourceFileErrors;

// One picture for each pairing of plain or encoded rows with 8-bit or 32-bit pixels. Packing, a
// shared map and an own palette are spread over them, so a single file reaches each of those
// paths. Tests address the pictures by position, so their order and number must stay as they are.
std::vector<TestPicture> FourPictures() {
    std::vector<TestPicture> pictures;
    pictures.push_back(MakeTestPicture("plain8", 20, 37, 1, false, 1));
    pictures.back().colorMapByte = 3; // shared map 1
    // The bits of 0x2D are 1 (first 10 colours), 4 (colour 255), 8 (compress reason 1, stored from
    // bit 3) and 32 (encode reason 1, stored from bit 5). Bit 2, for the last 10 colours, is left
    // clear so that a mixed-up flag shows.
    pictures.back().editing = 0x2D;
    pictures.push_back(MakeTestPicture("plain32", 9, 37, 4, false, 2));
    pictures.back().packed = true;
    pictures.push_back(MakeTestPicture("encoded8", 15, 50, 1, true, 3));
    // The colour map byte is 0 for no map, 1 for a palette in front of the item's own rows, and
    // the shared map's index plus 2 otherwise. A value of 1 therefore goes together with the
    // palette set on the next line.
    pictures.back().colorMapByte = 1;
    pictures.back().palette = TestPaletteBytes(9);
    pictures.back().packed = true;
    pictures.push_back(MakeTestPicture("encoded32", 11, 40, 4, true, 4));
    // Finishing comes last, once the palette, packing and colour map byte of each picture are set.
    // A field changed after this is not known to the finished data.
    for (TestPicture& picture : pictures)
        FinishTestPicture(&picture);
    return pictures;
}

// Two maps with different seeds, so that a reader which returned map 0 in place of map 1 would
// fail the comparison of bytes.
std::vector<std::vector<uint8_t>> TwoMaps() {
    return {TestPaletteBytes(5), TestPaletteBytes(6)};
}

// The unpacked item data of picture i, in the machine's order.
std::vector<uint8_t> ReadItem(MMPictureResourceFile& file, const std::vector<uint8_t>& bytes,
                              int16_t i) {
    // The seek location counts from the start of the whole file, not from the start of the section
    // or of the item data.
    const uint8_t* stored = bytes.data() + file.GetSeekLocation(i);
    uint32_t storedSize = uint32_t(file.GetDataSize(i));
    std::vector<uint8_t> data(stored, stored + storedSize);
    // An unpack size of 0 means that the item is stored as it is. In that case the copied bytes
    // already are the item data.
    if (file.GetUnpackSize(i) > 0) {
        data.assign(size_t(file.GetUnpackSize(i)), 0);
        EXPECT_TRUE(
            UULZOCompression::Uncompress(stored, storedSize, data.data(), uint32_t(data.size())));
    }
    // Conversion has to follow unpacking, because a packed stream has no pixel or palette words in
    // it to swap. A file in the machine's order skips this step, so running a test in both orders
    // covers both paths.
    if (file.GetByteOrder() != UUReader::cMachineByteOrder) {
        EXPECT_TRUE(file.SwapItemData(i, data.data(), uint32_t(data.size()), true));
    }
    return data;
}

// Decodes an encoded picture row by row and compares it with the unencoded rows it was made from.
// It returns void because the ASSERT macros need that. A failure leaves this function but not the
// caller, which goes on to its next picture.
void ExpectRowsMatch(TestPicture& picture, const std::vector<uint8_t>& data) {
    // The encoded image starts after the picture's own palette. For a picture without one the
    // palette is empty and the image starts at byte 0.
    const uint8_t* pixels = data.data() + picture.palette.size();
    MMEncodedImage image(UUBox(0, 0, int16_t(picture.height), int16_t(picture.width)),
                         picture.bytesPerPixel,
                         picture.bytesPerPixel == 1 ? cFormat8Bit : cFormatXRGB, cAlpha, pixels);
    ASSERT_TRUE(image.IsSane());
    for (int32_t v = 0; v < picture.height; ++v) {
        const uint8_t* row = image.GetUnpackedRowPointer0(0, v);
        for (int32_t h = 0; h < picture.width; ++h) {
            const uint8_t* source =
                picture.bitmapRows.data() + v * picture.RowBytes() + h * picture.bytesPerPixel;
            // Index 0 is the invisible pixel at 8 bits. At 32 bits the top byte, source[3] on a
            // little-endian machine, holds 255 minus alpha, so 255 there means fully invisible.
            // Such pixels are not compared, so their decoded colour is left open.
            bool transparent = picture.bytesPerPixel == 1 ? *source == 0 : source[3] == 255;
            if (!transparent) {
                ASSERT_EQ(0, std::memcmp(source, row + h * picture.bytesPerPixel,
                                         size_t(picture.bytesPerPixel)))
                    << h << ", " << v;
            }
        }
    }
}

// The handler is in place before the test body opens a file and records the errors reported. Tests
// that expect refusals declare another handler inside their loop, so that one case's error can't
// be taken for the next one's.
class MMPictureResourceFileTest : public testing::Test {
protected:
    ScopedResourceFileErrorHandler mHandler;
};

// One of the two rounds matches the machine's order and the other has to be converted, yet the
// expected values are the same for both. Anything the reader forgets to swap fails in exactly one
// of them.
TEST_F(MMPictureResourceFileTest, BothByteOrdersReadBackEveryKindOfPicture) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::vector<TestPicture> pictures = FourPictures();
        std::vector<std::vector<uint8_t>> maps = TwoMaps();
        std::vector<uint8_t> bytes = BuildPictureFile(pictures, maps, bigEndian).Bytes();
        MMPictureResourceFile file;
        ASSERT_TRUE(
            file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), true, false));
        ASSERT_EQ(4, file.GetItemCount());
        EXPECT_EQ(2, file.GetColorMapCount());
        EXPECT_TRUE(file.VerifyTimeStamp());
        for (int16_t i = 0; i < 4; ++i) {
            TestPicture& picture = pictures[size_t(i)];
            SCOPED_TRACE(picture.name);
            EXPECT_STREQ(picture.name.c_str(), file.GetName(i));
            EXPECT_EQ(UUDeltaBase<>(int16_t(picture.height), int16_t(picture.width)),
                      *file.GetDimensions(i));
            EXPECT_EQ(picture.bytesPerPixel == 1 ? 1 : 0, file.GetPixelDepth(i));
            EXPECT_EQ(picture.opacity, file.GetOpacity(i));
            EXPECT_EQ(picture.encoded, file.GetIsImageEncoded(i));
            // The flag for a packed item is not stored separately. An unpack size above 0 is what
            // tells a reader to decompress.
            EXPECT_EQ(picture.packed, file.GetUnpackSize(i) > 0);
            std::vector<uint8_t> data = ReadItem(file, bytes, i);
            EXPECT_EQ(picture.machineData, data);
            // The check is made on data that are unpacked and in the machine's order, which is the
            // state a drawer would use them in.
            EXPECT_TRUE(file.IsItemDataUsable(i, data.data(), uint32_t(data.size())));
            if (picture.encoded)
                ExpectRowsMatch(picture, data);
        }
        // Picture 0 was given the byte 3, which reads back as shared mode with index 3 - 2 = 1.
        // Picture 1 has no map and picture 2 its own, and both answer -1 as the index.
        EXPECT_EQ(MMPictureResourceInfo::cSharedColorMap, file.GetColorMapMode(0));
        EXPECT_EQ(1, file.GetColorMapIndex(0));
        // A map is 256 entries of 4 bytes, 1024 in all. The same bytes are expected in both
        // rounds, so the file's byte order must not show through in the map handed out.
        EXPECT_EQ(0, std::memcmp(maps[1].data(), file.GetColorMap(1), 1024));
        EXPECT_EQ(MMPictureResourceInfo::cNoColorMap, file.GetColorMapMode(1));
        EXPECT_EQ(-1, file.GetColorMapIndex(1));
        EXPECT_EQ(MMPictureResourceInfo::cOwnColorMap, file.GetColorMapMode(2));
        EXPECT_EQ(-1, file.GetColorMapIndex(2));
        // With two shared maps, 2 is the first index out of range. Together with -1 this shows
        // that the result of GetColorMapIndex can be passed on unchecked, provided the caller
        // tests the map for null.
        EXPECT_EQ(nullptr, file.GetColorMap(2));
        EXPECT_EQ(nullptr, file.GetColorMap(-1));
        // 0x2D: the first 10 and colour 255, compress reason 1, encode reason 1.
        EXPECT_TRUE(file.GetUsesFirst10Colors(0));
        EXPECT_FALSE(file.GetUsesLast10Colors(0));
        EXPECT_TRUE(file.GetUsesColor255(0));
        EXPECT_EQ(1, file.GetFileCompressReason(0));
        EXPECT_EQ(1, file.GetImageEncodeReason(0));
        EXPECT_TRUE(file.Close(false));
    }
    // Checked after both rounds, so an error reported while reading or closing either file fails
    // the test even when the calls themselves returned true.
    EXPECT_TRUE(mHandler.IsOkay());
}

// The third argument of the open call is false here, which leaves out the names and the editing
// fields. The editing bytes still lie in the file ahead of the flags, dimensions and colour map
// bytes, so the reader has to step over them correctly for the values below to match.
TEST_F(MMPictureResourceFileTest, WithoutNamesTheSameTableIsReadAndNoEditingFields) {
    std::vector<TestPicture> pictures = FourPictures();
    std::vector<uint8_t> bytes = BuildPictureFile(pictures, TwoMaps(), false).Bytes();
    MMPictureResourceFile file;
    ASSERT_TRUE(file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), false, false));
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pictures[size_t(i)].encoded, file.GetIsImageEncoded(i));
        EXPECT_EQ(pictures[size_t(i)].width, file.GetDimensions(i)->h);
    }
    EXPECT_EQ(1, file.GetColorMapIndex(0));
    // Picture 0 has 0x2D stored in the file, so false and 0 here mean that the editing byte was
    // not taken in, not that it was empty.
    EXPECT_FALSE(file.GetUsesFirst10Colors(0));
    EXPECT_EQ(0, file.GetFileCompressReason(0));
}

// The byte 9 stands for shared map 9 - 2 = 7, but the file has two maps. The file still opens and
// the index is passed on unchanged. A null map is therefore the sign to look for, since the index
// alone does not tell that the map is absent.
TEST_F(MMPictureResourceFileTest, AColorMapByteBeyondTheSharedMapsGivesNoColorMap) {
    std::vector<TestPicture> pictures = FourPictures();
    pictures[0].colorMapByte = 9;
    std::vector<uint8_t> bytes = BuildPictureFile(pictures, TwoMaps(), false).Bytes();
    MMPictureResourceFile file;
    ASSERT_TRUE(file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), false, false));
    EXPECT_EQ(7, file.GetColorMapIndex(0));
    EXPECT_EQ(nullptr, file.GetColorMap(int16_t(file.GetColorMapIndex(0))));
}

// One damaged field: where it lies, how many bytes of it are overwritten, and the error the reader
// must report for it. The position is a function of the layout because the tables' places depend
// on the number of pictures.
struct Corruption {
    // Becomes part of the test's name through the generator at the end of the table, so it must be
    // unique and made of letters and digits, as GoogleTest requires.
    std::string name;
    size_t (*offset)(const PictureFileLayout&);
    int size;
    uint32_t value;
    Errors::ResourceError expected;
};

class MMPictureResourceFileCorruption : public testing::TestWithParam<Corruption> {};

// Each row starts from a file that is otherwise sound and damages one field, so the error can be
// put down to that field.
TEST_P(MMPictureResourceFileCorruption, IsRefusedWithTheSectionsError) {
    Corruption const& c = GetParam();
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Declared before the file, so it is destroyed after it and is still in place while the
        // file is torn down. A new one for each round keeps the first round's error out of the
        // second.
        ScopedResourceFileErrorHandler handler;
        std::vector<TestPicture> pictures = FourPictures();
        CollectionBytes bytes = BuildPictureFile(pictures, TwoMaps(), bigEndian);
        // The 4 must equal the number of pictures in FourPictures. With another count the tables
        // would lie elsewhere and the patch would hit the wrong field.
        bytes.Patch(c.offset(PictureFileLayout{4}), c.value, c.size);
        std::vector<uint8_t> exact = bytes.Bytes(); // exactly sized, for the sanitizer
        MMPictureResourceFile file;
        EXPECT_FALSE(
            file.OpenForReadingFromMemory(exact.data(), int32_t(exact.size()), true, false));
        EXPECT_EQ(c.expected, handler.GetError());
        // A refused open must leave the object closed, so that a caller can't go on to use tables
        // that were read in part.
        EXPECT_FALSE(file.IsOpen());
    }
}

// The version is the first field of the section. The writer stores 12 there, so 11 stands for a
// layout the reader doesn't take, and it is the one row that expects cBadVersion instead of cRead.
size_t SectionVersion(const PictureFileLayout& l) {
    return l.Section();
}
// Used with 0x8000, the smallest 16-bit pattern that is negative as a signed number (-32768).
// Dimensions are handed out as int16_t, so such a value must be stopped at opening.
size_t FirstHeight(const PictureFileLayout& l) {
    return l.Dimensions() + 2;
}
// Used with two bytes for a dimension of 0xFFFF, which is -1 when signed, and with four bytes to
// replace height and width together. The last picture is encoded and has 11 rows of 40 pixels, so
// 2000 rows can't fit its item. A width of 1025 is the one the builder refuses to encode as well.
size_t LastWidth(const PictureFileLayout& l) {
    return l.Dimensions() + 4 * (l.count - 1);
}
// The second picture is the plain packed one and unpacks to 9 * 37 * 4 = 1332 bytes. The value
// 0x80000000 is negative as a signed size, and 100000 is far more than the picture's rows take up.
size_t SecondUnpackSize(const PictureFileLayout& l) {
    return l.UnpackSizes() + 4;
}
// The whole dimension word of the first picture is replaced to claim 21 rows where the item holds
// 20. One row too many is the smallest excess in height, so it tests the edge of the size check.
size_t FirstDimensions(const PictureFileLayout& l) {
    return l.Dimensions();
}
// A count of 0x7FFF asks for 32767 maps of 1024 bytes, over 33 million bytes in a small file.
// 0xFFFF is -1 when signed and would slip past a check that looked at the upper limit alone.
size_t MapCount(const PictureFileLayout& l) {
    return l.MapCount();
}
// Flag bit 0 marks 8-bit pixels. Set on the second picture, it shrinks the rows to a quarter while
// the unpack size still counts four bytes for each pixel, so the two no longer agree.
size_t SecondFlags(const PictureFileLayout& l) {
    return l.Flags() + 1;
}
// A 1 here claims a 1024-byte palette in front of the rows. The first picture's item has 20 * 37 =
// 740 pixel bytes plus row padding, which is less than the palette alone.
size_t FirstColorMapByte(const PictureFileLayout& l) {
    return l.ColorMapBytes();
}

// Heights and widths are patched as 16-bit halves of the dimension word: in a big-endian
// file the height is the first half, in a little-endian one the second; both halves are
// covered because each row is run in both orders.
INSTANTIATE_TEST_SUITE_P(
    Fields, MMPictureResourceFileCorruption,
    testing::Values(
        Corruption{"SectionVersion11", SectionVersion, 2, 11, Errors::cBadVersion},
        Corruption{"DimensionOf32768", FirstHeight, 2, 0x8000, Errors::cRead},
        Corruption{"DimensionOf65535", LastWidth, 2, 0xFFFF, Errors::cRead},
        Corruption{"TallerThanItsItem", LastWidth, 4, (2000u << 16) | 40u, Errors::cRead},
        Corruption{"EncodedRowWiderThanTheBuffer", LastWidth, 4, (11u << 16) | 1025u,
                   Errors::cRead},
        Corruption{"UnpackSizeNegative", SecondUnpackSize, 4, 0x80000000u, Errors::cRead},
        Corruption{"UnpackSizeLargerThanThePicture", SecondUnpackSize, 4, 100000, Errors::cRead},
        Corruption{"PlainItemTooShortForItsRows", FirstDimensions, 4, (21u << 16) | 37u,
                   Errors::cRead},
        Corruption{"MapCountPastTheEnd", MapCount, 2, 0x7FFF, Errors::cRead},
        Corruption{"MapCountNegative", MapCount, 2, 0xFFFF, Errors::cRead},
        Corruption{"OwnPaletteBeyondTheItem", FirstColorMapByte, 1, 1, Errors::cRead},
        Corruption{"EightBitFlagOnThirtyTwoBitRows", SecondFlags, 1, 1, Errors::cRead}),
    [](testing::TestParamInfo<Corruption> const& row) { return row.param.name; });

// A packed picture claiming far more unpacked bytes than its stream could produce (LZO1X
// expands at most about 255 times) is refused when the file is opened, before any memory is
// asked for; the same size with a stream that can produce it is read.
TEST_F(MMPictureResourceFileTest, AnUnpackSizeItsStreamCannotProduceIsRefused) {
    struct Case {
        const char* name;
        uint32_t dimensions; // height << 16 | width of the packed 32-bit picture
        bool opens;
    };
    // The first case patches in the values the file already has. It shows that patching as such
    // does no harm, so the refusal of the second case comes from its size.
    const Case cases[] = {
        {"as built", 9u << 16 | 37u, true},
        {"2000 by 2000 from a small stream", 2000u << 16 | 2000u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResourceFileErrorHandler handler;
        PictureFileLayout layout{4};
        CollectionBytes bytes = BuildPictureFile(FourPictures(), TwoMaps(), false);
        uint32_t height = c.dimensions >> 16, width = c.dimensions & 0xFFFF;
        bytes.Patch(layout.Dimensions() + 4, c.dimensions, 4);
        // The unpack size is changed along with the dimensions so that the two agree and the check
        // of one against the other passes. For 2000 by 2000 it is 16,000,000 bytes. At 255 times
        // that needs a stream of more than 62,000 bytes, while this one was packed from 1332.
        bytes.Patch(layout.UnpackSizes() + 4, height * width * 4, 4);
        std::vector<uint8_t> exact = bytes.Bytes();
        MMPictureResourceFile file;
        EXPECT_EQ(c.opens,
                  file.OpenForReadingFromMemory(exact.data(), int32_t(exact.size()), true, false));
        EXPECT_EQ(c.opens, handler.IsOkay());
        if (!c.opens) {
            EXPECT_EQ(Errors::cRead, handler.GetError());
        }
        if (file.IsOpen())
            file.Finalize();
    }
}

TEST_F(MMPictureResourceFileTest, EveryOffsetAndCountPushedPastTheEndIsRefused) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CollectionBytes built = BuildPictureFile(FourPictures(), TwoMaps(), bigEndian);
        PictureFileLayout layout{4};
        std::vector<size_t> fields = {34}; // the item count
        // There are five offsets for four items, one more than the count, so the loop runs up to
        // and including 4.
        for (size_t k = 0; k <= 4; ++k)
            fields.push_back(layout.Offsets() + 4 * k);
        for (size_t field : fields) {
            SCOPED_TRACE(field);
            ScopedResourceFileErrorHandler handler;
            // Each field is damaged in a fresh copy. Patches that piled up would let an earlier
            // field cause the refusal credited to a later one.
            CollectionBytes bytes = built;
            // The count is a 16-bit field and gets the largest positive value. An offset is 32
            // bits wide and gets the file's size plus 1, the first position that can't even be the
            // end of the data.
            bytes.Patch(field, field == 34 ? 0x7FFF : uint32_t(bytes.Size() + 1),
                        field == 34 ? 2 : 4);
            std::vector<uint8_t> exact = bytes.Bytes();
            MMPictureResourceFile file;
            EXPECT_FALSE(
                file.OpenForReadingFromMemory(exact.data(), int32_t(exact.size()), true, false));
            EXPECT_EQ(Errors::cRead, handler.GetError());
        }
    }
}

TEST_F(MMPictureResourceFileTest, EveryTruncationIsRefused) {
    std::vector<uint8_t> whole = BuildPictureFile(FourPictures(), TwoMaps(), true).Bytes();
    size_t section = PictureFileLayout{4}.Section();
    // Cuts go byte by byte through the header, the tables, both maps (2048 bytes) and the start of
    // the items, where each byte can end a different field. After that they go in steps of 97, odd
    // so that cuts fall at changing alignments, to keep the run short. Size 0 is included, for
    // which the data pointer may be null.
    for (size_t size = 0; size < whole.size(); size += size < section + 3000 ? 1 : 97) {
        ScopedResourceFileErrorHandler handler;
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + std::ptrdiff_t(size));
        MMPictureResourceFile file;
        ASSERT_FALSE(file.OpenForReadingFromMemory(cut.data(), int32_t(cut.size()), true, false))
            << size;
        Errors::ResourceError error = handler.GetError();
        // A cut before the section fails in the parts ahead of it, which have errors of their own,
        // so any error but cAlreadyReported will do. From the section's first byte onwards it must
        // be cRead.
        ASSERT_TRUE(size < section ? error != Errors::cAlreadyReported : error == Errors::cRead)
            << size << ": " << error;
    }
}

// The file itself is sound here and opens. It is the item data handed in afterwards that are
// short, so IsItemDataUsable has to compare the size it is given with the picture and can't rely
// on the checks made at opening.
TEST_F(MMPictureResourceFileTest, ItemDataTooShortForThePictureAreNotUsable) {
    std::vector<TestPicture> pictures = FourPictures();
    std::vector<uint8_t> bytes = BuildPictureFile(pictures, TwoMaps(), false).Bytes();
    MMPictureResourceFile file;
    ASSERT_TRUE(file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), false, false));
    for (int16_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint8_t> data = pictures[size_t(i)].machineData;
        data.pop_back();
        // For a plain picture one missing byte already cuts into its rows. For encoded pictures
        // nothing is asserted about a single byte; the loss of four is tested after the loop.
        if (!pictures[size_t(i)].encoded) {
            EXPECT_FALSE(file.IsItemDataUsable(i, data.data(), uint32_t(data.size())));
        }
        // One byte less than the least item size must be refused for plain and encoded pictures
        // alike, since not even the fixed part of the item is complete.
        std::vector<uint8_t> header(data.begin(),
                                    data.begin() + std::ptrdiff_t(file.GetLeastItemSize(i)) - 1);
        EXPECT_FALSE(file.IsItemDataUsable(i, header.data(), uint32_t(header.size())));
    }
    std::vector<uint8_t> encoded = pictures[3].machineData;
    // The last four bytes of the 32-bit encoded picture are dropped. All that comes before is
    // intact, so the check has to follow the encoded data to their end to notice.
    encoded.resize(encoded.size() - 4);
    EXPECT_FALSE(file.IsItemDataUsable(3, encoded.data(), uint32_t(encoded.size())));
}

// What a loader does with a picture once its data are read: unpack, convert, check, and
// only then draw every row and look at every pixel.
void LendAndDrawEveryRow(MMPictureResourceFile& file, const std::vector<uint8_t>& bytes,
                         int16_t i) {
    const uint8_t* stored = bytes.data() + file.GetSeekLocation(i);
    // The item gets a buffer of its own instead of being used inside the file's bytes, so a read
    // beyond the item leaves the buffer and is noticed, where it would otherwise land in a
    // neighbouring item.
    std::vector<uint8_t> data(stored, stored + file.GetDataSize(i));
    if (file.GetUnpackSize(i) > 0) {
        data.assign(size_t(file.GetUnpackSize(i)), 0);
        // The result is ignored because damaged streams are expected here. The buffer was filled
        // with zeros beforehand, so after a failure it holds defined bytes, and the checks below
        // decide whether they can be drawn.
        UULZOCompression::Uncompress(stored, uint32_t(file.GetDataSize(i)), data.data(),
                                     uint32_t(data.size()));
    }
    if (file.GetByteOrder() != UUReader::cMachineByteOrder &&
        !file.SwapItemData(i, data.data(), uint32_t(data.size()), true))
        return;
    // Plain pictures end here, having had their size checked. The encoded ones go on, as their
    // rows are found through positions kept in the data, which damage can turn into anything.
    if (!file.IsItemDataUsable(i, data.data(), uint32_t(data.size())) || !file.GetIsImageEncoded(i))
        return;
    const UUDeltaBase<>& size = *file.GetDimensions(i);
    int32_t bytesPerPixel = file.GetBytesPerPixel(i);
    MMEncodedImage image(UUBox(0, 0, size.v, size.h), bytesPerPixel,
                         bytesPerPixel == 1 ? cFormat8Bit : cFormatXRGB, cAlpha,
                         data.data() + file.GetPaletteBytes(i));
    // The result is not used: the rows are walked whatever it says, after IsItemDataUsable has
    // accepted the data.
    image.IsSane();
    for (int16_t v = 0; v < size.v; ++v) {
        image.GetUnpackedRowPointer0(0, v);
        image.GetUnpackedSpanPointer1(size.h - 1, 0, v);
        for (int16_t h = 0; h < size.h; ++h)
            image.GetPixelPointer({v, h});
    }
}

// Nothing is asserted about the contents of a damaged picture. The test fails through a crash or a
// sanitizer report, and it covers combinations of damage that the table of single fields does not.
TEST_F(MMPictureResourceFileTest, RandomlyCorruptedFilesNeverReadPastTheirData) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        std::vector<uint8_t> whole = BuildPictureFile(FourPictures(), TwoMaps(), bigEndian).Bytes();
        // Fixed seeds, different for the two orders, make each run produce the same damage, so a
        // failure can be repeated.
        std::mt19937 random(bigEndian ? 1 : 2);
        int32_t opened = 0;
        for (int32_t round = 0; round < 1500; ++round) {
            std::vector<uint8_t> bytes = whole;
            for (int32_t flips = 1 + int32_t(random() % 4); flips > 0; --flips) {
                // One change in three falls anywhere in the file. The others fall between the item
                // count at 34 and the start of the maps, because item bytes make up much of the
                // file and changes spread evenly would seldom reach the tables.
                size_t at = random() % 3 == 0 ? random() % bytes.size()
                                              : 34 + random() % (PictureFileLayout{4}.Maps() - 34);
                // About half of the changes put in a random byte and the others flip one bit. A
                // flipped bit keeps a value close to valid and so is likelier to get past the
                // checks at opening.
                bytes[at] = uint8_t(random() % 2 ? random() : bytes[at] ^ (1u << (random() % 8)));
            }
            ScopedResourceFileErrorHandler handler;
            MMPictureResourceFile file;
            if (!file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), true, false))
                continue;
            ++opened;
            // The loop takes the count from the file, since the damage may have changed it in a
            // way the reader accepts.
            for (int16_t i = 0; i < file.GetItemCount(); ++i)
                LendAndDrawEveryRow(file, bytes, i);
        }
        // Guards against a test that proves nothing: if each damaged file were refused at opening,
        // no picture would ever be drawn.
        EXPECT_GT(opened, 0);
    }
}

class MMPictureResourceFileWriting : public TemporaryVolumeTest {
protected:
    ScopedResourceFileErrorHandler mHandler;
};

// The expected bytes are written out by hand, not made with the test's file builder, so writer and
// reader can't agree on a wrong layout unnoticed. Two items put the section at byte 122 and the
// end of its tables at 148.
TEST_F(MMPictureResourceFileWriting, TheWrittenSectionHasTheDocumentedLayout) {
    // The items start behind the tables, which end at 148, and four maps of 1024 bytes: 148 + 4096
    // = 4244.
    const int32_t cItems = 148 + 4 * 1024;
    UUPalette map;
    // Each entry differs in its lowest byte, and the three upper bytes differ from one another, so
    // a shifted entry or a swapped word shows in the comparison.
    for (int32_t k = 0; k < 256; ++k)
        map[k] = UUPixelFormat_XRGB{0x01020300u + uint32_t(k)};
    {
        MMPictureResourceFile out;
        ASSERT_TRUE(out.OpenForWriting(mRoot, "p.pict", UUFileCreationInfo(), 2, 0));
        EXPECT_TRUE(out.SetDimensions(0, UUDeltaBase<>(20, 37)));
        EXPECT_TRUE(out.SetPixelDepth(0, MMPictureResourceInfo::cDepth8));
        EXPECT_TRUE(out.SetOpacity(0, MMPictureResourceInfo::cOpacityTransparent));
        EXPECT_TRUE(out.SetIsImageEncoded(1, true));
        EXPECT_TRUE(out.SetOpacity(1, MMPictureResourceInfo::cOpacityAlpha));
        EXPECT_TRUE(out.SetDimensions(1, UUDeltaBase<>(1, 3)));
        EXPECT_TRUE(out.SetUnpackSize(1, 1100));
        EXPECT_TRUE(out.SetColorMapModeAndIndex(0, MMPictureResourceInfo::cSharedColorMap, 3));
        // The index is of no use for an own map. The byte stored is 1, as checked at 145 below.
        EXPECT_TRUE(out.SetColorMapModeAndIndex(1, MMPictureResourceInfo::cOwnColorMap, 0));
        // Four maps make 3 the last valid index. Placing the one filled map there proves that the
        // space of the three before it is kept.
        EXPECT_TRUE(out.SetColorMapCount(4));
        EXPECT_TRUE(out.SetColorMap(3, map));
        EXPECT_TRUE(out.SetUsesLast10Colors(1, true));
        EXPECT_TRUE(out.SetFileCompressReason(1, 2));
        EXPECT_TRUE(out.RewriteInitialHeader());
        // 800 bytes for the first picture, whose 37 pixels are padded to rows of 40 bytes and
        // repeated 20 times, and 10 for the second. The contents don't matter to this test.
        std::vector<uint8_t> items(810);
        ASSERT_TRUE(out.Output().DoSetPosition(cItems, UUSeeker::cFromStart, nullptr));
        ASSERT_TRUE(out.Output().DoWrite(items.data(), uint32_t(items.size())));
        EXPECT_TRUE(out.SetSeekLocation(0, cItems));
        EXPECT_TRUE(out.SetSeekLocation(1, cItems + 800));
        EXPECT_TRUE(out.SetEndOfResourceData());
        ASSERT_TRUE(out.Close(true));
    }
    std::vector<uint8_t> bytes = ReadWholeFile(mFolder.PathOf("p.pict"));
    ASSERT_EQ(size_t(cItems) + 810u, bytes.size());
    EXPECT_EQ(12, bytes[122] | bytes[123] << 8);
    EXPECT_EQ(0, bytes[124]);
    // The editing byte of picture 1: 2 is the flag for the last 10 colours, and compress reason 2
    // is stored from bit 3, giving 18.
    EXPECT_EQ(2 | 2 << 3, bytes[125]);
    // The flags byte of picture 0: bit 0 for 8-bit pixels and the opacity from bit 2, here 1 for
    // transparent, giving 5.
    EXPECT_EQ(1 | 1 << 2, bytes[126]);
    // The flags byte of picture 1: opacity 2 for alpha from bit 2, and 16 for encoded rows, giving
    // 24. Its depth was never set and reads as 0, the 32-bit depth.
    EXPECT_EQ(2 << 2 | 16, bytes[127]);
    EXPECT_EQ((std::vector<uint8_t>{0x25, 0, 0x14, 0}),
              std::vector<uint8_t>(bytes.begin() + 128, bytes.begin() + 132));
    EXPECT_EQ(1100, bytes[140] | bytes[141] << 8);
    // Shared map 3 is stored as 3 + 2 = 5, which leaves 0 and 1 free for no map and an own map.
    EXPECT_EQ(5, bytes[144]);
    EXPECT_EQ(1, bytes[145]);
    EXPECT_EQ(4, bytes[146] | bytes[147] << 8);
    // Three maps are skipped to reach the first entry of map 3. That entry is 0x01020300, and its
    // second byte in little-endian order is 0x03.
    EXPECT_EQ(0x03, bytes[148 + 3 * 1024 + 1]);

    MMPictureResourceFile in;
    ASSERT_TRUE(in.OpenForReading(mRoot, "p.pict", true, false));
    EXPECT_EQ(UUDeltaBase<>(20, 37), *in.GetDimensions(0));
    EXPECT_EQ(3, in.GetColorMapIndex(0));
    EXPECT_EQ(map, *in.GetColorMap(3));
    EXPECT_EQ(1100, in.GetUnpackSize(1));
    EXPECT_TRUE(in.GetUsesLast10Colors(1));
    EXPECT_EQ(2, in.GetFileCompressReason(1));
    EXPECT_EQ(MMPictureResourceInfo::cOwnColorMap, in.GetColorMapMode(1));
}

// Sources of the collection builder: PNG files made in code and the pictures expected of
// them.
class MMPictureResourceFileBuilt : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // builder that is not valid.
        ASSERT_TRUE(mBuilder.IsValid());
        std::mt19937 random(21);
        for (int32_t k = 0; k < 256; ++k) {
            // Multiples of 17 are invisible, other multiples of 13 half transparent and the rest
            // opaque. Index 0 is thus invisible, and the mixture makes the palette one of alpha
            // opacity.
            uint8_t alpha = k % 17 == 0 ? 0 : k % 13 == 0 ? 128 : 255;
            mPalette.insert(mPalette.end(),
                            {uint8_t(random()), uint8_t(random()), uint8_t(random()), alpha});
            // Opaque colours unlike those of mPalette, so a shared map taken from the picture's
            // own PNG by mistake would be noticed.
            mMapPalette.insert(mMapPalette.end(), {uint8_t(k), uint8_t(255 - k), 7, 255});
        }
        mMapPalette[3] = 0; // entry 0 of the shared map is invisible too
    }

    void WriteBinary(const std::string& name, const std::vector<uint8_t>& bytes) {
        mBuilder.WriteText(name, std::string(bytes.begin(), bytes.end()));
    }
    // Turns alpha round, as the pixel words store transparency: opaque 255 becomes 0 and invisible
    // 0 becomes 255. The bytes 1, 2, 3 with alpha 128 give 0x7F010203.
    static uint32_t XRGB(const uint8_t* rgba) {
        return (uint32_t(255 - rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) |
               (uint32_t(rgba[1]) << 8) | rgba[2];
    }
    std::vector<uint8_t> PaletteBytes(const std::vector<uint8_t>& rgba) const {
        std::vector<uint8_t> bytes(1024);
        for (size_t k = 0; k < 256; ++k) {
            uint32_t word = XRGB(rgba.data() + 4 * k);
            std::memcpy(bytes.data() + 4 * k, &word, 4);
        }
        return bytes;
    }
    // An indexed PNG of runs of index 0 and other indexes, written to name.
    std::vector<uint8_t> IndexedPNG(const std::string& name, int32_t width, int32_t height,
                                    const std::vector<uint8_t>& palette, uint32_t seed) {
        std::vector<uint8_t> indexes(size_t(width) * height);
        std::mt19937 random(seed);
        // Of every 15 pixels the first five are index 0 and the other ten are random: pixels 0 to
        // 4 clear, 5 to 14 random, 15 to 19 clear again. The runs carry on over the ends of rows,
        // so rows start and end in different states, which is what an encoder has to cope with.
        for (size_t k = 0; k < indexes.size(); ++k)
            indexes[k] = (k / 5) % 3 == 0 ? 0 : uint8_t(random());
        WriteBinary(name, PNGWriter::Indexed(width, height, indexes, palette));
        return indexes;
    }
    std::vector<uint8_t> RGBAPNG(const std::string& name, int32_t width, int32_t height,
                                 bool withAlpha, uint32_t seed) {
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        std::mt19937 random(seed);
        for (size_t k = 0; k < pixels.size(); k += 4) {
            // Here k counts bytes, so 28 is seven pixels: the first seven of every 21 are
            // invisible. Outside those runs each 11th pixel is half transparent, such as the one
            // at k = 44. Invisible pixels keep random colours.
            uint8_t alpha = !withAlpha ? 255 : (k / 28) % 3 == 0 ? 0 : (k % 44 == 0 ? 128 : 255);
            pixels[k] = uint8_t(random());
            pixels[k + 1] = uint8_t(random());
            pixels[k + 2] = uint8_t(random());
            pixels[k + 3] = alpha;
        }
        WriteBinary(name, PNGWriter::RGBA(width, height, pixels));
        return pixels;
    }
    // The expected picture: rows in the stored depth from pixel words.
    static TestPicture Expected(const std::string& name, int32_t width, int32_t height,
                                int32_t bytes, bool encoded, bool packed, int32_t opacity,
                                const std::vector<uint32_t>& words) {
        TestPicture picture;
        picture.name = name;
        picture.width = width;
        picture.height = height;
        picture.bytesPerPixel = bytes;
        picture.encoded = encoded;
        picture.packed = packed;
        picture.opacity = opacity;
        picture.bitmapRows.assign(size_t(picture.RowBytes()) * height, 0);
        for (int32_t v = 0; v < height; ++v) {
            // Copies the low bytes of the word on a little-endian machine: all four for a pixel
            // word, and one for an index. The padding at the end of a row stays 0 from the
            // assignment above.
            for (int32_t h = 0; h < width; ++h)
                std::memcpy(picture.bitmapRows.data() + v * picture.RowBytes() + h * bytes,
                            &words[size_t(v) * width + h], size_t(bytes));
        }
        return picture;
    }

    CollectionBuilder mBuilder;
    std::vector<uint8_t> mPalette;
    std::vector<uint8_t> mMapPalette;
};

// The expected pictures are worked out from the same pixels that went into the PNG files, without
// using the builder. They are finished once and compared in both rounds, so the file's byte order
// must not affect what is read.
TEST_F(MMPictureResourceFileBuilt, BuiltPicturesReadBackInBothByteOrders) {
    std::vector<uint8_t> plain8 = IndexedPNG("plain8.png", 37, 20, mPalette, 1);
    std::vector<uint8_t> shared8 = IndexedPNG("shared8.png", 50, 15, mPalette, 2);
    std::vector<uint8_t> indexed32 = IndexedPNG("indexed32.png", 9, 4, mPalette, 3);
    // One pixel is enough, since this PNG is used for its palette alone.
    IndexedPNG("map.png", 1, 1, mMapPalette, 4);
    std::vector<uint8_t> plain32 = RGBAPNG("plain32.png", 37, 9, false, 5);
    std::vector<uint8_t> encoded32 = RGBAPNG("encoded32.png", 40, 11, true, 6);
    const char* source = R"({
        "kind": "pictures", "collection": 0, "colorMaps": ["map.png"],
        "items": [
            {"name": "plain8", "png": "plain8.png", "depth": 8},
            {"name": "shared8", "png": "shared8.png", "depth": 8, "colorMap": 0,
             "encoded": true, "packed": true},
            {"name": "indexed32", "png": "indexed32.png", "opacity": "alpha"},
            {"name": "plain32", "png": "plain32.png", "packed": true},
            {"name": "encoded32", "png": "encoded32.png", "encoded": true}
        ]})";

    std::vector<uint32_t> words;
    std::vector<TestPicture> expected;
    words.assign(plain8.begin(), plain8.end());
    // The source gives this picture no colour map and no opacity. Expected are its own palette, as
    // the default at 8 bits, and opacity 2, found from the half transparent entries.
    expected.push_back(Expected("plain8", 37, 20, 1, false, false, 2, words));
    expected.back().palette = PaletteBytes(mPalette);
    words.assign(shared8.begin(), shared8.end());
    // Opacity 1, not 2: the shared map has an invisible entry 0 and is opaque otherwise. The
    // opacity thus follows the map the picture is drawn with and not the palette inside its PNG.
    expected.push_back(Expected("shared8", 50, 15, 1, true, true, 1, words));
    words.clear();
    // At 32 bits the indexes are replaced by the colours of the PNG's palette, so this picture
    // needs no colour map.
    for (uint8_t index : indexed32)
        words.push_back(XRGB(mPalette.data() + 4 * index));
    expected.push_back(Expected("indexed32", 9, 4, 4, false, false, 2, words));
    words.clear();
    for (size_t k = 0; k < plain32.size(); k += 4)
        words.push_back(XRGB(plain32.data() + k));
    expected.push_back(Expected("plain32", 37, 9, 4, false, true, 0, words));
    words.clear();
    for (size_t k = 0; k < encoded32.size(); k += 4)
        words.push_back(XRGB(encoded32.data() + k));
    expected.push_back(Expected("encoded32", 40, 11, 4, true, false, 2, words));
    for (TestPicture& picture : expected)
        FinishTestPicture(&picture);

    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        ASSERT_TRUE(mBuilder.Build(source, "pictures.coll", bigEndian)) << mBuilder.Errors();
        std::vector<uint8_t> bytes = mBuilder.Bytes("pictures.coll");
        // Byte 16 tells the file's byte order, M (0x4D) for big-endian and I (0x49) for
        // little-endian. Without this check a builder that ignored the argument would pass both
        // rounds.
        ASSERT_EQ(bigEndian ? 0x4D : 0x49, bytes[16]);
        ScopedResourceFileErrorHandler handler;
        MMPictureResourceFile file;
        ASSERT_TRUE(file.OpenForReadingFromMemory(bytes.data(), int32_t(bytes.size()), true, true));
        EXPECT_TRUE(file.VerifyTimeStamp());
        ASSERT_EQ(5, file.GetItemCount());
        ASSERT_EQ(1, file.GetColorMapCount());
        EXPECT_EQ(0, std::memcmp(PaletteBytes(mMapPalette).data(), file.GetColorMap(0), 1024));
        for (int16_t i = 0; i < 5; ++i) {
            TestPicture& picture = expected[size_t(i)];
            SCOPED_TRACE(picture.name);
            EXPECT_STREQ(picture.name.c_str(), file.GetName(i));
            EXPECT_EQ(UUDeltaBase<>(int16_t(picture.height), int16_t(picture.width)),
                      *file.GetDimensions(i));
            EXPECT_EQ(picture.bytesPerPixel == 1 ? 1 : 0, file.GetPixelDepth(i));
            EXPECT_EQ(picture.opacity, file.GetOpacity(i));
            EXPECT_EQ(picture.encoded, file.GetIsImageEncoded(i));
            EXPECT_EQ(picture.packed, file.GetUnpackSize(i) > 0);
            // The builder records reason 1 for packing and encoding asked for in the source, and 0
            // where neither was asked for.
            EXPECT_EQ(picture.packed ? 1 : 0, file.GetFileCompressReason(i));
            EXPECT_EQ(picture.encoded ? 1 : 0, file.GetImageEncodeReason(i));
            std::vector<uint8_t> data = ReadItem(file, bytes, i);
            EXPECT_EQ(picture.machineData, data);
            EXPECT_TRUE(file.IsItemDataUsable(i, data.data(), uint32_t(data.size())));
            if (picture.encoded)
                ExpectRowsMatch(picture, data);
        }
        EXPECT_EQ(MMPictureResourceInfo::cOwnColorMap, file.GetColorMapMode(0));
        EXPECT_EQ(0, file.GetColorMapIndex(1));
        EXPECT_EQ(MMPictureResourceInfo::cNoColorMap, file.GetColorMapMode(3));
        EXPECT_TRUE(file.GetUsesFirst10Colors(0));
        EXPECT_TRUE(handler.IsOkay());
    }
}

TEST_F(MMPictureResourceFileBuilt, PicturesThatCannotBeStoredAsAskedAreRefused) {
    IndexedPNG("indexed.png", 8, 8, mPalette, 1);
    RGBAPNG("rgba.png", 8, 8, true, 2);
    RGBAPNG("wide.png", 1025, 1, true, 3);
    // The 256 bytes are 8 by 8 pixels of four bytes. Cutting the finished file in half leaves its
    // start intact, so the damage is met in the course of reading and not at the signature.
    std::vector<uint8_t> cut = PNGWriter::RGBA(8, 8, std::vector<uint8_t>(256, 9));
    cut.resize(cut.size() / 2);
    WriteBinary("cut.png", cut);
    WriteBinary("text.png", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
    // The message is a part of the expected text, such as the name of the file or field at fault.
    // It is searched for, so the wording around it may change.
    struct Case {
        const char* name;
        const char* item;
        const char* message;
    };
    for (Case c :
         {Case{"EightBitFromRGBA", R"({"name": "a", "png": "rgba.png", "depth": 8})",
               "need a PNG with a palette"},
          Case{"OwnMapFromRGBA", R"({"name": "a", "png": "rgba.png", "colorMap": "own"})",
               "need a PNG with a palette"},
          Case{"SharedMapMissing",
               R"({"name": "a", "png": "indexed.png", "depth": 8, "colorMap": 1})", "colorMap"},
          Case{"TooWideToEncode", R"({"name": "a", "png": "wide.png", "encoded": true})",
               "too wide"},
          Case{"TruncatedPNG", R"({"name": "a", "png": "cut.png"})", "cut.png"},
          Case{"NotAPNG", R"({"name": "a", "png": "text.png"})", "text.png"},
          Case{"NameTooLong", R"({"name": "a name of thirty-two characters.", "png": "rgba.png"})",
               "at most 31 bytes"},
          Case{"Depth16", R"({"name": "a", "png": "rgba.png", "depth": 16})", "depth"}}) {
        SCOPED_TRACE(c.name);
        // No shared maps are listed, so the case that asks for colour map 1 refers to one that
        // doesn't exist.
        std::string source =
            std::string(R"({"kind": "pictures", "collection": 3, "items": [)") + c.item + "]}";
        EXPECT_FALSE(mBuilder.Build(source, "out.coll", false));
        EXPECT_NE(std::string::npos, mBuilder.Errors().find(c.message)) << mBuilder.Errors();
    }
}

} // namespace
