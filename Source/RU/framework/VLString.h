// The program's user texts: 'STR ' resources of the open resource files, by number.
#pragma once

#include <cstdint>

#include "UUVariableSizeString.h"

class VLString {
public:
    typedef int32_t ID;

    VLString() = delete;
    // The text of 'STR ' id; empty when there is none.
    static UUVariableSizeString GetString(ID id);
};
