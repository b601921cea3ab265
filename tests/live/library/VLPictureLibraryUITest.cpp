// The library strip over an in-memory list: cells and buttons after a rebuild, scrolling,
// positioning, the selection keys, state, selection kept across rebuilds, and clicks on
// thumbnails and names.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "VLPictureLibraryUI.h"

namespace {

class StripTest : public LibraryFixture {
public:
    // Public because a test body takes its address as a StripTest member, which C++ does not allow
    // for a protected one. It serves as a callback that must not run.
    void Unexpected(int, const char*) { ADD_FAILURE() << "edit reported after a rebuild"; }

protected:
    // Here the list is in ascending order, f00.jpg at index 0, unlike the newest-first order of
    // the controller's tests. The callback is set after construction, so the selection made while
    // building is not logged.
    void Make(int32_t files) {
        list.Fill(files);
        strip = UUOwned<VLPictureLibraryUI>(
            NewObject<VLPictureLibraryUI>(scene, Script("Library"), list.entries));
        strip->SetOnItemSelectedInLibrary(Logged("selected", &log));
        log.clear();
    }
    // Assigning an empty owner destroys the strip, so a loop can build a new one from a refilled
    // list.
    void DestroyWidgets() override { strip = UUOwned<VLPictureLibraryUI>(); }
    int32_t Selections() const { return int32_t(std::count(log.begin(), log.end(), "selected")); }
    // Scrolls right n times and selects the list index without a callback.
    void Arrange(int32_t first, int32_t selected) {
        for (int32_t i = 0; i < first; ++i)
            strip->ScrollRightButtonClicked();
        // Selecting by index leaves the scroll position alone, so a test can place the selection
        // outside the strip, for example entry 15 with cells showing 0 to 8.
        strip->SetCurrentlySelectedItemByThumbnailListIndex(selected);
        log.clear();
    }
    // The cells whose frame shows.
    std::vector<int32_t> Framed() const {
        std::vector<int32_t> framed;
        for (int32_t k = 0; k < strip->GetCellCount(); ++k)
            if (strip->GetCell(k)->IsFrameShown() &&
                strip->GetCell(k)->GetFrameVisual()->GetVisibility() == cVisible)
                framed.push_back(k);
        return framed;
    }
    void ClickAt(int16_t v, int16_t h) { Run({Press(v, h), Release(v, h)}); }

