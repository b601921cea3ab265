// PGStageWindow: the window that shows the stage, and PGStageWindowStyleAndLocation, how it
// is made. Closing it asks the application to quit; the application destroys it.
#pragma once

#include "MFWindow.h"
#include "UUGeometry.h"

class PGApplication;
class PGMoviePlayerControl;
class PGStageControl;

struct PGStageWindowStyleAndLocation {
    PGStageWindowStyleAndLocation(const MFWindowStyle& windowStyle, const UUDeltaBase<>& size)
        : style(windowStyle), contentSize(size), noLocation(true) {}
    PGStageWindowStyleAndLocation(const MFWindowStyle& windowStyle, const UUDeltaBase<>& size,
                                  const UUPointBase<>& where)
        : style(windowStyle), contentSize(size), location(where), noLocation(false) {}

    MFWindowStyle style;
    UUDeltaBase<> contentSize;
    UUPointBase<> location;
    bool noLocation;
};

class PGStageWindow : public MFWindow {
public:
    PGStageWindow(PGApplication* application, const PGStageWindowStyleAndLocation& style);

    void SetStageControl(PGStageControl* control) { mStageControl = control; }
    PGStageControl* GetStageControl() const { return mStageControl; }
    void SetMoviePlayerControl(PGMoviePlayerControl* control) { mMoviePlayerControl = control; }
    // Finalizes and deletes the movie player control when there is one.
    void DestroyMoviePlayerControl();
    void ProcessCloseEvent(const EventRecord& event) override;

    PGApplication* mApplication;                         // borrowed: the application owns us
    PGStageControl* mStageControl = nullptr;             // one of the window's controls
    PGMoviePlayerControl* mMoviePlayerControl = nullptr; // one of the window's controls
};
