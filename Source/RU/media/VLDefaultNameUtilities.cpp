// Finding the next free capture number among a folder's names.
#include "VLDefaultNameUtilities.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "UUFileSystem.h"
#include "UULanguageUtilities.h"
#include "VLDirectoryCatalog.h"

namespace {

// The decimal integer at text, -1 when there is none; false when it does not fit in 32 bits.
bool ReadNumber(const char* text, int32_t* value) {
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text, &end, 10);
    if (end == text) {
        *value = -1;
        return true;
    }
    if (errno == ERANGE || number > INT32_MAX || number < INT32_MIN)
        return false;
    *value = int32_t(number);
    return true;
}

// The number that follows the upper-cased prefix in the name, when the name has the
// extension and the prefix and its number can be read.
bool NumberInName(const UUFileSystemString<256>& name, const UUFixedSizeString<256>& upperPrefix,
                  const UUFixedSizeString<256>& extension, int32_t* value) {
    UUFileSystemString<256> nameExtension = UUFileSystem::GetFileExtension(name);
    if (UULanguageUtilities::Compare(nameExtension.GetString(), extension.GetString()) != 0)
        return false;
    UUFileSystemString<256> upperName = name;
    UULanguageUtilities::StringToUpperCase(upperName.GetBuffer());
    const char* found = std::strstr(upperName.GetString(), upperPrefix.GetString());
    return found && ReadNumber(found + std::strlen(upperPrefix.GetString()), value);
}

} // namespace

int32_t
VLDefaultNameUtilities::ComputeNextNumberForFilename(const UUDirectory& folder,
                                                     const UUFixedSizeString<256>& prefix,
                                                     const UUFixedSizeString<256>& extension) {
    UUFixedSizeString<256> upperPrefix = prefix;
    UULanguageUtilities::StringToUpperCase(upperPrefix.GetBuffer());
    int32_t largest = 0;
    VLDirectoryCatalog catalog(folder);
    for (auto name = catalog.GetNames().Begin(); name != catalog.GetNames().End(); ++name) {
        int32_t value = 0;
        if (NumberInName(*name, upperPrefix, extension, &value))
            largest = std::max(largest, value);
    }
    return largest == INT32_MAX ? cNoNextNumber : largest + 1;
}

UUFileSystemString<256> VLDefaultNameUtilities::ComputeNextAvailableFilename(
    const UUDirectory& folder, const UUFixedSizeString<256>& prefix,
    const UUFixedSizeString<256>& extension, bool nameOnly) {
    int32_t number = ComputeNextNumberForFilename(folder, prefix, extension);
    UUFileSystemString<256> name;
    if (number == cNoNextNumber ||
        !name.Format("%s%04d.%s", prefix.GetString(), int(number), extension.GetString()))
        return UUFileSystemString<256>();
    if (nameOnly)
        return name;
    UUFileSystemString<256> path;
    if (!UUFileSystem::BuildPathName(&path, folder, name))
        return UUFileSystemString<256>();
    return path;
}
