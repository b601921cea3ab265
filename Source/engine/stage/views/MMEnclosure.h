// MMEnclosure, a container of visuals in a coordinate space of its own that the views onto
// it show; MMPlanarEnclosure, which hit-tests its visuals from the top layer down; and
// MM2DPlanarEnclosure, which draws them with the stage's 2D renderer, lowest layer first.
#pragma once

#include "UUGeometry.h"
#include "UUList.h"

class MMMouseContext;
class MMRegion;
class MMStage;
class MMView;
class MMVisual;

class MMEnclosure {
public:
    explicit MMEnclosure(MMStage* stage) : mStage(stage) {}
    MMEnclosure(MMEnclosure const&) = delete;
    MMEnclosure& operator=(MMEnclosure const&) = delete;
    // Lists its visuals and views without owning them; both leave before it goes.
    virtual ~MMEnclosure() = default;

    // Region in enclosure coordinates.
    virtual void UpdateOffscreen(MMRegion const& region) = 0;
    virtual void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const = 0;

    // Appends the visual, which then invalidates its area here.
    void AddVisual(MMVisual* visual);
    // The visual invalidates its area while still listed, then leaves the list.
    void RemoveVisual(MMVisual* visual);
    void AddView(MMView* view);
    void RemoveView(MMView* view);
    // Box in enclosure coordinates; every view carries it to its act.
    void InvalidateOffscreenBox(UUBoxBase<> const& box);
    static bool IsVisualLayerLessThan(MMVisual* const& first, MMVisual* const& second);

    // The visuals are sorted again before the next drawing or hit test.
    void MarkUnsorted() { mSorted = false; }
    bool IsSorted() const { return mSorted; }
    MMStage* GetStage() const { return mStage; }

protected:
    // The visuals in layer order, sorting them first when needed; the order is a cache
    // that drawing and hit tests may bring up to date, even through a const enclosure.
    UUList<MMVisual*> const& GetSortedVisuals() const;

private:
    MMStage* mStage; // borrowed: outlives its enclosures
    UUList<MMView*> mViews;
    mutable UUList<MMVisual*> mVisuals;
    mutable bool mSorted = true;
};

class MMPlanarEnclosure : public MMEnclosure {
public:
    explicit MMPlanarEnclosure(MMStage* stage) : MMEnclosure(stage) {}

    // The first visible visual from the top that is hit fills the context.
    void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const override;
};

class MM2DPlanarEnclosure : public MMPlanarEnclosure {
public:
    explicit MM2DPlanarEnclosure(MMStage* stage) : MMPlanarEnclosure(stage) {}

    void UpdateOffscreen(MMRegion const& region) override;
};
