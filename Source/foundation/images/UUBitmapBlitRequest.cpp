// Setting up bitmap blits: clipping, the fixed-point mapping and the call of the blitter.
#include "UUBitmapBlitRequest.h"

namespace {

// Prepares a scaled and possibly mirrored blit, then runs it. Setup checks both boxes, maps each
// direction on its own, stores the results in the request and last of all looks for a blitter.
// Draw passes the stored source, the clipped destination and the request itself to that blitter,
// so it needs a successful Setup first.
struct Mapping {
    int32_t origin;
    int32_t end;
    int32_t step;
};

// One direction: sourceFirst and sourceLast are the source box's left and right (or top
// and bottom); destinationCount is the requested box's width (or height).
Mapping MapDirection(int32_t sourceFirst, int32_t sourceLast, int32_t destinationCount) {
    // The step divides the distance between first and last source pixel by the n gaps between
    // destination pixels: source 0 to 4 over 7 pixels gives 3 × cBlitOne / 6, half a source pixel.
    int32_t n = destinationCount - 1;
    Mapping m;
    if (sourceFirst < sourceLast) {
        m.origin = sourceFirst * cBlitOne;
        m.end = sourceLast * cBlitOne;
        m.step = n > 0 ? (m.end - m.origin - cBlitOne) / n : cBlitOne;
    } else {
        // The larger edge is exclusive, so a reversed box starts one pixel before it: 4 to 0 over
        // 4 pixels gives origin 3, end -1 and step -1, in units of cBlitOne.
        m.origin = (sourceFirst - 1) * cBlitOne;
        m.end = (sourceLast - 1) * cBlitOne;
        m.step = n > 0 ? (m.end - m.origin + cBlitOne) / n : cBlitOne;
    }
    return m;
}

UUBlitBox ToBlitBox(UUBox const& box) {
    return {box.left, box.top, box.right, box.bottom};
}

bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Whether the box is not empty and its columns and rows, in either order, lie inside the
// description's box.
bool IsUsableSourceBox(UUImageDescription const& source, UUBox const& box) {
    UUBlitBox b = ToBlitBox(box);
    return b.left != b.right && b.top != b.bottom &&
           Within(b.left, source.GetLeft(), source.GetRight()) &&
           Within(b.right, source.GetLeft(), source.GetRight()) &&
           Within(b.top, source.GetTop(), source.GetBottom()) &&
           Within(b.bottom, source.GetTop(), source.GetBottom());
}

} // namespace

bool UUBitmapBlitRequest::Setup(UUBitmap const* destination, UUBox const& destinationBox,
                                UUImageDescription const* source, UUBox const& sourceBox) {
    // Cleared before any check, so that after a failed Setup Draw cannot run an earlier blitter.
    mBlitFunction = nullptr;
    UUBox clipped = destination->GetBox();
    clipped.Clip(destinationBox);
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return false;
    if (!IsUsableSourceBox(*source, sourceBox))
        return false;
    // Only the pointer is kept: the source must still exist when Draw runs.
    mSource = source;
    mDestination = destination->GetClippedBitmap(clipped);
    mRequestedBox = ToBlitBox(destinationBox);
    UUBlitBox s = ToBlitBox(sourceBox);
    // The scale comes from the requested box, not the clipped one, so clipping cuts the picture
    // without stretching it.
    Mapping h = MapDirection(s.left, s.right, mRequestedBox.right - mRequestedBox.left);
    Mapping v = MapDirection(s.top, s.bottom, mRequestedBox.bottom - mRequestedBox.top);
    mOriginH = h.origin, mEndH = h.end, mStepH = h.step;
    mOriginV = v.origin, mEndV = v.end, mStepV = v.step;
    mClippedBox = ToBlitBox(clipped);
    // Pixels clipped away still advance the source: a requested left of -2 clipped to 0 starts two
    // steps past the origin.
    mFirstH = (mClippedBox.left - mRequestedBox.left) * mStepH + mOriginH;
    mFirstV = (mClippedBox.top - mRequestedBox.top) * mStepV + mOriginV;
    mLastH = (mClippedBox.right - mRequestedBox.left - 1) * mStepH + mOriginH;
    mLastV = (mClippedBox.bottom - mRequestedBox.top - 1) * mStepV + mOriginV;
    return FindBlit();
}

bool UUBitmapBlitRequest::Setup(UUBitmap const* destination, UUBox const& destinationBox,
                                UUImageDescription const* source) {
    mBlitFunction = nullptr;
    // An inverted source box is refused here, since the other Setup would take it for a mirrored
    // request.
    if (source->GetLeft() >= source->GetRight() || source->GetTop() >= source->GetBottom())
        return false;
    return Setup(destination, destinationBox, source, source->GetBox());
}

bool UUBitmapBlitRequest::Draw() {
    if (!mBlitFunction || LacksLookupTable())
        return false;
    mBlitFunction(*mSource, mDestination, *this);
    return true;
}
