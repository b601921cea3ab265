// Pictures as references into their collections: ids, forwarding to the collection and
// the transparency of a pixel.
#include "MMPicture.h"

#include "MMEncodedImage.h"
#include "MMPictureCollection.h"

namespace {

// Answers questions about one picture by passing its index to the collection that holds it. A
// picture whose id or index is not valid has no collection; it then answers with fixed defaults
// and its locks fail. Reading pixels or colours means locking the data as a bitmap or an encoded
// image, whichever the collection keeps, and releasing them after use. Alpha here counts
// transparency: 0 is opaque and 255 invisible.
constexpr int32_t cInvisible = 255;
constexpr int32_t cOpacityOpaque = 0;
constexpr int32_t cOpacityTransparent = 1;
constexpr int32_t cDepth32 = 32;

MMPictureCollection* CheckedCollection(MMPictureCollection* collection, int16_t index) {
    return collection && collection->IsValidIndex(index) ? collection : nullptr;
}

MMPictureCollection* CollectionOfID(MMPictureID id) {
    if (id == cNoPictureID)
        return nullptr;
    // The low 16 bits of an id are the index; the whole id is used to find the collection.
    return CheckedCollection(MMPictureCollection::GetCollection(id), int16_t(id & 0xFFFF));
}

int16_t IndexOfID(MMPictureID id) {
    return int16_t(id & 0xFFFF);
}

} // namespace

MMPicture::MMPicture(MMPictureCollection* collection, int16_t index)
    : mCollection(CheckedCollection(collection, index)) {
    // Set needs the collection's reference manager, so it is skipped when the check above refused
    // the index.
    if (mCollection)
        Set(mCollection->GetReferenceManager(), index);
}

MMPicture::MMPicture(MMPictureID id) : mCollection(CollectionOfID(id)) {
    if (mCollection)
        Set(mCollection->GetReferenceManager(), IndexOfID(id));
}

MMPictureID MMPicture::GetPictureID() const {
    return MMPictureCollection::GetPictureID(mCollection, GetIndex());
}

UUDeltaBase<> MMPicture::GetSize() const {
    return mCollection ? mCollection->GetSize(GetIndex()) : UUDeltaBase<>();
}

int32_t MMPicture::GetOpacity() const {
    return mCollection ? mCollection->GetOpacity(GetIndex()) : cOpacityOpaque;
}

int32_t MMPicture::GetPixelDepth() const {
    return mCollection ? mCollection->GetPixelDepth(GetIndex()) : cDepth32;
}

bool MMPicture::IsPictureDataBitmap() const {
    return mCollection ? mCollection->IsPictureDataBitmap(GetIndex()) : true;
}

bool MMPicture::LockPictureDataAsBitmap(UUBitmap* bitmap, UUPalette const** palette) const {
    return mCollection && mCollection->LockPictureDataAsBitmap(GetIndex(), bitmap, palette);
}

bool MMPicture::LockPictureDataAsEncodedImage(MMEncodedImage* image,
                                              UUPalette const** palette) const {
    return mCollection && mCollection->LockPictureDataAsEncodedImage(GetIndex(), image, palette);
}

// Call once after each successful lock; a failed one has nothing to release.
void MMPicture::ReleasePictureData() const {
    if (mCollection)
        mCollection->ReleasePictureData(GetIndex());
}

bool MMPicture::IsInBounds(UUPointBase<> const& point) const {
    UUDeltaBase<> size = GetSize();
    return point.h >= 0 && point.h < size.h && point.v >= 0 && point.v < size.v;
}

// The casts rely on image being the object that was locked for the kind IsPictureDataBitmap
// reports. The pixel lies in locked data, so this must run before the release.
int32_t MMPicture::GetAlphaOfLocked(UUImageDescription const& image, UUPalette const* palette,
                                    UUPointBase<> const& point) const {
    unsigned char const* pixel = nullptr;
    if (IsPictureDataBitmap())
        pixel = static_cast<UUBitmap const&>(image).GetPixelAddress(point.h, point.v);
    else
        pixel = static_cast<MMEncodedImage const&>(image).GetPixelPointer(point);
    if (!pixel)
        return cInvisible; // skipped by a run: no pixel there
    if (image.GetFormat() == cFormatXRGB)
        return int32_t(UUPixelFormat_XRGB::Load(pixel).T());
    // Index 0 is transparent whatever colour the palette gives it, as in the encoder.
    if (*pixel == 0)
        return cInvisible;
    return palette ? int32_t((*palette)[*pixel].T()) : 0;
}

int32_t MMPicture::GetPixelAlphaValue(UUPointBase<> const& point) const {
    if (!IsInBounds(point))
        return cInvisible;
    int32_t opacity = GetOpacity();
    // An opaque picture is answered without locking its data.
    if (opacity == cOpacityOpaque)
        return 0;
    UUPalette const* palette = nullptr;
    // With this opacity the palette is not requested, so an 8-bit pixel is either invisible (index
    // 0) or fully opaque.
    UUPalette const** wanted = opacity == cOpacityTransparent ? nullptr : &palette;
    UUBitmap bitmap;
    MMEncodedImage encoded;
    bool isBitmap = IsPictureDataBitmap();
    bool locked = isBitmap ? LockPictureDataAsBitmap(&bitmap, wanted)
                           : LockPictureDataAsEncodedImage(&encoded, wanted);
    if (!locked)
        return cInvisible;
    UUImageDescription const& image =
        isBitmap ? static_cast<UUImageDescription const&>(bitmap) : encoded;
    int32_t alpha = GetAlphaOfLocked(image, palette, point);
    ReleasePictureData();
    return alpha;
}

// Only the two extremes are settled by the pixel itself; an alpha of 128, say, reports the opacity
// of the whole picture.
int32_t MMPicture::GetPixelOpacity(UUPointBase<> const& point) const {
    int32_t alpha = GetPixelAlphaValue(point);
    if (alpha == 0)
        return cOpacityOpaque;
    if (alpha == cInvisible)
        return cOpacityTransparent;
    return GetOpacity();
}

bool MMPicture::CopyColorMap(UUPalette* palette) const {
    UUPalette const* own = nullptr;
    UUBitmap bitmap;
    MMEncodedImage encoded;
    bool locked = IsPictureDataBitmap() ? LockPictureDataAsBitmap(&bitmap, &own)
                                        : LockPictureDataAsEncodedImage(&encoded, &own);
    if (!locked)
        return false;
    // Copied while the lock is held, as own belongs to the locked data. Without a palette of its
    // own the picture leaves the caller's untouched and the result is false.
    if (own)
        *palette = *own;
    ReleasePictureData();
    return own != nullptr;
}
