// The 2D act's drawing pipeline: dirty region to offscreen to screen.
#include "MM2DAct.h"

#include "MM2DDisplayServices.h"
#include "MMStage.h"
#include "MMView.h"

// Redraws dirty boxes offscreen through the views, then copies them to the screen; mScreenDirty
// carries the region from the first step to the second.
void MM2DAct::UpdateOffscreen() {
    if (mOffscreenDirty.IsEmpty())
        return;
    MM2DDisplayServices* display = GetStage()->Get2DDisplayServices();
    // Leaving before the clear keeps the region for a later pass.
    if (!display)
        return;
    mOffscreenDirty.OptimizeForDrawing();
    display->BeginDrawing();
    UUList<MMView*> const& views = GetViews();
    for (auto view = views.Begin(); view != views.End(); ++view)
        if ((*view)->IsVisible() && mOffscreenDirty.Intersects((*view)->GetViewport()))
            (*view)->UpdateOffscreen(mOffscreenDirty);
    display->EndDrawing();
    mScreenDirty = mOffscreenDirty;
    mOffscreenDirty.Clear();
}

void MM2DAct::UpdateScreen() {
    if (mScreenDirty.IsEmpty())
        return;
    MM2DDisplayServices* display = GetStage()->Get2DDisplayServices();
    if (!display)
        return;
    // A waiting transition is used only when something was drawn, and then covers the entire
    // screen once.
    if (mNextTransition)
        display->UpdateEntireScreen(mNextTransition);
    else
        display->UpdateScreen(mScreenDirty);
    mScreenDirty.Clear();
    mNextTransition = nullptr;
}
