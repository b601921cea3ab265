// MM2DCellArrayVisual: a box of equal cells in rows and columns over a background, one of
// which may be selected; deriving classes draw the cells.
#pragma once

#include "MM2DVisual.h"

class MM2DCellArrayVisual : public MM2DOpaqueBoxVisual {
public:
    // The bounds cover the cells from the location.
    MM2DCellArrayVisual(UUPointBase<> location, UUDeltaBase<> cellCounts, UUDeltaBase<> cellSize,
                        UUPixelFormat_XRGB background, UUPixelFormat_XRGB selectionColour,
                        int32_t layer);
    // The counts are as many cells as the bounds hold, partial cells included.
    MM2DCellArrayVisual(UUBoxBase<> const& bounds, UUDeltaBase<> cellSize,
                        UUPixelFormat_XRGB background, UUPixelFormat_XRGB selectionColour,
                        int32_t layer);

    // A size with a component below 1 is refused and the old size kept.
    void SetCellSize(UUDeltaBase<> const& size);
    // A negative column means no selection, as at construction.
    void SetSelection(UUPointBase<> const& cell);
    // The cell (row, column) under the point; (-1, -1) while the cell size is unusable.
    UUPointBase<> GetCellOn(UUPointBase<> const& point) const;
    UUBoxBase<> GetCellBounds(UUPointBase<> const& cell) const;
    void InvalidateSelection();
    // Rows and columns from the bounds and the cell size; none while the size is unusable.
    void FindDimensions();

    UUDeltaBase<> GetCellCounts() const { return mCellCounts; }
    UUDeltaBase<> GetCellSize() const { return mCellSize; }
    UUPointBase<> GetSelection() const { return mSelection; }

protected:
    void ChangeBounds(UUBoxBase<> const& bounds) override;
    virtual void ChangeSelection(UUPointBase<> const& cell) { mSelection = cell; }
    virtual void DrawCell(MM2DRenderer* renderer, UUPointBase<> cell, UUBoxBase<> const& box,
                          bool selected) const = 0;
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    static bool IsUsableCellSize(UUDeltaBase<> const& size) { return size.v > 0 && size.h > 0; }
    static bool IsOpaque(UUPixelFormat_XRGB colour) { return colour.T() == 0; }
    bool IsSelected(UUPointBase<> const& cell) const {
        return mSelection.h >= 0 && cell == mSelection;
    }

    UUDeltaBase<> mCellCounts; // v rows, h columns
    UUDeltaBase<> mCellSize;   // v height, h width
    UUPointBase<> mSelection{0, -1};
    UUPixelFormat_XRGB mBackground;
    UUPixelFormat_XRGB mSelectionColour;
};
