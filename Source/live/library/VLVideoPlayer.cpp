// Loading, clearing, showing and the controls of the video player.
#include "VLVideoPlayer.h"

#include "MacOSXUtils.h"
#include "VLLiveStageAccess.h"
#include "VLMakeOwned.h"
#include "VLScene.h"
#include "VLScriptFields.h"
#include "VLStateEventAct.h"

namespace {
using Click = UUClassCallback<VLVideoPlayer>;
} // namespace

VLVideoPlayer::VLVideoPlayer(VLStateEventScene* scene, UUBoxBase<> box,
                             MMScriptedVLVideoControlsID controls)
    : mBox(box), mScene(scene) {
    MMGenericScript record(controls);
    using VLScriptFields::ScriptIDAt;
    // GetButton counts along this order, so moving a line changes which button an index means. The
    // play/pause field lies between rewind and forward in the record, but its control is the
    // separate toggle and takes no index.
    AddButton(ScriptIDAt(record, 0, cStartOffset), &VLVideoPlayer::OnStartClick);
    AddButton(ScriptIDAt(record, 0, cRewindOffset), &VLVideoPlayer::OnRewindClick);
    AddButton(ScriptIDAt(record, 0, cForwardOffset), &VLVideoPlayer::OnForwardClick);
    AddButton(ScriptIDAt(record, 0, cEndOffset), &VLVideoPlayer::OnEndClick);
    mToggle = VLMakeOwned<VLToggleButtonMolecule>(scene, scene->GetSoundManager(),
                                                  ScriptIDAt(record, 0, cPlayPauseOffset));
    // Each face has its own callback, so the toggle's face, not the movie's state, decides between
    // Play and Pause. The face therefore has to be kept in step with the movie.
    mToggle->SetButtonReleaseCallback(
        cPlayItem, UUOwned<UUCallback>(VLMakeOwned<Click>(this, &VLVideoPlayer::OnPlayClick)));
    mToggle->SetButtonReleaseCallback(
        cPauseItem, UUOwned<UUCallback>(VLMakeOwned<Click>(this, &VLVideoPlayer::OnPauseClick)));
}

VLVideoPlayer::~VLVideoPlayer() {
    // Initialisation waits for the first movie, so a player that was never given one has nothing
    // to undo here.
    if (mMoviePlayer.IsInitialized())
        mMoviePlayer.DeInitialize();
    mMoviePlayer.Eject(true);
    // The controls' callbacks are bound to this object, so they are released while its members
    // still exist.
    mButtons.EraseAll();
    mToggle = UUOwned<VLToggleButtonMolecule>();
}

void VLVideoPlayer::AddButton(MMScriptID id, void (VLVideoPlayer::*click)()) {
    mButtons.Append(UUOwned<MMMolecule>(VLMakeOwned<VLRolloverButtonMolecule>(
        mScene, mScene->GetSoundManager(), id,
        UUOwned<UUCallback>(VLMakeOwned<Click>(this, click)))));
}

// Walks the list from its front; a negative index or one past the last button gives nullptr. The
// downcast holds because AddButton alone fills the list, with rollover buttons.
VLRolloverButtonMolecule* VLVideoPlayer::GetButton(int32_t index) const {
    int32_t i = 0;
    for (auto it = mButtons.Begin(); it != mButtons.End(); ++it, ++i)
        if (i == index)
            return static_cast<VLRolloverButtonMolecule*>(it->Get());
    return nullptr;
}

// Does nothing while the controls are hidden, which loses nothing because MakeVisible sets the
// play face itself.
void VLVideoPlayer::ShowPlayFace() {
    if (IsVisible())
        mToggle->SetActiveToggleButton(cPlayItem);
}

bool VLVideoPlayer::SetVideoFile(const UUDirectory& folder, const UUFileSystemString<256>& name) {
    if (!MacOSXUtils::FileHasExtension(name, cExtensionAVI) &&
        !MacOSXUtils::FileHasExtension(name, cExtensionMOV))
        return false;
    UUOwned<QTMovie> movie = VLMakeOwned<QTMovie>(folder, name);
    if (!movie->IsValid())
        return false;
    // True for the first movie and again after ClearVideo, which de-initialises the player.
    if (!mMoviePlayer.IsInitialized())
        mMoviePlayer.Initialize(mScene);
    // A failed load returns before looping, bounds and the toggle's face are changed.
    if (!mMoviePlayer.Load(movie, VLLiveStageWindowRecord(), mBox))
        return false;
    mMoviePlayer.SetLooping(true);
    mMoviePlayer.SetBounds(mBox);
    if (VLStateEventAct* act = mScene->GetAct())
        act->InvalidateOffscreenBox(mBox);
    ShowPlayFace();
    return true;
}

bool VLVideoPlayer::ClearVideo() {
    if (mMoviePlayer.IsInitialized())
        mMoviePlayer.DeInitialize();
    // The local owner releases the ejected movie on return; an empty one means that none was
    // loaded.
    UUOwned<QTMovie> movie = mMoviePlayer.Eject(false);
    return !movie.IsEmpty();
}

void VLVideoPlayer::MakeVisible() {
    mMoviePlayer.Enable();
    mToggle->SetVisibility(cVisible);
    for (auto it = mButtons.Begin(); it != mButtons.End(); ++it)
        (*it)->SetVisibility(cVisible);
    // Replaces the pause face that MakeInvisible leaves on the hidden toggle.
    mToggle->SetActiveToggleButton(cPlayItem);
}

// A playing movie is paused first, so that shown again it stands under the play face.
void VLVideoPlayer::MakeInvisible() {
    if (mMoviePlayer.GetState() == QTMoviePlayer::cPlaying)
        mMoviePlayer.Pause();
    mMoviePlayer.Disable();
    mToggle->SetActiveToggleButton(cPauseItem);
    mToggle->SetVisibility(cInvisible);
    for (auto it = mButtons.Begin(); it != mButtons.End(); ++it)
        (*it)->SetVisibility(cInvisible);
}

void VLVideoPlayer::StepFrame(bool forward) {
    // With the play face up, the next click on the toggle calls Play rather than Pause.
    ShowPlayFace();
    mMoviePlayer.FrameAdvance(forward);
}

void VLVideoPlayer::VideoClickedOn() {
    VLStateEventAct* act = mScene->GetAct();
    // The event is optional: until SetClickedEvent supplies one, clicks are ignored.
    if (act && mClicked)
        act->GetEventQueue()->Queue(mClicked);
}
