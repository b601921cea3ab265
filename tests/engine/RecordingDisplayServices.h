// A host's 2D display services for tests: a surface of a given size, no renderer, and a
// record of every box it is asked to copy to the screen and of every whole-screen update.
#pragma once

#include <vector>

#include "MM2DDisplayServices.h"
#include "MMRegion.h"

class RecordingDisplayServices : public MM2DDisplayServices {
public:
    explicit RecordingDisplayServices(UUDeltaBase<> size = UUDeltaBase<>(537, 980)) : mSize(size) {}

    UUDeltaBase<> GetSize() const override { return mSize; }

    // Each box of each UpdateScreen, in the order asked.
    const std::vector<UUBoxBase<>>& GetCopiedBoxes() const { return mCopiedBoxes; }
    int GetScreenUpdates() const { return mScreenUpdates; }
    int GetEntireScreenUpdates() const { return mEntireScreenUpdates; }
    MM2DTransitionEffect* GetLastTransition() const { return mLastTransition; }

protected:
    void OnUpdateScreen(const MMRegion& region) override {
        ++mScreenUpdates;
        for (int32_t i = 0; i < region.GetCount(); ++i)
            mCopiedBoxes.push_back(region.GetBox(i));
        MM2DDisplayServices::OnUpdateScreen(region);
    }
    void OnUpdateEntireScreen(MM2DTransitionEffect* transition) override {
        ++mEntireScreenUpdates;
        mLastTransition = transition;
        MM2DDisplayServices::OnUpdateEntireScreen(transition);
    }
    MM2DRenderer* DoGetRenderer() override { return nullptr; }
    MMFontSupport* DoGetFontSupport() override { return nullptr; }

private:
    UUDeltaBase<> mSize;
    std::vector<UUBoxBase<>> mCopiedBoxes;
    int mScreenUpdates = 0;
    int mEntireScreenUpdates = 0;
    MM2DTransitionEffect* mLastTransition = nullptr; // only compared, never used
};
