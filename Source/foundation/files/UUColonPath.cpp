// Colon paths: building the path of a (folder, name) pair, parsing absolute and relative
// paths back into one, and a name's extension. In a path, a name's ':' is written '/'.
#include "UUFileSystem.h"

#include <cstring>

#include "UULanguageUtilities.h"

namespace {

// Turns (folder, name) pairs into colon paths and back. Building climbs from the folder to the
// volume's root, putting each name in front of the path; parsing looks up the whole text first and
// then its parent, so that a last component that does not exist yet still gives a pair. Relative
// texts, written with dots or with colons, are brought to one colon form and walked folder by
// folder from a base. ComponentOf and NameOfComponent test a name in its own form, not in its path
// form.
constexpr int32_t cDeepestFolder = 4096;
// With its NUL, a component of this length exactly fills a 256-byte buffer.
constexpr int32_t cLongestComponent = 255;

// name as a path component, or false when it cannot be one.
bool ComponentOf(const char* name, UUFileSystemString<256>* component) {
    *component = name;
    if (!UUFileSystem::IsAcceptableName(*component))
        return false;
    UUFileSystem::SwapColonsAndSlashes(component);
    return true;
}

// A path component back as a name; false when the name would be refused.
bool NameOfComponent(const UUFileSystemString<256>& component, UUFileSystemString<256>* name) {
    *name = component;
    UUFileSystem::SwapColonsAndSlashes(name);
    return UUFileSystem::IsAcceptableName(*name);
}

// Clears the path so that a failed build does not leave the tail put together so far.
bool Fail(UUFileSystemString<256>* path) {
    *path = "";
    return false;
}

// Puts "component:" in front of the path; false when the path would not fit.
bool PrependFolder(UUFileSystemString<256>* path, const char* component) {
    UUFileSystemString<256> folder(component);
    return folder.Append(":") && path->Prepend(folder.GetString());
}

// The part of the text before the first ':'; the whole text when it has none.
UUFileSystemString<256> VolumeNameOf(const UUFileSystemString<256>& path) {
    UUFileSystemString<256> volume = path;
    if (char* colon = std::strchr(volume.GetBuffer(), ':'))
        *colon = 0;
    return volume;
}

// Rewrites .\A\..\B\name into A::B:name:; false for a malformed text.
bool DotPathToColonPath(const char* text, UUFileSystemString<256>* colon) {
    *colon = "";
    while (*text) {
        // Each component passes over the one backslash after it, so one found here is leading or
        // doubled.
        if (text[0] == '\\')
            return false;
        if (text[0] == '.' && (text[1] == '\\' || !text[1])) {
            text += 1;
        } else if (text[0] == '.' && text[1] == '.' && (text[2] == '\\' || !text[2])) {
            text += 2;
            // The name before it has already written its own ':', so this second one means up:
            // .\A\..\B becomes A::B: in the result.
            if (!colon->Append(":"))
                return false;
        } else if (text[0] == '.') {
            // Any other component with a leading dot, such as .x or three dots, is refused.
            return false;
        } else {
            const char* end = std::strchr(text, '\\');
            size_t length = end ? size_t(end - text) : std::strlen(text);
            char component[256];
            if (length > size_t(cLongestComponent))
                return false;
            std::memcpy(component, text, length);
            component[length] = 0;
            UUFileSystemString<256> name(component);
            // WalkRelative swaps the characters back through NameOfComponent, which also tests the
            // name.
            UUFileSystem::SwapColonsAndSlashes(&name);
            if (!colon->Append(name.GetString()) || !colon->Append(":"))
                return false;
            text += length;
        }
        if (*text == '\\')
            ++text;
    }
    return true;
}

// One step of a relative walk: the component at text, up to the next ':' or the end.
bool TakeComponent(const char** text, UUFileSystemString<256>* component) {
    const char* end = std::strchr(*text, ':');
    size_t length = end ? size_t(end - *text) : std::strlen(*text);
    if (length > size_t(cLongestComponent))
        return false;
    char buffer[256];
    std::memcpy(buffer, *text, length);
    buffer[length] = 0;
    *component = buffer;
    *text += length;
    // Passes over one ':' only, so that in A::B the second one stands at the start of the next
    // component and goes up.
    if (**text == ':')
        ++*text;
    return true;
}

// Walks a colon text from a folder: a ':' at a component's start goes up, a folder's name
// goes in, and a last component that is not a folder becomes the name.
bool WalkRelative(const char* text, UUDirectory* current, UUFileSystemString<256>* pending) {
    *pending = "";
    while (*text) {
        if (*text == ':') {
            UUFileSystemString<256> ignored;
            UUDirectory parent;
            // A step up that yields no valid parent fails the whole walk.
            if (!UUFileSystem::GetDirectoryNameAndParent(*current, &ignored, &parent) ||
                !parent.IsValid())
                return false;
            *current = parent;
            *pending = "";
            ++text;
            continue;
        }
        UUFileSystemString<256> component;
        UUFileSystemString<256> name;
        UUDirectory sub;
        if (!TakeComponent(&text, &component) || !NameOfComponent(component, &name))
            return false;
        // A folder is entered even as the last component, which leaves the name empty. A last
        // component that is no folder is taken as the name without asking whether a file exists;
        // since its closing ':' is already passed, "f" and "f:" end alike.
        if (UUFileSystem::GetSubDirectory(*current, name, &sub)) {
            *current = sub;
            *pending = "";
        } else if (!*text) {
            *pending = name;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

// Builds the path from its end. For the name a:b in folder Docs on volume Disk it grows from a/b
// to Docs:a/b to Disk:Docs:a/b. An empty name gives the folder's own path, with a ':' at its end.
bool UUFileSystem::BuildPathName(UUFileSystemString<256>* path, const UUDirectory& folder,
                                 const UUFileSystemString<256>& name) {
    if (!DirectoryExists(folder))
        return Fail(path);
    errorCode = noErr;
    UUFileSystemString<256> component;
    if (name.GetString()[0] && !ComponentOf(name.GetString(), &component))
        return Fail(path);
    *path = component;
    UUDirectory current = folder;
    // The bound ends the climb in failure should the parent ids never lead to a root.
    for (int32_t depth = 0; depth < cDeepestFolder; ++depth) {
        FSSpec spec;
        // With an empty name the spec describes the folder itself: its own name, and its parent's
        // id in parID.
        errorCode = FSMakeFSSpec(current.GetVolume(), current.GetDirectoryID(), "", &spec);
        if (errorCode != noErr)
            return Fail(path);
        bool isRoot = spec.parID == UUDirectory::cRootParentID;
        // A volume's name is already in path form; a folder's is a Linux name.
        if (!isRoot && !ComponentOf(spec.name, &component))
            return Fail(path);
        if (!PrependFolder(path, isRoot ? spec.name : component.GetString())) {
            // The last system call succeeded, so a path that does not fit has to set an error of
            // its own.
            errorCode = bdNamErr;
            return Fail(path);
        }
        if (isRoot)
            return true;
        current.SetDirectory(spec.parID, current.GetVolume());
    }
    return Fail(path);
}

// Splits Disk:A:f into Disk:A: and f, and Disk:A: into Disk: and A. A volume alone, a text without
// ':' or one that starts with ':' is refused and leaves the path as it was.
bool StripFileNameFromPath(UUFileSystemString<256>* path, UUFileSystemString<256>* lastComponent) {
    *lastComponent = "";
    const char* text = path->GetString();
    const char* firstColon = std::strchr(text, ':');
    if (!text[0] || text[0] == ':' || !firstColon || !firstColon[1])
        return false;
    UUFileSystemString<256> rest = *path;
    char* buffer = rest.GetBuffer();
    size_t length = std::strlen(buffer);
    if (buffer[length - 1] == ':')
        buffer[length - 1] = 0;
    // One ':' is sure to remain, as the first one was not the last character.
    char* lastColon = std::strrchr(buffer, ':');
    *lastComponent = lastColon + 1;
    lastColon[1] = 0;
    *path = rest;
    return true;
}

// Resolves a path to something that exists. A folder leaves name untouched, so callers pass it
// empty and can tell a folder from a file by it. The volume comes from volumeRoot, as the catalog
// info is asked only for ids and flags.
bool MacParsePathName(const UUFileSystemString<256>& path, const UUDirectory& volumeRoot,
                      UUDirectory* folder, UUFileSystemString<256>* name) {
    FSCatalogInfo info;
    if (FSGetCatalogInfoOfHFSPath(path.GetString(), kFSCatInfoNodeFlags | kFSCatInfoNodeID, &info,
                                  nullptr) != noErr)
        return false;
    if (info.nodeFlags & kFSNodeIsDirectoryMask) {
        folder->SetDirectory(info.nodeID, volumeRoot.GetVolume());
        return true;
    }
    UUFileSystemString<256> copy = path;
    UUFileSystemString<256> last;
    if (!StripFileNameFromPath(&copy, &last) || !NameOfComponent(last, name))
        return false;
    folder->SetDirectory(info.parentDirID, volumeRoot.GetVolume());
    return true;
}

bool UUFileSystem::ParsePathName(const UUFileSystemString<256>& path, UUDirectory* folder,
                                 UUFileSystemString<256>* name) {
    UUDirectory root;
    folder->SetInvalid();
    *name = "";
    if (!GetRootDirectoryOfVolume(VolumeNameOf(path), &root))
        return false;
    if (MacParsePathName(path, root, folder, name))
        return true;
    // Nothing was found at the full path, so its parent must be a folder: parentName staying empty
    // shows that it is not a file. Disk:A:new then gives folder A and the name new.
    UUFileSystemString<256> parentPath = path;
    UUFileSystemString<256> last;
    UUFileSystemString<256> parentName;
    if (StripFileNameFromPath(&parentPath, &last) && NameOfComponent(last, name) &&
        MacParsePathName(parentPath, root, folder, &parentName) && !parentName.GetString()[0])
        return true;
    folder->SetInvalid();
    *name = "";
    return false;
}

// A leading ':' or '.' makes the path relative to base. The results are cleared before path and
// base are read, so they must be separate objects from these.
bool UUFileSystem::ParseRelativeOrAbsolutePathName(const UUFileSystemString<256>& path,
                                                   const UUDirectory& base, UUDirectory* folder,
                                                   UUFileSystemString<256>* name) {
    folder->SetInvalid();
    *name = "";
    const char* text = path.GetString();
    if (text[0] != ':' && text[0] != '.')
        return ParsePathName(path, folder, name);
    if (!DirectoryExists(base))
        return false;
    UUFileSystemString<256> colon;
    // The first ':' only marks the path as relative: ":f" lies in base itself and "::f" in its
    // parent.
    if (text[0] == ':')
        colon = text + 1;
    else if (!DotPathToColonPath(text, &colon))
        return false;
    // The walk moves this copy, so folder stays invalid if a later step fails.
    UUDirectory current = base;
    UUFileSystemString<256> pending;
    if (!WalkRelative(colon.GetString(), &current, &pending))
        return false;
    *folder = current;
    *name = pending;
    return true;
}

UUFileSystemString<256> UUFileSystem::GetFileExtension(const UUFileSystemString<256>& name) {
    const char* text = name.GetString();
    int32_t offset = int32_t(std::strlen(text));
    // Steps back by whole characters, so a byte equal to '.' inside a double-byte character does
    // not count. In a.b.gz the last dot wins and gives gz; a closing dot or no dot gives an empty
    // extension.
    while (offset > 0) {
        int32_t previous = UULanguageUtilities::GetPreviousCharacter(text, offset);
        if (offset - previous == 1 && text[previous] == '.')
            return UUFileSystemString<256>(text + previous + 1);
        offset = previous;
    }
    return UUFileSystemString<256>();
}
