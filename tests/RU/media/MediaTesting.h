// Stand-ins for the media tests: a folder listing given as names, sizes and times, a
// picture reader that counts what it decodes and makes flat pictures of sizes of the test's
// choosing, and folders of the file system named by their POSIX paths.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ALMemtools.h"
#include "MacOSXUtils.h"
#include "UUBitmapWithPixels.h"
#include "VLMediaSources.h"

// One listed entry: a file, unless it is a folder.
struct ListedEntry {
    std::string name;
    int64_t size = 100;
    uint32_t time = 1000;
    bool isFile = true;
};

// Lists the entries it is given for the folder it is given, in their order.
class FakeFolderListing : public VLFolderListing {
public:
    explicit FakeFolderListing(const UUDirectory& folder = UUDirectory(7, 1)) : mFolder(folder) {}

    void SetEntries(std::vector<ListedEntry> entries) { mEntries = std::move(entries); }
    const UUDirectory& GetFolder() const { return mFolder; }

    bool GetDirectoryEntries(const UUDirectory& folder,
                             UUDirectoryEntryProcessor& processor) override {
        if (!(folder == mFolder) || mEntries.empty())
            return false;
        for (const ListedEntry& listed : mEntries) {
            UUDirectoryEntryInfo entry;
            entry.mFolder = folder;
            entry.mName = listed.name.c_str();
            entry.mIsFile = listed.isFile;
            entry.mDataSize = listed.isFile ? listed.size : -1;
            entry.mTime = listed.isFile ? listed.time : 0;
            if (!processor.ProcessEntry(entry))
                return false;
        }
        return true;
    }

private:
    UUDirectory mFolder;
    std::vector<ListedEntry> mEntries;
};

// Makes opaque pictures of one colour for every still or movie entry whose name it knows,
// and counts the reads of each name; unknown names cannot be read.
class CountingPictureReader : public VLThumbnailPictureReader {
public:
    struct Picture {
        int width, height;
        uint32_t colour; // 0x00RRGGBB
    };

    void SetPicture(const std::string& name, Picture picture) { mPictures[name] = picture; }
    // The name cannot be read from now on.
    void ForgetPicture(const std::string& name) { mPictures.erase(name); }
    int ReadsOf(const std::string& name) const {
        auto found = mReads.find(name);
        return found == mReads.end() ? 0 : found->second;
    }
    int TotalReads() const {
        int total = 0;
        for (const auto& read : mReads)
            total += read.second;
        return total;
    }

    bool ReadStillPicture(const UUDirectoryEntryInfo& entry, const UUDeltaBase<>&,
                          UUOwned<UUBitmapWithPixels>& picture, UUBox* bounds) override {
        UUOwned<UUBitmapWithPixels> made = Make(entry);
        if (made.IsEmpty())
            return false;
        *bounds = made->GetBox();
        picture = made;
        return true;
    }
    UUOwned<UUBitmapWithPixels> ReadMovieFrame(const UUDirectoryEntryInfo& entry) override {
        return Make(entry);
    }

private:
    UUOwned<UUBitmapWithPixels> Make(const UUDirectoryEntryInfo& entry) {
        std::string name = entry.mName.GetString();
        ++mReads[name];
        auto found = mPictures.find(name);
        if (found == mPictures.end())
            return UUOwned<UUBitmapWithPixels>();
        const Picture& p = found->second;
        UUOwned<UUBitmapWithPixels> bitmap =
            UUBitmapWithPixels::Create(UUBox(0, 0, int16_t(p.height), int16_t(p.width)),
                                       cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
        for (int v = 0; v < p.height; ++v)
            for (int h = 0; h < p.width; ++h)
                std::memcpy(bitmap->GetPixelAddress(h, v), &p.colour, 4);
        return bitmap;
    }

    std::map<std::string, Picture> mPictures;
    std::map<std::string, int> mReads;
};

// The folder at a POSIX path; invalid when there is none.
inline UUDirectory FolderAt(const std::string& path) {
    int32_t id = 0;
    int16_t volume = 0;
    UUDirectory folder;
    if (MacOSXUtils::GetDirIDAndVolumeID(path.c_str(), &id, &volume))
        folder.SetDirectory(id, volume);
    return folder;
}

// The pixel at (h, v) as 0xTTRRGGBB.
inline uint32_t PixelAt(const UUBitmap& bitmap, int h, int v) {
    uint32_t value = 0;
    std::memcpy(&value, bitmap.GetPixelAddress(h, v), 4);
    return value;
}
