// The enclosure's lists, its lazy sorting, and the planar hit test and 2D drawing.
#include "MMEnclosure.h"

#include "MM2DDisplayServices.h"
#include "MMMouseContext.h"
#include "MMRegion.h"
#include "MMStage.h"
#include "MMView.h"
#include "MMVisual.h"
#include "UUAlgorithms.h"

namespace {

// Erases one occurrence at most, so a value listed twice stays listed once; a value not found
// changes nothing.
template <class T> void EraseFirst(UUList<T>& list, T const& value) {
    auto found = UUFindMember(list.Begin(), list.End(), value);
    if (found != list.End())
        list.Erase(found);
}

} // namespace

void MMEnclosure::AddVisual(MMVisual* visual) {
    // Comparing with the last visual is enough while the list is sorted, since that one has the
    // highest layer. After layers 1 and 3, adding another 3 keeps the order, while adding 2 clears
    // the flag and leaves the sorting to the next use.
    if (mSorted && !mVisuals.IsEmpty() && visual->GetLayer() < mVisuals.Back()->GetLayer())
        mSorted = false;
    mVisuals.Append(visual);
    visual->SetEnclosure(this);
}

// A visual that is not listed, perhaps one of another enclosure, is left alone.
void MMEnclosure::RemoveVisual(MMVisual* visual) {
    auto found = UUFindMember(mVisuals.Begin(), mVisuals.End(), visual);
    if (found == mVisuals.End())
        return;
    // The iterator found is used again after this call, so SetEnclosure must not change the list.
    // Erasing keeps the order of the rest, and mSorted can stay as it is.
    visual->SetEnclosure(nullptr);
    mVisuals.Erase(found);
}

void MMEnclosure::AddView(MMView* view) {
    mViews.Append(view);
}

void MMEnclosure::RemoveView(MMView* view) {
    EraseFirst(mViews, view);
}

void MMEnclosure::InvalidateOffscreenBox(UUBoxBase<> const& box) {
    if (!box.HasArea())
        return;
    for (auto view = mViews.Begin(); view != mViews.End(); ++view)
        (*view)->InvalidateOffscreenBox(box);
}

bool MMEnclosure::IsVisualLayerLessThan(MMVisual* const& first, MMVisual* const& second) {
    return first->GetLayer() < second->GetLayer();
}

UUList<MMVisual*> const& MMEnclosure::GetSortedVisuals() const {
    // Sorting happens only here, so a layer change during a walk over the visuals takes effect at
    // the next call, not in that walk.
    if (!mSorted) {
        mVisuals.Sort(IsVisualLayerLessThan);
        mSorted = true;
    }
    return mVisuals;
}

void MMPlanarEnclosure::GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const {
    UUList<MMVisual*> const& visuals = GetSortedVisuals();
    for (auto visual = visuals.End(); visual != visuals.Begin();) {
        // End is not an element, so the step back comes before the visual is used.
        --visual;
        if (!(*visual)->IsVisible())
            continue;
        (*visual)->GetMouseContext(point, context);
        // The search ends on any kind but cNothing, so the context has to arrive as cNothing for
        // lower layers to get their turn.
        if (context->GetKind() != MMMouseContext::cNothing)
            return;
    }
}

void MM2DPlanarEnclosure::UpdateOffscreen(MMRegion const& region) {
    if (region.IsEmpty() || !GetStage())
        return;
    MM2DDisplayServices* display = GetStage()->Get2DDisplayServices();
    if (!display || !display->GetRenderer())
        return;
    // The region is already in enclosure coordinates, and the same context serves each visual.
    MMVisualDrawContext context{display->GetRenderer(), region};
    UUList<MMVisual*> const& visuals = GetSortedVisuals();
    for (auto visual = visuals.Begin(); visual != visuals.End(); ++visual)
        if ((*visual)->IsVisible())
            (*visual)->Draw(context);
}
