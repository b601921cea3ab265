// Preferences over the platform's preference store, and the user's folders as colon paths.
#include "MacPreferences.h"

#include <cstring>

#include "MacOSXUtils.h"
#include "Preferences.h"
#include "UUDirectory.h"
#include "UUFileSystem.h"
#include "UserFolders.h"

namespace {

constexpr int32_t cPOSIXPathBytes = 4096;
constexpr uint32_t cLargestBuffer = 0x7FFFFFFF;

bool IsASCII(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

// Copies what fits of text into buffer; true when all of it fitted.
bool CopyCut(const char* text, char* buffer, int32_t size) {
    size_t length = std::strlen(text);
    bool fits = length < size_t(size);
    size_t kept = fits ? length : size_t(size) - 1;
    std::memcpy(buffer, text, kept);
    buffer[kept] = 0;
    return fits;
}

bool Fail(unsigned char* buffer, uint32_t size) {
    if (size > 0)
        buffer[0] = 0;
    return false;
}

} // namespace

bool MacPreferences::ReadNumber(const char* key, int32_t defaultValue, int32_t* value) {
    if (PreferencesGetNumber(key, value))
        return true;
    *value = defaultValue;
    return false;
}

bool MacPreferences::WriteNumber(const char* key, int32_t value) {
    return PreferencesSetNumber(key, value);
}

bool MacPreferences::ReadString(const char* key, const char* defaultValue, char* buffer,
                                int16_t size) {
    if (size <= 0)
        return false;
    PreferenceText found = PreferencesGetText(key, buffer, size);
    if (found == PreferenceText::cFound && IsASCII(buffer))
        return true;
    // An absent key takes the default; a stored text that cannot be given does too, and fails.
    const char* text = defaultValue ? defaultValue : "";
    bool fits = CopyCut(text, buffer, size);
    return found == PreferenceText::cAbsent && fits && IsASCII(text);
}

bool MacPreferences::WriteString(const char* key, const char* value) {
    if (!value || !IsASCII(value))
        return false;
    return PreferencesSetText(key, value);
}

bool MacPreferences::GetUserDirectoryString(uint32_t folderKind, unsigned char* buffer,
                                            uint32_t size) {
    char* text = reinterpret_cast<char*>(buffer);
    int32_t capacity = size > cLargestBuffer ? cLargestBuffer : int32_t(size);
    // The POSIX path has room of its own: only the colon path has to fit the caller's buffer.
    char posix[cPOSIXPathBytes];
    int32_t directoryID = 0;
    int16_t volume = 0;
    if (FindUserFolderPath(folderKind, posix, sizeof posix) != noErr ||
        !MacOSXUtils::GetDirIDAndVolumeID(posix, &directoryID, &volume))
        return Fail(buffer, size);
    UUFileSystemString<256> path;
    if (!UUFileSystem::BuildPathName(&path, UUDirectory(directoryID, volume), ""))
        return Fail(buffer, size);
    // A path that does not fit is refused rather than cut: a cut path names another folder.
    if (!CopyCut(path.GetString(), text, capacity))
        return Fail(buffer, size);
    return true;
}

bool MacPreferences::GetDefaultStillImageFolder(unsigned char* buffer, uint32_t size) {
    return GetUserDirectoryString(cPicturesFolderKind, buffer, size);
}

bool MacPreferences::GetDefaultVideoFolder(unsigned char* buffer, uint32_t size) {
    return GetUserDirectoryString(cMoviesFolderKind, buffer, size);
}
