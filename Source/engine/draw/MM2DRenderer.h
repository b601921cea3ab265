// MM2DRenderer: the engine's drawing surface: a clip box and an origin, points, rectangles,
// frames, ovals, lines and polygons, text, its pixels as a bitmap, and the saving of the
// drawing state around a visual's drawing. MMFontSupport is the part of a surface that
// fonts open on.
#pragma once

#include <cstdint>

#include "MMFont.h"
#include "UUBitmap.h"
#include "UUGeometry.h"

struct CGContext;
struct GWorld;

class MMFontSupport {
public:
    MMFontSupport() = default;
    MMFontSupport(MMFontSupport const&) = delete;
    MMFontSupport& operator=(MMFontSupport const&) = delete;
    virtual ~MMFontSupport() = default;

    virtual MMFont* GetFont() const = 0;
    virtual bool IsFontOpen() const = 0;
    // Opens the font on this surface until CloseFont.
    virtual void OpenFont(MMFont* font) = 0;
    virtual void CloseFont() = 0;
    // The drawing context and graphics world over the surface's pixels, with the clip box
    // applied; null for a surface without pixels.
    virtual CGContext* GetCGContextRef() { return nullptr; }
    virtual GWorld* GetGWorldPtr() { return nullptr; }
};

// Colours draw fully opaque whatever their transparency byte; strokes are centred on the
// path. A renderer that has no use for a shape may leave its operation drawing nothing.
class MM2DRenderer : public MMFontSupport {
public:
    static constexpr UUBoxBase<> cUnlimitedClip{-32768, -32768, 32767, 32767};

    // The pixels' box; its top-left corner is the origin set last.
    virtual UUBoxBase<> GetBounds() const = 0;
    // From now on the point is the coordinate of the top-left pixel.
    virtual void SetOrigin(UUPointBase<> const& origin) = 0;
    virtual void DrawPoint(UUPointBase<> point, UUPixelFormat_XRGB colour) {
        DrawRectangle(UUBoxBase<>(point.v, point.h, int16_t(point.v + 1), int16_t(point.h + 1)),
                      colour);
    }
    virtual void DrawRectangle(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) = 0;
    // A frame of width pixels along the inside of the box.
    virtual void DrawFrame(UUBoxBase<> const& /*box*/, UUPixelFormat_XRGB /*colour*/,
                           int32_t /*width*/) {}
    virtual void DrawFramedOval(UUBoxBase<> const& /*box*/, UUPixelFormat_XRGB /*colour*/,
                                int32_t /*width*/) {}
    virtual void DrawFilledOval(UUBoxBase<> const& /*box*/, UUPixelFormat_XRGB /*colour*/) {}
    virtual void DrawText(char const* text, UUPointBase<> point,
                          MMTextAttributes const& attributes) = 0;
    virtual void DrawLine(UUPointBase<> /*from*/, UUPointBase<> /*to*/,
                          UUPixelFormat_XRGB /*colour*/, int32_t /*width*/) {}
    virtual void DrawPolyline(UUPointBase<> const* /*points*/, int32_t /*count*/,
                              UUPixelFormat_XRGB /*colour*/, int32_t /*width*/) {}
    virtual void DrawPolygon(UUPointBase<> const* /*points*/, int32_t /*count*/,
                             UUPixelFormat_XRGB /*colour*/) {}
    // The polygons' points follow one another in points; filled with the non-zero rule.
    virtual void DrawPolypolygon(UUPointBase<> const* /*points*/, int16_t const* /*counts*/,
                                 int32_t /*polygonCount*/, UUPixelFormat_XRGB /*colour*/) {}
    virtual UUBitmapFormat GetPixelFormat() const { return cFormatXRGB; }
    // The pixels restricted to bounds ∩ clip box; false when that is empty or there are no
    // pixels.
    virtual bool FillInClippedBitmap(UUBitmap* /*bitmap*/) { return false; }
    virtual bool FillInUnclippedBitmap(UUBitmap* /*bitmap*/) { return false; }
    // Save and restore the drawing state other than the clip box (what text drawing and
    // the like change), around one visual's drawing.
    virtual void SaveGraphicsState() = 0;
    virtual void RestoreGraphicsState() = 0;

    // Nothing outside the box changes until the next call; an unchanged box is skipped.
    void SetClipping(UUBoxBase<> const& box) {
        if (box != mClipBox)
            ChangeClipping(box);
    }
    UUBoxBase<> const& GetClipping() const { return mClipBox; }

protected:
    virtual void ChangeClipping(UUBoxBase<> const& box) { mClipBox = box; }

private:
    UUBoxBase<> mClipBox = cUnlimitedClip;
};
