// Stand-ins, until their own code lands, for what the live screen holds but does not
// build itself: the per-mode picture library, the still viewer and the video player. Each
// keeps only the state the live screen sets and reads.
#pragma once

#include "MMGenericScript.h"
#include "MMMolecule.h"
#include "UUDirectory.h"
#include "UUGeometry.h"

class MMFont;
class MMScene;
class RUVideoImageAdjustments;
class VLPreferenceManager;
class VLThumbnailDataManager;

typedef MMScriptID MMScriptedVLPictureLibrary;

class VLPictureLibrary {
public:
    VLPictureLibrary(MMScene*, MMScriptedVLPictureLibrary, VLThumbnailDataManager* list)
        : mList(list) {}
    void Activate(const UUDirectory& folder) {
        mFolder = folder;
        mActive = true;
    }
    void Deactivate() { mActive = false; }
    bool IsActive() const { return mActive; }
    const UUDirectory& GetFolder() const { return mFolder; }
    VLThumbnailDataManager* GetList() const { return mList; }

private:
    VLThumbnailDataManager* mList; // borrowed: the stage's
    UUDirectory mFolder;
    bool mActive = false;
};

class VLStillImageViewer {
public:
    VLStillImageViewer(MMScene*, const UUBoxBase<>& box, int32_t, bool) : mBox(box) {}
    void MakeInvisible() { mVisible = false; }
    void MakeVisible() { mVisible = true; }
    bool IsVisible() const { return mVisible; }
    const UUBoxBase<>& GetBox() const { return mBox; }

private:
    UUBoxBase<> mBox;
    bool mVisible = true;
};

class VLVideoPlayer {
public:
    VLVideoPlayer(MMScene*, MMScriptID, const UUBoxBase<>& box) : mBox(box) {}
    void MakeInvisible() { mVisible = false; }
    void MakeVisible() { mVisible = true; }
    bool IsVisible() const { return mVisible; }
    const UUBoxBase<>& GetBox() const { return mBox; }

private:
    UUBoxBase<> mBox;
    bool mVisible = true;
};
