// MMView, a window onto an enclosure placed on its parent by a viewport box, scrolled by
// an offset and stacked by a layer: it converts coordinates between the enclosure and its
// parent and clips drawing and invalidation to the viewport. MM2DPlanarView sets up the 2D
// renderer for the enclosure it shows.
#pragma once

#include <cstdint>

#include "MMVisual.h"
#include "UUGeometry.h"

class MMEnclosure;
class MMMouseContext;
class MMRegion;
class MMStage;
class MMViewServices;

class MMView {
public:
    // Registers with its parent and its enclosure and invalidates its viewport.
    MMView(MMViewServices* services, MMEnclosure* enclosure, UUBoxBase<> const& viewport,
           int32_t layer);
    MMView(MMView const&) = delete;
    MMView& operator=(MMView const&) = delete;
    // Invalidates its viewport and leaves its parent and enclosure.
    virtual ~MMView();

    // Lets go of the act's active mouse context when it was reached through this view;
    // owners call it before deleting the view.
    virtual void Finalize();
    // Region in parent coordinates.
    virtual void UpdateOffscreen(MMRegion const& region);
    // Point in parent coordinates; an interpreter found records this view.
    virtual void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const;
    // Box in enclosure coordinates; what lies in the viewport goes to the parent.
    virtual void InvalidateOffscreenBox(UUBoxBase<> const& box);

    // Each calls its change operation only on a real change.
    void SetVisibility(MMVisibility visibility);
    void SetLayer(int32_t layer);
    void SetViewport(UUBoxBase<> const& viewport);
    void SetOffset(UUDeltaBase<> const& offset);

    void ConvertPointFromLocalToParent(UUPointBase<>* point) const;
    void ConvertPointFromParentToLocal(UUPointBase<>* point) const;
    void ConvertBoxFromLocalToParent(UUBoxBase<>* box) const;
    void ConvertBoxFromParentToLocal(UUBoxBase<>* box) const;
    void ConvertRegionFromLocalToParent(MMRegion* region) const;
    void ConvertRegionFromParentToLocal(MMRegion* region) const;

    MMVisibility GetVisibility() const { return mVisibility; }
    bool IsVisible() const { return mVisibility == cVisible; }
    UUBoxBase<> const& GetViewport() const { return mViewport; }
    int32_t GetLayer() const { return mLayer; }
    UUDeltaBase<> const& GetOffset() const { return mOffset; }
    MMViewServices* GetViewServices() const { return mServices; }
    MMEnclosure* GetEnclosure() const { return mEnclosure; }
    // Null while the parent belongs to no act.
    MMStage* GetStage() const;

protected:
    // Both showing and hiding redraw the viewport.
    virtual void ChangeVisibility(MMVisibility visibility);
    virtual void ChangeViewport(UUBoxBase<> const& viewport);
    virtual void ChangeLayer(int32_t layer);
    virtual void ChangeOffset(UUDeltaBase<> const& offset);

private:
    // What a local point is moved by to reach the parent.
    UUDeltaBase<> LocalToParentDelta() const;
    void InvalidateViewport();
    void InvalidateViewportIfVisible();

    MMVisibility mVisibility = cVisible;
    UUBoxBase<> mViewport;
    int32_t mLayer;
    MMViewServices* mServices; // borrowed: the parent outlives the view
    MMEnclosure* mEnclosure;   // borrowed: deleted after its views
    UUDeltaBase<> mOffset;
};

class MM2DPlanarView : public MMView {
public:
    MM2DPlanarView(MMViewServices* services, MMEnclosure* enclosure, UUBoxBase<> const& viewport,
                   int32_t layer)
        : MMView(services, enclosure, viewport, layer) {}

    // Draws with the renderer's origin and clip box moved to the view, then restores them.
    void UpdateOffscreen(MMRegion const& region) override;
};
