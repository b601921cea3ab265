// MMRegion: the engine's update region, a plain value of at most ten disjoint boxes that
// records what must be redrawn. A box that does not fit exactly is merged into a larger
// one, so a region may cover more than was added, never less.
#pragma once

#include <cstdint>

#include "UUGeometry.h"

class MMRegion {
public:
    static constexpr int32_t cMaxBoxes = 10;

    MMRegion() = default;
    explicit MMRegion(const UUBoxBase<>& box) { AddIntersectingRect(box); }
    MMRegion& operator=(const UUBoxBase<>& box);

    int32_t GetCount() const { return mCount; }
    bool IsEmpty() const { return mCount == 0; }
    // Boxes 0 to GetCount() - 1, each with area, pairwise disjoint; their order carries no
    // meaning.
    const UUBoxBase<>& GetBox(int32_t index) const { return mBoxes[index]; }
    // Empties the region, as its owner does after drawing or copying it to the screen.
    void Clear() { mCount = 0; }

    bool Contains(const UUPointBase<>& point) const;
    // True when every point of the box lies in the region; a box without area (empty or
    // inverted) is always contained.
    bool Contains(const UUBoxBase<>& box) const;
    bool Contains(const MMRegion& other) const;
    // Overlap with positive area; boxes that only share an edge do not intersect, and a
    // box without area intersects nothing.
    bool Intersects(const UUBoxBase<>& box) const;
    bool Intersects(const MMRegion& other) const;
    // The number of points covered (64 bits: a box may span the whole coordinate range).
    int64_t GetArea() const;
    // The bounding box; all zeros for an empty region.
    UUBoxBase<> GetBounds() const;

    // Adds the box; an empty or inverted box is ignored.
    void Union(const UUBoxBase<>& box);
    void Union(const MMRegion& other);
    // Keeps only what lies inside the box.
    void Clip(const UUBoxBase<>& box);
    // Keeps only what lies in both regions; may come out as a superset of the exact
    // intersection, never larger than the boxes it was clipped to.
    void Intersect(const MMRegion& other);
    // Moves every box by the delta, in 16-bit arithmetic without clipping.
    void Offset(const UUDeltaBase<>& delta);
    // Merges boxes that touch or overlap, so that no two boxes share even a corner.
    void OptimizeForDrawing();
    // Adds a box that may overlap the boxes already held: the one path by which boxes
    // enter a region.
    void AddIntersectingRect(const UUBoxBase<>& box);

private:
    class Adder;
    friend class Adder;

    // The caller guarantees that the box is disjoint from the others and that there is room.
    void AddDisjointRect(const UUBoxBase<>& box);
    // Moves the last box into the freed slot.
    void RemoveRect(int32_t index);
    // The box with which a box that does not fit is best merged; -1 for an empty region.
    int32_t FindUsefulBox(const UUBoxBase<>& box) const;
    // Joins pairs of boxes whose union is exactly a box.
    void RegroupBoxes();
    // Box kept becomes the bounding box of both boxes; box removed leaves the region.
    void JoinInto(int32_t kept, int32_t removed);

    int32_t mCount = 0;
    UUBoxBase<> mBoxes[cMaxBoxes];
};
