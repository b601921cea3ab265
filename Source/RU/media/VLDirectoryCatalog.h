// The names of one folder's entries, files and folders alike, in the order of the listing.
#pragma once

#include "UUDirectory.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFixedSizeString.h"
#include "UUList.h"

class VLDirectoryCatalog {
public:
    // Lists the folder (VLFolderListing); a folder that cannot be listed gives no names.
    explicit VLDirectoryCatalog(const UUDirectory& folder);
    ~VLDirectoryCatalog();
    VLDirectoryCatalog(const VLDirectoryCatalog&) = delete;
    VLDirectoryCatalog& operator=(const VLDirectoryCatalog&) = delete;

    // Appends the entry's name; true goes on with the listing.
    bool AddFileName(const UUDirectoryEntryInfo& entry);

    const UUList<UUFileSystemString<256>>& GetNames() const { return mNames; }

private:
    UUList<UUFileSystemString<256>> mNames;
};
