// Import and export of still pictures over the platform's image service.
#include "MacOSXUtils.h"

#include <cstdio>
#include <cstring>

#include "ALMemtools.h"

namespace {

// Releases an image-service object when the scope ends.
template <class T, void (*Release)(T)> class ScopedRelease {
public:
    // Takes over the caller's reference, which must not be released anywhere else.
    explicit ScopedRelease(T object) : mObject(object) {}
    // Runs for null too, since a failed creation returns early through here, so each Release
    // function used has to accept null.
    ~ScopedRelease() { Release(mObject); }
    // A copy would release the same object a second time.
    ScopedRelease(const ScopedRelease&) = delete;
    ScopedRelease& operator=(const ScopedRelease&) = delete;
    T Get() const { return mObject; }

private:
    T mObject;
};

using ScopedImage = ScopedRelease<CGImageRef, CGImageRelease>;
using ScopedSource = ScopedRelease<CGImageSourceRef, CGImageSourceRelease>;
using ScopedDestination = ScopedRelease<CGImageDestinationRef, CGImageDestinationRelease>;

const char* AlphaLayoutName(CGImageAlphaInfo alpha) {
    // The position in this table is the numeric value of the layout, so the order must follow
    // CGImageAlphaInfo, from kCGImageAlphaNone at 0 to kCGImageAlphaOnly at 7.
    static const char* const cNames[] = {"kCGImageAlphaNone",
                                         "kCGImageAlphaPremultipliedLast",
                                         "kCGImageAlphaPremultipliedFirst",
                                         "kCGImageAlphaLast",
                                         "kCGImageAlphaFirst",
                                         "kCGImageAlphaNoneSkipLast",
                                         "kCGImageAlphaNoneSkipFirst",
                                         "kCGImageAlphaOnly"};
    // The unsigned cast turns a negative value into a large one, so one comparison guards both
    // ends of the table.
    return uint32_t(alpha) < 8 ? cNames[alpha] : "";
}

} // namespace

bool MacOSXUtils::ImportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                    UUOwned<UUBitmapWithPixels>& bitmap) {
    UUOwned<MacFileURL> url = GetURLFromDirAndFile(folder, name);
    if (url.IsEmpty())
        return false;
    ScopedSource source(CGImageSourceCreateWithFile(url->GetPOSIXPath()));
    if (!source.Get())
        return false;
    // A null image needs no test here: CreateBitmapFromCGImage answers it with an empty owner,
    // which the check below catches.
    ScopedImage image(CGImageSourceCreateImageAtIndex(source.Get(), 0));
    UUOwned<UUBitmapWithPixels> made = CreateBitmapFromCGImage(image.Get());
    if (made.IsEmpty())
        return false;
    // Assigned once everything has succeeded, so the earlier returns leave the caller's bitmap
    // untouched.
    bitmap = made;
    return true;
}

UUOwned<UUBitmapWithPixels> MacOSXUtils::CreateBitmapFromCGImage(CGImageRef image) {
    // The null test comes first because the getters after it take the image. The layout has to
    // match exactly, since the pixel bytes are copied without conversion; an image with a real
    // alpha channel is refused.
    if (!image || CGImageGetBitsPerComponent(image) != 8 || CGImageGetBitsPerPixel(image) != 32 ||
        CGImageGetBitmapInfo(image) != (kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst))
        return UUOwned<UUBitmapWithPixels>();
    size_t width = CGImageGetWidth(image), height = CGImageGetHeight(image);
    // Tested before the casts below: a width of 40000 would turn into -25536 as int16_t.
    if (width > size_t(INT16_MAX) || height > size_t(INT16_MAX))
        return UUOwned<UUBitmapWithPixels>();
    UUBox box(0, 0, int16_t(height), int16_t(width));
    UUOwned<UUBitmapWithPixels> bitmap =
        UUBitmapWithPixels::Create(box, cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
    // The pixels land in the bitmap's own block, as drawing into a context over it would: the
    // image service's pixels are blue, green, red and a skipped byte, as the bitmap's are in
    // memory, and the skipped byte comes as 0, the transparency of an opaque pixel.
    if (bitmap.IsEmpty() || !CGImageCopyPixelBytesClearingSkipped(image, bitmap->GetBaseAddress(),
                                                                  size_t(bitmap->GetRowBytes())))
        return UUOwned<UUBitmapWithPixels>();
    return bitmap;
}

bool MacOSXUtils::ExportImageWithCG(const UUDirectory& folder, const UUFileSystemString<256>& name,
                                    const UUBitmap& bitmap, const char* type) {
    UUOwned<MacFileURL> url = GetURLFromDirAndFile(folder, name);
    if (url.IsEmpty())
        return false;
    // Checked before the destination is made, so a refused bitmap never gets that far. Sizes must
    // be positive because they are cast to size_t below, where -1 would become a huge number.
    if (bitmap.GetFormat() != cFormatXRGB || bitmap.GetBytesPerPixel() != 4 ||
        !bitmap.GetBaseAddress() || bitmap.GetWidth() <= 0 || bitmap.GetHeight() <= 0)
        return false;
    // The pixel start is the top row; rows follow at the row bytes, upwards when negative.
    ScopedImage image(
        CGImageCreateWithPixels(size_t(bitmap.GetWidth()), size_t(bitmap.GetHeight()), 8, 32,
                                kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
                                bitmap.GetBaseAddress(), bitmap.GetRowBytes()));
    if (!image.Get())
        return false;
    // Announces one image, which the single CGImageDestinationAddImage below supplies.
    ScopedDestination destination(CGImageDestinationCreateWithFile(url->GetPOSIXPath(), type, 1));
    if (!destination.Get())
        return false;
    CGImageDestinationAddImage(destination.Get(), image.Get());
    // The picture is written out at this step, so its result decides success; without the call the
    // file would not be completed.
    return CGImageDestinationFinalize(destination.Get());
}

void PrintImageInfo(const UUFileSystemString<256>& name, CGImageRef image) {
    std::printf("File: %s\n", name.GetString());
    // The size getters return size_t, while %d needs an int argument, hence the casts.
    std::printf("Width: %d\n", int(CGImageGetWidth(image)));
    std::printf("Height: %d\n", int(CGImageGetHeight(image)));
    std::printf("BitsPerComponent: %d\n", int(CGImageGetBitsPerComponent(image)));
    std::printf("BytesPerRow: %d\n", int(CGImageGetBytesPerRow(image)));
    std::printf("BPP: %d\n", int(CGImageGetBitsPerPixel(image)));
    std::printf("Alpha: %s\n\n", AlphaLayoutName(CGImageGetAlphaInfo(image)));
}
