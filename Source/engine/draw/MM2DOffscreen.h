// MM2DOffscreen: the renderer over a 32-bit XRGB pixel buffer in memory that the drawing
// context, the engine's blitters and the graphics world handed to the camera all address
// with y growing downwards.
#pragma once

#include <cstdint>

#include "MM2DRenderer.h"
#include "UUBitmap.h"
#include "UUBitmapWithPixels.h"
#include "UUOwned.h"
#include "UUPalette.h"

class MM2DOffscreen : public MM2DRenderer {
public:
    // Empty when the pixels, the drawing context or the graphics world cannot be made, and
    // for depths other than 32 (the drawing service draws only 32-bit pixels). The second
    // box is not read.
    static UUOwned<MM2DOffscreen> Create(int32_t depth, UUBoxBase<> const& box,
                                         UUBoxBase<> const& second, UUPalette const& palette);
    ~MM2DOffscreen() override;

    MMFont* GetFont() const override { return mFont; }
    bool IsFontOpen() const override { return mFont != nullptr; }
    void OpenFont(MMFont* font) override;
    void CloseFont() override;
    CGContext* GetCGContextRef() override;
    GWorld* GetGWorldPtr() override;

    UUBoxBase<> GetBounds() const override { return mBitmap.GetBox(); }
    void SetOrigin(UUPointBase<> const& origin) override;
    void DrawRectangle(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) override;
    void DrawFrame(UUBoxBase<> const& box, UUPixelFormat_XRGB colour, int32_t width) override;
    void DrawFramedOval(UUBoxBase<> const& box, UUPixelFormat_XRGB colour, int32_t width) override;
    void DrawFilledOval(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) override;
    void DrawText(char const* text, UUPointBase<> point,
                  MMTextAttributes const& attributes) override;
    void DrawLine(UUPointBase<> from, UUPointBase<> to, UUPixelFormat_XRGB colour,
                  int32_t width) override;
    void DrawPolyline(UUPointBase<> const* points, int32_t count, UUPixelFormat_XRGB colour,
                      int32_t width) override;
    void DrawPolygon(UUPointBase<> const* points, int32_t count,
                     UUPixelFormat_XRGB colour) override;
    void DrawPolypolygon(UUPointBase<> const* points, int16_t const* counts, int32_t polygonCount,
                         UUPixelFormat_XRGB colour) override;
    UUBitmapFormat GetPixelFormat() const override { return mBitmap.GetFormat(); }
    bool FillInClippedBitmap(UUBitmap* bitmap) override;
    bool FillInUnclippedBitmap(UUBitmap* bitmap) override;
    void SaveGraphicsState() override;
    void RestoreGraphicsState() override;

    void SetPalette(UUPalette const& palette) { mPalette = palette; }
    UUPalette const& GetPalette() const { return mPalette; }
    // Writes the pixels to an RGB PNG file, for checking what was drawn; false on failure.
    bool WritePNG(char const* path) const;

    // The oval's path: its start (the top edge's midpoint), then for each of its four
    // curves the two control points and the end, in 16-bit arithmetic halved towards zero.
    static constexpr int32_t cOvalPathPoints = 13;
    static void GetOvalPath(UUBoxBase<> const& box, UUPointBase<> path[cOvalPathPoints]);

protected:
    void ChangeClipping(UUBoxBase<> const& box) override;
    // Sets the context's clip to bounds ∩ clip box when either changed since.
    virtual void UpdateDrawingWorld();

private:
    MM2DOffscreen(UUOwned<UUBitmapWithPixels> pixels, UUPalette const& palette, CGContext* context,
                  GWorld* world);

    // Every drawing happens between these: the state saved and the clip set, then restored.
    void BeginDrawing();
    void EndDrawing();
    void SetColours(UUPixelFormat_XRGB colour);
    void AddPolygonPath(UUPointBase<> const* points, int32_t count);
    void AddOvalPath(UUBoxBase<> const& box);
    void ClipToBoundsAndClipBox();

    MMFont* mFont = nullptr; // borrowed while open
    UUBitmap mBitmap;
    UUPalette mPalette;
    bool mClipPending = false;
    UUOwned<UUBitmapWithPixels> mPixels;
    CGContext* mContext; // owned
    GWorld* mWorld;      // owned
};
