// The screen transitions of the stage host: pacing, time budgets, shared fills and the
// effects themselves.
#include "PG2DTransitionEffect.h"

#include "ALApplicationClock.h"
#include "ALMemtools.h"
#include "PG2DDisplayServices.h"
#include "UUPulseTaskManager.h"

#include <cstdlib>

// True during a trial push: GetScrollSize turns it on while no scroll time is known, and
// EndScrolling turns it off. Meanwhile ScrollBox counts its calls and WaitRatio does not pace.
bool PG2DTransitionEffect::timingMode = false;
// Together with scrollTime this gives the measured scroll rate. Both are static, so one trial
// serves later pushes of other effects too.
int32_t PG2DTransitionEffect::scrollCount = 0;
int32_t PG2DTransitionEffect::scrollTime = 0;
// Clock time to copy cPixelsPerDrawingTime pixels; a starting value until ProfileDisplay measures
// it.
int32_t PG2DTransitionEffect::drawingTime = 150;
// Clock time for cProfileCopies one-pixel copies, that is, the fixed cost of a thousand calls. It
// is used as a divisor, so it must not be zero.
int32_t PG2DTransitionEffect::drawingOverhead = 150;

namespace {

// Both the number of passes and the height in rows of one blind.
constexpr int32_t cBlindsPasses = 24;
constexpr int32_t cRandomSteps = 4096;
constexpr int32_t cCellSide = 16;
constexpr int32_t cGridCells = 64;
constexpr int32_t cPatternSide = cCellSide * cGridCells;
constexpr int32_t cTileSide = 32;
constexpr int32_t cPieceCount = 80;
constexpr int32_t cProfileCopies = 1000;
constexpr int64_t cPixelsPerDrawingTime = 100000;

int32_t Now() {
    return ALGetApplicationTime();
}

// Rounds up for a non-negative a and a positive b: 10 over 4 gives 13 / 4 = 3.
int32_t CeilingQuotient(int32_t a, int32_t b) {
    return (a + b - 1) / b;
}

int32_t RoundUpToFour(int32_t value) {
    return (value + 3) & ~3;
}

// The part of a one-axis span [a, b) as a box: rows when vertical, columns otherwise.
UUBoxBase<> Span(const UUBoxBase<>& box, bool vertical, int32_t a, int32_t b) {
    return vertical ? UUBoxBase<>(a, box.left, b, box.right)
                    : UUBoxBase<>(box.top, a, box.bottom, b);
}

// Takes the piece by value because Clip changes the box it is called on.
UUBoxBase<> Clipped(UUBoxBase<> piece, const UUBoxBase<>& box) {
    return piece.Clip(box);
}

} // namespace

// Sets the services and the start time before UpdateBox, since the drawing helpers and WaitRatio
// depend on them. An effect that returns false, even half drawn, is finished by one full copy,
// hence the constant true.
bool PG2DTransitionEffect::UpdateScreen(PG2DDisplayServices* services) {
    mServices = services;
    mStartTime = Now();
    UUDeltaBase<> size = services->GetSize();
    UUBoxBase<> screen(0, 0, size.v, size.h);
    if (!UpdateBox(screen))
        CopyBox(screen);
    return true;
}

// The base effect draws nothing and reports false, which makes UpdateScreen a plain copy.
bool PG2DTransitionEffect::UpdateBox(const UUBoxBase<>&) {
    return false;
}

void PG2DTransitionEffect::CopyBox(const UUBoxBase<>& box) {
    mServices->CopyBox(box);
}

void PG2DTransitionEffect::CopyBox(const UUBoxBase<>& box, MM2DOffscreen* offscreen) {
    mServices->CopyBox(box, offscreen);
}

void PG2DTransitionEffect::CopyBox(const UUBoxBase<>& destination, MM2DOffscreen* offscreen,
                                   const UUBoxBase<>& source) {
    mServices->CopyBox(destination, offscreen, source);
}

