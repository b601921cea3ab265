// Stands in for FSFindFolder in the user's domain for the two folders the system asks for:
// the user's Pictures ('pdoc') and Movies ('mdoc') folders, never created. Backed by GLib's
// user special folders (the XDG Pictures and Videos folders of user-dirs.dirs), with
// ~/Pictures and ~/Videos where none is configured. Tests may install their own folders.
#pragma once

#include <cstdint>
#include <string>

#include "PlatformTypes.h"

using OSType = uint32_t;

constexpr OSType kPictureDocumentsFolderType = 0x70646F63; // 'pdoc'
constexpr OSType kMovieDocumentsFolderType = 0x6D646F63;   // 'mdoc'

// Says where the user's folders are; the folders need not exist.
class UserFolderSource {
public:
    virtual ~UserFolderSource() = default;
    // The absolute path of the folder of that kind, empty when there is none.
    virtual std::string GetFolderPath(OSType folderType) = 0;
};

// GLib's answer: the XDG folder when user-dirs.dirs names one, else the folder "Pictures" or
// "Videos" of the home folder. GLib reads the configuration once per process.
class XDGUserFolders : public UserFolderSource {
public:
    std::string GetFolderPath(OSType folderType) override;
};

// Installs a source and returns the previous one; null puts GLib's back.
UserFolderSource* SetUserFolderSource(UserFolderSource* source);

// The POSIX path of the user's folder of that kind, with its terminator, into path. fnfErr
// for an unknown kind or when the folder does not exist (or is no folder); bdNamErr when the
// path needs capacity bytes or more. path is untouched on failure.
OSErr FindUserFolderPath(OSType folderType, char* path, int32_t capacity);

class ScopedUserFolderSource {
public:
    explicit ScopedUserFolderSource(UserFolderSource* source)
        : mPrevious(SetUserFolderSource(source)) {}
    ~ScopedUserFolderSource() { SetUserFolderSource(mPrevious); }
    ScopedUserFolderSource(const ScopedUserFolderSource&) = delete;
    ScopedUserFolderSource& operator=(const ScopedUserFolderSource&) = delete;

private:
    UserFolderSource* mPrevious;
};
