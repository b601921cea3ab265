// Conversions between colon paths and POSIX paths through the platform's file URL
// services, for the services that want a POSIX path. Both texts are ASCII.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"

// Path styles of ConvertPath: the platform's URL path-style numbers.
enum : int32_t {
    cPOSIXPathStyle = 0,
    cHFSPathStyle = 1,
};

// Converts from one style to the other; false when either text is not ASCII, the item's
// volume is not mounted, a name is refused or the result needs more than 255 bytes. to is
// unchanged on failure and may be from itself.
bool ConvertPath(const UUFileSystemString<256>& from, UUFileSystemString<256>& to,
                 int32_t fromStyle, int32_t toStyle, bool isDirectory);

class MacOSXUtils {
public:
    MacOSXUtils() = delete;

    // Volume:Users:x:Pictures: on the start-up volume gives /Users/x/Pictures.
    static bool ConvertHFSPathToPOSIX(const UUFileSystemString<256>& from,
                                      UUFileSystemString<256>& to, bool isDirectory);
    // A folder comes back without its final ':', a bare volume name with one.
    static bool ConvertPOSIXPathToHFS(const UUFileSystemString<256>& from,
                                      UUFileSystemString<256>& to, bool isDirectory);
};