void PG2DTransitionEffect::BlackBox(const UUBoxBase<>& box) {
    mServices->DrawBlackBox(box);
}

void PG2DTransitionEffect::Point(const UUPointBase<>& point, uint32_t rgb) {
    mServices->DrawPoint(point, rgb);
}

MM2DOffscreen* PG2DTransitionEffect::GetOffscreen() const {
    return mServices->Get2DOffscreen();
}

// Counts attempts, including those the services refuse because the control is clipped.
bool PG2DTransitionEffect::ScrollBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta) {
    if (timingMode)
        ++scrollCount;
    return mServices->ScrollBox(box, delta);
}

// Paces step out of steps against the preferred time and reports whether the effect may go on.
// False means the maximum time has passed, and the caller should stop and leave the rest to a full
// copy. Pulse tasks run once on each path, so they keep going during a transition.
bool PG2DTransitionEffect::WaitRatio(int32_t step, int32_t steps) {
    if (Now() > mStartTime + GetMaximumTime()) {
        UUPulseTaskManager::Run();
        return false;
    }
    // No waiting during a trial, so that the elapsed time reflects the cost of scrolling. The
    // maximum time above still applies.
    if (timingMode) {
        UUPulseTaskManager::Run();
        return true;
    }
    // With a preferred time of 1000, step 3 of 12 is due 250 after the start. The product is
    // 64-bit so that it cannot overflow.
    int32_t target = mStartTime + int32_t(int64_t(step) * GetPreferredTime() / steps);
    UUPulseTaskManager::Run();
    // Spins on the clock; a step that is already late passes straight through.
    while (Now() < target) {
    }
    return true;
}

bool PG2DTransitionEffect::BeginScrolling(const UUBoxBase<>&) {
    return true;
}

// Ends a trial by storing the time since the run began; outside a trial it does nothing.
void PG2DTransitionEffect::EndScrolling() {
    if (timingMode) {
        scrollTime = Now() - mStartTime;
        timingMode = false;
    }
}

// The preferred time less the estimated cost of copying the box once. 500 x 400 pixels at a
// drawingTime of 150 cost 300, which leaves 700 of 1000. The result is negative when the copy
// alone takes too long.
int32_t PG2DTransitionEffect::RemainingTime(const UUBoxBase<>& box) const {
    int64_t drawing =
        int64_t(box.GetWidth()) * box.GetHeight() * drawingTime / cPixelsPerDrawingTime;
    return int32_t(GetPreferredTime() - drawing);
}

// Turns the spare time into a band thickness. With 3 left and an overhead of 150 there is time for
// 20 calls, so a length of 400 gives bands of 20. The result stays between 1 and length for a
// positive length, so Wipe can divide by it.
int32_t PG2DTransitionEffect::GetTimeBasedSize(const UUBoxBase<>& box, int16_t length) const {
    int32_t remaining = RemainingTime(box);
    if (remaining < 1)
        return length;
    int32_t steps = remaining * 1000 / drawingOverhead;
    if (steps > length)
        return 1;
    if (steps < 2)
        return length;
    return length / steps;
}

// The same estimate as GetTimeBasedSize, but returned as a number of copies capped at maximum; 1
// when no time is left.
int32_t PG2DTransitionEffect::GetTimeBasedSteps(const UUBoxBase<>& box, int16_t maximum) const {
    int32_t remaining = RemainingTime(box);
    if (remaining < 1)
        return 1;
    int32_t steps = remaining * 1000 / drawingOverhead;
    return steps < maximum ? steps : maximum;
}

