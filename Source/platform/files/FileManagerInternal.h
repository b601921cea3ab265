// The File Manager stand-in's shared state and helpers, private to its three files
// (FileManager.cpp: volumes, directory ids and paths; FileManagerCatalog.cpp: catalog
// queries, listings and type codes; FileManagerForks.cpp: forks and reads).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "FileManager.h"
#include "FileManagerSeams.h"

namespace FileManagerInternal {

// Folders other than roots are numbered from here, as the Mac numbers them.
constexpr int32_t cFirstDirectoryID = 16;

constexpr size_t cMaximumNameLength = 255;

struct Volume {
    FSVolumeRefNum ref;
    std::string name;
    std::string mountPoint;
};

struct Fork {
    int descriptor;
    std::string path;
};

using DirectoryKey = std::pair<FSVolumeRefNum, int32_t>;

using PathKey = std::pair<FSVolumeRefNum, std::string>;

struct State {
    VolumeSource* source = nullptr;
    ExtendedAttributes* attributes = nullptr;
    FileManagerFaults* faults = nullptr;
    std::vector<Volume> known;           // every volume seen, in order of first sight
    std::vector<FSVolumeRefNum> mounted; // the last listing, in the platform's order
    std::map<DirectoryKey, std::string> pathOfDirectory; // paths relative to the mount point
    std::map<PathKey, int32_t> directoryOfPath;
    int32_t nextDirectoryID = cFirstDirectoryID;
    std::map<int16_t, Fork> forks; // by reference number
};

State& TheState();

VolumeSource& Source();

void RefreshVolumes();

const Volume* VolumeOfRef(FSVolumeRefNum ref);

const Volume* MountedVolumeNamed(const std::string& name);

std::string JoinPath(const std::string& folder, const std::string& name);

std::string ParentOf(const std::string& relative);

std::string LastComponentOf(const std::string& relative);

int32_t DirectoryIDOf(FSVolumeRefNum ref, const std::string& relative);

bool RelativePathOf(FSVolumeRefNum ref, int32_t dirID, std::string* relative);

// An item of a volume: its absolute path and its path relative to the mount point.
struct Item {
    const Volume* volume = nullptr;
    std::string relative;
    std::string path;
};

OSErr FolderItem(FSVolumeRefNum ref, int32_t dirID, Item* folder);

OSErr SpecItem(const FSSpec* spec, Item* item);

// stat, falling back to the link itself for a link that leads nowhere.
int StatItem(int folder, const char* path, struct stat* status);

void FillSpec(FSVolumeRefNum ref, int32_t parID, const std::string& name, FSSpec* spec);

// The spec of a folder known by its relative path.
void FolderSpec(const Volume& volume, const std::string& relative, FSSpec* spec);

std::string SwapColonsAndSlashes(std::string text);

// The volume and the Linux names of an absolute colon path.
OSErr ParseHFSPath(const char* hfs, const Volume** volume, std::vector<std::string>* names);

std::string JoinNames(const std::vector<std::string>& names, size_t count);

OSErr CopyOut(const std::string& text, char* destination, int32_t capacity);

} // namespace FileManagerInternal
