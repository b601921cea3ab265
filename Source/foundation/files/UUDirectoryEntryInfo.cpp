// Matching a volume's name without regard to case, in the system script.
#include "UUDirectoryEntryInfo.h"

#include <cstring>

#include "UULanguageUtilities.h"

namespace {

// Finds a mounted volume by name: Prepare stores the wanted name and clears the last result, then
// ProcessEntry compares upper-cased copies until one matches.
UUFileSystemString<256> UpperCased(const UUFileSystemString<256>& name) {
    UUFileSystemString<256> upper = name;
    UULanguageUtilities::StringToUpperCase(upper.GetBuffer());
    return upper;
}

} // namespace

void UUMatchVolumeName::Prepare(const UUFileSystemString<256>& name) {
    mWantedName = name;
    mFoundDirectory.SetInvalid();
}

bool UUMatchVolumeName::ProcessEntry(const UUVolumeEntryInfo& volume) {
    // strcmp gives nonzero for different names; the walk then goes on, and the result stays
    // invalid.
    if (std::strcmp(UpperCased(volume.mName).GetString(), UpperCased(mWantedName).GetString()))
        return true;
    mFoundDirectory = volume.mRootDirectory;
    return false;
}
