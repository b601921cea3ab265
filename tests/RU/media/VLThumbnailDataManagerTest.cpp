// Tests of the thumbnail lists over a listing of the test's names, sizes and times and a
// reader that counts what it decodes, and once on files: the order, what a rescan keeps, decodes
// and drops, the entries that are left out, the thumbnails' pixels, and an invalid folder.
#include "VLThumbnailDataManager.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "JpegCodec.h"
#include "MediaTesting.h"
#include "MovieFiles.h"
#include "PictCodec.h"
#include "PictTesting.h"
#include "TemporaryFolder.h"

namespace {

// Drives the thumbnail lists through UpdateThumbnails and then inspects the entries they hold.
// Most tests use a fixture that installs a fake folder listing and a counting picture reader; a
// test describes the folder, scans it, may change the listing and scan again, and the read counts
// tell which thumbnails were reused. Those counts belong to the fixture's reader and add up over
// all scans in a test. The last three tests install no fakes and scan real folders of encoded
// pictures, links and movies instead.
constexpr uint32_t cRed = 0xFF0000;
// The top byte is 0xFF here and 0 in the drawn pixels, so comparing whole words checks what is
// covered as well as its colour.
constexpr uint32_t cInvisibleWhite = 0xFFFFFFFF;

class ThumbnailList : public testing::Test {
protected:
    ThumbnailList() : mListingInstalled(&mListing), mReaderInstalled(&mReader) {}

    // Every name listed gets a 320 x 240 red picture unless the test says otherwise.
    void List(const std::vector<ListedEntry>& entries) {
        // Names in mOwnPicture are passed over, so that a picture set by the test survives and an
        // unreadable name is not given one.
        for (const ListedEntry& entry : entries)
            if (!mOwnPicture.count(entry.name))
                mReader.SetPicture(entry.name, {320, 240, cRed});
        mListing.SetEntries(entries);
    }
    void SetPicture(const std::string& name, CountingPictureReader::Picture picture) {
        mReader.SetPicture(name, picture);
        mOwnPicture.insert(name);
    }
    // A name that the reader cannot read; before List.
    void SetUnreadable(const std::string& name) { mOwnPicture.insert(name); }
    // Matches the name exactly, case included, and returns null when it is not listed. The list
    // keeps ownership, so after a rescan the pointer serves only for comparing, since its
    // thumbnail may be gone.
    static const UUBitmapWithPixels* ThumbnailOf(const VLThumbnailDataManager& list,
                                                 const std::string& name) {
        for (int32_t i = 0; i < list.GetEntries().GetSize(); ++i)
            if (name == list.GetEntries()[i]->mEntry.mName.GetString())
                return list.GetEntries()[i]->mThumbnail.Get();
        return nullptr;
    }
    static std::vector<std::string> Names(const VLThumbnailDataManager& list) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.GetEntries().GetSize(); ++i)
            names.push_back(list.GetEntries()[i]->mEntry.mName.GetString());
        return names;
    }

    // Order matters: the fakes are declared before the scoped objects that install them, so they
    // are built first and destroyed last, and remain alive for as long as they are installed. The
    // managers come last and go first.
    FakeFolderListing mListing;
    CountingPictureReader mReader;
    std::set<std::string> mOwnPicture;
    VLScopedFolderListing mListingInstalled;
    VLScopedThumbnailPictureReader mReaderInstalled;
    // Thumbnails 60 high and 80 wide.
    VLStillThumbnailDataManager mStills{UUDeltaBase<>(60, 80)};
    VLVideoThumbnailDataManager mMovies{UUDeltaBase<>(60, 80)};
};

} // namespace

// At time 20, ignoring case, the names ascend b.jpg, B2.jpg, c.jpg because '.' sorts before '2';
// reversed they give c, B2, b. A byte comparison would put B2 last of the three instead. Read as
// signed 32-bit, 4000000000 would be -294967296 and e.jpeg would sink to the end.
TEST_F(ThumbnailList, NewestFirstAndEqualTimesByNameLastFirst) {
    List({{"a.jpg", 1, 10},
          {"b.jpg", 1, 20},
          {"c.jpg", 1, 20},
          {"B2.jpg", 1, 20},
          {"d.pict", 1, 5},
          {"e.jpeg", 1, 4000000000u}});
    EXPECT_EQ(6, mStills.UpdateThumbnails(mListing.GetFolder()));
    // Times are unsigned: 4000000000 is the newest; B2 sorts after b without regard to case.
    EXPECT_EQ((std::vector<std::string>{"e.jpeg", "c.jpg", "B2.jpg", "b.jpg", "a.jpg", "d.pict"}),
              Names(mStills));
}

