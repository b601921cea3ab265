// MM2DRenderer: the engine's drawing surface as the views and visuals use it: a clip box
// and an origin, rectangles and text, and the saving of the drawing state around a
// visual's drawing. MMFontSupport is the part of a surface that fonts open on.
#pragma once

#include "MMFont.h"
#include "UUGeometry.h"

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
};

class MM2DRenderer : public MMFontSupport {
public:
    static constexpr UUBoxBase<> cUnlimitedClip{-32768, -32768, 32767, 32767};

    // The pixels' box; its top-left corner is the origin set last.
    virtual UUBoxBase<> GetBounds() const = 0;
    // From now on the point is the coordinate of the top-left pixel.
    virtual void SetOrigin(UUPointBase<> const& origin) = 0;
    virtual void DrawRectangle(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) = 0;
    virtual void DrawText(char const* text, UUPointBase<> point,
                          MMTextAttributes const& attributes) = 0;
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
