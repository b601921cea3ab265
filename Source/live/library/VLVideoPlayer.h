// The video player: one movie of the video or time-lapse library played over a box,
// looping and without sound, with five controls of the program's own: go to start, one
// frame back, play/pause (a toggle showing play while the movie stands), one frame forward
// and go to end.
#pragma once

#include <cstdint>

#include "MMMolecule.h"
#include "QTMoviePlayer.h"
#include "RUEvent.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUList.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLRolloverButtonMolecule.h"
#include "VLToggleButtonMolecule.h"

class VLStateEventScene;

typedef MMScriptID MMScriptedVLVideoControlsID;

class VLVideoPlayer {
public:
    // Record 0 of the controls' item.
    static constexpr int16_t cStartOffset = 0;
    static constexpr int16_t cRewindOffset = 4;
    static constexpr int16_t cPlayPauseOffset = 8;
    static constexpr int16_t cForwardOffset = 12;
    static constexpr int16_t cEndOffset = 16;
    // The toggle's items: the play face shows while the movie is not playing.
    static constexpr VLToggleButtonItemEnum cPlayItem = VLToggleButtonItemEnum(14);
    static constexpr VLToggleButtonItemEnum cPauseItem = VLToggleButtonItemEnum(15);
    static constexpr const char* cExtensionAVI = "avi";
    static constexpr const char* cExtensionMOV = "mov";

    VLVideoPlayer(VLStateEventScene* scene, UUBoxBase<> box, MMScriptedVLVideoControlsID controls);
    // The movie player is de-initialised first; the toggle goes last.
    ~VLVideoPlayer();
    VLVideoPlayer(const VLVideoPlayer&) = delete;
    VLVideoPlayer& operator=(const VLVideoPlayer&) = delete;

    // "avi" or "mov" (exactly) that opens as a movie: loaded, looping, standing at its
    // start with the play face; false, the player keeping what it had, otherwise. While it
    // plays the movie draws its frames into the program's stage window as it is at the load
    // (none without one), and into the offscreen whenever the engine redraws its box.
    bool SetVideoFile(const UUDirectory& folder, const UUFileSystemString<256>& name);
    // True when a movie was loaded and is now released.
    bool ClearVideo();
    void MakeVisible();
    // Stops the player's activity, its movie paused, and hides the controls; the movie stays
    // loaded until ClearVideo.
    void MakeInvisible();
    bool IsVisible() const { return mToggle->GetVisibility() == cVisible; }

    void OnStartClick() { mMoviePlayer.SetBeginning(); }
    void OnEndClick() { mMoviePlayer.SetEnd(); }
    void OnPlayClick() { mMoviePlayer.Play(); }
    void OnPauseClick() { mMoviePlayer.Pause(); }
    void OnRewindClick() { StepFrame(false); }
    void OnForwardClick() { StepFrame(true); }
    // Queues the event given by the owner, when there is one.
    void VideoClickedOn();
    void SetClickedEvent(UURefCount<RUEvent> event) { mClicked = event; }

    QTMoviePlayer& GetMoviePlayer() { return mMoviePlayer; }
    VLToggleButtonMolecule* GetToggle() const { return mToggle.Get(); }
    // The four buttons in the order start, rewind, forward, end.
    VLRolloverButtonMolecule* GetButton(int32_t index) const;

private:
    void StepFrame(bool forward);
    void AddButton(MMScriptID id, void (VLVideoPlayer::*click)());
    void ShowPlayFace();

    UUBoxBase<> mBox;
    VLStateEventScene* mScene; // borrowed: the scene outlives the player
    UUOwned<VLToggleButtonMolecule> mToggle;
    UUList<UUOwned<MMMolecule>> mButtons;
    QTMoviePlayer mMoviePlayer;
    UURefCount<RUEvent> mClicked;
};