    // The list is declared before the strip that refers to its entries, so it is destroyed after
    // it.
    MemoryList list;
    UUOwned<VLPictureLibraryUI> strip;
};

// With 20 files only nine cells are made and just the right button works, as the strip starts at
// 0. Five files fit completely, so both buttons are disabled. An empty list has no selection:
// index and cell are -1 and the name is empty.
TEST_F(StripTest, RebuildMakesCellsAndButtonStates) {
    struct Case {
        int32_t files, cells;
        bool leftEnabled, rightEnabled;
        int32_t selected;
    } cases[] = {{0, 0, false, false, -1}, {5, 5, false, false, 0}, {20, 9, false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.files);
        Make(c.files);
        EXPECT_EQ(c.cells, strip->GetCellCount());
        EXPECT_EQ(c.leftEnabled, !strip->GetScrollLeftButton()->IsDisabled());
        EXPECT_EQ(c.rightEnabled, !strip->GetScrollRightButton()->IsDisabled());
        EXPECT_EQ(c.selected, strip->GetCurrentlySelectedThumbnailIndex());
        EXPECT_EQ(c.files ? std::vector<int32_t>{0} : std::vector<int32_t>{}, Framed());
        VLPictureLibraryUI::StateInfo state = strip->GetState();
        EXPECT_EQ(c.files ? 0 : -1, state.cellIndex);
        EXPECT_STREQ(c.files ? "f00.jpg" : "", state.name.GetString());
        DestroyWidgets();
    }
}

TEST_F(StripTest, ScrollButtonClicksScrollByOneUpToTheEnd) {
    Make(20);
    for (int i = 0; i < 12; ++i) // the twelfth click is on a disabled button
        ClickAt(cScrollTop + 10, 130);
    // The last start is 20 - 9 = 11, at which cell 8 shows entry 11 + 8 = 19.
    EXPECT_EQ(11, strip->GetFirstVisibleIndex());
    EXPECT_TRUE(strip->GetScrollRightButton()->IsDisabled());
    EXPECT_FALSE(strip->GetScrollLeftButton()->IsDisabled());
    EXPECT_STREQ("f19.jpg", strip->GetCell(8)->GetThumbnailData()->mEntry.mName.GetString());
    EXPECT_STREQ("f19", strip->GetCell(8)->GetLabel()->GetText());
    EXPECT_EQ(std::vector<int32_t>{}, Framed()); // list index 0 lies left of the strip
    ClickAt(cScrollTop + 10, 30);
    EXPECT_EQ(10, strip->GetFirstVisibleIndex());
    EXPECT_EQ(0, Selections());
}

// The start is the selected index less the cell, held between 0 and 11. Entry 12 in cell 4 gives
// 8; entry 2 in cell 6 gives -4, held at 0; entry 18 in cell 2 gives 16, held at 11, so it ends up
// in cell 7. Cells outside 0 to 8 are ignored.
TEST_F(StripTest, PositionsTheSelectionInACellAsFarAsTheEndsAllow) {
    struct Case {
        const char* name;
        int32_t first, selected, cell, expectedFirst;
    } cases[] = {
        {"moves the strip", 0, 12, 4, 8},       {"clamped at the start", 5, 2, 6, 0},
        {"clamped at the end", 0, 18, 2, 11},   {"cell -1 does nothing", 3, 15, -1, 3},
        {"a cell past the strip", 3, 15, 9, 3}, {"already there", 3, 5, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20);
        Arrange(c.first, c.selected);
        strip->PositionCurrentlySelectedItemAtMoleculeIndex(c.cell);
        EXPECT_EQ(c.expectedFirst, strip->GetFirstVisibleIndex());
        EXPECT_EQ(c.selected, strip->GetCurrentlySelectedThumbnailIndex());
        int32_t cell = c.selected - c.expectedFirst;
        // The frame follows the selection only while it is in view. Entry 15 with a start of 3
        // would be in cell 12, so no frame shows.
        EXPECT_EQ(cell >= 0 && cell < 9 ? std::vector<int32_t>{cell} : std::vector<int32_t>{},
                  Framed());
        EXPECT_EQ(0, Selections());
        DestroyWidgets();
    }
}

// A key first looks at whether the selection is in view. If not, it only scrolls, and no callback
// comes: entry 15 goes to the last cell with a start of 15 - 8 = 7. If it is in view, the index
// moves by one, and the strip scrolls when the neighbour lies just outside.
TEST_F(StripTest, SelectionKeys) {
    struct Case {
        const char* name;
        int32_t first, selected;
        bool right;
        int32_t expectedFirst, expectedSelected, callbacks;
    } cases[] = {
        {"right inside the strip", 0, 3, true, 0, 4, 1},
        {"right from the last cell scrolls", 0, 8, true, 1, 9, 1},
        {"right on the last entry does nothing", 11, 19, true, 11, 19, 0},
        {"right brings a selection left of the strip to cell 0", 3, 1, true, 1, 1, 0},
        {"right brings a selection right of the strip to the last cell", 0, 15, true, 7, 15, 0},
        {"left inside the strip", 0, 3, false, 0, 2, 1},
        {"left from cell 0 scrolls", 2, 2, false, 1, 1, 1},
        {"left on the first entry does nothing", 0, 0, false, 0, 0, 0},
        {"left brings a selection right of the strip to the last cell", 0, 15, false, 7, 15, 0},
        {"left brings a selection left of the strip to cell 0", 5, 2, false, 2, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20);
        Arrange(c.first, c.selected);
        if (c.right)
            strip->MoveCurrentSelectionRight();
        else
            strip->MoveCurrentSelectionLeft();
        EXPECT_EQ(c.expectedFirst, strip->GetFirstVisibleIndex());
        EXPECT_EQ(c.expectedSelected, strip->GetCurrentlySelectedThumbnailIndex());
        EXPECT_EQ(c.callbacks, Selections());
        // In each row the selection ends in view, so exactly one frame shows, at the selected
        // index less the start.
        EXPECT_EQ(std::vector<int32_t>{c.expectedSelected - c.expectedFirst}, Framed());
        DestroyWidgets();
    }
}

// A name match wins over the cell, and the saved cell then sets the position: entry 10 in cell 3
// gives a start of 7, while entry 1 would give -2 and stays at 0. Only when the name is missing
// does the cell choose the entry.
TEST_F(StripTest, SetStateFindsTheFileByNameElseTheCell) {
    struct Case {
        const char* name;
        const char* file;
        int32_t cell;
        int32_t expectedSelected, expectedFirst;
    } cases[] = {
        {"listed near the start", "f01.jpg", 3, 1, 0},
        {"listed further on", "f10.jpg", 3, 10, 7},
        {"listed in other letter case", "F10.JPG", 3, 10, 7},
        {"gone: the entry now in the cell", "gone.jpg", 3, 3, 0},
        {"gone and no cell: list index 0", "gone.jpg", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20);
        // Entry 5 is selected beforehand, and no case expects it, so a SetState that did nothing
        // would be noticed.
        Arrange(0, 5);
        VLPictureLibraryUI::StateInfo state;
        state.cellIndex = c.cell;
        state.name = c.file;
        strip->SetState(state);
        EXPECT_EQ(c.expectedSelected, strip->GetCurrentlySelectedThumbnailIndex());
        EXPECT_EQ(c.expectedFirst, strip->GetFirstVisibleIndex());
        EXPECT_EQ(0, Selections());
        DestroyWidgets();
    }
}

// An entry counts as the same file when its name, ignoring letter case, its time and its size all
// match. One difference is enough to fall back to entry 0.
TEST_F(StripTest, RebuildKeepsAnUnchangedSelectionAndStartsAtTheFirstEntry) {
    struct Case {
        const char* name;
        void (*change)(VLThumbnailData*);
        int32_t expected;
    } cases[] = {
        {"unchanged", [](VLThumbnailData*) {}, 12},
        {"name in other case", [](VLThumbnailData* d) { d->mEntry.mName = "F12.JPG"; }, 12},
        {"new time", [](VLThumbnailData* d) { d->mEntry.mTime += 1; }, 0},
        {"new size", [](VLThumbnailData* d) { d->mEntry.mDataSize += 1; }, 0},
        {"renamed", [](VLThumbnailData* d) { d->mEntry.mName = "other.jpg"; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(20);
        Arrange(0, 12);
        // This moves the start to 12 - 4 = 8, so the 0 expected after the refresh shows that a
        // rebuild resets the scroll position even if the selection is kept.
        strip->PositionCurrentlySelectedItemAtMoleculeIndex(4);
        c.change(list.entries[12]);
        strip->Refresh();
        EXPECT_EQ(0, strip->GetFirstVisibleIndex());
        EXPECT_EQ(c.expected, strip->GetCurrentlySelectedThumbnailIndex());
        DestroyWidgets();
    }
}

TEST_F(StripTest, PressOnAThumbnailSelectsItOnceAtThePress) {
    Make(12);
    Run({Press(cThumbnailTop + 10, CellLeft(2) + 10)});
    EXPECT_EQ(2, strip->GetCurrentlySelectedThumbnailIndex());
    EXPECT_EQ(std::vector<int32_t>{2}, Framed());
    EXPECT_EQ(1, Selections());
    // Selection belongs to the press; holding and releasing over the same thumbnail must not
    // report it again.
    Run({Hold(cThumbnailTop + 10, CellLeft(2) + 10),
         Release(cThumbnailTop + 10, CellLeft(2) + 10)});
    EXPECT_EQ(1, Selections());
    EXPECT_EQ(nullptr, strip->GetCell(2)->GetEditField());
}

TEST_F(StripTest, PressOnANameSelectsItAndOpensItForRenaming) {
    Make(12);
    Run({Press(cLabelTop + 5, CellLeft(3) + 5), Release(cLabelTop + 5, CellLeft(3) + 5)});
    EXPECT_EQ(3, strip->GetCurrentlySelectedThumbnailIndex());
    EXPECT_EQ(1, Selections());
    VLPictureLibraryMolecule* cell = strip->GetCell(3);
    ASSERT_NE(nullptr, cell->GetEditField());
    EXPECT_STREQ("f03", cell->GetEditableText());
    // The field takes the label's place, so the label is hidden while the name is edited.
    EXPECT_EQ(cInvisible, cell->GetLabel()->GetVisibility());
    // The field exists right after the press, but it has the focus only after a pass has run.
    Pass();
    EXPECT_TRUE(cell->GetEditField()->HasFocus());
}

TEST_F(StripTest, EditEndReportsTheListIndexAndTheText) {
    Make(20);
    Arrange(4, 6);
    std::vector<std::string> reported;
    struct Reporter : RUTwoArgumentsCallback<int, const char*> {
        explicit Reporter(std::vector<std::string>* out) : mOut(out) {}
        // The text may be null, and building a string from a null pointer is undefined, so it is
        // replaced by a word that can be compared.
        void Callback() override {
            mOut->push_back(std::to_string(mFirstArgument) + " " +
                            (mSecondArgument ? mSecondArgument : "null"));
        }
        std::vector<std::string>* mOut;
    };
    strip->SetOnTextRenameDismissCallback(
        UUOwned<RUTwoArgumentsCallback<int, const char*>>(NewObject<Reporter>(&reported)));
    // The argument is a cell: with a start of 4, cell 1 is entry 5. A cell without an open field
    // still reports, with a null text.
    strip->PictureLibraryTextEditableFieldDismissed(1); // not editing
    // This takes a list index, not a cell. Entry 6 sits in cell 2, and the report names 6 again.
    strip->MakeTextBoxEditable(6);
    Pass();
    Key(6); // Return
    Pass();
    Pass();
    EXPECT_EQ((std::vector<std::string>{"5 null", "6 f06"}), reported);
}

TEST_F(StripTest, RebuildWhileEditingEndsTheEditWithoutReport) {
    Make(12);
    strip->SetOnTextRenameDismissCallback(UUOwned<RUTwoArgumentsCallback<int, const char*>>(
        NewObject<RUClassTwoArgumentsCallback<StripTest, int, const char*>>(
            this, &StripTest::Unexpected)));
    strip->MakeTextBoxEditable(2);
    Pass();
    Key(6); // Return queues the accept for the next pass
    // The rebuild comes between the queued accept and the pass that would deliver it. The two
    // passes after it give a leftover report the chance to arrive, which would fail the test.
    strip->Refresh();
    Pass();
    Pass();
    EXPECT_EQ(nullptr, strip->GetCell(2)->GetEditField());
}

} // namespace
