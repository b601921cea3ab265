// VLBitmapVisual, a box-placed visual that owns a bitmap in memory and blits it into its
// box; it is hit anywhere inside the box, with or without a bitmap.
#pragma once

#include <cstdint>

#include "MM2DVisual.h"
#include "UUBitmapWithPixels.h"
#include "UUOwned.h"

class VLBitmapVisual : public MM2DBoxBasedVisual {
public:
    VLBitmapVisual(UUBoxBase<> const& box, int32_t layer) : MM2DBoxBasedVisual(box, layer) {}
    VLBitmapVisual(UUOwned<UUBitmapWithPixels> bitmap, UUBoxBase<> const& box, int32_t layer)
        : MM2DBoxBasedVisual(box, layer), mBitmap(bitmap) {}

    // Null when the visual has none; the visual keeps it.
    UUBitmapWithPixels* GetBitmap() const { return mBitmap.Get(); }
    // Redraws the area before and after; an empty owner leaves the visual without bitmap.
    void SetBitmap(UUOwned<UUBitmapWithPixels> bitmap);

    // Top and left edges inclusive, bottom and right exclusive; no pixel test.
    bool IsOn(UUPointBase<> point) const override;

protected:
    // The bitmap's whole box into the visual's bounds.
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    UUOwned<UUBitmapWithPixels> mBitmap;
};
