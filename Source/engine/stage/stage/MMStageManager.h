// MMStageManager brings the engine's global resources up before the first stage and takes
// them down after the last: the folders searched for collection files, the script, picture
// and sound collection files the application's resources name, and two pulse task
// managers for background work.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUList.h"

class UUPulseTaskManager;

// Resource numbers: 'STR ' 227 names the optional data volume; 'STR#' 230, 231 and 232
// list the script, picture and sound collection files.
class MMStageManager {
public:
    static constexpr int32_t cDataVolumeNameResource = 227;
    static constexpr int16_t cScriptFileList = 230;
    static constexpr int16_t cPictureFileList = 231;
    static constexpr int16_t cSoundFileList = 232;

    MMStageManager() = delete;

    // All or nothing: when a step fails, everything started is shut down again.
    static bool StartUpResources();
    // Safe to run again, and after a start-up that failed.
    static void ShutDownResources();

    static bool StartUpSearchDirectories();
    static void ShutDownSearchDirectories();
    static bool FindCDDirectory();
    // The first search folder that holds the file; null when none has it.
    static UUDirectory* FindFile(UUFileSystemString<256> const& name);
    static bool GetResourceFilename(int16_t listNumber, int32_t index,
                                    UUFileSystemString<256>* name);

    static bool StartUpScriptResources();
    static bool StartUpPictureResources();
    static bool StartUpSoundResources();
    static bool StartUpScriptResource(UUDirectory const& directory,
                                      UUFileSystemString<256> const& name);
    static bool StartUpPictureResource(UUDirectory const& directory,
                                       UUFileSystemString<256> const& name);
    static bool StartUpSoundResource(UUDirectory const& directory,
                                     UUFileSystemString<256> const& name);
    static void ShutDownScriptResources();
    static void ShutDownPictureResources();
    static void ShutDownSoundResources();

    static bool StartUpAsynchronousTaskManagers();
    static void ShutDownAsynchronousTaskManagers();

    static UUDirectory applicationDirectory;
    static UUDirectory cdDirectory;
    static UUList<UUDirectory*> searchDirectories; // points to the two folders above
    static UUPulseTaskManager* fileIOTaskManager;  // owned while the resources are up
    static UUPulseTaskManager* processTaskManager; // owned; also the sound channels'

private:
    typedef bool (*FileStartUp)(UUDirectory const&, UUFileSystemString<256> const&);
    static bool StartUpCollectionFiles(int16_t listNumber, FileStartUp startUp);
};
