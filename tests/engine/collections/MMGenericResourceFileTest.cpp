// The collection-file container: the authoring round trip, both byte orders, the refusal
// of malformed and truncated headers, the checksum and the sticky error handler.
#include "MMGenericResourceFile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "CollectionBytes.h"
#include "MMResourceFileWithNamedSubfiles.h"
#include "MMTimeStamp.h"
#include "ScopedResourceFileErrorHandler.h"

namespace {

using Errors = MMResourceFileErrors;

// The smallest concrete container. It gives the base its resource type, which the error handler
// reports after a failed open, and the text that a file of this kind has to begin with.
class TestPictureFile : public MMGenericResourceFile {
public:
    TestPictureFile() : MMGenericResourceFile(Errors::cPictures) {}
    const char* GetTimeStampSignature() const override { return "MMP"; }
    const char* GetHeaderString() const override { return PICTURE_HEADER_STRING; }
};

// Has the same role for the kind of container that keeps a section with a version, names and time
// stamps behind the offset table.
class TestSoundFile : public MMResourceFileWithNamedSubfiles {
public:
    TestSoundFile() : MMResourceFileWithNamedSubfiles(Errors::cSounds) {}
    const char* GetTimeStampSignature() const override { return "MMA"; }
    const char* GetHeaderString() const override { return SOUND_HEADER_STRING; }
};

// A picture container of three items of 4, 0 and 6 bytes after the offset table.
CollectionBytes ThreeItems(bool bigEndian) {
    // The fixed header takes 36 bytes: text at 0, byte order mark at 16, version at 18, checksum
    // at 20, collection id at 24, item count at 34. The table has one offset more than there are
    // items, so four offsets of 4 bytes end at 52, where the data starts. An item's size is the
    // next offset minus its own: 56 - 52 = 4, 56 - 56 = 0, 62 - 56 = 6. The corruption and
    // checksum cases below name positions in this layout, so they have to change together with it.
    CollectionBytes bytes(bigEndian);
    bytes.Header(PICTURE_HEADER_STRING, 7, 0x11223344, 0x55667788, 3);
    bytes.U32(52).U32(56).U32(56).U32(62);
    bytes.Raw({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    return bytes;
}

class MMGenericResourceFileTest : public TemporaryVolumeTest {
protected:
    // mRoot stands for the same folder: a file written through this path is opened below as mRoot
    // and its bare name.
    std::string Path(const char* name) { return mFolder.PathOf(name); }

    // Receives the errors of a test, except where a test sets up another handler in an inner
    // scope, which then gets them instead.
    ScopedResourceFileErrorHandler mHandler;
};

TEST_F(MMGenericResourceFileTest, WrittenFileReadsBackWithItsChecksum) {
    TestPictureFile out;
    ASSERT_TRUE(out.OpenForWriting(mRoot, "a.pict", UUFileCreationInfo(), 2, 5));
    const char data[] = "abcdefgh";
    // Two items need three offsets of 4 bytes, 12 bytes in all, so this is the first byte after
    // the table.
    int32_t start = MMGenericResourceFile::cOffsetTableOffset + 12;
    ASSERT_TRUE(out.Output().DoSetPosition(start, UUSeeker::cFromStart, nullptr));
    ASSERT_TRUE(out.Output().DoWrite(data, 8));
    EXPECT_TRUE(out.SetSeekLocation(0, start));
    EXPECT_TRUE(out.SetSeekLocation(1, start + 3));
    // Takes the output position reached, start + 8, as the end offset. This is what gives the last
    // item its size: 8 - 3 = 5 bytes.
    EXPECT_TRUE(out.SetEndOfResourceData());
    EXPECT_TRUE(out.SetPrimaryTimeStamp(MMTimeStamp::cBuiltInStamp));
    EXPECT_TRUE(out.SetSecondaryTimeStamp(9));
    ASSERT_TRUE(out.Close(true));

    TestPictureFile in;
    // The last argument asks for the checksum to be tested, the one before it for names to be
    // read.
    ASSERT_TRUE(in.OpenForReading(mRoot, "a.pict", false, true));
    EXPECT_EQ(5, in.GetCollectionId());
    EXPECT_EQ(2, in.GetItemCount());
    EXPECT_EQ(MMTimeStamp::cBuiltInStamp, in.GetPrimaryTimeStamp());
    EXPECT_EQ(9u, in.GetSecondaryTimeStamp());
    EXPECT_EQ(start, in.GetSeekLocation(0));
    EXPECT_EQ(3, in.GetDataSize(0));
    EXPECT_EQ(5, in.GetDataSize(1));
    // A file opened for reading carries this mark in place of a count of changes.
    EXPECT_EQ(MMGenericResourceFile::cReadOnlyMark, in.GetChangeCounter());
    EXPECT_TRUE(in.VerifyTimeStamp());
    EXPECT_TRUE(in.Close(true));
    EXPECT_TRUE(mHandler.IsOkay());
}

TEST_F(MMGenericResourceFileTest, ReopenedFileTakesMoreDataAtItsEnd) {
    TestPictureFile out;
    ASSERT_TRUE(out.OpenForWriting(mRoot, "t.pict", UUFileCreationInfo(), 1, 0));
    ASSERT_TRUE(out.TemporarilyClose());
    ASSERT_TRUE(out.Reopen());
    int32_t position = -1;
    ASSERT_TRUE(out.Output().DoGetPosition(&position));
    // One item has two offsets, so the file made so far ends 8 bytes after the start of the table.
    // Reopening has to put the output there, not at 0, or the next write would destroy the header.
    EXPECT_EQ(MMGenericResourceFile::cOffsetTableOffset + 8, position);
    ASSERT_TRUE(out.Output().DoWrite("xyz", 3));
    EXPECT_TRUE(out.SetSeekLocation(0, position));
    EXPECT_TRUE(out.SetEndOfResourceData());
    ASSERT_TRUE(out.Close(true));

    TestPictureFile in;
    ASSERT_TRUE(in.OpenForReading(mRoot, "t.pict", false, true));
    EXPECT_EQ(3, in.GetDataSize(0));
}

TEST_F(MMGenericResourceFileTest, BothByteOrdersReadTheSameNumbers) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        CollectionBytes bytes = ThreeItems(bigEndian);
        TestPictureFile in;
        ASSERT_TRUE(
            in.OpenForReadingFromMemory(bytes.Bytes().data(), int32_t(bytes.Size()), false, false));
        EXPECT_EQ(bigEndian ? UUReader::cBigEndian : UUReader::cLittleEndian, in.GetByteOrder());
        EXPECT_EQ(7, in.GetCollectionId());
        // The four bytes of a stamp all differ, so a swap that is left out or done twice shows
        // here.
        EXPECT_EQ(0x11223344u, in.GetPrimaryTimeStamp());
        EXPECT_EQ(0x55667788u, in.GetSecondaryTimeStamp());
        EXPECT_EQ(3, in.GetItemCount());
        EXPECT_EQ(52, in.GetSeekLocation(0));
        EXPECT_EQ(4, in.GetDataSize(0));
        EXPECT_EQ(0, in.GetDataSize(1));
        EXPECT_EQ(6, in.GetDataSize(2));
        in.Finalize();
    }
}

TEST_F(MMGenericResourceFileTest, EmptyCollectionHasOnlyTheEndOffset) {
    CollectionBytes bytes(false);
    // With no items the table still has its end offset: 36 + 4 = 40, which is also the size of the
    // file.
    bytes.Header(PICTURE_HEADER_STRING, 0, 0, 0, 0).U32(40);
    TestPictureFile in;
    ASSERT_TRUE(
        in.OpenForReadingFromMemory(bytes.Bytes().data(), int32_t(bytes.Size()), false, false));
    EXPECT_EQ(0, in.GetItemCount());
    EXPECT_EQ(40, in.GetSeekLocation(0));
}

// One way to spoil the file of ThreeItems: a number written over a field, or a cut.
struct Corruption {
    const char* name;
    size_t offset; // where the number goes; SIZE_MAX cuts the file there instead
    uint32_t value;
    // Number of bytes that value takes at offset. A size of 0 means that the file is cut to offset
    // bytes, and value is then not used.
    int size;
    Errors::ResourceError expected;
};

// Needs no temporary volume, since its files are read from memory.
class MMGenericResourceFileCorruptionTest : public testing::TestWithParam<Corruption> {};

TEST_P(MMGenericResourceFileCorruptionTest, RefusesWithTheRightCode) {
    const Corruption& c = GetParam();
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        // Each round needs a new handler: the first error sticks and fails later opens, so the
        // second round would otherwise only repeat the result of the first.
        ScopedResourceFileErrorHandler handler;
        CollectionBytes bytes = ThreeItems(bigEndian);
        if (c.size == 0)
            bytes.Bytes().resize(c.offset);
        else
            bytes.Patch(c.offset, c.value, c.size);
        // A copy of exactly the file's size, so that any read past the end is caught.
        std::vector<uint8_t> exact(bytes.Bytes());
        TestPictureFile in;
        EXPECT_FALSE(
            in.OpenForReadingFromMemory(exact.data(), int32_t(exact.size()), false, false));
        EXPECT_EQ(c.expected, handler.GetError());
        EXPECT_FALSE(in.IsOpen());
    }
}

