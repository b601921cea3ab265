// Still-picture import and export over the platform's image service.
#include "VLImportExportUtilities.h"

#include "ImageIO.h"
#include "MacOSXUtils.h"
#include "VLGraphicsUtilities.h"

// Finds a file from its folder and name and turns it into a bitmap, or writes a bitmap out in a
// chosen format. Full imports and exports go straight to MacOSXUtils. The thumbnail import opens
// an image source itself, lets ThumbnailImage pick a whole or reduced image and converts that to a
// bitmap, handing back the full-size box beside it. Image-service objects are held by scope
// guards, so each early return releases them.
int32_t VLImportExportUtilities::mErrorCode = 0;

namespace {

// Releases an image-service object when the scope ends.
template <class T, void (*Release)(T)> class Released {
public:
    explicit Released(T object) : mObject(object) {}
    ~Released() { Release(mObject); }
    // A copy would release the same object a second time.
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    T Get() const { return mObject; }

private:
    T mObject;
};

using ReleasedSource = Released<CGImageSourceRef, CGImageSourceRelease>;
using ReleasedImage = Released<CGImageRef, CGImageRelease>;

// Boxes are 16-bit: a longer side is refused rather than wrapped.
bool FitsBox(size_t width, size_t height) {
    // Checked before the casts to int16_t: a side of 40000 would become -25536. An empty side is
    // refused as well.
    return width >= 1 && height >= 1 && width <= size_t(INT16_MAX) && height <= size_t(INT16_MAX);
}

// The image for a thumbnail: a JPEG reduced to the box its full size is drawn into.
CGImageRef ThumbnailImage(CGImageSourceRef source, const UUDeltaBase<>& thumbnailSize,
                          UUBox* bounds) {
    size_t width = 0, height = 0;
    // Other formats are decoded whole, and the size is taken from the decoded image.
    if (CGImageSourceGetType(source) != kUTTypeJPEG) {
        CGImageRef whole = CGImageSourceCreateImageAtIndex(source, 0);
        width = CGImageGetWidth(whole);
        height = CGImageGetHeight(whole);
        if (!FitsBox(width, height)) {
            // The refused image never reaches the caller's guard, so it is released here.
            CGImageRelease(whole);
            return nullptr;
        }
        *bounds = UUBox(0, 0, int16_t(height), int16_t(width));
        // The caller takes over the image and must release it.
        return whole;
    }
    if (!CGImageSourceGetImageSizeAtIndex(source, 0, &width, &height) || !FitsBox(width, height))
        return nullptr;
    *bounds = UUBox(0, 0, int16_t(height), int16_t(width));
    // A JPEG 4000 wide and 3000 high for a thumbnail 160 wide and 120 high is asked for at 160 by
    // 120, while bounds keeps 4000 by 3000. AppendEntry repeats this fitting from bounds and so
    // arrives at the same box.
    UUBox drawn = VLGraphicsUtilities::GetNewCenteredBounds(
        *bounds, UUBox(UUBox::Point(0, 0), thumbnailSize), true);
    return CGImageSourceCreateThumbnailAtIndex(source, 0, size_t(drawn.GetWidth()),
                                               size_t(drawn.GetHeight()));
}

} // namespace

bool VLImportExportUtilities::ImportJPEG(const UUDirectory& folder,
                                         const UUFileSystemString<256>& name,
                                         UUOwned<UUBitmapWithPixels>& picture) {
    return MacOSXUtils::ImportImageWithCG(folder, name, picture);
}

bool VLImportExportUtilities::ImportPICT(const UUDirectory& folder,
                                         const UUFileSystemString<256>& name,
                                         UUOwned<UUBitmapWithPixels>& picture) {
    return MacOSXUtils::ImportImageWithCG(folder, name, picture);
}

bool VLImportExportUtilities::ImportThumbnailPicture(const UUDirectory& folder,
                                                     const UUFileSystemString<256>& name,
                                                     const UUDeltaBase<>& thumbnailSize,
                                                     UUOwned<UUBitmapWithPixels>& picture,
                                                     UUBox* bounds) {
    UUOwned<MacFileURL> url = MacOSXUtils::GetURLFromDirAndFile(folder, name);
    if (url.IsEmpty())
        return false;
    ReleasedSource source(CGImageSourceCreateWithFile(url->GetPOSIXPath()));
    if (!source.Get())
        return false;
    UUBox full;
    // Declared after source, so the image is released before the source it came from.
    ReleasedImage image(ThumbnailImage(source.Get(), thumbnailSize, &full));
    UUOwned<UUBitmapWithPixels> made = MacOSXUtils::CreateBitmapFromCGImage(image.Get());
    if (made.IsEmpty())
        return false;
    // Both results are written only after the last step that can fail, so a failed read leaves the
    // caller's picture and bounds untouched.
    picture = made;
    *bounds = full;
    return true;
}

bool VLImportExportUtilities::ExportJPEG(const UUDirectory& folder,
                                         const UUFileSystemString<256>& name,
                                         const UUBitmap& picture) {
    // The type constant alone decides the format written; the name's extension is not looked at
    // here.
    return MacOSXUtils::ExportImageWithCG(folder, name, picture, kUTTypeJPEG);
}

bool VLImportExportUtilities::ExportPICT(const UUDirectory& folder,
                                         const UUFileSystemString<256>& name,
                                         const UUBitmap& picture) {
    return MacOSXUtils::ExportImageWithCG(folder, name, picture, kUTTypePICT);
}
