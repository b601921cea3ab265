// Colon path and POSIX path conversions, file URLs, entry questions and platform strings
// over the platform's path services.
#include "MacOSXUtils.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "ALMemtools.h"
#include "FileManager.h"
#include "UUFileSystem.h"

namespace {

// Converts paths between the colon and POSIX styles, builds file URLs and answers questions about
// names and entries. ConvertPath is the shared route: it requires ASCII going in and coming out,
// and the two public conversions and IsSymlink go through it. URLs take a separate route that
// converts the folder directly and checks the name as UTF-8, so a file name there may be
// non-ASCII. Failures come back as false or an empty owner, and no state is kept between calls.
bool IsASCII(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

OSErr Convert(const char* from, int32_t fromStyle, int32_t toStyle, char* to, int32_t capacity) {
    if (fromStyle == toStyle) {
        // The terminating null needs a byte as well: with a capacity of 256, 255 characters fit
        // and 256 are refused.
        if (std::strlen(from) >= size_t(capacity))
            return bdNamErr;
        std::strcpy(to, from);
        return noErr;
    }
    if (fromStyle == cHFSPathStyle && toStyle == cPOSIXPathStyle)
        return HFSPathToPOSIXPath(from, to, capacity);
    if (fromStyle == cPOSIXPathStyle && toStyle == cHFSPathStyle)
        return POSIXPathToHFSPath(from, to, capacity);
    return paramErr;
}

} // namespace

bool ConvertPath(const UUFileSystemString<256>& from, UUFileSystemString<256>& to,
                 int32_t fromStyle, int32_t toStyle, bool) {
    // The result is built here and assigned last, so from and to may be one object, as in
    // IsSymlink, and a failure leaves the target as it was.
    char converted[256];
    if (!IsASCII(from.GetString()))
        return false;
    if (Convert(from.GetString(), fromStyle, toStyle, converted, sizeof converted) != noErr)
        return false;
    if (!IsASCII(converted))
        return false;
    to = converted;
    return true;
}

bool MacOSXUtils::ConvertHFSPathToPOSIX(const UUFileSystemString<256>& from,
                                        UUFileSystemString<256>& to, bool isDirectory) {
    return ConvertPath(from, to, cHFSPathStyle, cPOSIXPathStyle, isDirectory);
}

bool MacOSXUtils::ConvertPOSIXPathToHFS(const UUFileSystemString<256>& from,
                                        UUFileSystemString<256>& to, bool isDirectory) {
    if (!ConvertPath(from, to, cPOSIXPathStyle, cHFSPathStyle, isDirectory))
        return false;
    // A path without a colon is a bare volume name; the ':' added below keeps it from reading as a
    // plain file name.
    if (std::strchr(to.GetString(), ':'))
        return true;
    return to.Append(":");
}

namespace {

// Bytes 0x80-0xBF.
bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The length of the UTF-8 sequence that starts with c, 0 for a byte that starts none.
int32_t SequenceLength(unsigned char c) {
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// Well-formed sequences; overlong three- and four-byte forms and surrogates are let through,
// as the file system takes them.
bool IsUTF8(const char* text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    while (*bytes) {
        int32_t length = SequenceLength(*bytes);
        if (length == 0)
            return false;
        // The terminating null is no continuation byte, so a cut-off sequence ends the loop before
        // it reads past the text: 0xE2 0x82 0x00 fails at i = 2.
        for (int32_t i = 1; i < length; ++i)
            if (!IsContinuationByte(bytes[i]))
                return false;
        bytes += length;
    }
    return true;
}

} // namespace

bool MacOSXUtils::GetDirIDAndVolumeID(const char* posixPath, int32_t* directoryID,
                                      int16_t* volume) {
    FSVolumeRefNum foundVolume = 0;
    int32_t foundID = 0;
    if (!posixPath || FSGetDirectoryOfPOSIXPath(posixPath, &foundVolume, &foundID) != noErr)
        return false;
    *directoryID = foundID;
    *volume = foundVolume;
    return true;
}

UUOwned<MacFileURL> MacOSXUtils::GetURLFromDirAndFile(const UUDirectory& folder,
                                                      const UUFileSystemString<256>& name) {
    UUFileSystemString<256> folderPath;
    char posix[256];
    if (!UUFileSystem::IsAcceptableName(name) || !IsUTF8(name.GetString()))
        return UUOwned<MacFileURL>();
    // The empty name asks for the path of the folder itself.
    if (!UUFileSystem::BuildPathName(&folderPath, folder, "") ||
        HFSPathToPOSIXPath(folderPath.GetString(), posix, sizeof posix) != noErr)
        return UUOwned<MacFileURL>();
    UUFileSystemString<256> path(posix);
    // The root's path already ends in '/', so adding another would give "//name".
    bool atRoot = std::strcmp(posix, "/") == 0;
    if ((!atRoot && !path.Append("/")) || !path.Append(name.GetString()))
        return UUOwned<MacFileURL>();
    return UUOwned<MacFileURL>(ALNewMustSucceed<MacFileURL>(path.GetString()));
}

bool MacOSXUtils::FileHasExtension(const UUFileSystemString<256>& name, const char* extension) {
    // The last dot decides: a.tar.gz has the extension gz, and asking for tar.gz gives false.
    const char* dot = std::strrchr(name.GetString(), '.');
    return dot && std::strcmp(dot + 1, extension) == 0;
}

bool MacOSXUtils::IsSymlink(const UUDirectoryEntryInfo& entry) {
    UUFileSystemString<256> path;
    if (!UUFileSystem::BuildPathName(&path, entry.mFolder, entry.mName) ||
        !ConvertHFSPathToPOSIX(path, path, false))
        return false;
    std::error_code error;
    // With an error code passed, a failed query gives a status that is no symbolic link instead of
    // throwing.
    return std::filesystem::is_symlink(std::filesystem::symlink_status(path.GetString(), error));
}

UUOwned<UUVariableSizeString>
MacOSXUtils::StringRefFromUUFullPath(const UUFileSystemString<256>& path) {
    if (!IsASCII(path.GetString()))
        return UUOwned<UUVariableSizeString>();
    return UUOwned<UUVariableSizeString>(ALNewMustSucceed<UUVariableSizeString>(path.GetString()));
}

bool MacOSXUtils::SetUUFullPathFromStringRef(const UUVariableSizeString& string,
                                             UUFileSystemString<256>* path) {
    const char* text = string.GetString();
    // IsASCII and strlen stop at the first null, so comparing the lengths rejects text with a null
    // inside: ab, null, cd has length 5 but measures 2.
    if (!IsASCII(text) || string.GetLength() > 255 ||
        std::strlen(text) != size_t(string.GetLength()))
        return false;
    *path = text;
    return true;
}