// The numbers refer to the 62 bytes of ThreeItems. The mark 0x4848 is neither of the two known
// ones. A count of 100 would need 101 offsets, 36 + 404 = 440 bytes; 0xFFFF is -1 as a signed
// 16-bit count. The offsets stand at 36, 40, 44 and 48: an end of 63 is one byte too far, and a
// second offset of 50 lies before the first, 52. Bad text, mark or version gives cBadHeader, and
// so does a cut within the text; the cases behind them give cRead.
INSTANTIATE_TEST_SUITE_P(
    Cases, MMGenericResourceFileCorruptionTest,
    testing::Values(Corruption{"ScriptHeaderText", 5, 0x53, 1, Errors::cBadHeader},
                    Corruption{"UnknownMark", 16, 0x4848, 2, Errors::cBadHeader},
                    Corruption{"Version2", 18, 2, 2, Errors::cBadHeader},
                    Corruption{"CutInHeaderText", 10, 0, 0, Errors::cBadHeader},
                    Corruption{"CutInFixedFields", 30, 0, 0, Errors::cRead},
                    Corruption{"CutInOffsetTable", 44, 0, 0, Errors::cRead},
                    Corruption{"CutInItemData", 58, 0, 0, Errors::cRead},
                    Corruption{"CountPastTheEnd", 34, 100, 2, Errors::cRead},
                    Corruption{"NegativeCount", 34, 0xFFFF, 2, Errors::cRead},
                    Corruption{"FirstOffsetPastTheEnd", 36, 0x7FFFFFF0, 4, Errors::cRead},
                    Corruption{"EndOffsetPastTheEnd", 48, 63, 4, Errors::cRead},
                    Corruption{"NegativeOffset", 40, 0x80000000, 4, Errors::cRead},
                    Corruption{"ItemEndsBeforeItStarts", 40, 50, 4, Errors::cRead}),
    [](const testing::TestParamInfo<Corruption>& p) { return p.param.name; });