TEST_F(ThumbnailList, NamesThatDifferOnlyInCaseAreTwoEntries) {
    // Size and time are equal too, so the case of the name is all that tells the files apart.
    List({{"a.jpg", 100, 10}, {"A.jpg", 100, 10}});
    EXPECT_EQ(2, mStills.UpdateThumbnails(mListing.GetFolder()));
    // Ordered all the same: the capital sorts first byte for byte, so it comes last.
    EXPECT_EQ((std::vector<std::string>{"a.jpg", "A.jpg"}), Names(mStills));
    EXPECT_EQ(2, mStills.UpdateThumbnails(mListing.GetFolder()));
    EXPECT_EQ(2, mReader.TotalReads());
}

TEST_F(ThumbnailList, ARescanDecodesOnlyNewOrChangedFiles) {
    List({{"keep.jpg", 100, 10},
          {"resized.jpg", 100, 10},
          {"retimed.jpg", 100, 10},
          {"gone.jpg", 100, 10}});
    ASSERT_EQ(4, mStills.UpdateThumbnails(mListing.GetFolder()));
    const UUBitmapWithPixels* kept = ThumbnailOf(mStills, "keep.jpg");
    ASSERT_TRUE(kept);
    List({{"keep.jpg", 100, 10},
          {"resized.jpg", 101, 10},
          {"retimed.jpg", 100, 11},
          {"new.jpg", 100, 10}});
    EXPECT_EQ(4, mStills.UpdateThumbnails(mListing.GetFolder()));
    // Reads are counted besides comparing pointers, since a new thumbnail could happen to be given
    // a freed one's address.
    EXPECT_EQ(1, mReader.ReadsOf("keep.jpg"));
    EXPECT_EQ(2, mReader.ReadsOf("resized.jpg"));
    EXPECT_EQ(2, mReader.ReadsOf("retimed.jpg"));
    EXPECT_EQ(1, mReader.ReadsOf("new.jpg"));
    EXPECT_EQ((std::vector<std::string>{"retimed.jpg", "resized.jpg", "new.jpg", "keep.jpg"}),
              Names(mStills));
    EXPECT_EQ(kept, ThumbnailOf(mStills, "keep.jpg")); // the same thumbnail, kept
}

