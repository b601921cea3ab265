// The file system's listing and the file readers, and the switch to stand-ins.
#include "VLMediaSources.h"

#include "VLImportExportUtilities.h"
#include "VLVideoThumbnailImporter.h"

namespace {

VLFolderListing gFileSystemListing;
// Never null, since Install puts the default in place of null; Current can therefore dereference
// it unchecked. The pointer is plain shared state without a lock.
VLFolderListing* gListing = &gFileSystemListing;

VLThumbnailPictureReader gFileReader;
VLThumbnailPictureReader* gReader = &gFileReader;

} // namespace

bool VLFolderListing::GetDirectoryEntries(const UUDirectory& folder,
                                          UUDirectoryEntryProcessor& processor) {
    return UUFileSystem::GetDirectoryEntries(folder, processor);
}

VLFolderListing& VLFolderListing::Current() {
    return *gListing;
}

// The listing is borrowed and not deleted here, so it must live until another one is installed.
// Handing the returned pointer back restores the earlier state, which lets scoped installs nest
// when they end in reverse order.
VLFolderListing* VLFolderListing::Install(VLFolderListing* listing) {
    VLFolderListing* previous = gListing;
    gListing = listing ? listing : &gFileSystemListing;
    return previous;
}

bool VLThumbnailPictureReader::ReadStillPicture(const UUDirectoryEntryInfo& entry,
                                                const UUDeltaBase<>& thumbnailSize,
                                                UUOwned<UUBitmapWithPixels>& picture,
                                                UUBox* bounds) {
    return VLImportExportUtilities::ImportThumbnailPicture(entry.mFolder, entry.mName,
                                                           thumbnailSize, picture, bounds);
}

UUOwned<UUBitmapWithPixels>
VLThumbnailPictureReader::ReadMovieFrame(const UUDirectoryEntryInfo& entry) {
    // Reports failure only through an empty result, where ReadStillPicture answers false.
    return VLVideoThumbnailImporter::ImportMOVThumbNail(entry.mFolder, entry.mName);
}

// The processors ask for the reader at each file, so a newly installed one takes effect from the
// next read.
VLThumbnailPictureReader& VLThumbnailPictureReader::Current() {
    return *gReader;
}

VLThumbnailPictureReader* VLThumbnailPictureReader::Install(VLThumbnailPictureReader* reader) {
    VLThumbnailPictureReader* previous = gReader;
    // Follows the same rules as the listing's Install, with a pointer of its own: either source
    // can be replaced alone.
    gReader = reader ? reader : &gFileReader;
    return previous;
}