TEST_F(MMGenericResourceFileTest, ChecksumCoversEveryByteFromTheIdOn) {
    CollectionBytes good = ThreeItems(true);
    good.SealCheckSum();
    // Offsets 24 and 61 are the first and last byte covered, in the id and at the end of the data.
    // 21 lies in the stored checksum itself, which then no longer matches the sum. Byte 0 belongs
    // to the header text, which is tested before the checksum and so decides the error.
    struct Case {
        size_t offset;
        Errors::ResourceError expected;
    } cases[] = {{24, Errors::cBadCheckSum},
                 {61, Errors::cBadCheckSum},
                 {21, Errors::cBadCheckSum},
                 {0, Errors::cBadHeader}};
    {
        // The untouched file has to pass first, or the failures below would say nothing about the
        // changed bytes.
        TestPictureFile in;
        EXPECT_TRUE(
            in.OpenForReadingFromMemory(good.Bytes().data(), int32_t(good.Size()), false, true));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        ScopedResourceFileErrorHandler handler;
        std::vector<uint8_t> bad = good.Bytes();
        // Flips a single bit of the byte.
        bad[c.offset] ^= 0x40;
        TestPictureFile in;
        EXPECT_FALSE(in.OpenForReadingFromMemory(bad.data(), int32_t(bad.size()), false, true));
        EXPECT_EQ(c.expected, handler.GetError());
    }
}

