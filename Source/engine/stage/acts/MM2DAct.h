// MM2DAct: an act that draws in 2D. It collects the boxes to redraw in an offscreen dirty
// region, draws them through its views once per stage pass and hands what it drew to the
// display services to be copied to the screen.
#pragma once

#include "MMAct.h"
#include "MMRegion.h"

class MM2DAct : public MMAct {
public:
    explicit MM2DAct(MMStage* stage) : MMAct(stage) {}

    void Finalize() override { MMAct::Finalize(); }
    void SetNextTransition(MM2DTransitionEffect* transition) override {
        mNextTransition = transition;
    }
    MM2DTransitionEffect* GetNextTransition() const override { return mNextTransition; }
    // Draws the dirty region through the visible views, lowest layer first.
    void UpdateOffscreen() override;
    // Copies what the last offscreen update drew, or the whole screen through a transition.
    void UpdateScreen() override;
    void InvalidateOffscreenBox(UUBoxBase<> const& box) override { mOffscreenDirty.Union(box); }

    MMRegion const& GetOffscreenDirtyRegion() const { return mOffscreenDirty; }
    MMRegion const& GetScreenDirtyRegion() const { return mScreenDirty; }

private:
    MMRegion mOffscreenDirty;                        // stage coordinates
    MMRegion mScreenDirty;                           // drawn, not yet on the screen
    MM2DTransitionEffect* mNextTransition = nullptr; // borrowed, for one screen copy
};
