// Colon path and POSIX path conversions over the platform's path services.
#include "MacOSXUtils.h"

#include <cstring>

#include "FileManager.h"

namespace {

// Converts paths between colon and POSIX style, checking that the text is ASCII before and after
// the conversion. The result is built in a local buffer and assigned only after the checks pass,
// which is why source and target may be the same string. The public wrappers fix the direction.
bool IsASCII(const char* text) {
    // The cast matters where char is signed: bytes above 127 would be negative there and pass the
    // test.
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

OSErr Convert(const char* from, int32_t fromStyle, int32_t toStyle, char* to, int32_t capacity) {
    if (fromStyle == toStyle) {
        // Equality is refused too, since the terminating zero needs a byte: a capacity of 256
        // takes 255 characters.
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
    // A path inside a volume already has a colon, as in Disk:Users; a bare Disk becomes Disk:
    // here.
    if (std::strchr(to.GetString(), ':'))
        return true;
    return to.Append(":");
}
