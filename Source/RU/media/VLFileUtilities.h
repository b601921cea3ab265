// Names without their extension, and the disk-space question that nothing asks.
#pragma once

#include "UUFixedSizeString.h"

class VLFileUtilities {
public:
    VLFileUtilities() = delete;

    // Cuts the last '.' of the name and what follows it (the extension as
    // UUFileSystem::GetFileExtension finds it): a.b.jpg becomes a.b, "a." becomes "a"; a name
    // without '.' is left as it is.
    static void RemoveExtensionFromFilename(UUFileSystemString<256>& name);
};

class VLDiskSpaceUtilities {
public:
    VLDiskSpaceUtilities() = delete;

    // Always false: the capture controller watches the free space itself.
    static bool IsDiskFull() { return false; }
};
