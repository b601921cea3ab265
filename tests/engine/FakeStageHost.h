// A headless host for stage tests: it keeps posted callbacks until the test runs them,
// reports focus grabs back to the stage, counts the sound manager's passes and records the
// system cursors it is asked to show.
#pragma once

#include <cstdint>
#include <vector>

#include "MMSoundGroup.h"
#include "MMStage.h"
#include "MMStageServices.h"
#include "UUCallback.h"
#include "UUOwned.h"

class CountingSoundManager : public MMSoundManager {
public:
    void Process() override { ++processes; }
    int processes = 0;
};

class FakeStageHost : public MMStageServices {
public:
    ~FakeStageHost() override {
        for (UUCallback* callback : mPosted)
            delete callback;
    }

    void PostCallback(UUOwned<UUCallback> const& callback) override {
        mPosted.push_back(callback.Take());
    }
    // The host gives the focus at once, as a window manager would.
    void GrabFocus() override {
        ++focusGrabs;
        if (stage && !stage->HasFocus())
            stage->OnGainFocus();
    }
    MMSoundManager* GetSoundManager() const override { return &mSound; }
    void SetSystemCursor(int32_t number) override { systemCursors.push_back(number); }

    // Runs what was posted, in order, as the host's event loop would in a later turn.
    void RunPostedCallbacks() {
        while (!mPosted.empty()) {
            UUCallback* callback = mPosted.front();
            mPosted.erase(mPosted.begin());
            callback->Callback();
            delete callback;
        }
    }
    int PostedCount() const { return int(mPosted.size()); }
    int SoundProcesses() const { return mSound.processes; }

    MMStage* stage = nullptr; // borrowed: told of focus gains
    int focusGrabs = 0;
    std::vector<int32_t> systemCursors;

private:
    std::vector<UUCallback*> mPosted; // owned
    mutable CountingSoundManager mSound;
};
