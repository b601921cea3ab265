// The visuals of a library cell: the thumbnail (a borrowed bitmap blitted into its box),
// the two-pixel selection frame, the name label clipped to its box, and the tooltip's text
// and box, which never take the mouse.
#pragma once

#include <cstdint>

#include "MM2DTextBasedVisual.h"
#include "MM2DVisual.h"
#include "UUBitmap.h"

class VLThumbnailVisual : public MM2DBoxBasedVisual {
public:
    VLThumbnailVisual(const UUBitmap* bitmap, const UUBoxBase<>& box, int32_t layer)
        : MM2DBoxBasedVisual(box, layer), mBitmap(bitmap) {}
    // Redraws the box with the new bitmap.
    void SetBitmap(const UUBitmap* bitmap);
    const UUBitmap* GetBitmap() const { return mBitmap; }
    bool IsOn(UUPointBase<> point) const override { return GetBounds().Contains(point); }

protected:
    // The bitmap's whole box scaled into the bounds.
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    const UUBitmap* mBitmap; // borrowed: the thumbnail list's entry owns it
};

class VLFrameVisual : public MM2DBoxBasedVisual {
public:
    VLFrameVisual(const UUBoxBase<>& box, int32_t layer, UUPixelFormat_XRGB colour)
        : MM2DBoxBasedVisual(box, layer), mColour(colour) {}

protected:
    // Two rings of one pixel along the inside of the bounds; the inner one only when the
    // box shrunk by one on every side still has an area. Drawn as rectangles: the engine's
    // DrawFrame strokes centred on the box's edge, half outside it.
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    UUPixelFormat_XRGB mColour;
};

// A point text at the top-left corner of its box that draws and is hit only inside it.
class VLClippedTextVisual : public MM2DPointTextVisual {
public:
    VLClippedTextVisual(const UUBoxBase<>& box, int32_t layer)
        : MM2DPointTextVisual(box.GetTopLeft(), layer), mClipBox(box) {}
    UUBoxBase<> GetBounds() const override { return mClipBox; }
    bool IsOn(UUPointBase<> point) const override { return mClipBox.Contains(point); }

protected:
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    UUBoxBase<> mClipBox;
};

class VLImageInfoTextVisual : public MM2DPointTextVisual {
public:
    using MM2DPointTextVisual::MM2DPointTextVisual;
    bool IsOn(UUPointBase<>) const override { return false; }
};

class VLImageInfoSolidBoxVisual : public MM2DSolidBoxVisual {
public:
    using MM2DSolidBoxVisual::MM2DSolidBoxVisual;
    bool IsOn(UUPointBase<>) const override { return false; }
};