TEST_F(MMGenericResourceFileTest, FirstFailureIsKeptAndFailsEveryLaterOpen) {
    // Four bytes are too few for the 16 bytes of header text, hence cBadHeader below.
    WriteWholeFile(Path("bad.pict"), {'R', 'A', 'Z', 'E'});
    CollectionBytes good = ThreeItems(false);
    WriteWholeFile(Path("good.pict"), good.Bytes());
    TestPictureFile first;
    EXPECT_FALSE(first.OpenForReading(mRoot, "bad.pict", false, false));
    // This file is well formed and is refused only because the handler already holds an error.
    // Type, name and directory must still be those of the first failure.
    TestPictureFile second;
    EXPECT_FALSE(second.OpenForReading(mRoot, "good.pict", false, false));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_EQ(Errors::cBadHeader, mHandler.GetError());
    EXPECT_EQ(Errors::cPictures, mHandler.Get().GetResourceType());
    EXPECT_STREQ("bad.pict", mHandler.Get().GetName().GetString());
    EXPECT_EQ(mRoot, mHandler.Get().GetDirectory());
}

TEST_F(MMGenericResourceFileTest, MissingFileReportsOpenForReading) {
    TestPictureFile in;
    EXPECT_FALSE(in.OpenForReading(mRoot, "absent.pict", false, false));
    EXPECT_EQ(Errors::cOpenForReading, mHandler.GetError());
}

TEST_F(MMGenericResourceFileTest, CloseWithUpdateLeavesAFileOpenedForReadingAsItWas) {
    CollectionBytes bytes = ThreeItems(true);
    WriteWholeFile(Path("r.pict"), bytes.Bytes());
    TestPictureFile in;
    ASSERT_TRUE(in.OpenForReading(mRoot, "r.pict", false, false));
    // The stored offset is 52, so if closing wrote the table back, the 40 would show in the bytes
    // compared below.
    EXPECT_TRUE(in.SetSeekLocation(0, 40));
    EXPECT_TRUE(in.Close(true));
    EXPECT_EQ(bytes.Bytes(), ReadWholeFile(Path("r.pict")));
}

TEST_F(MMGenericResourceFileTest, SaturatedChangeCounterFailsTheRewrite) {
    TestPictureFile out;
    ASSERT_TRUE(out.OpenForWriting(mRoot, "s.pict", UUFileCreationInfo(), 1, 0));
    // Each call counts as a change, and 65535 of them bring the counter to the value that marks a
    // read-only file. With the counter there, closing with an update fails with cWrite and leaves
    // no file behind. 44 is the first byte after the table of one item: 36 + 2 * 4.
    for (int32_t i = 0; i < 65535; ++i)
        out.SetSeekLocation(0, 44);
    EXPECT_EQ(MMGenericResourceFile::cReadOnlyMark, out.GetChangeCounter());
    EXPECT_FALSE(out.Close(true));
    EXPECT_EQ(Errors::cWrite, mHandler.GetError());
    EXPECT_FALSE(mFolder.Exists("s.pict"));
}