int32_t PG2DTransitionEffect::GetScrollSize(const UUBoxBase<>& box, int16_t length) {
    // With no measured rate yet, this push becomes the trial, in small steps of 2.
    if (scrollTime == 0) {
        timingMode = true;
        return 2;
    }
    // The number of scrolls that fit in the spare time. If 100 scrolls took 500 and 700 is left, n
    // is 140, and a length of 480 gives a step of 4. When one scroll or fewer fits, the step is
    // the whole length, which Push declines.
    int64_t n = int64_t(RemainingTime(box)) * scrollCount / scrollTime;
    int32_t step;
    if (n > length)
        step = 1;
    else if (n <= 1)
        step = length;
    else
        step = CeilingQuotient(length, int32_t(n));
    // Larger steps become multiples of four, so 5 turns into 8. Steps of 1 and 2 stay, except in
    // pixel format 4, where they become 4.
    if (step > 2)
        return RoundUpToFour(step);
    if (mServices && mServices->GetPixelFormat() == 4)
        return 4;
    return step;
}

// Applies the operation to 80 small pieces of each 32 x 32 tile. Piece k is drawn in all tiles
// before the wait, so the whole box dissolves evenly. False means time ran out with pieces
// missing, and the caller must finish the box.
bool PG2DTransitionEffect::RandomBoxes(const UUBoxBase<>& box, DrawOperation operation) {
    for (int32_t k = 0; k < cPieceCount; ++k) {
        // The low four bits count rows and the high four columns, in units of two pixels: a byte
        // of 0x35 would mean 10 down and 6 across.
        int32_t rowOffset = 2 * (disolvePosition[k] & 0xF);
        int32_t columnOffset = 2 * (disolvePosition[k] >> 4);
        int32_t height = 2 * (disolveSize[k] & 0xF);
        int32_t width = 2 * (disolveSize[k] >> 4);
        for (int32_t v = box.top; v < box.bottom; v += cTileSide) {
            for (int32_t h = box.left; h < box.right; h += cTileSide) {
                UUBoxBase<> piece(v + rowOffset, h + columnOffset, v + rowOffset + height,
                                  h + columnOffset + width);
                // Tiles at the right and bottom may stick out of the box; a piece wholly outside
                // becomes empty and is skipped.
                piece.Clip(box);
                if (piece.HasArea())
                    (this->*operation)(piece);
            }
        }
        if (!WaitRatio(k, cPieceCount))
            return false;
    }
    return true;
}

// Copies single bytes in scattered order, one position of each 64 x 64 tile per step. Box
// coordinates index both buffers from their start, so both must hold the box at the same place. On
// false the destination is part old, part new.
bool PG2DTransitionEffect::RandomCopy(const UUBoxBase<>& box, unsigned char* source,
                                      int32_t sourceRowBytes, unsigned char* destination,
                                      int32_t destinationRowBytes) {
    for (int32_t k = 0; k < cRandomSteps; ++k) {
        // Here the high six bits are the row: an entry of 131 means row 2, column 3.
        int32_t rowOffset = randVal[k] >> 6;
        int32_t columnOffset = randVal[k] & 63;
        for (int32_t v = box.top + rowOffset; v < box.bottom; v += cGridCells)
            for (int32_t h = box.left + columnOffset; h < box.right; h += cGridCells)
                destination[int64_t(v) * destinationRowBytes + h] =
                    source[int64_t(v) * sourceRowBytes + h];
        if (!WaitRatio(k, cRandomSteps))
            return false;
    }
    return true;
}

// The same walk as RandomCopy, with one constant value in place of a source.
bool PG2DTransitionEffect::RandomFill(const UUBoxBase<>& box, unsigned char value,
                                      unsigned char* destination, int32_t destinationRowBytes) {
    for (int32_t k = 0; k < cRandomSteps; ++k) {
        int32_t rowOffset = randVal[k] >> 6;
        int32_t columnOffset = randVal[k] & 63;
        for (int32_t v = box.top + rowOffset; v < box.bottom; v += cGridCells)
            for (int32_t h = box.left + columnOffset; h < box.right; h += cGridCells)
                destination[int64_t(v) * destinationRowBytes + h] = value;
        if (!WaitRatio(k, cRandomSteps))
            return false;
    }
    return true;
}

