// Tests of the viewer states' file actions: the save panel's type by extension, the notice
// for each copy result, and the loading loop over a fake library whose entries can be made
// unreadable, vanish on a rescan or stay listed.
#include "VLViewerFileActions.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MacOSXUtils.h"

namespace {

// A list of entries; an unreadable one fails to load, a vanishing one leaves the list at the
// next rescan (the selection then takes the entry now at its index).
class FakeLibrary : public VLViewerLoadTarget {
public:
    // The defaults describe a good file, so {"a.jpg"} is readable and stays listed, {"x.mov",
    // false} fails but stays, and {"gone.jpg", false, true} fails and leaves at the rescan.
    struct Entry {
        std::string name;
        bool readable = true;
        bool vanishes = false;
    };
    std::vector<Entry> entries;
    int32_t selection = 0;
    std::vector<int32_t> notices;
    std::vector<std::string> loaded;
    int refreshes = 0;
    int loads = 0;

    // An empty list has no selection and answers -1, whatever the selection field holds.
    int32_t GetSelection() const override { return entries.empty() ? -1 : selection; }
    int32_t GetEntryCount() const override { return int32_t(entries.size()); }
    void SetSelection(int32_t index) override { selection = index; }
    // The index is not checked here or in Load, so the loop under test must keep it between 0 and
    // the entry count less one.
    UUFileSystemString<256> GetEntryName(int32_t index) const override {
        UUFileSystemString<256> name;
        name = entries[size_t(index)].name.c_str();
        return name;
    }
    bool Load(int32_t index) override {
        // The 101st call claims success without adding to loaded, so an endless retry ends as a
        // failed expectation instead of a hung test.
        if (++loads > 100)
            return true; // ends a loop that would not
        if (!entries[size_t(index)].readable)
            return false;
        loaded.push_back(entries[size_t(index)].name);
        return true;
    }
    void ShowNotice(int32_t textId) override { notices.push_back(textId); }
    // Drops the vanishing entries and keeps the order of the rest. The selection stays at its
    // index and is pulled back only when it is past the end: with three entries and index 2,
    // losing one gives index 1, and losing all gives -1.
    void SaveStateAndRefresh() override {
        ++refreshes;
        std::vector<Entry> kept;
        for (const Entry& entry : entries)
            if (!entry.vanishes)
                kept.push_back(entry);
        entries = kept;
        if (selection >= int32_t(entries.size()))
            selection = int32_t(entries.size()) - 1;
    }
};

} // namespace

// The match is case-sensitive, jpeg and jpg share one type, and an unknown or absent extension
// gives a null pointer. EXPECT_STREQ accepts null on both sides and treats null and a string as
// different.
TEST(ViewerFileActions, SaveAsTypeFollowsTheExtension) {
    struct Row {
        const char* name;
        const char* type;
    };
    for (Row row : {Row{"pic0001.jpg", "jpg"}, Row{"pic0001.jpeg", "jpg"},
                    Row{"pic0001.pict", "pict"}, Row{"mov0001.mov", "mov"},
                    Row{"clip.avi", nullptr}, Row{"PIC.JPG", nullptr}, Row{"nodot", nullptr}}) {
        SCOPED_TRACE(row.name);
        UUFileSystemString<256> name;
        name = row.name;
        const char* type = VLViewerFileActions::SaveAsFileType(name);
        EXPECT_STREQ(row.type, type);
    }
}

// Message 0 stands for a finished copy, which needs no notice.
TEST(ViewerFileActions, CopyResultGivesItsNotice) {
    struct Row {
        int32_t result;
        int32_t message;
    };
    for (Row row :
         {Row{MacOSXUtils::cCopyDone, 0}, Row{MacOSXUtils::cCopyNoRoom, 269},
          Row{MacOSXUtils::cCopySourceUnreadable, 264}, Row{MacOSXUtils::cCopyNotCreated, 267}}) {
        SCOPED_TRACE(row.result);
        EXPECT_EQ(row.message, VLViewerFileActions::CopyResultMessage(row.result));
    }
}

TEST(ViewerFileActions, LoadsTheSelectedEntry) {
    FakeLibrary library;
    library.entries = {{"a.jpg"}, {"b.jpg"}};
    library.selection = 1;
    EXPECT_TRUE(VLViewerFileActions::LoadSelection(library));
    EXPECT_EQ(std::vector<std::string>{"b.jpg"}, library.loaded);
    EXPECT_TRUE(library.notices.empty());
}

// Load must not be tried at all, since there is no valid index to pass.
TEST(ViewerFileActions, EmptyLibraryLoadsNothing) {
    FakeLibrary library;
    EXPECT_FALSE(VLViewerFileActions::LoadSelection(library));
    EXPECT_EQ(0, library.loads);
}

// Index 1 fails and gives notice 264, the rescan drops gone.jpg, and index 1 now names c.jpg,
// which loads without the selection having moved.
TEST(ViewerFileActions, VanishedFileGetsNoticeThenTheEntryInItsCell) {
    FakeLibrary library;
    library.entries = {{"a.jpg"}, {"gone.jpg", false, true}, {"c.jpg"}};
    library.selection = 1;
    EXPECT_TRUE(VLViewerFileActions::LoadSelection(library));
    EXPECT_EQ(std::vector<int32_t>{264}, library.notices);
    EXPECT_EQ(1, library.refreshes);
    EXPECT_EQ(std::vector<std::string>{"c.jpg"}, library.loaded);
}

// After the rescan index 1 is still broken.mov, so the loop has to move on to index 2 by itself,
// and without a second notice for the same file.
TEST(ViewerFileActions, EntryThatStaysUnreadableIsSkippedAfterOneNotice) {
    FakeLibrary library;
    library.entries = {{"a.mov"}, {"broken.mov", false}, {"c.mov"}};
    library.selection = 1;
    EXPECT_TRUE(VLViewerFileActions::LoadSelection(library));
    EXPECT_EQ(std::vector<int32_t>{264}, library.notices);
    EXPECT_EQ(1, library.refreshes);
    EXPECT_EQ(std::vector<std::string>{"c.mov"}, library.loaded);
    EXPECT_EQ(2, library.selection);
}

// Neither file leaves the list, so the loop must remember that it has tried both and give up. The
// limit of 10 loads lies well below the fake's own stop at 100, which would return true.
TEST(ViewerFileActions, OnlyUnreadableEntriesEndAsAnEmptyLibrary) {
    FakeLibrary library;
    library.entries = {{"x.mov", false}, {"y.mov", false}};
    EXPECT_FALSE(VLViewerFileActions::LoadSelection(library));
    EXPECT_EQ(2u, library.notices.size()); // one per file
    EXPECT_TRUE(library.loaded.empty());
    EXPECT_LT(library.loads, 10);
}
