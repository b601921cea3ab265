// The user's Pictures and Movies folders from GLib's user special folders.
#include "UserFolders.h"

#include <cstring>

#include <glib.h>
#include <sys/stat.h>

#include "FileManager.h"

namespace {

// FindUserFolderPath asks whichever source Source() yields for a path, then checks itself that the
// folder is there, so a source may name one that does not exist. The pointer is borrowed: an
// installed source must outlive its installation.
UserFolderSource* gSource = nullptr; // installed by a test; null means GLib's

UserFolderSource& Source() {
    static XDGUserFolders xdg;
    return gSource ? *gSource : xdg;
}

// stat follows symbolic links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::string XDGUserFolders::GetFolderPath(OSType folderType) {
    GUserDirectory directory = G_USER_DIRECTORY_PICTURES;
    const char* fallback = "Pictures";
    if (folderType == kMovieDocumentsFolderType) {
        directory = G_USER_DIRECTORY_VIDEOS;
        fallback = "Videos";
    } else if (folderType != kPictureDocumentsFolderType) {
        return "";
    }
    const char* configured = g_get_user_special_dir(directory);
    // An unset or relative entry falls through to the home folder, so the result is either
    // absolute or empty.
    if (configured && configured[0] == '/')
        return configured;
    const char* home = g_get_home_dir();
    if (!home || home[0] != '/')
        return "";
    return std::string(home) + "/" + fallback;
}

UserFolderSource* SetUserFolderSource(UserFolderSource* source) {
    UserFolderSource* previous = gSource;
    gSource = source;
    return previous;
}

OSErr FindUserFolderPath(OSType folderType, char* path, int32_t capacity) {
    if (folderType != kPictureDocumentsFolderType && folderType != kMovieDocumentsFolderType)
        return fnfErr;
    std::string found = Source().GetFolderPath(folderType);
    if (found.empty() || !IsFolder(found))
        return fnfErr;
    // size() leaves out the terminator: a path of 13 bytes needs a capacity of 14, and 13 gives
    // bdNamErr before anything is copied.
    if (capacity <= 0 || found.size() >= size_t(capacity))
        return bdNamErr;
    std::memcpy(path, found.c_str(), found.size() + 1);
    return noErr;
}
