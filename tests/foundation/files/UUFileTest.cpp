// File streams on real files of a temporary volume: the three open modes, sticky errors,
// positions, closing and the codes stamped on files opened for writing.
#include "UUFile.h"

#include <cstring>
#include <fstream>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"

namespace {

// Exercises UUFile on real files: a test prepares one through mFolder, opens it relative to mRoot,
// drives the stream, then checks the outcome on the stream or on the disk. Streams that write are
// mostly held in an inner block or closed, so that the file is finished before its bytes or length
// are looked at. Error conditions are provoked with bad folders, short files and impossible
// positions, or by scoped replacements for file system services that stay active until the test
// returns.
UUFileCreationInfo Codes(uint32_t creator, uint32_t type) {
    UUFileCreationInfo info;
    info.mCreator = creator;
    info.mType = type;
    return info;
}

const UUFileCreationInfo cJPEGCodes = Codes(0x5A524353, 0x4A504547); // 'ZRCS', 'JPEG'

class UUFileTest : public TemporaryVolumeTest {
protected:
    // Reads through std::ifstream instead of UUFile, so a mistake in the class under test cannot
    // cancel itself out. A file that cannot be opened gives an empty vector.
    std::vector<char> Contents(const char* name) {
        std::ifstream file(mFolder.PathOf(name), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(file), {});
    }
};

TEST_F(UUFileTest, OpeningAMissingFileForReadingFails) {
    UUFile file(mRoot, "missing");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(fnfErr, file.GetError());
    char byte;
    // Reading from a stream that never opened must report failure.
    EXPECT_FALSE(file.DoRead(&byte, 1));
}

struct ModeCase {
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores
    // and must be unique in the list.
    const char* name;
    UUFile::OpenMode mode;
    // End position expected right after opening a file of 100 bytes: 0 if the mode empties it, 100
    // if it keeps the data.
    int32_t lengthAfterOpen;
};

class UUFileModeTest : public UUFileTest, public testing::WithParamInterface<ModeCase> {};

TEST_P(UUFileModeTest, OpensAnExisting100ByteFileAsTheModeSays) {
    mFolder.MakeFile("existing", 100);
    UUFile file;
    ASSERT_TRUE(file.Open(mRoot, "existing", GetParam().mode, cJPEGCodes));
    int32_t end = 0;
    // Starts at -1 so that the 0 expected below has to come from the call.
    int32_t position = -1;
    ASSERT_TRUE(file.DoGetEndPosition(&end));
    EXPECT_EQ(GetParam().lengthAfterOpen, end);
    ASSERT_TRUE(file.DoGetPosition(&position));
    EXPECT_EQ(0, position);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, UUFileModeTest,
    testing::Values(ModeCase{"ReadExisting", UUFile::cReadExisting, 100},
                    ModeCase{"WriteEmptied", UUFile::cWriteEmptied, 0},
                    ModeCase{"WriteKeepingData", UUFile::cWriteKeepingData, 100}),
    [](const testing::TestParamInfo<ModeCase>& param) { return std::string(param.param.name); });

TEST_F(UUFileTest, KeepingModeOverwritesInPlaceAndReadingModeRefusesWrites) {
    mFolder.MakeFile("existing", 100);
    {
        UUFile file(mRoot, "existing", UUFile::cWriteKeepingData, cJPEGCodes);
        const char ten[10] = {'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A', 'A'};
        ASSERT_TRUE(file.DoWrite(ten, sizeof ten));
        EXPECT_TRUE(file.Close());
    }
    std::vector<char> contents = Contents("existing");
    ASSERT_EQ(100u, contents.size());
    // Ten bytes written from position 0 cover indices 0 to 9. Index 10 is the first one left alone
    // and still holds the value 10 that MakeFile gave it.
    EXPECT_EQ('A', contents[9]);
    EXPECT_EQ(10, contents[10]);
    UUFile reader(mRoot, "existing");
    char byte = 0;
    EXPECT_FALSE(reader.DoWrite(&byte, 1));
    EXPECT_EQ(100u, mFolder.SizeOf("existing"));
}

TEST_F(UUFileTest, EmptyingModeLeavesNoOldTailBehindAShorterContent) {
    mFolder.MakeFile("existing", 100);
    {
        UUFile file(mRoot, "existing", UUFile::cWriteEmptied, cJPEGCodes);
        ASSERT_TRUE(file.DoWrite("new", 3));
    }
    // The stream was not closed explicitly, so this also relies on its destructor having finished
    // the file.
    std::vector<char> contents = Contents("existing");
    EXPECT_EQ((std::vector<char>{'n', 'e', 'w'}), contents);
}

// A file system that refuses to change a file's length.
class LockedLengths : public FileManagerFaults {
public:
    int16_t SetEOFError(const char*) override { return vLckdErr; }
};

TEST_F(UUFileTest, EmptyingModeFailsWhenTheExistingFileCannotBeEmptied) {
    mFolder.MakeFile("existing", 100);
    // Declared before the scope that points to it, and therefore destroyed after that scope has
    // ended.
    LockedLengths locked;
    ScopedFileManagerFaults faults(&locked);
    UUFile file;
    EXPECT_FALSE(file.Open(mRoot, "existing", UUFile::cWriteEmptied, cJPEGCodes));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(vLckdErr, file.GetError());
    EXPECT_EQ(100u, mFolder.SizeOf("existing"));
    // The fault is still active here. Opening succeeds because keeping the data needs no change of
    // length, and it shows that the same object can be used again after a failed Open.
    EXPECT_TRUE(file.Open(mRoot, "existing", UUFile::cWriteKeepingData, cJPEGCodes));
}

TEST_F(UUFileTest, WritingModesInAMissingFolderFailAndCreateNothing) {
    // Only the directory ID is wrong, the volume is the real one, so the expected error is
    // dirNFErr.
    UUDirectory gone(424242, mRoot.GetVolume());
    for (UUFile::OpenMode mode : {UUFile::cWriteEmptied, UUFile::cWriteKeepingData}) {
        SCOPED_TRACE(mode);
        UUFile file(gone, "new", mode, cJPEGCodes);
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(dirNFErr, file.GetError());
    }
    EXPECT_FALSE(mFolder.Exists("new"));
}

TEST_F(UUFileTest, EndOfFileIsStickyUntilTheFileIsOpenedAgain) {
    mFolder.MakeFile("five", 5);
    // Five bytes are there and ten are asked for, so the first read runs into the end and sets the
    // error that the following calls run into.
    UURecoverableCDFile file(mRoot, "five");
    ASSERT_TRUE(file.IsOpen());
    char buffer[10];
    EXPECT_FALSE(file.DoRead(buffer, 10));
    EXPECT_EQ(eofErr, file.GetError());
    int32_t position = 7;
    // Position 0 would be valid, yet the seek is refused while the error stands, and the output is
    // set to -1 instead of keeping its 7.
    EXPECT_FALSE(file.DoSetPosition(0, UUSeeker::cFromStart, &position));
    EXPECT_EQ(-1, position);
    EXPECT_FALSE(file.DoRead(buffer, 1));
    EXPECT_FALSE(file.DoGetPosition(&position));
    EXPECT_EQ(-1, position);
    EXPECT_EQ(eofErr, file.GetError());
    // Close reports the earlier error too; only the Open that follows clears it.
    EXPECT_FALSE(file.Close());
    ASSERT_TRUE(file.Open(mRoot, "five", UUFile::cReadExisting, UUFileCreationInfo()));
    ASSERT_TRUE(file.DoRead(buffer, 5));
    EXPECT_EQ(4, buffer[4]);
}

TEST_F(UUFileTest, EndPositionIsTheLengthAndLeavesThePosition) {
    mFolder.MakeFile("thirty", 30);
    UUFile file(mRoot, "thirty");
    int32_t position = 0;
    ASSERT_TRUE(file.DoSetPosition(10, UUSeeker::cFromStart, &position));
    EXPECT_EQ(10, position);
    int32_t end = 0;
    ASSERT_TRUE(file.DoGetEndPosition(&end));
    EXPECT_EQ(30, end);
    ASSERT_TRUE(file.DoGetPosition(&position));
    EXPECT_EQ(10, position);
    // Offsets from the end are negative to move back: 30 - 5 = 25, and 2 on from there gives 27.
    ASSERT_TRUE(file.DoSetPosition(-5, UUSeeker::cFromEnd, &position));
    EXPECT_EQ(25, position);
    ASSERT_TRUE(file.DoSetPosition(2, UUSeeker::cFromCurrent, &position));
    EXPECT_EQ(27, position);
}

TEST_F(UUFileTest, CloseAfterAFailedWriteReleasesTheFileAndKeepsItsLength) {
    mFolder.MakeFile("existing", 100);
    UUFile file(mRoot, "existing", UUFile::cWriteKeepingData, cJPEGCodes);
    ASSERT_TRUE(file.DoSetPosition(40, UUSeeker::cFromStart, nullptr));
    // The first failure is this seek, to 500 in a file of 100 bytes. The write, the cut and Close
    // then all return false, but Close must still let go of the file.
    EXPECT_FALSE(file.DoSetPosition(500, UUSeeker::cFromStart, nullptr));
    EXPECT_FALSE(file.DoWrite("x", 1));
    EXPECT_FALSE(file.Truncate());
    EXPECT_FALSE(file.Close());
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(100u, mFolder.SizeOf("existing"));
}

TEST_F(UUFileTest, TruncateCutsAtThePosition) {
    mFolder.MakeFile("existing", 100);
    {
        UUFile file(mRoot, "existing", UUFile::cWriteKeepingData, cJPEGCodes);
        ASSERT_TRUE(file.DoSetPosition(40, UUSeeker::cFromStart, nullptr));
        EXPECT_TRUE(file.Truncate());
        EXPECT_TRUE(file.Flush());
    }
    EXPECT_EQ(40u, mFolder.SizeOf("existing"));
}

TEST_F(UUFileTest, StreamsTypedValuesThroughTheFile) {
    {
        UUFile file(mRoot, "typed", UUFile::cWriteEmptied, cJPEGCodes);
        // 258 is 0x00000102, which would read as 33619968 with its bytes swapped, so it reveals a
        // wrong byte order. -1 looks the same in both orders and checks the sign.
        int32_t values[2] = {258, -1};
        ASSERT_TRUE(file.WriteOrder());
        ASSERT_TRUE(file.Write(values, 2));
    }
    UUFile file(mRoot, "typed");
    int32_t values[2] = {};
    // Mirrors the writing side: the order is read before the values, and afterwards nothing may be
    // left over in the file.
    ASSERT_TRUE(file.ReadOrder());
    ASSERT_TRUE(file.Read(values, 2));
    EXPECT_EQ(258, values[0]);
    EXPECT_EQ(-1, values[1]);
    EXPECT_TRUE(file.IsAtEndPosition());
}

TEST_F(UUFileTest, WritingModesStampTypeAndCreatorThatReadBack) {
    if (!mFolder.KeepsUserAttributes())
        GTEST_SKIP() << "the temporary folder's file system keeps no user attributes";
    mFolder.MakeFile("existing", 100);
    const UUFileCreationInfo pict = Codes(0x5A524353, 0x50494354); // 'PICT'
    struct Case {
        const char* name;
        UUFile::OpenMode mode;
        UUFileCreationInfo codes;
    };
    for (const Case& c : {Case{"new", UUFile::cWriteEmptied, cJPEGCodes},
                          Case{"existing", UUFile::cWriteKeepingData, pict}}) {
        SCOPED_TRACE(c.name);
        // The temporary stream is destroyed at the end of this statement, so the codes are read
        // back from a file that is already closed.
        ASSERT_TRUE(UUFile(mRoot, c.name, c.mode, c.codes).GetError() == noErr);
        UUFileCreationInfo read;
        ASSERT_TRUE(UUFileSystem::GetFileCreationInfo(mRoot, c.name, &read));
        EXPECT_EQ(c.codes.mCreator, read.mCreator);
        EXPECT_EQ(c.codes.mType, read.mType);
    }
}

TEST_F(UUFileTest, WithoutExtendedAttributesFilesOpenAndCodesReadAsUnknown) {
    NoExtendedAttributes none;
    ScopedExtendedAttributes scope(&none);
    mFolder.MakeFile("existing", 100);
    // "new" does not exist yet, so this also shows that the data-keeping mode creates a missing
    // file.
    for (const char* name : {"new", "existing"}) {
        SCOPED_TRACE(name);
        UUFile file(mRoot, name, UUFile::cWriteKeepingData, cJPEGCodes);
        EXPECT_TRUE(file.IsOpen());
        UUFileCreationInfo read;
        ASSERT_TRUE(UUFileSystem::GetFileCreationInfo(mRoot, name, &read));
        EXPECT_EQ(UUFileCreationInfo::cUnknownCode, read.mCreator);
        EXPECT_EQ(UUFileCreationInfo::cUnknownCode, read.mType);
    }
}

} // namespace
