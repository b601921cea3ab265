// The shell's display services over an offscreen of a stage's size, in a stage window of an
// application without resources: what the drawing tests hand a stage to draw into, and
// whose pixels they read back.
#pragma once

#include "MM2DOffscreen.h"
#include "OffscreenTesting.h"
#include "PG2DDisplayServices.h"
#include "PGApplication.h"
#include "PGStageControl.h"
#include "PGStageGeometry.h"
#include "PGStageWindow.h"
#include "ShellFixture.h"

class StageDisplayRig {
public:
    explicit StageDisplayRig(const UUDeltaBase<>& size)
        : mApp(nullptr, "NoSuchResources.rsrc", size, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed),
          mOffscreen(MakeOffscreen(UUBoxBase<>(UUPointBase<>(), size))) {
        mWindow = new PGStageWindow(
            &mApp, PGStageWindowStyleAndLocation(StyleAt(40, 40, 40 + size.v, 40 + size.h), size));
        mControl = new PGStageControl(mWindow, PGStageGeometry::CenteredStageBox(size, size));
        mServices = new PG2DDisplayServices(mControl, mOffscreen.Get());
    }
    ~StageDisplayRig() {
        delete mServices;
        mWindow->Finalize();
        delete mWindow;
    }
    StageDisplayRig(const StageDisplayRig&) = delete;
    StageDisplayRig& operator=(const StageDisplayRig&) = delete;

    MM2DOffscreen* Offscreen() const { return mOffscreen.Get(); }
    PG2DDisplayServices* Services() const { return mServices; }

private:
    PGApplication mApp;
    UUOwned<MM2DOffscreen> mOffscreen;
    PGStageWindow* mWindow;         // owned; deleted after its services
    PGStageControl* mControl;       // owned by the window
    PG2DDisplayServices* mServices; // owned
};