// A rescan after files were added, removed, renamed, rewritten or damaged gives the entries
// and the order that a first scan of the folder gives, keeps the thumbnails of unchanged
// files and reads exactly the files that are new, changed or unreadable.
TEST_F(ThumbnailList, RescansGiveWhatAFirstScanOfTheFolderGives) {
    std::vector<ListedEntry> base;
    // Each run of four indices shares a time: 0 to 3 have 1000, and the last two, 48 and 49, have
    // 1012. Every third name, from index 0 on, is in capitals: PIC100, pic101, pic102, PIC103.
    for (int i = 0; i < 50; ++i) // times with many ties, names that differ only in case
        base.push_back({std::string(i % 3 ? "pic" : "PIC") + std::to_string(100 + i) + ".jpg",
                        100 + i, uint32_t(1000 + i / 4)});
    struct Case {
        const char* name;
        std::vector<ListedEntry> (*change)(std::vector<ListedEntry>);
    };
    const Case cases[] = {
        {"unchanged", [](std::vector<ListedEntry> e) { return e; }},
        {"one added, newest",
         [](std::vector<ListedEntry> e) {
             e.push_back({"new.jpg", 7, 2000});
             return e;
         }},
        {"a few added among equal times",
         [](std::vector<ListedEntry> e) {
             // Time 1005 belongs to indices 20 to 23 of the base, so these have to be merged into
             // a tie: zz.jpg ends up at its head and a.jpg at its end, with two names between them
             // that differ only in case.
             for (const char* name : {"pic1005.jpg", "Pic1005.jpg", "a.jpg", "zz.jpg"})
                 e.push_back({name, 7, 1005});
             return e;
         }},
        {"many added",
         [](std::vector<ListedEntry> e) {
             // Times run from 990 to 1019 and ten of them occur twice, so the additions fall
             // before, among and after the base's 1000 to 1012.
             for (int i = 0; i < 40; ++i)
                 e.push_back({"more" + std::to_string(i) + ".jpg", 7, uint32_t(990 + i % 30)});
             return e;
         }},
        {"removed",
         [](std::vector<ListedEntry> e) {
             e.erase(e.begin() + 3, e.begin() + 9);
             e.erase(e.begin());
             return e;
         }},
        {"renamed",
         [](std::vector<ListedEntry> e) {
             e[4].name = "renamed.jpg";
             e[20].name = "PIC120.jpg"; // only the case of pic120.jpg
             return e;
         }},
        {"rewritten",
         [](std::vector<ListedEntry> e) {
             e[5].size += 1;
             e[6].time = 900;
             e[7].time = 3000;
             return e;
         }},
        {"damaged and added damaged",
         [](std::vector<ListedEntry> e) {
             // Position 10 is used again below to withdraw this file's picture, so the two must
             // agree. The appended file would be the newest, yet must not appear in the list.
             e[10].size += 1; // rewritten, now unreadable
             e.push_back({"cut.jpg", 7, 5000});
             return e;
         }},
        {"listed in another order",
         [](std::vector<ListedEntry> e) { return std::vector<ListedEntry>(e.rbegin(), e.rend()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through all the cases, so marks left by an earlier one are removed;
        // cut.jpg is the one name unreadable in every case.
        mOwnPicture.clear();
        mOwnPicture.insert("cut.jpg");
        VLStillThumbnailDataManager rescanned(UUDeltaBase<>(60, 80));
        for (const ListedEntry& before : base) // small pictures: many are made
            mReader.SetPicture(before.name, {8, 6, cRed});
        mListing.SetEntries(base);
        ASSERT_EQ(int32_t(base.size()), rescanned.UpdateThumbnails(mListing.GetFolder()));
        std::vector<ListedEntry> changed = c.change(base);
        if (std::string(c.name) == "damaged and added damaged") {
            mOwnPicture.insert(changed[10].name); // its new content cannot be read
            // The first scan needed the picture, so it is withdrawn only now. Passing over the
            // name when pictures are set below would not be enough, as the reader would still have
            // the old one.
            mReader.ForgetPicture(changed[10].name);
        }
        // What stays unchanged, by name, with its thumbnail.
        std::map<std::string, const UUBitmapWithPixels*> unchanged;
        // Done before the rescan, while the list still holds the thumbnails of its first scan.
        // Renamed files do not get in, since name, size and time all have to match.
        for (const ListedEntry& after : changed)
            for (const ListedEntry& before : base)
                if (after.name == before.name && after.size == before.size &&
                    after.time == before.time)
                    unchanged[after.name] = ThumbnailOf(rescanned, after.name);
        // The reader also counts the reads of earlier cases, so only the increase from here on can
        // be judged.
        std::map<std::string, int> readsBefore;
        for (const ListedEntry& after : changed)
            readsBefore[after.name] = mReader.ReadsOf(after.name);
        for (const ListedEntry& after : changed)
            if (!mOwnPicture.count(after.name))
                mReader.SetPicture(after.name, {8, 6, cRed});
        mListing.SetEntries(changed);
        int32_t count = rescanned.UpdateThumbnails(mListing.GetFolder());

        // Scanned after the rescan and with nothing to reuse, so it reads every candidate afresh
        // and serves as the reference for names and order.
        VLStillThumbnailDataManager first(UUDeltaBase<>(60, 80));
        EXPECT_EQ(first.UpdateThumbnails(mListing.GetFolder()), count);
        EXPECT_EQ(Names(first), Names(rescanned));
        for (const ListedEntry& after : changed) {
            SCOPED_TRACE(after.name);
            bool readable = !mOwnPicture.count(after.name);
            // A kept file gains one read, by the list called first alone; a new, changed or
            // unreadable one gains two.
            bool kept = unchanged.count(after.name) && readable;
            // The rescan read it (once) unless it was kept; the first scan read it once more.
            EXPECT_EQ(readsBefore[after.name] + (kept ? 0 : 1) + 1, mReader.ReadsOf(after.name));
            if (kept) {
                EXPECT_EQ(unchanged[after.name], ThumbnailOf(rescanned, after.name));
            }
        }
    }
}

TEST_F(ThumbnailList, LeavesOutWhatIsNotAPictureFileOfItsKind) {
    SetUnreadable("unreadable.jpg");
    // All but unreadable.jpg have a picture the reader could deliver, so the others are left out
    // for their name or kind alone. Extensions with capitals do not count as those of picture
    // files.
    List({{".hidden.jpg"},
          {"folder.jpg", -1, 0, false},
          {"capital.JPG"},
          {"mixed.Jpeg"},
          {"movie.mov"},
          {"noextension"},
          {"picture.jpg"},
          {"unreadable.jpg"}});
    EXPECT_EQ(1, mStills.UpdateThumbnails(mListing.GetFolder()));
    EXPECT_EQ(std::vector<std::string>{"picture.jpg"}, Names(mStills));
    EXPECT_EQ(1, mMovies.UpdateThumbnails(mListing.GetFolder()));
    EXPECT_EQ(std::vector<std::string>{"movie.mov"}, Names(mMovies));
    // Unreadable files are tried again at every scan.
    EXPECT_EQ(1, mStills.UpdateThumbnails(mListing.GetFolder()));
    // One read for each still scan; the movie scan between them must not touch the file.
    EXPECT_EQ(2, mReader.ReadsOf("unreadable.jpg"));
}

TEST_F(ThumbnailList, MoviesOfBothKindsAreListed) {
    // still.jpg is the newest and would come first if the kind were not checked; three.MOV is left
    // out for its capitals.
    List({{"one.mov", 1, 30}, {"two.avi", 1, 20}, {"three.MOV", 1, 10}, {"still.jpg", 1, 40}});
    EXPECT_EQ(2, mMovies.UpdateThumbnails(mListing.GetFolder()));
    EXPECT_EQ((std::vector<std::string>{"one.mov", "two.avi"}), Names(mMovies));
}

TEST_F(ThumbnailList, AnInvalidFolderKeepsTheEntriesAndAnswersZero) {
    List({{"a.jpg"}, {"b.jpg"}});
    ASSERT_EQ(2, mStills.UpdateThumbnails(mListing.GetFolder()));
    // Zero here does not mean that the list is empty, so a caller must not take the result as the
    // number of entries after passing an invalid folder.
    EXPECT_EQ(0, mStills.UpdateThumbnails(UUDirectory()));
    EXPECT_EQ(2, mStills.GetEntries().GetSize());
    // Another folder has other files.
    EXPECT_EQ(0, mStills.UpdateThumbnails(UUDirectory(8, 1)));
}

TEST_F(ThumbnailList, ThumbnailsFitThePictureOnInvisibleWhite) {
    struct Case {
        const char* name;
        CountingPictureReader::Picture picture;
        UUBoxBase<> drawn; // inside the 60 x 80 thumbnail
    };
    // Boxes are top, left, bottom, right. 320 x 240 shrinks to fill 80 x 60. 40 x 40 fits and is
    // not enlarged: its margins are (60 - 40) / 2 = 10 and (80 - 40) / 2 = 20. 100 x 400 shrinks
    // to 15 x 60, with (80 - 15) / 2 = 32.5 cut to 32 on the left, so it ends at 47.
    const Case cases[] = {{"reduced.jpg", {320, 240, cRed}, {0, 0, 60, 80}},
                          {"kept.jpg", {40, 40, 0x00FF00}, {10, 20, 50, 60}},
                          {"tall.jpg", {100, 400, 0x0000FF}, {0, 32, 60, 47}}};
    std::vector<ListedEntry> entries;
    for (const Case& c : cases) {
        SetPicture(c.name, c.picture);
        entries.push_back({c.name});
    }
    List(entries);
    ASSERT_EQ(3, mStills.UpdateThumbnails(mListing.GetFolder()));
    for (int32_t i = 0; i < 3; ++i) {
        const VLThumbnailData& data = *mStills.GetEntries()[i];
        const Case* c = nullptr;
        for (const Case& candidate : cases)
            if (std::string(candidate.name) == data.mEntry.mName.GetString())
                c = &candidate;
        ASSERT_TRUE(c);
        SCOPED_TRACE(c->name);
        const UUBitmapWithPixels& thumbnail = *data.mThumbnail;
        ASSERT_EQ(80, thumbnail.GetWidth());
        ASSERT_EQ(60, thumbnail.GetHeight());
        EXPECT_EQ(cFormatXRGB, thumbnail.GetFormat());
        EXPECT_EQ(cAlpha, thumbnail.GetOpacity());
        for (int v = 0; v < 60; ++v)
            for (int h = 0; h < 80; ++h) {
                // Points take v before h, whereas PixelAt takes h before v.
                bool inside = c->drawn.Contains(UUPointBase<>(int16_t(v), int16_t(h)));
                ASSERT_EQ(inside ? c->picture.colour : cInvisibleWhite, PixelAt(thumbnail, h, v))
                    << "at " << h << ", " << v;
            }
    }
}

TEST_F(ThumbnailList, ClearingEmptiesTheList) {
    List({{"a.jpg"}, {"b.jpg"}});
    ASSERT_EQ(2, mStills.UpdateThumbnails(mListing.GetFolder()));
    mStills.ClearList();
    EXPECT_EQ(0, mStills.GetEntries().GetSize());
    EXPECT_EQ(2, mStills.UpdateThumbnails(mListing.GetFolder()));
    EXPECT_EQ(2, mReader.ReadsOf("a.jpg"));
}

TEST(VLDirectoryEntryProcessor, EqualEntriesAreTheSameUnchangedFile) {
    UUDirectoryEntryInfo a;
    a.mFolder = UUDirectory(7, 1);
    a.mName = "pic0001.jpg";
    a.mDataSize = 100;
    a.mTime = 10;
    struct Case {
        const char* name;
        void (*change)(UUDirectoryEntryInfo&);
        bool equal;
    };
    // Folder, volume, name with its case, size and time decide; the type code in mCreationInfo
    // does not.
    const Case cases[] = {
        {"Same", [](UUDirectoryEntryInfo&) {}, true},
        {"OtherFolder", [](UUDirectoryEntryInfo& e) { e.mFolder = UUDirectory(8, 1); }, false},
        {"OtherVolume", [](UUDirectoryEntryInfo& e) { e.mFolder = UUDirectory(7, 2); }, false},
        {"NameInCapitals", [](UUDirectoryEntryInfo& e) { e.mName = "PIC0001.jpg"; }, false},
        {"OtherSize", [](UUDirectoryEntryInfo& e) { e.mDataSize = 101; }, false},
        {"OtherTime", [](UUDirectoryEntryInfo& e) { e.mTime = 11; }, false},
        {"OtherCodes", [](UUDirectoryEntryInfo& e) { e.mCreationInfo.mType = 0x4A504547; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUDirectoryEntryInfo b = a;
        c.change(b);
        EXPECT_EQ(c.equal, VLDirectoryEntryProcessor::IsEqual(a, b));
    }
}

// The real listing and readers on files: pictures of both formats are listed with reduced
// thumbnails; links, dot-names, folders and other files are not.
TEST(ThumbnailListOnFiles, ListsThePictureFilesOfAFolder) {
    TemporaryFolder files;
    ASSERT_TRUE(files.IsValid());
    // One flat colour hardly changes when it is reduced or JPEG-coded, which permits the small
    // tolerance of 3 below.
    auto flat = [](int, int) { return 0x2080C0u; };
    EncodedImage jpeg, pict;
    ASSERT_TRUE(EncodeJpeg(MakePixels(320, 240, flat), &jpeg));
    ASSERT_TRUE(EncodePict(MakePixels(40, 40, flat), &pict));
    auto write = [&](const std::string& name, const EncodedImage& image) {
        std::ofstream(files.PathOf(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(image.bytes.get()), std::streamsize(image.size));
    };
    write("pic0001.jpg", jpeg);
    write("pic0002.pict", pict);
    // This file and notes.txt hold the same valid JPEG as pic0001.jpg, so only their names can
    // keep them out.
    write(".pic0003.jpg", jpeg);
    write("notes.txt", jpeg);
    files.MakeFile("damaged.jpg", 100);
    files.MakeFolder("folder.jpg");
    std::filesystem::create_symlink(files.PathOf("pic0001.jpg"), files.PathOf("link.jpg"));
    VLStillThumbnailDataManager list(UUDeltaBase<>(60, 80));
    // Two of the folder's seven items qualify. The check is fatal because the loop below indexes
    // two entries.
    ASSERT_EQ(2, list.UpdateThumbnails(FolderAt(files.Path())));
    std::set<std::string> names;
    for (int32_t i = 0; i < 2; ++i) {
        const VLThumbnailData& data = *list.GetEntries()[i];
        names.insert(data.mEntry.mName.GetString());
        SCOPED_TRACE(data.mEntry.mName.GetString());
        bool isJpeg = std::string(data.mEntry.mName.GetString()) == "pic0001.jpg";
        // The JPEG fills the thumbnail; the 40 x 40 PICT is kept at its size, centred.
        UUBoxBase<> drawn = isJpeg ? UUBoxBase<>(0, 0, 60, 80) : UUBoxBase<>(10, 20, 50, 60);
        const UUBitmapWithPixels& thumbnail = *data.mThumbnail;
        for (int v = 0; v < 60; ++v)
            for (int h = 0; h < 80; ++h) {
                uint32_t pixel = PixelAt(thumbnail, h, v);
                if (!drawn.Contains(UUPointBase<>(int16_t(v), int16_t(h)))) {
                    ASSERT_EQ(cInvisibleWhite, pixel) << "at " << h << ", " << v;
                    continue;
                }
                ASSERT_EQ(0u, pixel >> 24) << "at " << h << ", " << v;
                for (int shift = 0; shift < 24; shift += 8)
                    ASSERT_NEAR(int(0x2080C0u >> shift & 255), int(pixel >> shift & 255), 3)
                        << "at " << h << ", " << v;
            }
    }
    EXPECT_EQ((std::set<std::string>{"pic0001.jpg", "pic0002.pict"}), names);
}

TEST(ThumbnailListOnFiles, ListsMoviesByTheirFirstFrame) {
    ASSERT_TRUE(MovieFiles::Get().IsValid());
    VLVideoThumbnailDataManager list(UUDeltaBase<>(60, 80));
    list.UpdateThumbnails(MovieFiles::Get().Folder());
    std::set<std::string> names;
    // The movie folder is shared with other tests, so the count is not checked; but each entry
    // that is listed must start with the red frame, which binds any movie added to that folder.
    for (int32_t i = 0; i < list.GetEntries().GetSize(); ++i) {
        const VLThumbnailData& data = *list.GetEntries()[i];
        names.insert(data.mEntry.mName.GetString());
        SCOPED_TRACE(data.mEntry.mName.GetString());
        // 64 x 48 is kept at its size, centred: the red first frame in the middle.
        EXPECT_EQ(cInvisibleWhite, PixelAt(*data.mThumbnail, 0, 0));
        // The 64 x 48 frame spans columns 8 to 71 and rows 6 to 53, so (0, 0) above lies outside
        // it and this point in its middle.
        EXPECT_TRUE(NearColour(cTestMovieColours[0], PixelAt(*data.mThumbnail, 40, 30)));
    }
    for (const char* movie : {"four.mov", "four.avi", "uneven.mov"})
        EXPECT_TRUE(names.count(movie)) << movie;
    for (const char* other : {"notes.mov", "empty.mov"})
        EXPECT_FALSE(names.count(other)) << other;
}

// The still list leaves links out; the movie lists take a link to a movie as a movie.
TEST(ThumbnailListOnFiles, OnlyTheStillListLeavesLinksOut) {
    ASSERT_TRUE(MovieFiles::Get().IsValid());
    TemporaryFolder files;
    ASSERT_TRUE(files.IsValid());
    EncodedImage jpeg;
    ASSERT_TRUE(EncodeJpeg(MakePixels(32, 24, [](int, int) { return 0x2080C0u; }), &jpeg));
    std::ofstream(files.PathOf("pic0001.jpg"), std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.bytes.get()), std::streamsize(jpeg.size));
    std::filesystem::create_symlink(files.PathOf("pic0001.jpg"), files.PathOf("link.jpg"));
    // Points to a movie in another folder, so link.mov is the only name here that the movie list
    // can take.
    std::filesystem::create_symlink(MovieFiles::Get().PathOf("four.mov"), files.PathOf("link.mov"));
    VLStillThumbnailDataManager stills(UUDeltaBase<>(60, 80));
    VLVideoThumbnailDataManager movies(UUDeltaBase<>(60, 80));
    for (int scan = 0; scan < 2; ++scan) { // the first scan and a rescan
        SCOPED_TRACE(scan);
        // Fatal, as entry 0 is read next. link.jpg leads to a readable picture, so it is left out
        // for being a link.
        ASSERT_EQ(1, stills.UpdateThumbnails(FolderAt(files.Path())));
        EXPECT_STREQ("pic0001.jpg", stills.GetEntries()[0]->mEntry.mName.GetString());
        ASSERT_EQ(1, movies.UpdateThumbnails(FolderAt(files.Path())));
        EXPECT_STREQ("link.mov", movies.GetEntries()[0]->mEntry.mName.GetString());
    }
}
