// Cell arithmetic, selection and drawing of the cell array visual.
#include "MM2DCellArrayVisual.h"

#include "MM2DRenderer.h"

namespace {

// The product has to fit in 16 bits, as box coordinates do.
int16_t Product(int32_t count, int32_t size) {
    return int16_t(count * size);
}

// Cells needed to cover the length, a partial cell included.
int16_t CellsCovering(int32_t length, int32_t cellLength) {
    // Rounds up: a length of 105 with cells of 20 gives 124 / 20, so 6 cells, while 100 gives 119
    // / 20, so exactly 5.
    return int16_t((length + cellLength - 1) / cellLength);
}

// The first box is taken by value because Clip changes the box it is called on.
bool Overlaps(UUBoxBase<> box, UUBoxBase<> const& other) {
    return box.Clip(other).HasArea();
}

} // namespace

// The bounds follow from the cells: 3 rows of 20 and 4 columns of 30 give a box 60 high and 120
// wide.
MM2DCellArrayVisual::MM2DCellArrayVisual(UUPointBase<> location, UUDeltaBase<> cellCounts,
                                         UUDeltaBase<> cellSize, UUPixelFormat_XRGB background,
                                         UUPixelFormat_XRGB selectionColour, int32_t layer)
    : MM2DOpaqueBoxVisual(UUBoxBase<>(location, UUDeltaBase<>(Product(cellCounts.v, cellSize.v),
                                                              Product(cellCounts.h, cellSize.h))),
                          layer),
      mCellCounts(cellCounts), mCellSize(cellSize), mBackground(background),
      mSelectionColour(selectionColour) {}

MM2DCellArrayVisual::MM2DCellArrayVisual(UUBoxBase<> const& bounds, UUDeltaBase<> cellSize,
                                         UUPixelFormat_XRGB background,
                                         UUPixelFormat_XRGB selectionColour, int32_t layer)
    : MM2DOpaqueBoxVisual(bounds, layer), mCellSize(cellSize), mBackground(background),
      mSelectionColour(selectionColour) {
    // Here the counts follow from the bounds instead, which the base must have stored before this
    // runs.
    FindDimensions();
}

void MM2DCellArrayVisual::SetCellSize(UUDeltaBase<> const& size) {
    if (!IsUsableCellSize(size))
        return;
    mCellSize = size;
    FindDimensions();
    // The bounds stay the same when the cells change size, so one invalidation covers both the old
    // and the new grid.
    Invalidate();
}

void MM2DCellArrayVisual::SetSelection(UUPointBase<> const& cell) {
    if (cell == mSelection)
        return;
    // The first call covers the cell that loses the selection, the second the one that gains it,
    // so the change has to stand between them.
    InvalidateSelection();
    ChangeSelection(cell);
    InvalidateSelection();
}

UUPointBase<> MM2DCellArrayVisual::GetCellOn(UUPointBase<> const& point) const {
    if (!IsUsableCellSize(mCellSize))
        return UUPointBase<>(-1, -1);
    UUDeltaBase<> offset = point - GetLocation();
    // With cells of 20 by 30, an offset of (45, 65) gives row 2, column 2. The result is not
    // limited to mCellCounts.
    return UUPointBase<>(int16_t(offset.v / mCellSize.v), int16_t(offset.h / mCellSize.h));
}

UUBoxBase<> MM2DCellArrayVisual::GetCellBounds(UUPointBase<> const& cell) const {
    // The last row or column can reach past the visual's bounds when the counts were rounded up.
    UUDeltaBase<> offset(Product(cell.v, mCellSize.v), Product(cell.h, mCellSize.h));
    return UUBoxBase<>(GetLocation() + offset, mCellSize);
}

void MM2DCellArrayVisual::InvalidateSelection() {
    // A negative column means that no cell is selected, and nothing needs redrawing.
    if (mSelection.h >= 0)
        InvalidateBox(GetCellBounds(mSelection));
}

void MM2DCellArrayVisual::FindDimensions() {
    if (!IsUsableCellSize(mCellSize)) {
        // Zero counts make the drawing loops run over no cells, and no division by an unusable
        // size takes place.
        mCellCounts = UUDeltaBase<>();
        return;
    }
    UUBoxBase<> bounds = GetBounds();
    mCellCounts = UUDeltaBase<>(CellsCovering(bounds.GetHeight(), mCellSize.v),
                                CellsCovering(bounds.GetWidth(), mCellSize.h));
}

void MM2DCellArrayVisual::ChangeBounds(UUBoxBase<> const& bounds) {
    // The base stores the new bounds first, because FindDimensions reads them back through
    // GetBounds.
    MM2DOpaqueBoxVisual::ChangeBounds(bounds);
    FindDimensions();
}

void MM2DCellArrayVisual::DoDraw(MM2DRenderer* renderer) const {
    if (IsOpaque(mBackground))
        renderer->DrawRectangle(GetBounds(), mBackground);
    for (int16_t row = 0; row < mCellCounts.v; ++row) {
        for (int16_t column = 0; column < mCellCounts.h; ++column) {
            UUPointBase<> cell(row, column);
            UUBoxBase<> box = GetCellBounds(cell);
            // Cells outside the clip box are skipped before DrawCell, so a small update does not
            // pay for the whole grid.
            if (!Overlaps(box, renderer->GetClipping()))
                continue;
            bool selected = IsSelected(cell);
            if (selected && IsOpaque(mSelectionColour))
                renderer->DrawRectangle(box, mSelectionColour);
            // The cell is drawn over background and selection colour. It is told of the selection
            // even when that colour is not opaque and no rectangle was filled.
            DrawCell(renderer, cell, box, selected);
        }
    }
}