TEST_F(MMGenericResourceFileTest, NamedSubfilesRoundTripInBothOrders) {
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        TestSoundFile out;
        out.SetWritingByteOrder(bigEndian ? UUReader::cBigEndian : UUReader::cLittleEndian);
        ASSERT_TRUE(out.OpenForWriting(mRoot, "n.snd", UUFileCreationInfo(), 2, 0));
        EXPECT_TRUE(out.SetName(0, "first"));
        // Too long for its field of 32 bytes: 31 characters are kept and the last byte ends the
        // text.
        EXPECT_TRUE(out.SetName(1, "a name far longer than thirty-one characters"));
        EXPECT_TRUE(out.SetTimeStamp(1, 0xCAFEF00D));
        EXPECT_TRUE(out.SetEndOfResourceData());
        ASSERT_TRUE(out.Close(true));
        std::vector<uint8_t> bytes = ReadWholeFile(Path("n.snd"));
        // No item data is written, so the file ends where the section for two items ends, and the
        // end offset read below equals the file's size.
        EXPECT_EQ(size_t(MMResourceFileWithNamedSubfiles::GetSectionOffset(2)), bytes.size());
        // The first byte of the order mark: 0x4D for big-endian, 0x49 for little-endian.
        EXPECT_EQ(bigEndian ? 0x4D : 0x49, bytes[16]);

        TestSoundFile named;
        ASSERT_TRUE(named.OpenForReading(mRoot, "n.snd", true, true));
        EXPECT_EQ(bigEndian ? UUReader::cBigEndian : UUReader::cLittleEndian, named.GetByteOrder());
        EXPECT_STREQ("first", named.GetName(0));
        EXPECT_STREQ("a name far longer than thirty-o", named.GetName(1));
        // Item 0 was given a name but no stamp, which reads as 0.
        EXPECT_EQ(0u, named.GetTimeStamp(0));
        EXPECT_EQ(0xCAFEF00Du, named.GetTimeStamp(1));
        EXPECT_EQ(int32_t(bytes.size()), named.GetSeekLocation(2));
        named.Finalize();

        // When names are not asked for, the items are still counted and a name is an empty text,
        // not null.
        TestSoundFile plain;
        ASSERT_TRUE(plain.OpenForReading(mRoot, "n.snd", false, false));
        EXPECT_EQ(2, plain.GetItemCount());
        EXPECT_STREQ("", plain.GetName(0));
    }
}

TEST_F(MMGenericResourceFileTest, NamedSubfilesRefuseAWrongVersionAndMissingNames) {
    struct Case {
        const char* name;
        bool cut;
        Errors::ResourceError expected;
    } cases[] = {{"version", false, Errors::cBadVersion}, {"cut", true, Errors::cRead}};
    for (const Case& c : cases) {
        for (bool readNames : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (readNames ? " names" : " no names"));
            ScopedResourceFileErrorHandler handler;
            CollectionBytes bytes(true);
            bytes.Header(SOUND_HEADER_STRING, 0, 0, 0, 1).U32(0).U32(0);
            // Header and two offsets make 44 bytes, the version adds 2, the name 32 and the stamp
            // 4, 82 in all. The first case stores version 1 in place of 0; the second keeps
            // version 0 but loses the last byte of the stamp. Both fail whether or not names are
            // asked for, so the section is checked either way.
            bytes.U16(c.cut ? 0 : 1).Text("x", 32).U32(0);
            std::vector<uint8_t> file = bytes.Bytes();
            if (c.cut)
                file.resize(file.size() - 1);
            TestSoundFile in;
            EXPECT_FALSE(
                in.OpenForReadingFromMemory(file.data(), int32_t(file.size()), readNames, false));
            EXPECT_EQ(c.expected, handler.GetError());
        }
    }
}

} // namespace
