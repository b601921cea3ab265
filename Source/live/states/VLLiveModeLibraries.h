// What the capture and viewer states do with the three libraries, the still viewer and the
// video player: a narrow interface, so that the states do not depend on how the live screen
// holds them: tests install their own, and otherwise the live screen's objects serve
// (VLLiveSceneLibraries).
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"

class VLLiveScene;

class VLLiveModeLibraries {
public:
    enum Mode : int32_t { cStillMode = 0, cVideoMode = 1, cTimeLapseMode = 2 };

    virtual ~VLLiveModeLibraries() = default;

    virtual void Refresh(Mode mode) = 0;
    virtual void SaveStateAndRefresh(Mode mode) = 0;
    // The selected list index; below 0 without one.
    virtual int32_t GetSelection(Mode mode) const = 0;
    virtual void SetSelection(Mode mode, int32_t index) = 0;
    virtual void MoveSelection(Mode mode, bool right) = 0;
    virtual void MakeSelectionVisible(Mode mode) = 0;
    virtual void RenameSelection(Mode mode) = 0;
    virtual void DeleteSelection(Mode mode) = 0;

    virtual bool SetStillImage(const UUDirectory& folder, const UUFileSystemString<256>& name) = 0;
    virtual void ClearStillImage() = 0;
    virtual void SetStillViewerVisible(bool visible) = 0;

    virtual bool SetVideoFile(const UUDirectory& folder, const UUFileSystemString<256>& name) = 0;
    virtual void ClearVideo() = 0;
    virtual bool IsPlayerVisible() const = 0;
    virtual void SetPlayerVisible(bool visible) = 0;

    // The installed libraries (borrowed; null for none); Install returns the previous ones.
    static VLLiveModeLibraries* Get();
    static VLLiveModeLibraries* Install(VLLiveModeLibraries* libraries);
    // The installed libraries, else the live screen's own; null without either.
    static VLLiveModeLibraries* For(VLLiveScene* scene);
};
