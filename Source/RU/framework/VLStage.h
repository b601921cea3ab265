// The program's stage: besides the engine's stage it keeps what lives as long as the
// program runs: the movie services, the preference manager, the three thumbnail lists of the
// libraries (still pictures, videos, time-lapse movies) and the stage script. And the program's
// stage window, whose close box ends the program.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "MMGenericSoundChannel.h"
#include "MMStage.h"
#include "PGStageWindow.h"
#include "UUCallback.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "VLPreferenceManager.h"
#include "VLThumbnailDataManager.h"

class PGStageServices;
class VLApplication;

class VLStage : public MMStage {
public:
    // The stage script's key of the record naming the picture library's script item, and
    // that item's offset of the thumbnail size.
    static constexpr uint16_t cPictureLibraryKey = 3;
    static constexpr int16_t cKeyOffset = 0;
    static constexpr int16_t cScriptOffset = 2;
    static constexpr int16_t cThumbnailSizeOffset = 8;

    // Null, with the reason on standard error, when the stage script names no picture
    // library with a thumbnail size.
    static UUOwned<VLStage> Create(MMStageServices* services, VLApplication* application);
    ~VLStage() override;

    // The thumbnail size of the stage script: the size field of the item that the first
    // record with key 3 names; false when there is none.
    static bool ReadThumbnailSize(const MMGenericScript& stageScript, UUDeltaBase<>* size);

    // Rescans the still, video and time-lapse lists from the folders their preferences
    // name; a preference naming no existing folder leaves its list as it was.
    void SetupThumbnailDataManagers();

    VLPreferenceManager* GetPreferenceManager() { return mPreferenceManager.Get(); }
    const VLPreferenceManager* GetPreferenceManager() const { return mPreferenceManager.Get(); }
    VLStillThumbnailDataManager* GetStillThumbnailDataManager() const { return mStillList.Get(); }
    VLVideoThumbnailDataManager* GetVideoThumbnailDataManager() const { return mVideoList.Get(); }
    VLVideoThumbnailDataManager* GetTimeLapseThumbnailDataManager() const {
        return mTimeLapseList.Get();
    }
    MMGenericSoundChannel* GetSoundChannel() const { return mSoundChannel.Get(); }
    VLApplication* GetApplication() const { return mApplication; }
    const MMGenericScript& GetStageScript() const { return mStageScript; }
    UUDeltaBase<> GetThumbnailSize() const { return mThumbnailSize; }
    // Null when the services are not the shell's.
    PGStageServices* GetStageServices() const;

private:
    VLStage(MMStageServices* services, VLApplication* application);
    void MakeThumbnailLists();
    void UpdateList(VLThumbnailDataManager* list, const char* key,
                    const UUFixedSizeString<256>& defaultFolder);

    VLApplication* mApplication; // borrowed: the application owns the stage
    UUOwned<VLPreferenceManager> mPreferenceManager;
    UUOwned<VLStillThumbnailDataManager> mStillList;
    UUOwned<VLVideoThumbnailDataManager> mVideoList;
    UUOwned<VLVideoThumbnailDataManager> mTimeLapseList;
    UUOwned<MMGenericSoundChannel> mSoundChannel;
    MMGenericScript mStageScript;
    UUDeltaBase<> mThumbnailSize;
};

class VLStageWindow : public PGStageWindow {
public:
    VLStageWindow(PGApplication* application, const PGStageWindowStyleAndLocation& style)
        : PGStageWindow(application, style) {}
    ~VLStageWindow() override;

    // Each takes the callback over, deleting the one held before.
    void RegisterForVideoDeviceNotificationMessages(UUOwned<UUCallback> callback);
    void RegisterForDisplayChangeNotificationMessages(UUOwned<UUCallback> callback);
    void UnregisterForVideoDeviceNotificationMessages();
    void UnregisterForDisplayChangeNotificationMessages();
    bool HasVideoDeviceCallback() const { return !mVideoDeviceCallback.IsEmpty(); }
    bool HasDisplayChangeCallback() const { return !mDisplayChangeCallback.IsEmpty(); }

    // Ends the application's loop, as the shell's stage window does.
    void ProcessCloseEvent(const EventRecord& event) override;

private:
    UUOwned<UUCallback> mVideoDeviceCallback;
    UUOwned<UUCallback> mDisplayChangeCallback;
};
