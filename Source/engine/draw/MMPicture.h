// MMPicture: a counted use of one picture of a registered picture collection, named by a
// 32-bit id (collection id in the high 16 bits, picture index in the low 16), through which
// the picture is measured, locked for drawing and hit-tested by its transparency.
#pragma once

#include <cstdint>

#include "MMReference.h"
#include "UUBitmap.h"
#include "UUGeometry.h"
#include "UUPalette.h"

class MMEncodedImage;
class MMPictureCollection;

using MMPictureID = int32_t;
constexpr MMPictureID cNoPictureID = -1;

class MMPicture : public MMReference {
public:
    MMPicture() = default;
    // A null collection, or an index outside the collection, gives an empty picture.
    MMPicture(MMPictureCollection* collection, int16_t index);
    // -1, an id of an unregistered collection or of a picture the collection lacks gives
    // an empty picture.
    explicit MMPicture(MMPictureID id);

    bool IsEmpty() const { return mCollection == nullptr; }
    MMPictureCollection* GetCollection() const { return mCollection; }
    bool IsSamePicture(MMPicture const& other) const {
        return mCollection == other.mCollection && GetIndex() == other.GetIndex();
    }
    // -1 for an empty picture or one whose collection is no longer registered.
    MMPictureID GetPictureID() const;

    // Height (v) and width (h); 0 by 0 for an empty picture, which also fails every lock.
    UUDeltaBase<> GetSize() const;
    int32_t GetOpacity() const;
    int32_t GetPixelDepth() const;
    bool IsPictureDataBitmap() const;
    // Each successful lock pairs with one ReleasePictureData; the data stay valid until
    // then. The palette is null for a picture without one.
    bool LockPictureDataAsBitmap(UUBitmap* bitmap, UUPalette const** palette) const;
    bool LockPictureDataAsEncodedImage(MMEncodedImage* image, UUPalette const** palette) const;
    void ReleasePictureData() const;

    bool IsInBounds(UUPointBase<> const& point) const;
    // The transparency at the point, 0 opaque to 255 invisible; 255 outside the picture or
    // when it cannot be locked.
    int32_t GetPixelAlphaValue(UUPointBase<> const& point) const;
    // 0 for an opaque pixel, 1 for an invisible one, else the picture's opacity.
    int32_t GetPixelOpacity(UUPointBase<> const& point) const;
    bool CopyColorMap(UUPalette* palette) const;

private:
    int32_t GetAlphaOfLocked(UUImageDescription const& image, UUPalette const* palette,
                             UUPointBase<> const& point) const;

    MMPictureCollection* mCollection = nullptr; // borrowed: registered until shut-down
};
