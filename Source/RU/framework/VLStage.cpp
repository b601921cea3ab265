// The program's stage and stage window.
#include "VLStage.h"

#include <cstdio>

#include "ALMemtools.h"
#include "MovieToolbox.h"
#include "PGStageServices.h"

namespace {

template <class T, class... A> T* New(A&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<A>(arguments)...);
}

} // namespace

// The order matters: the constructor loads the stage script, ReadThumbnailSize takes the size from
// it, and only then can the lists be made with that size. They start without a scan;
// SetupThumbnailDataManagers does that later.
UUOwned<VLStage> VLStage::Create(MMStageServices* services, VLApplication* application) {
    // The constructor is private, so the New template above, not being a member, could not call
    // it.
    UUOwned<VLStage> stage(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                               VLStage(services, application));
    if (!ReadThumbnailSize(stage->mStageScript, &stage->mThumbnailSize)) {
        std::fprintf(stderr, "stage script names no picture library with a thumbnail size\n");
        // The local owner destroys the stage on this return, so the destructor also runs for a
        // stage whose three lists were never made.
        return UUOwned<VLStage>();
    }
    stage->MakeThumbnailLists();
    return stage;
}

VLStage::VLStage(MMStageServices* services, VLApplication* application)
    : MMStage(services), mApplication(application), mStageScript(0) {
    // Paired with the ExitMovies in the destructor.
    EnterMovies(); // a failure shows in the movie operations themselves
    mSoundChannel = UUOwned<MMGenericSoundChannel>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
            MMGenericSoundChannel(GetSoundGroup()));
    // Building the preference manager can create the default capture folders on disk, so this
    // happens even when Create then fails.
    mPreferenceManager = UUOwned<VLPreferenceManager>(
        new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) VLPreferenceManager);
}

// Needs mThumbnailSize filled in. Videos and time-lapse movies share one list class and differ
// only in the folder they are later given.
void VLStage::MakeThumbnailLists() {
    mStillList =
        UUOwned<VLStillThumbnailDataManager>(New<VLStillThumbnailDataManager>(mThumbnailSize));
    mVideoList =
        UUOwned<VLVideoThumbnailDataManager>(New<VLVideoThumbnailDataManager>(mThumbnailSize));
    mTimeLapseList =
        UUOwned<VLVideoThumbnailDataManager>(New<VLVideoThumbnailDataManager>(mThumbnailSize));
}

void VLStage::SetupThumbnailDataManagers() {
    UpdateList(mStillList.Get(), VLPreferenceKeys::cStillImageFolder,
               mPreferenceManager->mDefaultStillFolder);
    UpdateList(mVideoList.Get(), VLPreferenceKeys::cVideoImageFolder,
               mPreferenceManager->mDefaultVideoFolder);
    UpdateList(mTimeLapseList.Get(), VLPreferenceKeys::cTimeLapseImageFolder,
               mPreferenceManager->mDefaultTimeLapseFolder);
}

void VLStage::UpdateList(VLThumbnailDataManager* list, const char* key,
                         const UUFixedSizeString<256>& defaultFolder) {
    UUDirectory folder;
    // The result can be ignored: on failure folder comes back invalid, and UpdateThumbnails then
    // leaves the list unchanged.
    mPreferenceManager->GetFolder(key, defaultFolder.GetString(), folder);
    list->UpdateThumbnails(folder);
}

VLStage::~VLStage() {
    ExitMovies();
    // Swaps script 0 for an item without a script here in the body, while the MMStage base still
    // exists.
    mStageScript = MMGenericScript(cNoScriptID);
    mSoundChannel = UUOwned<MMGenericSoundChannel>();
    // The lists go in the reverse of the order MakeThumbnailLists made them, and the preference
    // manager goes last.
    mTimeLapseList = UUOwned<VLVideoThumbnailDataManager>();
    mVideoList = UUOwned<VLVideoThumbnailDataManager>();
    mStillList = UUOwned<VLStillThumbnailDataManager>();
    mPreferenceManager = UUOwned<VLPreferenceManager>();
}

bool VLStage::ReadThumbnailSize(const MMGenericScript& stageScript, UUDeltaBase<>* size) {
    // The library's ID fills bytes 2 to 5, so records shorter than 6 bytes cannot hold one.
    if (stageScript.GetRecordSize() < cScriptOffset + 4)
        return false;
    // Looks for the value 3 in the short at offset 0 of the records; a negative result means that
    // no record has it.
    int32_t record = stageScript.FindShort(0, cKeyOffset, 0, cPictureLibraryKey);
    if (record < 0)
        return false;
    MMGenericScript library(stageScript.GetScriptIDAt(record, cScriptOffset));
    // The size fills bytes 8 to 11 of the library's first record, hence at least 12 bytes. On each
    // false return *size is left untouched.
    if (library.GetRecordCount() < 1 || library.GetRecordSize() < cThumbnailSizeOffset + 4)
        return false;
    *size = library.GetDeltaAt(0, cThumbnailSizeOffset);
    return true;
}

PGStageServices* VLStage::GetStageServices() const {
    // Naming the base keeps this from calling itself; the cast gives null for services of another
    // class.
    return dynamic_cast<PGStageServices*>(MMStage::GetStageServices());
}

VLStageWindow::~VLStageWindow() {
    mDisplayChangeCallback = UUOwned<UUCallback>();
    mVideoDeviceCallback = UUOwned<UUCallback>();
}

void VLStageWindow::RegisterForVideoDeviceNotificationMessages(UUOwned<UUCallback> callback) {
    mVideoDeviceCallback = callback;
}

void VLStageWindow::RegisterForDisplayChangeNotificationMessages(UUOwned<UUCallback> callback) {
    mDisplayChangeCallback = callback;
}

void VLStageWindow::UnregisterForVideoDeviceNotificationMessages() {
    mVideoDeviceCallback = UUOwned<UUCallback>();
}

void VLStageWindow::UnregisterForDisplayChangeNotificationMessages() {
    mDisplayChangeCallback = UUOwned<UUCallback>();
}

void VLStageWindow::ProcessCloseEvent(const EventRecord& event) {
    PGStageWindow::ProcessCloseEvent(event);
}
