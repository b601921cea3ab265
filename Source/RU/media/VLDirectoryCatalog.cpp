// A folder's names gathered from its listing.
#include "VLDirectoryCatalog.h"

#include "VLMediaSources.h"

// Collects the names of a folder's entries during construction: the listing hands each entry to
// AddFileName through a processor bound to this object, and the names are kept until destruction.
VLDirectoryCatalog::VLDirectoryCatalog(const UUDirectory& folder) {
    UUClassDirectoryEntryProcessor<VLDirectoryCatalog> processor(this,
                                                                 &VLDirectoryCatalog::AddFileName);
    VLFolderListing::Current().GetDirectoryEntries(folder, processor);
}

VLDirectoryCatalog::~VLDirectoryCatalog() {
    mNames.EraseAll();
}

bool VLDirectoryCatalog::AddFileName(const UUDirectoryEntryInfo& entry) {
    mNames.Append(entry.mName);
    return true;
}
