// PG2DCoordinateSequence: every cell of a width x height grid but (0, 0) once, in a
// scattered order, by a maximal-length linear feedback shift register.
#pragma once

#include <cstdint>
#include "UUGeometry.h"

extern const uint32_t coordinateSequenceMasks[32];

class PG2DCoordinateSequence {
public:
    // The grid's size as (height, width); a grid with no cells is done at once.
    explicit PG2DCoordinateSequence(UUDeltaBase<> size);

    void Reset();
    void Increment();
    // The current cell (v = row, h = column); then advances to the next cell.
    UUPointBase<> GetNextCoordinate();
    bool IsDone() const { return mDone; }

    static int32_t GetMsb(int value);

private:
    bool IsCell(uint32_t value) const;

    int32_t mWidth;
    int32_t mHeight;
    uint32_t mValue = 1;
    uint32_t mTaps = 0;
    int32_t mRowBits = 0;
    uint32_t mRowMask = 0;
    bool mDone = false;
};
