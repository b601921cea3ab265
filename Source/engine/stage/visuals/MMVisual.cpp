// The visual setters and the planar visual's invalidation and hit test.
#include "MMVisual.h"

#include "MMEnclosure.h"
#include "MMMouseContext.h"

// Filters out calls that change nothing and passes the rest to virtual change operations, which
// the planar visual extends with invalidation. By default that ends in InvalidateBox, which uses
// the enclosure and visibility held at that moment, so the order of storing and invalidating
// matters.
void MMVisual::SetEnclosure(MMEnclosure* enclosure) {
    if (enclosure != mEnclosure)
        ChangeEnclosure(enclosure);
}

void MMVisual::SetLayer(int32_t layer) {
    if (layer == mLayer)
        return;
    ChangeLayer(layer);
    if (mEnclosure)
        mEnclosure->MarkUnsorted();
}

void MMVisual::SetVisibility(MMVisibility visibility) {
    if (visibility != mVisibility)
        ChangeVisibility(visibility);
}

void MMPlanarVisual::GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const {
    if (!IsOn(point))
        return;
    if (mInterpreter)
        context->SetInterpreter(mInterpreter);
    else
        context->SetDeadZone();
}

void MMPlanarVisual::SetLocation(UUPointBase<> const& location) {
    if (location == GetLocation())
        return;
    Invalidate();
    ChangeLocation(location);
    Invalidate();
}

void MMPlanarVisual::InvalidateBox(UUBoxBase<> const& box) const {
    if (GetEnclosure() && IsVisible())
        GetEnclosure()->InvalidateOffscreenBox(box);
}

void MMPlanarVisual::ChangeEnclosure(MMEnclosure* enclosure) {
    // Reports to the old enclosure; the call after the change reports to the new one. A null
    // enclosure makes its call do nothing.
    Invalidate();
    MMVisual::ChangeEnclosure(enclosure);
    Invalidate();
}

void MMPlanarVisual::ChangeLayer(int32_t layer) {
    MMVisual::ChangeLayer(layer);
    Invalidate();
}

void MMPlanarVisual::ChangeVisibility(MMVisibility visibility) {
    // Takes effect when hiding; the second call takes effect when showing.
    Invalidate();
    MMVisual::ChangeVisibility(visibility);
    Invalidate();
}