int32_t PG2DTransitionEffect::ProfileDisplay(PG2DDisplayServices* services) {
    UUDeltaBase<> size = services->GetSize();
    int64_t pixels = int64_t(size.v) * size.h;
    int32_t start = Now();
    services->CopyBox(UUBoxBase<>(0, 0, size.v, size.h));
    int64_t elapsed = Now() - start;
    // Scales the full copy to the reference pixel count: 200000 pixels in 300 give 150. An empty
    // stage keeps the former value.
    if (pixels > 0)
        drawingTime = int32_t(elapsed * cPixelsPerDrawingTime / pixels);
    start = Now();
    for (int32_t i = 0; i < cProfileCopies; ++i)
        services->CopyBox(UUBoxBase<>(0, 0, 1, 1));
    int32_t overhead = Now() - start;
    // At least 1, because the time-based sizes divide by it.
    drawingOverhead = overhead > 0 ? overhead : 1;
    return drawingOverhead;
}

bool PG2DTransitionEffect::Push(const UUBoxBase<>& box, bool vertical, bool enterAtLow) {
    int32_t low = vertical ? box.top : box.left;
    int32_t high = vertical ? box.bottom : box.right;
    int32_t length = high - low;
    int32_t step = GetScrollSize(box, int16_t(length));
    // A step of half the length or more would not look like motion. Nothing is drawn, and false
    // makes UpdateScreen copy the picture at once.
    if (step >= length / 2 || !BeginScrolling(box))
        return false;
    // The edge of the new picture's strips still to come: they are taken from the far
    // side of the new picture, opposite to where they enter.
    int32_t edge = enterAtLow ? high : low;
    bool complete = false;
    while (!complete) {
        int32_t next = enterAtLow ? edge - step : edge + step;
        // Shortens the last strip to what is left. Entering at the low edge of 0 to 10 in steps of
        // 4, the edge goes 10, 6, 2; the next would be -2, so it becomes 0 and the step 2.
        if (enterAtLow ? next <= low : next >= high) {
            next = enterAtLow ? low : high;
            step = enterAtLow ? edge - low : high - edge;
        }
        UUBoxBase<> source =
            enterAtLow ? Span(box, vertical, next, edge) : Span(box, vertical, edge, next);
        UUBoxBase<> destination = enterAtLow ? Span(box, vertical, low, low + step)
                                             : Span(box, vertical, high - step, high);
        // The old picture moves away from the side where the new one enters.
        int32_t shift = enterAtLow ? step : -step;
        UUDeltaBase<> delta = vertical ? UUDeltaBase<>(shift, 0) : UUDeltaBase<>(0, shift);
        // Scrolling comes first, as it would otherwise carry the new strip along. A refusal
        // abandons the push, since the old picture can no longer move as one.
        if (!ScrollBox(box, delta))
            break;
        CopyBox(destination, GetOffscreen(), source);
        edge = next;
        int32_t done = enterAtLow ? high - edge : edge - low;
        if (!WaitRatio(done, length))
            break;
        complete = edge == (enterAtLow ? low : high);
    }
    // Reached however the loop ends, so a trial is closed after a refused scroll or a timeout too.
    EndScrolling();
    return complete;
}

bool PG2DTransitionCut::UpdateBox(const UUBoxBase<>& box) {
    CopyBox(box);
    return true;
}

// Pass p draws row p of each 24-row blind, so the blinds close together. In a box of 50 rows, pass
// 0 draws rows 0, 24 and 48, and pass 2 only rows 2 and 26.
bool PG2DTransitionBlinds::UpdateBox(const UUBoxBase<>& box) {
    for (int32_t p = 0; p < cBlindsPasses; ++p) {
        for (int32_t row = box.top; row < box.bottom; row += cBlindsPasses) {
            int32_t y = row + p;
            if (y + 1 <= box.bottom)
                CopyBox(UUBoxBase<>(y, box.left, y + 1, box.right));
        }
        if (!WaitRatio(p, cBlindsPasses))
            return false;
    }
    return true;
}

