// Tests of the still picture's grab, name and write over a temporary folder with a fake
// frame source: the numbered names, the three stored file types, a failed grab (257) and a
// failed write (267) that leaves no file.
#include "VLSnapshotWriter.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTesting.h"
#include "TemporaryFolder.h"
#include "UUBitmap.h"
#include "VLImportExportUtilities.h"

namespace {

class FakeFrameSource : public VLFrameSource {
public:
    // Zero means success here and in snapshotResult; the failed grab test sets one of them to 1 at
    // a time.
    int32_t boundsResult = 0;
    int32_t snapshotResult = 0;
    int snapshots = 0;
    // The box reads top, left, bottom, right, so the width is 84 - 20 = 64 and the height 58 - 10
    // = 48. The bounds are filled in even when the result reports a failure.
    int32_t GetVideoBounds(UUBoxBase<>* bounds) override {
        *bounds = UUBoxBase<>(10, 20, 58, 84); // 64 by 48, not at the origin
        return boundsResult;
    }
    // Draws nothing into the offscreen, so tests may check a picture's size and name but not its
    // colours. The count shows how often a picture was grabbed.
    int32_t Snapshot(MM2DOffscreen*) override {
        ++snapshots;
        return snapshotResult;
    }
};

class SnapshotFolder : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test and each naming case, so the numbering starts
    // from a new fixture's folder every time.
    void SetUp() override {
        ASSERT_TRUE(mTemp.IsValid());
        mSettings.folder = FolderAt(mTemp.Path());
        mSettings.prefix = "pic";
        mSettings.fileType = cJPEGFileTypeItem;
    }
    int32_t Take(UUFileSystemString<256>* name = nullptr) {
        return VLSnapshotWriter::Take(mSource, mSettings, name);
    }
    // Directory order is unspecified, so a caller that compares names has to sort them first; the
    // present caller only asks whether the list is empty.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(mTemp.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    TemporaryFolder mTemp;
    FakeFrameSource mSource;
    VLSnapshotWriter::Settings mSettings;
};

struct NamingCase {
    const char* name;
    std::vector<std::string> present;
    VLRadioGroupItemEnum fileType;
    const char* written;
};

class SnapshotNaming : public SnapshotFolder, public testing::WithParamInterface<NamingCase> {};

} // namespace

TEST_P(SnapshotNaming, WritesTheNextNumberedFileOfTheType) {
    const NamingCase& c = GetParam();
    // The files must be there before Take, which picks its number from what the folder already
    // holds.
    for (const std::string& name : c.present)
        mTemp.MakeFile(name, 10);
    mSettings.fileType = c.fileType;
    UUFileSystemString<256> name;
    ASSERT_EQ(0, Take(&name));
    EXPECT_STREQ(c.written, name.GetString());
    EXPECT_GT(mTemp.SizeOf(c.written), 0u);
    EXPECT_EQ(1, mSource.snapshots);
}

// AfterNine lists 9 before 3 and expects 10: the highest number counts, not the last one listed,
// and the gaps at 1 and 2 are not filled. The jpg and pict files are numbered apart, so
// pic0007.pict leaves pic0001.jpg free.
INSTANTIATE_TEST_SUITE_P(
    Cases, SnapshotNaming,
    testing::Values(
        NamingCase{"EmptyFolder", {}, cJPEGFileTypeItem, "pic0001.jpg"},
        NamingCase{"AfterNine", {"pic0009.jpg", "pic0003.jpg"}, cJPEGFileTypeItem, "pic0010.jpg"},
        NamingCase{"OtherExtensionIgnored", {"pic0007.pict"}, cJPEGFileTypeItem, "pic0001.jpg"},
        NamingCase{"Pict", {"pic0004.jpg"}, cPICTFileTypeItem, "pic0001.pict"},
        NamingCase{"StoredOneWritesJpeg", {}, cUnexportedFileTypeItem, "pic0001.jpg"}),
    [](const testing::TestParamInfo<NamingCase>& row) { return std::string(row.param.name); });

// The frame is not square, so a swap of width and height would show up as 48 by 64.
TEST_F(SnapshotFolder, WrittenJpegReadsBackAtTheFrameSize) {
    UUFileSystemString<256> name;
    ASSERT_EQ(0, Take(&name));
    UUOwned<UUBitmapWithPixels> picture;
    ASSERT_TRUE(VLImportExportUtilities::ImportJPEG(mSettings.folder, name, picture));
    EXPECT_EQ(64, picture->GetWidth());
    EXPECT_EQ(48, picture->GetHeight());
}

TEST_F(SnapshotFolder, FailedGrabShowsGrabNoticeAndWritesNothing) {
    struct Row {
        const char* name;
        int32_t bounds;
        int32_t snapshot;
    };
    // The second row sets the bounds result back to 0, so that the grab gets past the bounds and
    // fails in Snapshot.
    for (Row row : {Row{"bounds", 1, 0}, Row{"snapshot", 0, 1}}) {
        SCOPED_TRACE(row.name);
        mSource.boundsResult = row.bounds;
        mSource.snapshotResult = row.snapshot;
        EXPECT_EQ(VLSnapshotWriter::cGrabFailedMessage, Take());
        EXPECT_TRUE(Names().empty());
    }
}

TEST_F(SnapshotFolder, FailedWriteDeletesThePartFileAndShowsNotWritten) {
    mTemp.MakeFile("pic0001.jpg", 10);
    // A writer that writes the whole picture, then reports a failure.
    VLSnapshotWriter::FileType partial{"jpg", nullptr};
    // The file has to reach the disk before false is returned; otherwise there would be nothing to
    // delete and the test would pass without any cleanup.
    partial.write = [](const UUDirectory& folder, const UUFileSystemString<256>& name,
                       const UUBitmap& bitmap) {
        VLImportExportUtilities::ExportJPEG(folder, name, bitmap);
        return false;
    };
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, 0, 8, 8), cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
    // WriteAs is called directly, without a grab. With pic0001.jpg present the next name is
    // pic0002.jpg, so that is the file that must be gone afterwards.
    EXPECT_EQ(VLSnapshotWriter::cNotWrittenMessage,
              VLSnapshotWriter::WriteAs(partial, mSettings, *bitmap, nullptr));
    EXPECT_FALSE(mTemp.Exists("pic0002.jpg"));
    EXPECT_TRUE(mTemp.Exists("pic0001.jpg")); // the earlier picture is kept
}
