// Cutting extensions from names.
#include "VLFileUtilities.h"

#include <cstring>

#include "UUFileSystem.h"

void VLFileUtilities::RemoveExtensionFromFilename(UUFileSystemString<256>& name) {
    size_t length = std::strlen(name.GetString());
    size_t extension = std::strlen(UUFileSystem::GetFileExtension(name).GetString());
    // The extension is empty both without a '.' and after a final one.
    if (extension >= length || name.GetString()[length - extension - 1] != '.')
        return;
    name.GetBuffer()[length - extension - 1] = 0;
}
