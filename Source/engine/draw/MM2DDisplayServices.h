// MM2DDisplayServices: the display services of the 2D pipeline. They lend the engine the
// renderer and font support it draws with, bracket each offscreen update with BeginDrawing
// and EndDrawing, and copy what was drawn to the real screen, keeping track of where the
// drawing stands. The host implements the surface and the copies.
#pragma once

#include <cstdint>

#include "MMDisplayServices.h"

class MM2DRenderer;
class MM2DTransitionEffect;
class MMFontSupport;
class MMRegion;

// Drawing state, as the base operations of the hooks move it:
//
//   state           BeginDrawing   EndDrawing       UpdateScreen / UpdateEntireScreen
//   cIdle           cDrawing       cDrawnNotShown   cIdle
//   cDrawing        cDrawing       cDrawnNotShown   cIdle
//   cDrawnNotShown  cDrawing       cDrawnNotShown   cIdle
//
// The host repaints the window from the offscreen on its own only while the state is
// cIdle: nothing is being drawn and nothing drawn waits for its screen update.
class MM2DDisplayServices : public MMDisplayServices {
public:
    enum DrawingStateEnum : int32_t {
        cIdle = 0,
        cDrawing = 1,
        cDrawnNotShown = 2,
    };

    // The renderer and font support stay valid while the display services are set on the
    // stage; in practice both are the host's offscreen.
    MM2DRenderer* GetRenderer() { return DoGetRenderer(); }
    MMFontSupport* GetFontSupport() { return DoGetFontSupport(); }

    void BeginDrawing() { OnBeginDrawing(); }
    void EndDrawing() { OnEndDrawing(); }
    // Copies every box of the region (stage coordinates, disjoint) to the screen.
    void UpdateScreen(const MMRegion& region) { OnUpdateScreen(region); }
    // Shows the whole offscreen through the transition (none: at once).
    void UpdateEntireScreen(MM2DTransitionEffect* transition) { OnUpdateEntireScreen(transition); }

    DrawingStateEnum GetDrawingState() const { return mDrawingState; }

protected:
    // Overrides do their part and then call these, which move the drawing state.
    virtual void OnBeginDrawing();
    virtual void OnEndDrawing();
    virtual void OnUpdateScreen(const MMRegion& region);
    virtual void OnUpdateEntireScreen(MM2DTransitionEffect* transition);
    virtual MM2DRenderer* DoGetRenderer() = 0;
    virtual MMFontSupport* DoGetFontSupport() = 0;

private:
    DrawingStateEnum mDrawingState = cIdle;
};
