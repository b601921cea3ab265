// The libraries' rules for file names and tooltip texts: names compared without regard to
// ASCII case, the new name of a rename (typed text, ".", the old extension) refused when it
// is not plain ASCII or does not fit whole, and a cell's tooltip: the name, cut with a
// marker when it is longer than the limit, then a blank and the file's short date.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"

class VLLibraryNames {
public:
    VLLibraryNames() = delete;

    // Seconds from 1 January 1970 to 1 January 2001, the base of the entries' times.
    static constexpr int64_t cTimeBase = 978307200;
    static constexpr int32_t cDateLimit = 127;

    // Equal ignoring the case of the ASCII letters; other bytes compare exactly.
    static bool SameName(const char* a, const char* b);
    // Printable ASCII only (32 to 126).
    static bool IsPlainASCII(const char* text);
    // text + "." + extension into name; false, name untouched, when the text is not plain
    // ASCII or the whole name does not fit in 255 bytes.
    static bool ComposeRenamedName(const char* text, const UUFileSystemString<256>& extension,
                                   UUFileSystemString<256>* name);
    // The time (seconds since 1 January 2001) as the person's locale writes a short date
    // (strftime "%x" under LC_TIME) in the local time zone, cut to 127 bytes; empty when it
    // cannot be formatted or is not plain ASCII.
    static UUFixedSizeString<256> ShortDate(uint32_t time);
    // The tooltip: a name longer than limit characters keeps its first
    // limit - length(extension) - length(marker) characters (never fewer than none), then
    // the marker, ".", the extension; then a blank and the date. At most 511 bytes.
    static UUFixedSizeString<512> TooltipText(const char* name, int32_t limit, const char* marker,
                                              const char* date);
};
