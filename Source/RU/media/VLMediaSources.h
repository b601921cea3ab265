// Where the media classes get their folder listings and their thumbnail pictures: from the
// file system and the picture and movie readers, or from stand-ins that tests install, so
// that a scan's names, sizes and times and its decoding can be given and counted.
#pragma once

#include "UUBitmapWithPixels.h"
#include "UUDirectoryEntryInfo.h"
#include "UUFileSystem.h"
#include "UUGeometry.h"
#include "UUOwned.h"

// Lists folders; the default is UUFileSystem::GetDirectoryEntries.
class VLFolderListing {
public:
    virtual ~VLFolderListing() = default;
    // Hands the folder's entries to the processor; false as UUFileSystem's listing fails.
    virtual bool GetDirectoryEntries(const UUDirectory& folder,
                                     UUDirectoryEntryProcessor& processor);

    // The listing in use.
    static VLFolderListing& Current();
    // Installs a listing and returns the previous one; null puts the file system back.
    static VLFolderListing* Install(VLFolderListing* listing);
};

// Reads the pictures that thumbnails are made from; the default reads the entry's file.
class VLThumbnailPictureReader {
public:
    virtual ~VLThumbnailPictureReader() = default;
    // The still picture of the entry, decoded no larger than a thumbnail of that size needs
    // (VLImportExportUtilities::ImportThumbnailPicture); bounds receives its full box.
    virtual bool ReadStillPicture(const UUDirectoryEntryInfo& entry,
                                  const UUDeltaBase<>& thumbnailSize,
                                  UUOwned<UUBitmapWithPixels>& picture, UUBox* bounds);
    // The movie's frame at time 0 (VLVideoThumbnailImporter); empty when it is no movie.
    virtual UUOwned<UUBitmapWithPixels> ReadMovieFrame(const UUDirectoryEntryInfo& entry);

    static VLThumbnailPictureReader& Current();
    // Installs a reader and returns the previous one; null puts the file readers back.
    static VLThumbnailPictureReader* Install(VLThumbnailPictureReader* reader);
};

// Installs a listing or a reader for the life of a scope.
template <class Source> class VLScopedMediaSource {
public:
    explicit VLScopedMediaSource(Source* source) : mPrevious(Source::Install(source)) {}
    ~VLScopedMediaSource() { Source::Install(mPrevious); }
    VLScopedMediaSource(const VLScopedMediaSource&) = delete;
    VLScopedMediaSource& operator=(const VLScopedMediaSource&) = delete;

private:
    Source* mPrevious;
};

using VLScopedFolderListing = VLScopedMediaSource<VLFolderListing>;
using VLScopedThumbnailPictureReader = VLScopedMediaSource<VLThumbnailPictureReader>;
