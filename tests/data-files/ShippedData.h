// The shipped data as the program reaches it: the Resources folder mounted as a volume of
// its own, its resource files opened, and the script, picture and sound collections that
// 'STR#' 230, 231 and 232 name loaded through the engine's loaders. Also a way to name a
// script by the path the screens follow to it from the stage script.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FileManager.h"
#include "FileManagerSeams.h"
#include "MMGenericScript.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "MMSoundCollection.h"
#include "MMSoundLoader.h"
#include "ResourceManager.h"
#include "UUDirectory.h"
#include "UUResourceUtilities.h"

class ShippedData {
public:
    // The folder comes from VISTREL_RESOURCES (the build's Resources folder).
    explicit ShippedData(const char* folder)
        : mVolumes(std::vector<MountedVolume>{{"Data", folder ? folder : ""}}), mSource(&mVolumes) {
        FSVolumeRefNum volume = 0;
        if (!folder || FSGetVolumeInfo(1, &volume, nullptr) != noErr)
            return;
        mRoot.SetDirectory(UUDirectory::cRootDirectoryID, volume);
        UUResourceUtilities::SetApplicationResourceFolder(&mRoot);
        for (const char* name :
             {"MFResources.rsrc", "MacPGResources.rsrc", "MacVistrelZRBasic.rsrc"})
            mFiles.push_back(UUResourceUtilities::OpenApplicationResource(name));
        mLoaded = LoadCollections();
    }
    ~ShippedData() {
        MMScriptCollection::ShutDownCollections();
        MMPictureCollection::ShutDownCollections();
        MMSoundCollection::ShutDownCollections();
        for (int16_t file : mFiles)
            UUResourceUtilities::CloseApplicationResource(file);
        UUResourceUtilities::SetApplicationResourceFolder(nullptr);
    }
    ShippedData(const ShippedData&) = delete;
    ShippedData& operator=(const ShippedData&) = delete;

    // Every resource file opened and every collection file loaded.
    bool IsLoaded() const { return mLoaded && mFiles.size() == 3 && mFiles.back() != -1; }
    const std::vector<int16_t>& GetFiles() const { return mFiles; }
    const UUDirectory& GetRoot() const { return mRoot; }

    // The script that a path reaches. A path is "stage" or "stage:K" (the script named by
    // the stage script's first record with key K), then steps "/OFFSET" (the script id at
    // that offset of record 0) or "/OFFSET#R" (of record R). cNoScriptID when a step fails.
    static MMScriptID Follow(const std::string& path) {
        if (path.rfind("stage", 0) != 0)
            return cNoScriptID;
        MMScriptID id = 0;
        size_t at = 5;
        if (at < path.size() && path[at] == ':') {
            MMGenericScript stage(0);
            size_t end = path.find('/', at);
            int32_t record = stage.FindShort(0, 0, 0, uint16_t(std::atoi(path.c_str() + at + 1)));
            if (stage.IsEmpty() || record < 0)
                return cNoScriptID;
            id = stage.GetScriptIDAt(record, 2);
            at = end == std::string::npos ? path.size() : end;
        }
        while (at < path.size() && id != cNoScriptID) {
            MMGenericScript script(id);
            char* end = nullptr;
            long offset = std::strtol(path.c_str() + at + 1, &end, 10);
            long record = *end == '#' ? std::strtol(end + 1, &end, 10) : 0;
            if (script.IsEmpty() || record >= script.GetRecordCount() ||
                offset + 4 > script.GetRecordSize())
                return cNoScriptID;
            id = script.GetScriptIDAt(int32_t(record), int16_t(offset));
            at = size_t(end - path.c_str());
        }
        return id;
    }

private:
    bool LoadCollections() {
        bool loaded = true;
        for (int32_t list : {230, 231, 232}) {
            UUFixedSizeString<256> text;
            if (!UUResourceUtilities::GetIndexedString(list, 0, &text))
                return false;
            UUFileSystemString<256> name(text.GetString());
            if (list == 230)
                loaded = loaded && MMScriptLoader::Create(mRoot, name) != nullptr;
            if (list == 231)
                loaded = loaded && MMPictureLoader::Create(mRoot, name, false) != nullptr;
            if (list == 232)
                loaded = loaded && MMSoundLoader::Create(mRoot, name, false) != nullptr;
        }
        return loaded;
    }

    FakeVolumes mVolumes;
    ScopedVolumeSource mSource;
    UUDirectory mRoot;
    std::vector<int16_t> mFiles;
    bool mLoaded = false;
};
