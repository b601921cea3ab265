// Start-up and shut-down of the search folders, the collection files of each kind and the
// background task managers, in order, undoing everything when one step fails.
#include "MMStageManager.h"

#include <new>

#include "ALMemtools.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "MMSoundCollection.h"
#include "MMSoundLoader.h"
#include "MMSoundManager.h"
#include "UUFileSystem.h"
#include "UUPulseTaskManager.h"
#include "UUResourceUtilities.h"

namespace {

// The manager comes back already running. The caller owns it and gives it up through
// ReleaseTaskManager.
UUPulseTaskManager* NewStartedTaskManager() {
    UUPulseTaskManager* manager = ALNewMustSucceed<UUPulseTaskManager>();
    manager->Start();
    return manager;
}

// Takes the address of the owner's pointer so that it can be nulled after the delete; releasing
// the same pointer twice then does nothing the second time.
void ReleaseTaskManager(UUPulseTaskManager** manager) {
    if (!*manager)
        return;
    // A running manager is stopped before its memory goes.
    if ((*manager)->IsStarted())
        (*manager)->Stop();
    delete *manager;
    *manager = nullptr;
}

} // namespace

UUDirectory MMStageManager::applicationDirectory;
UUDirectory MMStageManager::cdDirectory;
UUList<UUDirectory*> MMStageManager::searchDirectories;
UUPulseTaskManager* MMStageManager::fileIOTaskManager = nullptr;
UUPulseTaskManager* MMStageManager::processTaskManager = nullptr;

// The chain stops at the first step that returns false, so when a picture file is missing, neither
// the sound files nor the task managers are started. The clean-up still runs every shut-down step,
// so each of them must cope with a part that was not started.
bool MMStageManager::StartUpResources() {
    bool up = StartUpSearchDirectories() && StartUpScriptResources() && StartUpPictureResources() &&
              StartUpSoundResources() && StartUpAsynchronousTaskManagers();
    if (!up)
        ShutDownResources();
    return up;
}

// Takes the parts down in the reverse of the start-up order: background tasks end before the
// collections are shut down, and the folder list goes last.
void MMStageManager::ShutDownResources() {
    ShutDownAsynchronousTaskManagers();
    ShutDownSoundResources();
    ShutDownPictureResources();
    ShutDownScriptResources();
    ShutDownSearchDirectories();
}

// The Resources folder beside the executable's folder, then the data volume's root.
bool MMStageManager::StartUpSearchDirectories() {
    searchDirectories.EraseAll(); // a second start-up does not list the folders twice
    if (UUFileSystem::GetApplicationDirectory(&applicationDirectory))
        searchDirectories.Append(&applicationDirectory);
    if (FindCDDirectory())
        searchDirectories.Append(&cdDirectory);
    // Neither folder is required here. A missing one shows up later, when FindFile returns null
    // for a listed file and that collection step fails.
    return true;
}

void MMStageManager::ShutDownSearchDirectories() {
    searchDirectories.EraseAll();
}

// False when the application has no volume name resource or the volume's root cannot be had; the
// search then does without this folder.
bool MMStageManager::FindCDDirectory() {
    UUFixedSizeString<256> text;
    if (!UUResourceUtilities::GetString(cDataVolumeNameResource, &text))
        return false;
    UUFileSystemString<256> name(text.GetString());
    return UUFileSystem::GetRootDirectoryOfVolume(name, &cdDirectory);
}

// Folders are tried in list order, so a file beside the application hides one of the same name on
// the data volume. The result points to one of the static folders and is not the caller's to
// delete.
UUDirectory* MMStageManager::FindFile(UUFileSystemString<256> const& name) {
    for (auto i = searchDirectories.Begin(); i != searchDirectories.End(); ++i)
        if (UUFileSystem::FileExists(**i, name))
            return *i;
    return nullptr;
}

// On failure the name is left untouched. StartUpCollectionFiles takes that failure as the end of
// the list.
bool MMStageManager::GetResourceFilename(int16_t listNumber, int32_t index,
                                         UUFileSystemString<256>* name) {
    UUFixedSizeString<256> text;
    if (!UUResourceUtilities::GetIndexedString(listNumber, index, &text))
        return false;
    *name = text.GetString();
    return true;
}

// Runs startUp on each name until the list gives no more, so an absent or empty list counts as
// success. A file that is not found, or whose startUp fails, ends the loop with false; the files
// before it stay up until the caller shuts them down.
bool MMStageManager::StartUpCollectionFiles(int16_t listNumber, FileStartUp startUp) {
    UUFileSystemString<256> name;
    for (int32_t index = 0; GetResourceFilename(listNumber, index, &name); ++index) {
        UUDirectory* directory = FindFile(name);
        if (!directory || !startUp(*directory, name))
            return false;
    }
    return true;
}

bool MMStageManager::StartUpScriptResources() {
    return StartUpCollectionFiles(cScriptFileList, StartUpScriptResource);
}

bool MMStageManager::StartUpPictureResources() {
    return StartUpCollectionFiles(cPictureFileList, StartUpPictureResource);
}

bool MMStageManager::StartUpSoundResources() {
    return StartUpCollectionFiles(cSoundFileList, StartUpSoundResource);
}

// The loader pointer serves only as the sign of success and is not kept here.
bool MMStageManager::StartUpScriptResource(UUDirectory const& directory,
                                           UUFileSystemString<256> const& name) {
    return MMScriptLoader::Create(directory, name) != nullptr;
}

bool MMStageManager::StartUpPictureResource(UUDirectory const& directory,
                                            UUFileSystemString<256> const& name) {
    return MMPictureLoader::Create(directory, name, false) != nullptr;
}

bool MMStageManager::StartUpSoundResource(UUDirectory const& directory,
                                          UUFileSystemString<256> const& name) {
    return MMSoundLoader::Create(directory, name, false) != nullptr;
}

void MMStageManager::ShutDownScriptResources() {
    MMScriptCollection::ShutDownCollections();
}

void MMStageManager::ShutDownPictureResources() {
    MMPictureCollection::ShutDownCollections();
}

void MMStageManager::ShutDownSoundResources() {
    MMSoundCollection::ShutDownCollections();
}

bool MMStageManager::StartUpAsynchronousTaskManagers() {
    ShutDownAsynchronousTaskManagers(); // a second start-up replaces, never leaks
    fileIOTaskManager = NewStartedTaskManager();
    processTaskManager = NewStartedTaskManager();
    // The sound manager shares this pointer without owning it.
    MMSoundManager::processTaskManager = processTaskManager;
    return true;
}

void MMStageManager::ShutDownAsynchronousTaskManagers() {
    // The shared pointer is cleared before its manager is deleted. The comparison leaves alone a
    // different manager that other code has put there.
    if (MMSoundManager::processTaskManager == processTaskManager)
        MMSoundManager::processTaskManager = nullptr;
    ReleaseTaskManager(&processTaskManager);
    ReleaseTaskManager(&fileIOTaskManager);
}
