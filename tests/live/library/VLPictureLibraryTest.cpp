// The library controller over a temporary folder: activation and saved state, delete,
// rename in place, and the item-clicked event.
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ControllerFixture.h"

namespace {

using LibraryTest = ControllerFixture;

// Files are numbered from f00 and listed newest first, so with 12 files index 0 is f11.jpg. The
// strip has at most nine cells, which leaves three entries out of view.
TEST_F(LibraryTest, FirstActivationSelectsTheNewestInCellZero) {
    MakeFiles(12);
    MakeLibrary();
    EXPECT_EQ(-1, library->GetCurrentlySelectedThumbnailIndex());
    library->Activate(folder);
    ASSERT_TRUE(library->IsActive());
    EXPECT_EQ(9, Strip()->GetCellCount());
    EXPECT_EQ(0, library->GetCurrentlySelectedThumbnailIndex());
    EXPECT_EQ("f11.jpg", SelectedName());
    // The read count is taken after the first activation; a second scan that read pictures again
    // would raise it.
    int32_t reads = reader.TotalReads();
    VLPictureLibraryUI* strip = Strip();
    library->Activate(folder); // already active: no rescan, the same strip
    EXPECT_EQ(reads, reader.TotalReads());
    EXPECT_EQ(strip, Strip());
    EXPECT_EQ(0, TakeQueuedEvents());
}

// The selection is arranged as entry 7 in cell 3, so the strip starts at entry 4. With the file
// still there, both numbers return. With it gone, the rebuilt strip starts at entry 0, and cell 3
// then holds entry 3.
TEST_F(LibraryTest, DeactivationKeepsTheSelectionForTheNextActivation) {
    struct Case {
        const char* name;
        bool removeSelected;
        int32_t expectedSelected, expectedCell;
    } cases[] = {{"the same file in the same cell", false, 7, 3},
                 {"a vanished file: the entry now in its cell", true, 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeFiles(20);
        MakeLibrary();
        library->Activate(folder);
        Arrange(7, 3);
        library->Deactivate();
        EXPECT_FALSE(library->IsActive());
        // The strip exists only while the library is active, so the selected index reads -1 until
        // the next activation.
        EXPECT_EQ(nullptr, Strip());
        EXPECT_EQ(-1, library->GetCurrentlySelectedThumbnailIndex());
        // Entry 7 of 20 is number 19 - 7 = 12. It is removed while the library is inactive, so
        // only the saved name and cell can guide the next activation.
        if (c.removeSelected)
            RemoveFile(FileName(12));
        library->Activate(folder);
        EXPECT_EQ(c.expectedSelected, library->GetCurrentlySelectedThumbnailIndex());
        EXPECT_EQ(c.expectedCell, Strip()->GetCurrentlySelectedMoleculeIndex());
        EXPECT_EQ(0, TakeQueuedEvents());
        DestroyWidgets();
    }
}

// The next newer file has the index one below the deleted one. Entry 15 in cell 5 means the strip
// starts at 10; after the delete, entry 14 in cell 5 needs a start of 9. Entry 5 in cell 5 would
// need entry 4 at a start of -1, so the start stays 0 and the cell becomes 4. Index 0 has no newer
// neighbour, so the entry that moves up to 0 is taken.
TEST_F(LibraryTest, DeleteSelectsTheNextNewerFileInTheSameCell) {
    struct Case {
        const char* name;
        int32_t files, selected, cell;
        int32_t expectedSelected, expectedCell, expectedFirst;
    } cases[] = {
        {"in the middle of a long list", 30, 15, 5, 14, 5, 9},
        {"at the list's start", 30, 5, 5, 4, 4, 0},
        {"the newest", 30, 0, 0, 0, 0, 0},
        {"the only file", 1, 0, 0, -1, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case deletes a file, so it starts from a new folder instead of what the previous
        // case left.
        NewFolder();
        MakeFiles(c.files);
        MakeLibrary();
        library->Activate(folder);
        Arrange(c.selected, c.cell);
        // The name must be read before the delete, because afterwards the same index belongs to
        // another file or to none.
        std::string deleted = NameAt(c.selected);
        library->DeleteCurrentSelection();
        EXPECT_FALSE(files->Exists(deleted));
        EXPECT_EQ(c.files - 1, stills.GetEntries().GetSize());
        EXPECT_EQ(c.expectedSelected, library->GetCurrentlySelectedThumbnailIndex());
        EXPECT_EQ(c.expectedCell, Strip()->GetCurrentlySelectedMoleculeIndex());
        EXPECT_EQ(c.expectedFirst, Strip()->GetFirstVisibleIndex());
        EXPECT_EQ(CallLog{}, log);
        // The selection moves as a result of the delete, not by a user's choice, so no item event
        // may be queued.
        EXPECT_EQ(0, TakeQueuedEvents());
        DestroyWidgets();
    }
}

TEST_F(LibraryTest, FailedDeleteShowsItsMessageAndChangesNothing) {
    MakeFiles(5);
    MakeLibrary();
    library->Activate(folder);
    Arrange(2, 2);
    // The list still holds the entry while the disk no longer has the file, which makes the delete
    // fail. The entry and the selection must survive that: five entries remain, with index 2
    // selected.
    RemoveFile(NameAt(2)); // gone behind the library's back
    library->DeleteCurrentSelection();
    EXPECT_EQ(CallLog{"message 266"}, log);
    EXPECT_EQ(5, stills.GetEntries().GetSize());
    EXPECT_EQ(2, library->GetCurrentlySelectedThumbnailIndex());
}

// Of six files, entry 2 is number 5 - 2 = 3. Refusals fall into two kinds: 261 when another file
// has the name, 262 when the name cannot be used or the rename fails. An empty text or a change of
// case only is neither renamed nor reported.
TEST_F(LibraryTest, RenameInPlace) {
    struct Case {
        const char* name;
        std::string text;
        bool removeFirst;
        CallLog messages;
        bool renamed;
        std::string expectedSelected;
    } cases[] = {
        {"a new name", "holiday", false, {}, true, "holiday.jpg"},
        {"only the letter case changed", "F03", false, {}, false, "f03.jpg"},
        {"the name of another file", "f01", false, {"message 261"}, false, "f03.jpg"},
        {"a failing rename", "gone", true, {"message 262"}, false, "f03.jpg"},
        {"bytes above 127", "caf\xE9", false, {"message 262"}, false, "f03.jpg"},
        {"too long to keep the extension",
         std::string(252, 'n'),
         false,
         {"message 262"},
         false,
         "f03.jpg"},
        {"a long name", std::string(150, 'n'), false, {}, true, std::string(150, 'n') + ".jpg"},
        {"an empty text", "", false, {}, false, "f03.jpg"},
    };
    // The length cases differ in the total with ".jpg": 252 + 4 = 256 characters are refused,
    // while 150 + 4 = 154 are accepted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFolder();
        MakeFiles(6);
        MakeLibrary();
        library->Activate(folder);
        Arrange(2, 2); // f03.jpg
        library->RenameCurrentSelection();
        // Without an open field the dismissal below would test nothing, so a missing one ends the
        // test here.
        ASSERT_NE(nullptr, Strip()->GetCell(2)->GetEditField());
        // The file goes after the field has opened, so the failure arises in the rename itself and
        // not when editing starts.
        if (c.removeFirst)
            RemoveFile("f03.jpg");
        std::string target = c.text + ".jpg";
        // The picture for the new name is registered before the dismissal, because a successful
        // rename lists the file under that name at once.
        reader.SetPicture(target, {40, 30, 0x3080C0});
        library->OnEditableTextDismiss(2, c.text.c_str());
        // A notice waits for the next pass, once the label with the name has been drawn.
        EXPECT_EQ(CallLog{}, log);
        Pass();
        EXPECT_EQ(c.messages, log);
        if (c.renamed) {
            EXPECT_TRUE(files->Exists(target));
        }
        // The old name is gone from disk for two reasons, a successful rename or the removal
        // above; in every other case it must still be there.
        EXPECT_EQ(!c.renamed && !c.removeFirst, files->Exists("f03.jpg"));
        // After the failing rename the selection still reads f03.jpg although that file is gone:
        // the list entry is left as it was.
        EXPECT_EQ(c.expectedSelected, SelectedName());
        for (int32_t k = 0; k < Strip()->GetCellCount(); ++k)
            EXPECT_EQ(nullptr, Strip()->GetCell(k)->GetEditField());
        // A rejected text must not stay on the label. After "F03" it still reads "f03", since a
        // change of case only is not carried out.
        if (!c.renamed) {
            EXPECT_STREQ("f03", Strip()->GetCell(2)->GetLabel()->GetText());
        }
        EXPECT_EQ(0, TakeQueuedEvents());
        DestroyWidgets();
        log.clear();
    }
}

// Entry 10 of 20 is number 19 - 10 = 9, and cell 4 puts the strip's start at 6. If the renamed
// file is listed first instead, no start below 0 exists, so index 0 can only be in cell 0; the
// minimum covers both outcomes.
TEST_F(LibraryTest, RenamedFileStaysSelectedInItsCell) {
    MakeFiles(20);
    MakeLibrary();
    library->Activate(folder);
    Arrange(10, 4); // f09.jpg
    library->RenameCurrentSelection();
    reader.SetPicture("f09b.jpg", {40, 30, 0x3080C0});
    library->OnEditableTextDismiss(10, "f09b");
    EXPECT_TRUE(files->Exists("f09b.jpg"));
    EXPECT_EQ("f09b.jpg", SelectedName());
    // Renaming changes the file's time: it is listed by its name, or first when the clock
    // reached the next second meanwhile.
    EXPECT_EQ(std::min(4, library->GetCurrentlySelectedThumbnailIndex()),
              Strip()->GetCurrentlySelectedMoleculeIndex());
}

// Events belong to changes the user makes. Setting the index from code, scrolling, a refresh and
// saved state change or keep the selection silently.
TEST_F(LibraryTest, UserSelectionsQueueOneEventEach) {
    MakeFiles(12);
    MakeLibrary();
    library->Activate(folder);
    // Empties the queue, so the counts below cover only what follows. Each later call also counts
    // from the one before it, which is why the second user action gives 1 and not 2.
    TakeQueuedEvents();
    Run({Press(cThumbnailTop + 10, CellLeft(3) + 10),
         Release(cThumbnailTop + 10, CellLeft(3) + 10)});
    EXPECT_EQ(1, TakeQueuedEvents());
    library->MoveCurrentSelectionRight();
    EXPECT_EQ(1, TakeQueuedEvents());
    // With the strip starting at 0, cells 0 to 8 show entries 0 to 8. Entry 11 is therefore
    // selected out of view, and the following move left spends itself on scrolling.
    library->SetCurrentlySelectedThumbnailIndex(11);
    library->MoveCurrentSelectionLeft(); // only brings the selection back into view
    EXPECT_EQ(0, TakeQueuedEvents());
    library->SetCurrentlySelectedThumbnailIndex(12); // the list's size: nothing
    EXPECT_EQ(11, library->GetCurrentlySelectedThumbnailIndex());
    library->SaveStateAndRefresh();
    library->MakeCurrentSelectionVisible();
    EXPECT_EQ(0, TakeQueuedEvents());
}

TEST_F(LibraryTest, MakeCurrentSelectionVisibleShowsItInTheFifthCell) {
    MakeFiles(20);
    MakeLibrary();
    library->Activate(folder);
    library->SetCurrentlySelectedThumbnailIndex(12);
    // Selecting by index does not scroll: entry 12 lies beyond entries 0 to 8, so no cell has it
    // and the cell index is -1.
    EXPECT_EQ(-1, Strip()->GetCurrentlySelectedMoleculeIndex());
    library->MakeCurrentSelectionVisible();
    // Cell 4 for entry 12 needs a start of 12 - 4 = 8, within the limit of 20 - 9 = 11.
    EXPECT_EQ(4, Strip()->GetCurrentlySelectedMoleculeIndex());
    Strip()->PositionCurrentlySelectedItemAtMoleculeIndex(2);
    library->MakeCurrentSelectionVisible(); // in a cell already: nothing
    EXPECT_EQ(2, Strip()->GetCurrentlySelectedMoleculeIndex());
}

// The library is built but never activated, so there is no strip and no scanned list. Each call
// must return without creating either, touching the folder or showing a message.
TEST_F(LibraryTest, InactiveLibraryDoesNothing) {
    MakeFiles(3);
    MakeLibrary();
    library->Refresh();
    library->SaveStateAndRefresh();
    library->MoveCurrentSelectionRight();
    library->SetCurrentlySelectedThumbnailIndex(1);
    library->MakeCurrentSelectionVisible();
    library->RenameCurrentSelection();
    library->DeleteCurrentSelection();
    library->OnEditableTextDismiss(0, "x");
    EXPECT_EQ(0, stills.GetEntries().GetSize());
    EXPECT_TRUE(files->Exists("f00.jpg"));
    EXPECT_EQ(CallLog{}, log);
}

} // namespace

namespace {

TEST_F(LibraryTest, EditingEndsThroughTheFieldsKeys) {
    struct Case {
        const char* name;
        uint16_t key;
        bool renamed;
    } cases[] = {{"Return renames", 6, true},
                 {"Enter renames", 7, true},
                 {"Escape renames nothing", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewFolder();
        MakeFiles(6);
        reader.SetPicture("typed.jpg", {40, 30, 0x3080C0});
        MakeLibrary();
        library->Activate(folder);
        Arrange(2, 2); // f03.jpg
        library->RenameCurrentSelection();
        // The field gets the keyboard focus during a pass; a key sent earlier would not reach it.
        Pass();
        VL2DFilenameEntryTextEditMolecule* field = Strip()->GetCell(2)->GetEditField();
        ASSERT_NE(nullptr, field);
        // The field opens holding "f03", so that text is cleared first; otherwise the typed text
        // would be added to it.
        field->SelectAll();
        field->Delete();
        field->Insert("typed");
        Key(c.key);
        // The key only queues the end of the edit, so passes must run before the folder and the
        // cells are checked.
        Pass();
        Pass();
        EXPECT_EQ(c.renamed, files->Exists("typed.jpg"));
        EXPECT_NE(c.renamed, files->Exists("f03.jpg"));
        EXPECT_EQ(c.renamed ? "typed.jpg" : "f03.jpg", SelectedName());
        for (int32_t k = 0; k < Strip()->GetCellCount(); ++k)
            EXPECT_EQ(nullptr, Strip()->GetCell(k)->GetEditField());
        EXPECT_EQ(CallLog{}, log);
        DestroyWidgets();
    }
}

} // namespace

namespace {

class UneditedNamesTest : public ControllerFixture {
protected:
    // Directory order is unspecified, so the names are sorted; two snapshots then compare equal
    // exactly when the folder holds the same names.
    std::vector<std::string> NamesOnDisk() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(files->Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Names the rename field would refuse to have typed (a period, a comma) or that are longer
// than a typed name may be: opening one for editing and leaving it, by Return, a press
// elsewhere or Escape, renames nothing and shows no message, also where the name the field
// would have cut it to exists.
TEST_F(UneditedNamesTest, NamesOpenedAndLeftUneditedAreNeverRenamed) {
    const std::string longName = std::string(70, 'n') + "1.jpg";
    const std::string snapshot =
        "microscope-slide-sample-series-A-" + std::string(40, 'x') + "0007.jpg";
    // The first four are opened in turn. The fifth, v12.jpg, is what v1.2.jpg becomes once its
    // period is dropped, so a rename to the cut name would collide with it. The two long names
    // have 71 and 77 characters before the extension.
    const std::vector<std::string> names = {"v1.2.jpg", "slide 3, section 2.jpg", longName,
                                            snapshot, "v12.jpg"};
    enum Ending { cReturn, cPressElsewhere, cEscape };
    const std::pair<Ending, const char*> endings[] = {
        {cReturn, "Return"}, {cPressElsewhere, "a press elsewhere"}, {cEscape, "Escape"}};
    for (const auto& [ending, endingName] : endings) {
        for (int32_t which = 0; which < 4; ++which) {
            SCOPED_TRACE(names[size_t(which)] + " left by " + endingName);
            NewFolder();
            for (const std::string& name : names)
                AddFile(name);
            std::vector<std::string> before = NamesOnDisk();
            MakeLibrary();
            library->Activate(folder);
            // The position is looked up by name, so the test does not depend on how files are
            // ordered. Five files fit in nine cells, so the strip starts at 0 and a file's index
            // is also its cell.
            int32_t index = 0;
            while (NameAt(index) != names[size_t(which)])
                ++index;
            Arrange(index, index);
            library->RenameCurrentSelection();
            Pass();
            VL2DFilenameEntryTextEditMolecule* field = Strip()->GetCell(index)->GetEditField();
            ASSERT_NE(nullptr, field);
            std::string shown = names[size_t(which)];
            // Only the last period starts the extension: v1.2.jpg must show as "v1.2", not "v1".
            EXPECT_EQ(shown.substr(0, shown.rfind('.')), field->GetTextBuffer())
                << "the whole name shows";
            if (ending == cPressElsewhere) {
                UUBoxBase<> other = Strip()->GetCell(4)->GetThumbnailVisual()->GetBounds();
                Run({Press(int16_t(other.top + 5), int16_t(other.left + 5)),
                     Release(int16_t(other.top + 5), int16_t(other.left + 5))});
            } else {
                Key(ending == cReturn ? 6 : 5);
            }
            Pass();
            Pass();
            // Comparing the whole folder catches a rename of any of the five files, not just of
            // the opened one.
            EXPECT_EQ(before, NamesOnDisk());
            EXPECT_EQ(CallLog{}, log);
            for (int32_t k = 0; k < Strip()->GetCellCount(); ++k)
                EXPECT_EQ(nullptr, Strip()->GetCell(k)->GetEditField());
            DestroyWidgets();
        }
    }
}

// A new name that differs from another file's only in letter case is that file's name:
// refused with the existing-name message, and the renamed file stays selected.
TEST_F(UneditedNamesTest, RenameOntoAnotherFilesNameInOtherCaseIsRefused) {
    AddFile("pic001.jpg");
    AddFile("pic003.jpg");
    std::vector<std::string> before = NamesOnDisk();
    MakeLibrary();
    library->Activate(folder);
    // With two files the index is 0 or 1, whichever holds pic003.jpg; the test does not rely on
    // their order.
    int32_t index = NameAt(0) == "pic003.jpg" ? 0 : 1;
    Arrange(index, index);
    library->RenameCurrentSelection();
    reader.SetPicture("PIC001.jpg", {40, 30, 0x3080C0});
    library->OnEditableTextDismiss(index, "PIC001");
    Pass();
    EXPECT_EQ(CallLog{"message 261"}, log);
    // The comparison is exact in letter case, so it also shows that pic001.jpg was not respelled.
    EXPECT_EQ(before, NamesOnDisk());
    EXPECT_EQ("pic003.jpg", SelectedName());
    EXPECT_STREQ("pic003", Strip()->GetCell(index)->GetLabel()->GetText());
}

} // namespace
