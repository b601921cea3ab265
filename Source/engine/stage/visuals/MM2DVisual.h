// MM2DVisual, a planar visual drawn by the 2D renderer once per dirty box it meets, and the
// simple 2D visuals placed by a point or a box: the invisible click area, the opaque box
// that is hit anywhere inside it and the solid box filled with a colour.
#pragma once

#include "MMFont.h"
#include "MMVisual.h"

class MM2DVisual : public MMPlanarVisual {
public:
    explicit MM2DVisual(int32_t layer) : MMPlanarVisual(layer) {}

    // DoDraw runs once for each box of the region that meets the bounds, clipped to it.
    void Draw(MMVisualDrawContext const& context) const override;

protected:
    // Draws the whole visual; the renderer's clip box limits what changes.
    virtual void DoDraw(MM2DRenderer* renderer) const = 0;
};

class MM2DPointBasedVisual : public MM2DVisual {
public:
    MM2DPointBasedVisual(UUPointBase<> const& location, int32_t layer)
        : MM2DVisual(layer), mLocation(location) {}

    UUPointBase<> GetLocation() const override { return mLocation; }

protected:
    void ChangeLocation(UUPointBase<> const& location) override { mLocation = location; }

private:
    UUPointBase<> mLocation;
};

class MM2DBoxBasedVisual : public MM2DVisual {
public:
    MM2DBoxBasedVisual(UUBoxBase<> const& bounds, int32_t layer)
        : MM2DVisual(layer), mBounds(bounds) {}

    UUBoxBase<> GetBounds() const override { return mBounds; }
    UUPointBase<> GetLocation() const override { return mBounds.GetTopLeft(); }

    // Invalidates the old area, changes, invalidates the new area.
    void SetBounds(UUBoxBase<> const& bounds);
    // Halves truncate toward zero.
    void SetCenterLocation(UUPointBase<> center);

protected:
    // Moves the bounds so that their top-left corner is the location.
    void ChangeLocation(UUPointBase<> const& location) override;
    virtual void ChangeBounds(UUBoxBase<> const& bounds) { mBounds = bounds; }

private:
    UUBoxBase<> mBounds;
};

// An invisible click area: hit inside its box, drawing and invalidating nothing.
class MM2DBoxVisual : public MM2DBoxBasedVisual {
public:
    MM2DBoxVisual(UUBoxBase<> const& bounds, int32_t layer) : MM2DBoxBasedVisual(bounds, layer) {}

    bool IsOn(UUPointBase<> point) const override { return GetBounds().Contains(point); }
    void Invalidate() const override {}

protected:
    void DoDraw(MM2DRenderer*) const override {}
};

class MM2DOpaqueBoxVisual : public MM2DBoxBasedVisual {
public:
    MM2DOpaqueBoxVisual(UUBoxBase<> const& bounds, int32_t layer)
        : MM2DBoxBasedVisual(bounds, layer) {}

    bool IsOn(UUPointBase<> point) const override { return GetBounds().Contains(point); }
};

class MM2DSolidBoxVisual : public MM2DOpaqueBoxVisual {
public:
    MM2DSolidBoxVisual(UUPixelFormat_XRGB colour, UUBoxBase<> const& bounds, int32_t layer)
        : MM2DOpaqueBoxVisual(bounds, layer), mColour(colour) {}

    UUPixelFormat_XRGB GetColour() const { return mColour; }

protected:
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    UUPixelFormat_XRGB mColour;
};
