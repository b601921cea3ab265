// PGMoviePlayerControl: a control of the stage window that plays a movie file on top of the
// stage through a movie controller, scaled to the control's bounds, without sound. Every
// live control is listed; one shared pulse task of the application pumps them all while
// any exists. Nothing in the program plays a movie this way; the stage services offer it.
#pragma once

#include <cstdint>

#include "MFControl.h"
#include "MovieToolbox.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UUPulseTask.h"

class PGStageWindow;

class PGMoviePlayerControl : public MFFakeSystemControl {
public:
    class PulseTask : public UUPulseTask {
    public:
        // Pumps every control in list order; due again at the next pump.
        int32_t Run() override;
    };

    PGMoviePlayerControl(PGStageWindow* window, const UUBoxBase<>& bounds);
    ~PGMoviePlayerControl() override;

    // True when the movie started; any movie playing before is ejected first.
    bool Play(const UUDirectory& folder, const UUFileSystemString<256>& name);
    void Eject();
    void PumpMovie();
    bool IsPlaying() const { return mController != nullptr; }
    // Playing, and the movie has reached its end.
    bool IsDone() const { return IsPlaying() && !mStillPlaying; }

    void OnWindowActivate() override;
    void OnWindowDeactivate() override;
    void Draw() override;
    bool WantsMouseEvent(const EventRecord&) override { return false; }
    void ChangeBounds(const UUBoxBase<>& box) override;

    static UUList<PGMoviePlayerControl*> mMoviePlayerControls; // every live control
    static UUOwned<PulseTask> mMoviePlayerPulseTask;           // present while a control exists

    PGStageWindow* mStageWindow; // borrowed: the window owns the control
    bool mQuickTimeReady = false;
    Movie mMovie = nullptr;                // owned
    MovieController mController = nullptr; // owned
    bool mStillPlaying = false;
};
