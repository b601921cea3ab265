// The numbered names of capture files: the prefix, a number of at least four digits, a dot
// and the extension, as in pic0001.jpg, with the number one past the largest in the folder.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"

class VLDefaultNameUtilities {
public:
    // The answer of ComputeNextNumberForFilename when the largest number is already the
    // largest a name may carry, so that no name can follow it.
    static constexpr int32_t cNoNextNumber = -1;

    VLDefaultNameUtilities() = delete;

    // One more than the largest number that follows the prefix in the folder's names with
    // the extension, 1 when there is none. The prefix is found anywhere in a name without
    // regard to case (mypic0042.jpg counts for pic); the extension must compare equal. A
    // number is a decimal integer after optional white space and sign; names whose number
    // does not fit in 32 bits are not counted. cNoNextNumber past 2147483647.
    static int32_t ComputeNextNumberForFilename(const UUDirectory& folder,
                                                const UUFixedSizeString<256>& prefix,
                                                const UUFixedSizeString<256>& extension);

    // prefix + the next number (at least four digits) + "." + extension, or with nameOnly
    // false the colon path of that name in the folder. Empty when there is no next number,
    // the name does not fit in 255 bytes or the path cannot be built.
    static UUFileSystemString<256>
    ComputeNextAvailableFilename(const UUDirectory& folder, const UUFixedSizeString<256>& prefix,
                                 const UUFixedSizeString<256>& extension, bool nameOnly);
};
