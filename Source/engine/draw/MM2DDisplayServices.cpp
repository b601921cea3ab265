// MM2DDisplayServices: the drawing-state bookkeeping of the base hooks.
#include "MM2DDisplayServices.h"

// Each hook sets the state outright without looking at the old one, so an override that skips the
// base call leaves it unchanged.
void MM2DDisplayServices::OnBeginDrawing() {
    mDrawingState = cDrawing;
}

void MM2DDisplayServices::OnEndDrawing() {
    mDrawingState = cDrawnNotShown;
}

void MM2DDisplayServices::OnUpdateScreen(const MMRegion&) {
    mDrawingState = cIdle;
}

void MM2DDisplayServices::OnUpdateEntireScreen(MM2DTransitionEffect*) {
    mDrawingState = cIdle;
}
