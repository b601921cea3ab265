// The cell array: its dimensions and cell arithmetic, its refusal of unusable cell sizes,
// the selection, and drawing only the cells that meet the clip box.
#include "MM2DCellArrayVisual.h"

#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "VisualRecording.h"

namespace {

// The top byte is the transparency, 0x00 for opaque and 0xFF for fully transparent, and it decides
// whether the array fills a rectangle with the colour.
constexpr UUPixelFormat_XRGB cOpaqueGrey{0x00808080};
constexpr UUPixelFormat_XRGB cTransparent{0xFF000000};
constexpr UUPixelFormat_XRGB cOpaqueBlue{0x000000FF};

// Logs every cell it is asked to draw.
class LoggingCells : public MM2DCellArrayVisual {
public:
    using MM2DCellArrayVisual::MM2DCellArrayVisual;
    mutable std::vector<std::string> cells;

protected:
    // Writes the cell as row, then column, such as "1,1 selected", and draws nothing. Whatever the
    // renderer records therefore comes from the base class. The log is mutable because this method
    // is const.
    void DrawCell(MM2DRenderer*, UUPointBase<> cell, UUBoxBase<> const&,
                  bool selected) const override {
        cells.push_back(std::to_string(cell.v) + "," + std::to_string(cell.h) +
                        (selected ? " selected" : ""));
    }
};

// A height of 25 holds two full rows of 10 and a partial one, counted as a third, so row 24 falls
// in cell row 2. The other constructor goes the opposite way, from counts to bounds: 2 rows of 10
// and 4 columns of 20 from (5, 5) end at (25, 85).
TEST(MM2DCellArrayVisualCells, DimensionsCountPartialCells) {
    LoggingCells cells(UUBoxBase<>(0, 0, 25, 30), UUDeltaBase<>(10, 10), cOpaqueGrey, cOpaqueBlue,
                       1);
    EXPECT_EQ(UUDeltaBase<>(3, 3), cells.GetCellCounts());
    EXPECT_EQ(UUPointBase<>(2, 2), cells.GetCellOn(UUPointBase<>(24, 29)));
    EXPECT_EQ(UUBoxBase<>(10, 20, 20, 30), cells.GetCellBounds(UUPointBase<>(1, 2)));
    EXPECT_LT(cells.GetSelection().h, 0) << "no selection at first";

    LoggingCells counted(UUPointBase<>(5, 5), UUDeltaBase<>(2, 4), UUDeltaBase<>(10, 20),
                         cOpaqueGrey, cOpaqueBlue, 1);
    EXPECT_EQ(UUBoxBase<>(5, 5, 25, 85), counted.GetBounds());
}

// A size with one unusable side is refused whole. An array made with it has no cells, answers (-1,
// -1) for any point asked and draws nothing, so no division by the zero side may happen.
TEST(MM2DCellArrayVisualCells, UnusableCellSizesAreRefused) {
    LoggingCells zero(UUBoxBase<>(0, 0, 25, 30), UUDeltaBase<>(0, 10), cOpaqueGrey, cOpaqueBlue, 1);
    EXPECT_EQ(UUDeltaBase<>(0, 0), zero.GetCellCounts());
    EXPECT_EQ(UUPointBase<>(-1, -1), zero.GetCellOn(UUPointBase<>(5, 5)));
    RecordingRenderer renderer;
    zero.Draw(MMVisualDrawContext{&renderer, MMRegion(UUBoxBase<>(0, 0, 25, 30))});
    EXPECT_TRUE(zero.cells.empty());

    LoggingCells cells(UUBoxBase<>(0, 0, 25, 30), UUDeltaBase<>(10, 10), cOpaqueGrey, cOpaqueBlue,
                       1);
    // Both calls leave the size at 10 by 10, though one side of each would be usable. The valid
    // size after them gives 25 / 5 = 5 rows and 30 / 15 = 2 columns.
    cells.SetCellSize(UUDeltaBase<>(5, 0));
    cells.SetCellSize(UUDeltaBase<>(-5, 5));
    EXPECT_EQ(UUDeltaBase<>(10, 10), cells.GetCellSize());
    cells.SetCellSize(UUDeltaBase<>(5, 15));
    EXPECT_EQ(UUDeltaBase<>(5, 2), cells.GetCellCounts());
}

// The clip box spans rows 5 to 15 and columns 5 to 12, which touches cell rows 0 and 1 and cell
// columns 0 and 1, so four of the nine cells are drawn. The rectangles are one for the background
// and one for the selected cell; a transparent colour saves its own, yet the cells are still
// drawn.
TEST(MM2DCellArrayVisualCells, DrawsOnlyTheCellsThatMeetTheClipBox) {
    struct Case {
        const char* name;
        UUPixelFormat_XRGB background;
        UUPixelFormat_XRGB selection;
        int rectangles;
    };
    const Case cases[] = {
        {"opaque background and selection", cOpaqueGrey, cOpaqueBlue, 2},
        {"transparent background", cTransparent, cOpaqueBlue, 1},
        {"transparent selection", cOpaqueGrey, cTransparent, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        LoggingCells cells(UUBoxBase<>(0, 0, 30, 30), UUDeltaBase<>(10, 10), c.background,
                           c.selection, 1);
        cells.SetSelection(UUPointBase<>(1, 1));
        RecordingRenderer renderer;
        cells.Draw(MMVisualDrawContext{&renderer, MMRegion(UUBoxBase<>(5, 5, 15, 12))});
        EXPECT_EQ((std::vector<std::string>{"0,0", "0,1", "1,0", "1,1 selected"}), cells.cells);
        EXPECT_EQ(size_t(c.rectangles), renderer.draws.size());
    }
}

TEST(MM2DCellArrayVisualCells, ChangingTheSelectionRedrawsTheOldAndTheNewCell) {
    ViewedEnclosure viewed;
    LoggingCells cells(UUBoxBase<>(0, 0, 30, 30), UUDeltaBase<>(10, 10), cOpaqueGrey, cOpaqueBlue,
                       1);
    viewed.enclosure.AddVisual(&cells);
    // Discards the redraw from adding the visual, leaving the selection's own boxes to compare.
    viewed.services.Take();
    // Nothing was selected before, so just the new cell is redrawn. The next call redraws that
    // cell again and then the one at (2, 2), and repeating the selection redraws nothing, which
    // makes three boxes in all.
    cells.SetSelection(UUPointBase<>(0, 1));
    cells.SetSelection(UUPointBase<>(2, 2));
    cells.SetSelection(UUPointBase<>(2, 2));
    EXPECT_EQ((std::vector<UUBoxBase<>>{UUBoxBase<>(0, 10, 10, 20), UUBoxBase<>(0, 10, 10, 20),
                                        UUBoxBase<>(20, 20, 30, 30)}),
              viewed.services.Take());
    // The visual is destroyed before the enclosure, being declared later, so it has to leave it
    // first.
    viewed.enclosure.RemoveVisual(&cells);
}

} // namespace
