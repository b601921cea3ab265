// The live screen's libraries, still viewer and video player behind the states' interface.
#pragma once

#include "VLLiveModeLibraries.h"

class VLPictureLibrary;
class VLStillImageViewer;
class VLVideoPlayer;

class VLLiveSceneLibraries : public VLLiveModeLibraries {
public:
    // All borrowed for this object's life; any may be null (its operations then do nothing).
    VLLiveSceneLibraries(VLPictureLibrary* still, VLPictureLibrary* video,
                         VLPictureLibrary* timeLapse, VLStillImageViewer* viewer,
                         VLVideoPlayer* player);

    void Refresh(Mode mode) override;
    void SaveStateAndRefresh(Mode mode) override;
    int32_t GetSelection(Mode mode) const override;
    void SetSelection(Mode mode, int32_t index) override;
    void MoveSelection(Mode mode, bool right) override;
    void MakeSelectionVisible(Mode mode) override;
    void RenameSelection(Mode mode) override;
    void DeleteSelection(Mode mode) override;
    bool SetStillImage(const UUDirectory& folder, const UUFileSystemString<256>& name) override;
    void ClearStillImage() override;
    void SetStillViewerVisible(bool visible) override;
    bool SetVideoFile(const UUDirectory& folder, const UUFileSystemString<256>& name) override;
    void ClearVideo() override;
    bool IsPlayerVisible() const override;
    void SetPlayerVisible(bool visible) override;

private:
    VLPictureLibrary* Library(Mode mode) const { return mLibraries[mode]; }

    VLPictureLibrary* mLibraries[3]; // borrowed: the live screen's
    VLStillImageViewer* mViewer;     // borrowed
    VLVideoPlayer* mPlayer;          // borrowed
};
