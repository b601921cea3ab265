// The states' library operations over the live screen's objects.
#include "VLLiveSceneLibraries.h"

#include "VLLiveScene.h"
#include "VLPictureLibrary.h"
#include "VLStillImageViewer.h"
#include "VLVideoPlayer.h"

namespace {
// Carries out the states' library, viewer and player operations by forwarding them to the live
// screen's objects. States reach it through For, which prefers an installed implementation and
// otherwise wraps the given scene's current objects. Any of those objects may be missing: commands
// then do nothing, and queries answer false or -1.
VLLiveModeLibraries* sInstalled = nullptr;
}

VLLiveModeLibraries* VLLiveModeLibraries::Get() {
    return sInstalled;
}

// Handing back the previous pointer lets a caller restore it afterwards. Installing null makes For
// use the scene's objects again.
VLLiveModeLibraries* VLLiveModeLibraries::Install(VLLiveModeLibraries* libraries) {
    VLLiveModeLibraries* previous = sInstalled;
    sInstalled = libraries;
    return previous;
}

VLLiveModeLibraries* VLLiveModeLibraries::For(VLLiveScene* scene) {
    // An installed set wins whether or not there is a scene. With neither, sInstalled is itself
    // null, so the same return covers both cases.
    if (sInstalled || !scene)
        return sInstalled;
    // Rebuilt on every call: the screen's objects may have been made again.
    static VLLiveSceneLibraries sScene(nullptr, nullptr, nullptr, nullptr, nullptr);
    // Each call overwrites the one shared object, so a pointer kept from an earlier call would act
    // on the newest scene's objects. Use the result at once and do not store it.
    sScene = VLLiveSceneLibraries(scene->mStillImageLibrary.Get(), scene->mVideoLibrary.Get(),
                                  scene->mTimeLapseLibrary.Get(), scene->mStillImageViewer.Get(),
                                  scene->mVideoPlayer.Get());
    return &sScene;
}

// The array's order follows the Mode values: still 0, video 1, time lapse 2.
VLLiveSceneLibraries::VLLiveSceneLibraries(VLPictureLibrary* still, VLPictureLibrary* video,
                                           VLPictureLibrary* timeLapse, VLStillImageViewer* viewer,
                                           VLVideoPlayer* player)
    : mLibraries{still, video, timeLapse}, mViewer(viewer), mPlayer(player) {}

void VLLiveSceneLibraries::Refresh(Mode mode) {
    if (Library(mode))
        Library(mode)->Refresh();
}

void VLLiveSceneLibraries::SaveStateAndRefresh(Mode mode) {
    if (Library(mode))
        Library(mode)->SaveStateAndRefresh();
}

int32_t VLLiveSceneLibraries::GetSelection(Mode mode) const {
    // A missing library looks the same as one without a selection, since the interface counts
    // every index below 0 as none.
    return Library(mode) ? Library(mode)->GetCurrentlySelectedThumbnailIndex() : -1;
}

void VLLiveSceneLibraries::SetSelection(Mode mode, int32_t index) {
    if (Library(mode))
        Library(mode)->SetCurrentlySelectedThumbnailIndex(index);
}

void VLLiveSceneLibraries::MoveSelection(Mode mode, bool right) {
    if (!Library(mode))
        return;
    if (right)
        Library(mode)->MoveCurrentSelectionRight();
    else
        Library(mode)->MoveCurrentSelectionLeft();
}

void VLLiveSceneLibraries::MakeSelectionVisible(Mode mode) {
    if (Library(mode))
        Library(mode)->MakeCurrentSelectionVisible();
}

void VLLiveSceneLibraries::RenameSelection(Mode mode) {
    if (Library(mode))
        Library(mode)->RenameCurrentSelection();
}

void VLLiveSceneLibraries::DeleteSelection(Mode mode) {
    if (Library(mode))
        Library(mode)->DeleteCurrentSelection();
}

bool VLLiveSceneLibraries::SetStillImage(const UUDirectory& folder,
                                         const UUFileSystemString<256>& name) {
    // Without a viewer the answer is false, the same as for an image that could not be set.
    return mViewer && mViewer->SetStillImage(folder, name);
}

void VLLiveSceneLibraries::ClearStillImage() {
    if (mViewer)
        mViewer->ClearImage();
}

void VLLiveSceneLibraries::SetStillViewerVisible(bool visible) {
    if (!mViewer)
        return;
    if (visible)
        mViewer->MakeVisible();
    else
        mViewer->MakeInvisible();
}

bool VLLiveSceneLibraries::SetVideoFile(const UUDirectory& folder,
                                        const UUFileSystemString<256>& name) {
    return mPlayer && mPlayer->SetVideoFile(folder, name);
}

void VLLiveSceneLibraries::ClearVideo() {
    if (mPlayer)
        mPlayer->ClearVideo();
}

bool VLLiveSceneLibraries::IsPlayerVisible() const {
    return mPlayer && mPlayer->IsVisible();
}

void VLLiveSceneLibraries::SetPlayerVisible(bool visible) {
    // The request is dropped and not remembered, so without a player IsPlayerVisible stays false
    // even after a call with true.
    if (!mPlayer)
        return;
    if (visible)
        mPlayer->MakeVisible();
    else
        mPlayer->MakeInvisible();
}
