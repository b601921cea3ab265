// The file system as the system sees it: folders named by a directory id and a volume,
// files by a folder and a name. Class operations for the application's folders, folder and
// volume queries, folder creation, listing through a visitor, file size, codes, existence,
// renaming and deleting, and the colon paths (Volume:Folder:name) that the preferences
// store and the user reads.
//
// Names are Linux names: a ':' in a name is part of it (a colon path shows it as '/'). A
// name that holds '/', is "." or "..", or is empty where a file is meant, is refused.
#pragma once

#include <cstdint>

#include "FileManager.h"
#include "UUDirectory.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFixedSizeString.h"

class UUFileSystem {
public:
    // The platform's code of the last query of the operations that record it.
    static int32_t errorCode;

    UUFileSystem() = delete;

    // The temporary-items, system, desktop and preferences folders, made when missing.
    static bool GetTemporaryDirectory(UUDirectory* folder);
    static bool GetSystemDirectory(UUDirectory* folder);
    static bool GetDesktopDirectory(UUDirectory* folder);
    static bool GetPreferenceDirectory(UUDirectory* folder);

    // The folder of the running executable and the process's name.
    static bool GetApplication(UUDirectory* folder, UUFileSystemString<256>* name);
    // The executable folder's parent's subfolder "Resources".
    static bool GetApplicationDirectory(UUDirectory* folder);

    static bool DirectoryExists(const UUDirectory& folder);
    static bool IsRootDirectory(const UUDirectory& folder);
    // A root's name is its volume's name and its parent invalid.
    static bool GetDirectoryNameAndParent(const UUDirectory& folder, UUFileSystemString<256>* name,
                                          UUDirectory* parent);
    static bool GetSubDirectory(const UUDirectory& parent, const UUFileSystemString<256>& name,
                                UUDirectory* sub);
    // Fails when anything of that name exists.
    static bool CreateDirectory(const UUDirectory& parent, const UUFileSystemString<256>& name,
                                UUDirectory* sub);
    static bool GetVolumeOfDirectory(const UUDirectory& folder,
                                     UUFileSystemString<256>* volumeName);
    // True when every volume was visited; false when the processor stopped the walk.
    static bool GetVolumeEntries(UUVolumeEntryProcessor& processor);
    static bool GetRootDirectoryOfVolume(const UUFileSystemString<256>& name, UUDirectory* root);

    // Hands every entry with an ASCII name to the processor. True after a complete listing
    // that delivered at least one entry; false for a folder that cannot be listed, an empty
    // folder, a processor that stopped, and a listing that failed part way.
    static bool GetDirectoryEntries(const UUDirectory& folder,
                                    UUDirectoryEntryProcessor& processor);

    // A folder of that name counts.
    static bool FileExists(const UUDirectory& folder, const UUFileSystemString<256>& name);
    static bool IsFileReadOnly(const UUDirectory& folder, const UUFileSystemString<256>& name);
    // The whole length of the file's data; -1 when there is no such file.
    static bool GetFileSize(const UUDirectory& folder, const UUFileSystemString<256>& name,
                            int64_t* size);
    static bool GetFileCreationInfo(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                    UUFileCreationInfo* info);
    // Never replaces an existing item.
    static bool Rename(const UUDirectory& folder, const UUFileSystemString<256>& oldName,
                       const UUFileSystemString<256>& newName);
    // Deletes files only.
    static bool Delete(const UUDirectory& folder, const UUFileSystemString<256>& name);

    static FSSpec BuildFSSpec(const UUDirectory& folder, const UUFileSystemString<256>& name);
    static void ParseFSSpec(const FSSpec& spec, UUDirectory* folder, UUFileSystemString<256>* name);

    // Colon paths. A path that does not fit in 255 bytes is not built.
    static bool BuildPathName(UUFileSystemString<256>* path, const UUDirectory& folder,
                              const UUFileSystemString<256>& name);
    static bool ParsePathName(const UUFileSystemString<256>& path, UUDirectory* folder,
                              UUFileSystemString<256>* name);
    // Also :A:name and ::up:name from base, and .\A\..\B\name.
    static bool ParseRelativeOrAbsolutePathName(const UUFileSystemString<256>& path,
                                                const UUDirectory& base, UUDirectory* folder,
                                                UUFileSystemString<256>* name);
    // The text after the last '.', or the empty string.
    static UUFileSystemString<256> GetFileExtension(const UUFileSystemString<256>& name);

    // A name the file system accepts: not empty, not "." or "..", no '/'.
    static bool IsAcceptableName(const UUFileSystemString<256>& name);
    // Turns a Linux name into a colon-path component and back: ':' and '/' change places.
    static void SwapColonsAndSlashes(UUFileSystemString<256>* text);

private:
    static bool GetSpecialDirectory(uint32_t kind, UUDirectory* folder);
    // The POSIX path of (folder, name); leaves errorCode as it was.
    static bool BuildPOSIXPath(const UUDirectory& folder, const UUFileSystemString<256>& name,
                               UUFileSystemString<256>* posix);
};

// Volume:A:B:x gives Volume:A:B: and x; Volume:A:B: gives Volume:A: and B; Volume: fails.
bool StripFileNameFromPath(UUFileSystemString<256>* path, UUFileSystemString<256>* lastComponent);
// Resolves an existing item's absolute colon path: a folder sets folder, a file sets folder to
// its parent and name to its name; the volume reference is volumeRoot's.
bool MacParsePathName(const UUFileSystemString<256>& path, const UUDirectory& volumeRoot,
                      UUDirectory* folder, UUFileSystemString<256>* name);