bool PG2DTransitionRandomLines::UpdateBox(const UUBoxBase<>& box) {
    int32_t rows = box.GetHeight();
    if (rows <= 0)
        return true;
    // The table is as tall as the box, so every row of any screen takes part.
    int32_t* table =
        ALMemtoolsTemplateNewArray(static_cast<int32_t*>(nullptr), uint32_t(rows),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    if (!table)
        return false;
    for (int32_t i = 0; i < rows; ++i)
        table[i] = box.top + i;
    // Shuffles in place: a random entry of the unsettled front part is swapped to its end, which
    // then shrinks by one. Each row thus stays in the table exactly once.
    for (int32_t i = 0; i < rows; ++i) {
        int32_t r = std::rand() % (rows - i);
        int32_t last = rows - 1 - i;
        int32_t kept = table[last];
        table[last] = table[r];
        table[r] = kept;
    }
    bool complete = true;
    // Stops through the flag instead of returning, so that the table is freed on a timeout as
    // well.
    for (int32_t k = 0; k < rows && complete; ++k) {
        CopyBox(UUBoxBase<>(table[k], box.left, table[k] + 1, box.right));
        complete = WaitRatio(k, rows);
    }
    ALMemtoolsTemplateDeleteArray(table);
    return complete;
}

namespace {

// One wipe: bands of the time-based size from one edge, the last one clipped to the box.
class Wipe {
public:
    Wipe(PG2DTransitionEffect& effect, const UUBoxBase<>& box, bool vertical, bool fromLow)
        : mEffect(effect), mBox(box), mVertical(vertical), mFromLow(fromLow) {}

    bool Run() {
        int32_t low = mVertical ? mBox.top : mBox.left;
        int32_t high = mVertical ? mBox.bottom : mBox.right;
        int32_t length = high - low;
        if (length <= 0)
            return true;
        int32_t band = mEffect.GetTimeBasedSize(mBox, int16_t(length));
        int32_t steps = CeilingQuotient(length, band);
        for (int32_t k = 0; k < steps; ++k) {
            // Counted from the high edge, the last band can start before the low one. Length 10
            // with bands of 4 gives 6 to 10, 2 to 6 and -2 to 2, the last clipped to 0 to 2.
            int32_t a = mFromLow ? low + k * band : high - (k + 1) * band;
            UUBoxBase<> piece = Span(mBox, mVertical, a, a + band);
            mEffect.CopyBox(Clipped(piece, mBox));
            if (!mEffect.WaitRatio(k, steps))
                return false;
        }
        return true;
    }

private:
    PG2DTransitionEffect& mEffect;
    UUBoxBase<> mBox;
    bool mVertical;
    bool mFromLow;
};

} // namespace

// The last flag names the starting edge, not the direction: wiping up starts at the bottom, which
// is the high edge.
bool PG2DTransitionWipeUp::UpdateBox(const UUBoxBase<>& box) {
    return Wipe(*this, box, true, false).Run();
}

bool PG2DTransitionWipeDown::UpdateBox(const UUBoxBase<>& box) {
    return Wipe(*this, box, true, true).Run();
}

bool PG2DTransitionWipeLeft::UpdateBox(const UUBoxBase<>& box) {
    return Wipe(*this, box, false, false).Run();
}

bool PG2DTransitionWipeRight::UpdateBox(const UUBoxBase<>& box) {
    return Wipe(*this, box, false, true).Run();
}

// Pushing up brings the new picture in at the bottom, so enterAtLow is false; the other pushes
// follow the same rule.
bool PG2DTransitionPushUp::UpdateBox(const UUBoxBase<>& box) {
    return Push(box, true, false);
}

bool PG2DTransitionPushDown::UpdateBox(const UUBoxBase<>& box) {
    return Push(box, true, true);
}

bool PG2DTransitionPushLeft::UpdateBox(const UUBoxBase<>& box) {
    return Push(box, false, false);
}

bool PG2DTransitionPushRight::UpdateBox(const UUBoxBase<>& box) {
    return Push(box, false, true);
}

bool PG2DTransitionFadeToBlack::UpdateBox(const UUBoxBase<>& box) {
    int32_t preferred = GetPreferredTime();
    // The fade has two phases, to black and to the new picture, and each gets half the preferred
    // time. The full value is put back before returning.
    SetPreferredTime(preferred / 2);
    if (!RandomBoxes(box, &PG2DTransitionEffect::BlackBox))
        BlackBox(box);
    // Restarts the clock, as WaitRatio would otherwise count the black phase against the second
    // one.
    mStartTime = Now();
    // The cast picks the one-box overload of CopyBox.
    auto copy = static_cast<DrawOperation>(&PG2DTransitionEffect::CopyBox);
    if (!RandomBoxes(box, copy))
        CopyBox(box);
    SetPreferredTime(preferred);
    return true;
}

bool PG2DTransitionRandomBoxes::UpdateBox(const UUBoxBase<>& box) {
    for (int32_t k = 0; k < cRandomSteps; ++k) {
        // Here the low six bits are the row, the reverse of RandomCopy: an entry of 131 means 48
        // pixels down and 32 across.
        int32_t rowOffset = (randVal[k] & 63) * cCellSide;
        int32_t columnOffset = (randVal[k] >> 6) * cCellSide;
        // The 1024-pixel pattern repeats over the box, so a large screen is covered whole.
        for (int32_t v = box.top + rowOffset; v < box.bottom; v += cPatternSide) {
            for (int32_t h = box.left + columnOffset; h < box.right; h += cPatternSide) {
                UUBoxBase<> cell(v, h, v + cCellSide, h + cCellSide);
                CopyBox(Clipped(cell, box));
            }
        }
        // Waits even when the cell fell outside a small box, so the pace does not depend on the
        // box size.
        if (!WaitRatio(k, cRandomSteps))
            return false;
    }
    return true;
}

namespace {

// The point i/n of the way from the centre to the edge. It is exactly the edge at i = n, so the
// last box of BoxOut fills the area without a rounding gap.
int32_t Toward(int32_t centre, int32_t edge, int32_t i, int32_t n) {
    return centre + int32_t(int64_t(edge - centre) * i / n);
}

} // namespace

bool PG2DTransitionBoxOut::UpdateBox(const UUBoxBase<>& box) {
    int32_t centreV = box.top + box.GetHeight() / 2;
    int32_t centreH = box.left + box.GetWidth() / 2;
    int32_t steps = GetTimeBasedSteps(box, int16_t(2 * box.GetWidth()));
    // A ring takes four copies, so fewer than 12 would give under three rings; the whole picture
    // is then copied at once instead.
    if (steps < 12)
        return false;
    int32_t n = steps / 4;
    UUBoxBase<> old;
    for (int32_t i = 1; i <= n; ++i) {
        UUBoxBase<> grown(Toward(centreV, box.top, i, n), Toward(centreH, box.left, i, n),
                          Toward(centreV, box.bottom, i, n), Toward(centreH, box.right, i, n));
        // The first box has no predecessor and is copied whole; later ones add just the ring
        // around the old box.
        if (i == 1) {
            CopyBox(grown);
        } else {
            // The side strips span only the old box's rows, so the corners are drawn once.
            CopyBox(UUBoxBase<>(grown.top, grown.left, old.top, grown.right));
            CopyBox(UUBoxBase<>(old.top, grown.left, old.bottom, old.left));
            CopyBox(UUBoxBase<>(old.top, old.right, old.bottom, grown.right));
            CopyBox(UUBoxBase<>(old.bottom, grown.left, grown.bottom, grown.right));
        }
        old = grown;
        if (!WaitRatio(i, n))
            return false;
    }
    return true;
}
