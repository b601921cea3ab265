// MMVisual, anything drawn on the stage, stacked by layer in an enclosure, and
// MMPlanarVisual, a visual with bounds that invalidates its area when it changes and
// answers hit tests with its mouse interpreter.
#pragma once

#include <cstdint>

#include "MMRegion.h"
#include "UUGeometry.h"

class MM2DRenderer;
class MMEnclosure;
class MMMouseContext;
class MMMouseInterpreter;

enum MMVisibility : int32_t {
    cInvisible = 0,
    cVisible = 1,
};

// What an enclosure hands to each visual it draws: the surface and the dirty region, in
// the enclosure's coordinates.
struct MMVisualDrawContext {
    MM2DRenderer* renderer; // borrowed for the drawing
    MMRegion region;
};

class MMVisual {
public:
    explicit MMVisual(int32_t layer) : mLayer(layer) {}
    MMVisual(MMVisual const&) = delete;
    MMVisual& operator=(MMVisual const&) = delete;
    // A visual does not leave its enclosure when destroyed: its owner removes it first.
    virtual ~MMVisual() = default;

    virtual void Draw(MMVisualDrawContext const& context) const = 0;
    // Point in enclosure coordinates; fills the context when the visual is hit.
    virtual void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const = 0;

    // The setters call their change operation only on a real change.
    void SetEnclosure(MMEnclosure* enclosure);
    // Also marks the enclosure unsorted, whatever the new order.
    void SetLayer(int32_t layer);
    void SetVisibility(MMVisibility visibility);

    MMEnclosure* GetEnclosure() const { return mEnclosure; }
    int32_t GetLayer() const { return mLayer; }
    MMVisibility GetVisibility() const { return mVisibility; }
    bool IsVisible() const { return mVisibility == cVisible; }

protected:
    virtual void ChangeEnclosure(MMEnclosure* enclosure) { mEnclosure = enclosure; }
    virtual void ChangeLayer(int32_t layer) { mLayer = layer; }
    virtual void ChangeVisibility(MMVisibility visibility) { mVisibility = visibility; }

private:
    MMEnclosure* mEnclosure = nullptr; // borrowed: the enclosure lists the visual
    int32_t mLayer;
    MMVisibility mVisibility = cVisible;
};

class MMPlanarVisual : public MMVisual {
public:
    explicit MMPlanarVisual(int32_t layer) : MMVisual(layer) {}

    virtual UUBoxBase<> GetBounds() const = 0;
    virtual UUPointBase<> GetLocation() const { return GetBounds().GetTopLeft(); }
    // Hands the bounds to the enclosure as changed.
    virtual void Invalidate() const { InvalidateBox(GetBounds()); }
    // Whether a point (enclosure coordinates) hits the visual; false: never hit.
    virtual bool IsOn(UUPointBase<>) const { return false; }
    // Hit: kind interpreter with the visual's interpreter, or a dead zone without one.
    void GetMouseContext(UUPointBase<> const& point, MMMouseContext* context) const override;

    // Invalidates the old area, moves, invalidates the new area.
    void SetLocation(UUPointBase<> const& location);
    // Only while the visual is visible and in an enclosure.
    void InvalidateBox(UUBoxBase<> const& box) const;

    void SetMouseInterpreter(MMMouseInterpreter* interpreter) { mInterpreter = interpreter; }
    MMMouseInterpreter* GetMouseInterpreter() const { return mInterpreter; }

protected:
    virtual void ChangeLocation(UUPointBase<> const&) {}
    void ChangeEnclosure(MMEnclosure* enclosure) override;
    void ChangeLayer(int32_t layer) override;
    void ChangeVisibility(MMVisibility visibility) override;

private:
    MMMouseInterpreter* mInterpreter = nullptr; // borrowed: the owning molecule's
};
