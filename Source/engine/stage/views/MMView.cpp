// Views: registration, conversions, clipped invalidation, drawing and hit tests.
#include "MMView.h"

#include "MM2DDisplayServices.h"
#include "MM2DRenderer.h"
#include "MMAct.h"
#include "MMActServices.h"
#include "MMEnclosure.h"
#include "MMMouseContext.h"
#include "MMRegion.h"
#include "MMStage.h"

MMView::MMView(MMViewServices* services, MMEnclosure* enclosure, UUBoxBase<> const& viewport,
               int32_t layer)
    : mViewport(viewport), mLayer(layer), mServices(services), mEnclosure(enclosure) {
    // The members are set before the view registers, so the parent and the enclosure receive one
    // whose viewport and layer can be read.
    mServices->AddView(this);
    mEnclosure->AddView(this);
    mServices->InvalidateOffscreenBox(mViewport);
}

MMView::~MMView() {
    mServices->InvalidateOffscreenBox(mViewport);
    mServices->RemoveView(this);
    // Once off the enclosure's list, the view is no longer reached by the boxes that the enclosure
    // passes on.
    mEnclosure->RemoveView(this);
}

void MMView::Finalize() {
    MMAct* act = mServices->GetAct();
    // GetMouseContext records the view in the context it fills; replacing the active context with
    // an empty one drops that pointer before the view is deleted.
    if (act && act->GetActiveMouseContext().IsMember(this))
        act->SetActiveMouseContext(MMMouseContext());
}

void MMView::UpdateOffscreen(MMRegion const& region) {
    MMRegion local = region;
    // The viewport is in parent coordinates, so clipping comes before the conversion to local
    // ones.
    local.Clip(mViewport);
    local.OptimizeForDrawing();
    ConvertRegionFromParentToLocal(&local);
    mEnclosure->UpdateOffscreen(local);
}

void MMView::GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const {
    UUPointBase<> local = point;
    ConvertPointFromParentToLocal(&local);
    mEnclosure->GetMouseContext(local, context);
    // Only an interpreter gets the view recorded; a context of another kind passes through
    // unchanged.
    if (context->GetKind() == MMMouseContext::cInterpreter)
        context->AddView(this);
}

void MMView::InvalidateOffscreenBox(UUBoxBase<> const& box) {
    // A hidden view can drop the box, because showing it again invalidates the whole viewport.
    if (!IsVisible())
        return;
    UUBoxBase<> parent = box;
    ConvertBoxFromLocalToParent(&parent);
    parent.Clip(mViewport);
    if (parent.HasArea())
        mServices->InvalidateOffscreenBox(parent);
}

void MMView::SetVisibility(MMVisibility visibility) {
    if (visibility == mVisibility)
        return;
    ChangeVisibility(visibility);
    // The parent is told after the change, when the view already answers with its new visibility.
    mServices->OnViewVisibilityChange();
}

void MMView::SetLayer(int32_t layer) {
    if (layer == mLayer)
        return;
    ChangeLayer(layer);
    mServices->OnViewLayerChange();
}

void MMView::SetViewport(UUBoxBase<> const& viewport) {
    if (viewport != mViewport)
        ChangeViewport(viewport);
}

void MMView::SetOffset(UUDeltaBase<> const& offset) {
    if (offset != mOffset)
        ChangeOffset(offset);
}

void MMView::ChangeVisibility(MMVisibility visibility) {
    mVisibility = visibility;
    // The unconditional form is needed: after hiding, IsVisible is false and
    // InvalidateViewportIfVisible would leave the hidden view's picture on the parent.
    InvalidateViewport();
}

void MMView::ChangeViewport(UUBoxBase<> const& viewport) {
    // The old area is invalidated before the viewport is replaced and the new one after it, so the
    // parent redraws both what is uncovered and what is newly covered.
    InvalidateViewportIfVisible();
    mViewport = viewport;
    InvalidateViewportIfVisible();
}

void MMView::ChangeLayer(int32_t layer) {
    mLayer = layer;
    InvalidateViewportIfVisible();
}

void MMView::ChangeOffset(UUDeltaBase<> const& offset) {
    mOffset = offset;
    // Scrolling moves the contents but not the viewport, so one invalidation covers the old and
    // the new picture.
    InvalidateViewportIfVisible();
}

UUDeltaBase<> MMView::LocalToParentDelta() const {
    // The local point equal to the offset lands on the viewport's top left corner. With a corner
    // at (10, 20) and an offset of (5, 0) the delta is (5, 20), and local (5, 0) becomes (10, 20).
    return mViewport.GetTopLeft() - (UUPointBase<>() + mOffset);
}

void MMView::ConvertPointFromLocalToParent(UUPointBase<>* point) const {
    *point = *point + LocalToParentDelta();
}

void MMView::ConvertPointFromParentToLocal(UUPointBase<>* point) const {
    *point = *point - LocalToParentDelta();
}

void MMView::ConvertBoxFromLocalToParent(UUBoxBase<>* box) const {
    box->Offset(LocalToParentDelta());
}

void MMView::ConvertBoxFromParentToLocal(UUBoxBase<>* box) const {
    box->Offset(UUDeltaBase<>() - LocalToParentDelta());
}

void MMView::ConvertRegionFromLocalToParent(MMRegion* region) const {
    region->Offset(LocalToParentDelta());
}

void MMView::ConvertRegionFromParentToLocal(MMRegion* region) const {
    region->Offset(UUDeltaBase<>() - LocalToParentDelta());
}

MMStage* MMView::GetStage() const {
    MMAct* act = mServices->GetAct();
    return act ? act->GetStage() : nullptr;
}

void MMView::InvalidateViewport() {
    mServices->InvalidateOffscreenBox(mViewport);
}

void MMView::InvalidateViewportIfVisible() {
    if (IsVisible())
        InvalidateViewport();
}

void MM2DPlanarView::UpdateOffscreen(MMRegion const& region) {
    MMStage* stage = GetStage();
    MM2DDisplayServices* display = stage ? stage->Get2DDisplayServices() : nullptr;
    MM2DRenderer* renderer = display ? display->GetRenderer() : nullptr;
    if (!renderer)
        return;
    UUPointBase<> savedOrigin = renderer->GetBounds().GetTopLeft();
    UUBoxBase<> savedClip = renderer->GetClipping();
    UUBoxBase<> clip = savedClip;
    // The saved clip box and the viewport are both in parent coordinates and must be intersected
    // before the result is converted. Starting from the saved box keeps a nested view inside the
    // clipping of what surrounds it.
    clip.Clip(GetViewport());
    ConvertBoxFromParentToLocal(&clip);
    UUPointBase<> origin = savedOrigin;
    // The origin moves by the same delta as the clip box: with a delta of (5, 20), an origin of
    // (0, 0) becomes (-5, -20), so local (5, 0) is drawn at distance (10, 20) from it.
    ConvertPointFromParentToLocal(&origin);
    renderer->SetOrigin(origin);
    renderer->SetClipping(clip);
    // The region is passed on in parent coordinates, since the base method clips and converts it
    // itself.
    MMView::UpdateOffscreen(region);
    renderer->SetOrigin(savedOrigin);
    renderer->SetClipping(savedClip);
}
