// MMRegion: boxes are added by cutting them against the boxes already held, and merged
// into bounding boxes whenever ten boxes cannot hold the result exactly.
#include "MMRegion.h"

#include <cassert>

namespace {

using Box = UUBoxBase<>;

// The sides of the working box that a region box reaches or passes.
enum SideEnum : int {
    cReachesLeft = 1,
    cReachesRight = 2,
    cReachesTop = 4,
    cReachesBottom = 8,
};

// Points covered; 0 for a box without area. 64 bits, since a box may span the whole
// 16-bit range in both directions.
int64_t Area(const Box& box) {
    if (!box.HasArea())
        return 0;
    return int64_t(int32_t(box.right) - box.left) * (int32_t(box.bottom) - box.top);
}

bool Overlaps(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Overlap or contact of the closed boxes: a shared edge or corner point is enough.
bool Touches(const Box& a, const Box& b) {
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

bool Covers(const Box& outer, const Box& inner) {
    return outer.left <= inner.left && outer.right >= inner.right && outer.top <= inner.top &&
           outer.bottom >= inner.bottom;
}

// Two boxes whose union is exactly a box: stacked with equal sides, or side by side with
// equal top and bottom.
bool JoinsExactly(const Box& a, const Box& b) {
    bool stacked =
        a.left == b.left && a.right == b.right && (a.top == b.bottom || a.bottom == b.top);
    bool besides =
        a.top == b.top && a.bottom == b.bottom && (a.left == b.right || a.right == b.left);
    return stacked || besides;
}

Box Clipped(const Box& box, const Box& by) {
    Box result = box;
    return result.Clip(by);
}

Box Extended(const Box& box, const Box& by) {
    Box result = box;
    return result.Extend(by);
}

int SideCode(const Box& regionBox, const Box& work) {
    return (regionBox.left <= work.left ? cReachesLeft : 0) |
           (regionBox.right >= work.right ? cReachesRight : 0) |
           (regionBox.top <= work.top ? cReachesTop : 0) |
           (regionBox.bottom >= work.bottom ? cReachesBottom : 0);
}

int SidesInside(const Box& box, const Box& bounds) {
    return (box.left >= bounds.left) + (box.right <= bounds.right) + (box.top >= bounds.top) +
           (box.bottom <= bounds.bottom);
}

// What merging box b with a candidate into their bounding box u would cost: the area of
// u that neither b nor a region box covers, and a balance of the region boxes that u
// would swallow whole (+1) against those it would only cut at a corner (-1).
struct MergeCost {
    int64_t cost;
    int32_t balance;
};

MergeCost AssessMerge(const Box* boxes, int32_t count, const Box& b, const Box& u) {
    MergeCost result{Area(u) - Area(b), 0};
    for (int32_t k = count - 1; k >= 0; --k) {
        if (!Overlaps(boxes[k], u))
            continue;
        int sides = SidesInside(boxes[k], u);
        if (sides == 0)
            continue;
        result.cost -= Area(Clipped(boxes[k], u)) - Area(Clipped(boxes[k], b));
        result.balance += (sides == 4) - (sides == 2);
    }
    return result;
}

// The first pair, i from the last box down and j below i, for which match holds.
bool FindPair(const Box* boxes, int32_t count, bool (*match)(const Box&, const Box&),
              int32_t& foundI, int32_t& foundJ) {
    for (int32_t i = count - 1; i >= 1; --i) {
        for (int32_t j = i - 1; j >= 0; --j) {
            if (match(boxes[i], boxes[j])) {
                foundI = i;
                foundJ = j;
                return true;
            }
        }
    }
    return false;
}

// The boxes still to be added after the working box was cut in two.
class PendingBoxes {
public:
    bool IsEmpty() const { return mCount == 0; }
    bool IsFull() const { return mCount == MMRegion::cMaxBoxes; }
    void Push(const Box& box) { mBoxes[mCount++] = box; }
    Box Pop() { return mBoxes[--mCount]; }

private:
    int32_t mCount = 0;
    Box mBoxes[MMRegion::cMaxBoxes];
};

} // namespace

// One AddIntersectingRect: the working box is cut against each region box, from the last
// down; what overlaps is trimmed from one of the two or split off, so that the region
// stays disjoint and covers at least what it held plus the new box.
class MMRegion::Adder {
public:
    Adder(MMRegion& region, const Box& box) : mRegion(region), mNext(box) {}
    void Run();

private:
    enum OutcomeEnum { cGoOn, cEndPass, cMerge };

    void RunPass();
    OutcomeEnum Visit(int32_t index);
    OutcomeEnum Resolve(int32_t index, int code);
    void TrimRegionBox(Box& box, int code) const;
    void TrimWork(const Box& box, int code);
    OutcomeEnum SplitBand(int32_t index, int code);
    OutcomeEnum SplitCorner(int32_t index, int code);
    void KeepPiece(const Box& piece);
    void Finish();
    void MergeWith(int32_t partner);

    MMRegion& mRegion;
    Box mWork;
    Box mNext; // the box to take up next; no area when there is none
    PendingBoxes mPending;
    bool mAppended = false;
};

void MMRegion::Adder::Run() {
    while (mNext.HasArea() || !mPending.IsEmpty()) {
        if (mNext.HasArea()) {
            mWork = mNext;
            mNext = Box();
        } else {
            mWork = mPending.Pop();
        }
        RunPass();
    }
    if (mAppended)
        mRegion.RegroupBoxes();
}

// Boxes appended or moved into a visited slot during the pass are not visited again.
void MMRegion::Adder::RunPass() {
    for (int32_t i = mRegion.mCount - 1; i >= 0 && !mWork.IsEmpty(); --i) {
        OutcomeEnum outcome = Visit(i);
        if (outcome == cEndPass)
            return;
        if (outcome == cMerge) {
            MergeWith(i);
            return;
        }
    }
    Finish();
}

MMRegion::Adder::OutcomeEnum MMRegion::Adder::Visit(int32_t index) {
    const Box& box = mRegion.mBoxes[index];
    if (!Overlaps(box, mWork))
        return cGoOn;
    if (Covers(box, mWork)) {
        mWork = Box();
        return cEndPass;
    }
    if (Covers(mWork, box)) {
        mRegion.RemoveRect(index);
        return cGoOn;
    }
    return Resolve(index, SideCode(box, mWork));
}

MMRegion::Adder::OutcomeEnum MMRegion::Adder::Resolve(int32_t index, int code) {
    switch (code) {
    case cReachesLeft:
    case cReachesRight:
    case cReachesTop:
    case cReachesBottom:
        TrimRegionBox(mRegion.mBoxes[index], code);
        return cGoOn;
    case cReachesLeft | cReachesRight | cReachesTop:
    case cReachesLeft | cReachesRight | cReachesBottom:
    case cReachesLeft | cReachesTop | cReachesBottom:
    case cReachesRight | cReachesTop | cReachesBottom:
        TrimWork(mRegion.mBoxes[index], code);
        return cGoOn;
    case cReachesLeft | cReachesRight:
    case cReachesTop | cReachesBottom:
        return SplitBand(index, code);
    default:
        return SplitCorner(index, code);
    }
}

// The region box pokes into the working box from one side: its part inside goes.
void MMRegion::Adder::TrimRegionBox(Box& box, int code) const {
    switch (code) {
    case cReachesLeft:
        box.right = mWork.left;
        break;
    case cReachesRight:
        box.left = mWork.right;
        break;
    case cReachesTop:
        box.bottom = mWork.top;
        break;
    default:
        box.top = mWork.bottom;
        break;
    }
}

// The region box covers a whole side of the working box: that part of the working box goes.
void MMRegion::Adder::TrimWork(const Box& box, int code) {
    switch (code) {
    case cReachesLeft | cReachesRight | cReachesTop:
        mWork.top = box.bottom;
        break;
    case cReachesLeft | cReachesRight | cReachesBottom:
        mWork.bottom = box.top;
        break;
    case cReachesLeft | cReachesTop | cReachesBottom:
        mWork.left = box.right;
        break;
    default:
        mWork.right = box.left;
        break;
    }
}

// The region box crosses the working box as a band: the working box stays whole and the
// region box is replaced by its two outer pieces.
MMRegion::Adder::OutcomeEnum MMRegion::Adder::SplitBand(int32_t index, int code) {
    if (mRegion.mCount > cMaxBoxes - 1)
        return cMerge;
    Box first = mRegion.mBoxes[index];
    Box second = first;
    if (code == (cReachesLeft | cReachesRight)) {
        first.right = mWork.left;
        second.left = mWork.right;
    } else {
        first.bottom = mWork.top;
        second.top = mWork.bottom;
    }
    mRegion.RemoveRect(index);
    KeepPiece(first);
    KeepPiece(second);
    return cGoOn;
}

// The region box overlaps a corner of the working box. The region box keeps its strip
// above or below the working box; the working box takes in the rest of the region box
// across the rows they share; the working box's other rows wait on the pending stack.
MMRegion::Adder::OutcomeEnum MMRegion::Adder::SplitCorner(int32_t index, int code) {
    bool roomNeeded = code != (cReachesLeft | cReachesTop);
    if (mPending.IsFull() || (roomNeeded && mRegion.mCount > cMaxBoxes - 1))
        return cMerge;
    const Box box = mRegion.mBoxes[index];
    Box piece = box;
    Box pending = mWork;
    Box work = mWork;
    if (code & cReachesTop) {
        piece.bottom = mWork.top;
        pending.top = box.bottom;
        work.bottom = box.bottom;
    } else {
        piece.top = mWork.bottom;
        pending.bottom = box.top;
        work.top = box.top;
    }
    if (code & cReachesLeft)
        work.left = box.left;
    else
        work.right = box.right;
    mRegion.RemoveRect(index);
    KeepPiece(piece);
    mPending.Push(pending);
    mWork = work;
    return cGoOn;
}

void MMRegion::Adder::KeepPiece(const Box& piece) {
    if (piece.HasArea())
        mRegion.AddDisjointRect(piece);
}

void MMRegion::Adder::Finish() {
    if (!mWork.HasArea())
        return;
    if (mRegion.mCount < cMaxBoxes) {
        mRegion.AddDisjointRect(mWork);
        mAppended = true;
    } else {
        MergeWith(mRegion.FindUsefulBox(mWork));
    }
}

// The bounding box of the working box and the partner is taken up next, against the
// whole region; the partner leaves the region.
void MMRegion::Adder::MergeWith(int32_t partner) {
    mNext = Extended(mWork, mRegion.mBoxes[partner]);
    mRegion.RemoveRect(partner);
}

MMRegion& MMRegion::operator=(const UUBoxBase<>& box) {
    mCount = 0;
    AddIntersectingRect(box);
    return *this;
}

bool MMRegion::Contains(const UUPointBase<>& point) const {
    for (int32_t i = 0; i < mCount; ++i) {
        if (mBoxes[i].Contains(point))
            return true;
    }
    return false;
}

bool MMRegion::Contains(const UUBoxBase<>& box) const {
    int64_t covered = 0;
    for (int32_t i = 0; i < mCount; ++i)
        covered += Area(Clipped(box, mBoxes[i]));
    return covered == Area(box);
}

bool MMRegion::Contains(const MMRegion& other) const {
    for (int32_t i = 0; i < other.mCount; ++i) {
        if (!Contains(other.mBoxes[i]))
            return false;
    }
    return true;
}

bool MMRegion::Intersects(const UUBoxBase<>& box) const {
    if (!box.HasArea())
        return false; // the overlap test alone would pass a flat box that lies inside
    for (int32_t i = 0; i < mCount; ++i) {
        if (Overlaps(mBoxes[i], box))
            return true;
    }
    return false;
}

bool MMRegion::Intersects(const MMRegion& other) const {
    for (int32_t i = 0; i < mCount; ++i) {
        if (other.Intersects(mBoxes[i]))
            return true;
    }
    return false;
}

int64_t MMRegion::GetArea() const {
    int64_t area = 0;
    for (int32_t i = 0; i < mCount; ++i)
        area += Area(mBoxes[i]);
    return area;
}

UUBoxBase<> MMRegion::GetBounds() const {
    Box bounds;
    for (int32_t i = 0; i < mCount; ++i)
        bounds.Extend(mBoxes[i]);
    return bounds;
}

void MMRegion::Union(const UUBoxBase<>& box) {
    if (box.HasArea())
        AddIntersectingRect(box);
}

void MMRegion::Union(const MMRegion& other) {
    const MMRegion source = other; // other may be this region
    for (int32_t i = 0; i < source.mCount; ++i)
        AddIntersectingRect(source.mBoxes[i]);
}

void MMRegion::Clip(const UUBoxBase<>& box) {
    MMRegion result;
    for (int32_t i = 0; i < mCount; ++i) {
        Box piece = Clipped(box, mBoxes[i]);
        if (piece.HasArea())
            result.AddIntersectingRect(piece);
    }
    *this = result;
}

void MMRegion::Intersect(const MMRegion& other) {
    MMRegion result;
    for (int32_t j = 0; j < other.mCount; ++j) {
        for (int32_t i = 0; i < mCount; ++i) {
            Box piece = Clipped(other.mBoxes[j], mBoxes[i]);
            if (piece.HasArea())
                result.AddIntersectingRect(piece);
        }
    }
    *this = result;
}

void MMRegion::Offset(const UUDeltaBase<>& delta) {
    for (int32_t i = 0; i < mCount; ++i)
        mBoxes[i].Offset(delta);
}

void MMRegion::OptimizeForDrawing() {
    int32_t i = 0;
    int32_t j = 0;
    while (FindPair(mBoxes, mCount, Touches, i, j))
        JoinInto(i, j);
}

void MMRegion::AddIntersectingRect(const UUBoxBase<>& box) {
    Adder(*this, box).Run();
}

void MMRegion::AddDisjointRect(const UUBoxBase<>& box) {
    assert(mCount < cMaxBoxes);
    mBoxes[mCount++] = box;
}

void MMRegion::RemoveRect(int32_t index) {
    if (index != mCount - 1)
        mBoxes[index] = mBoxes[mCount - 1];
    --mCount;
}

int32_t MMRegion::FindUsefulBox(const UUBoxBase<>& box) const {
    int32_t best = -1;
    int64_t bestCost = 0;
    for (int32_t c = mCount - 1; c >= 0; --c) {
        MergeCost merge = AssessMerge(mBoxes, mCount, box, Extended(box, mBoxes[c]));
        if (best >= 0 && !(merge.balance > 0 && merge.cost < bestCost))
            continue;
        best = c;
        bestCost = merge.cost;
        if (bestCost == 0)
            return best;
    }
    return best;
}

void MMRegion::RegroupBoxes() {
    int32_t i = 0;
    int32_t j = 0;
    while (FindPair(mBoxes, mCount, JoinsExactly, i, j))
        JoinInto(j, i);
}

void MMRegion::JoinInto(int32_t kept, int32_t removed) {
    mBoxes[kept].Extend(mBoxes[removed]);
    RemoveRect(removed);
}
