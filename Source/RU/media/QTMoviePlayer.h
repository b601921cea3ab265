// QTMoviePlayer: plays a QTMovie through a movie controller straight into the stage window,
// keeps it running from a pulse task of the application, and puts a visual on the player's
// scene so that the engine draws the movie into its offscreen too. Movies play without
// sound.
//
//   state          entered by                              left by
//   stopped (2)    construction, Load, Eject, Stop         Play: playing; Pause, FrameAdvance:
//                                                          paused
//   playing (0)    Play                                    Pause, FrameAdvance: paused;
//                                                          Stop, Eject: stopped
//   paused (1)     Pause, FrameAdvance                     Play: playing; Stop, Eject: stopped
// While ejected (no movie loaded) Play, Pause, FrameAdvance and SetLooping do nothing and
// answer false; Stop answers true (the player is stopped).
#pragma once

#include <cstdint>

#include "MMVisual.h"
#include "MovieToolbox.h"
#include "QTMovie.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "UUPulseTask.h"

class MMScene;
struct WindowRecord;

class QTMoviePlayer {
public:
    enum State : int32_t { cPlaying = 0, cPaused = 1, cStopped = 2 };
    static constexpr int32_t cVisualLayer = 32767;

    class QTMoviePlayerVisual : public MMPlanarVisual {
    public:
        explicit QTMoviePlayerVisual(QTMoviePlayer* player)
            : MMPlanarVisual(cVisualLayer), mPlayer(player) {}
        // Draws the movie's current frame into the surface being drawn.
        void Draw(MMVisualDrawContext const& context) const override;
        UUBoxBase<> GetBounds() const override { return mBounds; }
        void SetStoredBounds(const UUBoxBase<>& box) { mBounds = box; }

    private:
        QTMoviePlayer* mPlayer; // borrowed: the player holds the visual
        UUBoxBase<> mBounds;
    };

    class PulseTask : public UUPulseTask {
    public:
        explicit PulseTask(QTMoviePlayer* player) : mPlayer(player) {}
        int32_t Run() override;

    private:
        QTMoviePlayer* mPlayer; // borrowed: the player owns the task
    };

    QTMoviePlayer();
    ~QTMoviePlayer();
    QTMoviePlayer(const QTMoviePlayer&) = delete;
    QTMoviePlayer& operator=(const QTMoviePlayer&) = delete;

    bool Initialize(MMScene* scene);
    bool DeInitialize();
    // Takes the movie; true when it is ready to play. The box is not used (see SetBounds).
    bool Load(UUOwned<QTMovie> movie, WindowRecord* window, UUBoxBase<> box);
    // The movie, handed back unless dispose; empty when none was loaded.
    UUOwned<QTMovie> Eject(bool dispose);
    bool SetWindow(WindowRecord* window);
    void SetBounds(UUBoxBase<> box);
    bool Enable();
    bool Disable();
    bool Play();
    bool Pause();
    bool Stop();
    // One frame forwards or backwards, paused; false while nothing is loaded.
    bool FrameAdvance(bool forward);
    void SetBeginning();
    void SetEnd();
    // True when the controller then reports the asked looping state.
    bool SetLooping(bool loop);
    bool GetLooping();
    float GetMovieTimePercent();
    int32_t SetMovieTimePercent(float fraction);
    void PumpMovie();

    State GetState() const { return mState; }
    bool IsEjected() const { return mEjected != 0; }
    bool IsInitialized() const { return mInitialized; }
    QTMovie* GetMovie() const { return mMovie.Get(); }
    PulseTask* GetPulseTask() const { return mPulseTask.Get(); }
    const QTMoviePlayerVisual& GetVisual() const { return mVisual; }

private:
    // The guard of Play, Pause and Stop: the fields hold values they can have.
    bool HasSaneState() const { return mState != -1 && mEjected != -1; }
    bool HasController() const { return mEjected == 0 && mController; }
    void RemovePulseTask();

    UUOwned<PulseTask> mPulseTask; // present while enabled
    bool mInitialized = false;
    MMScene* mScene = nullptr; // borrowed from Initialize to DeInitialize
    QTMoviePlayerVisual mVisual;
    UUOwned<QTMovie> mMovie;
    MovieController mController = nullptr; // owned
    State mState = cStopped;
    int32_t mEjected = 1;
};
