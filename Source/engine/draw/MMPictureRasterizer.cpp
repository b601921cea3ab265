// Pictures locked and blitted into a renderer's clipped surface.
#include "MMPictureRasterizer.h"

#include "MM2DRenderer.h"
#include "MMDrawingSurfaceBlitRequest.h"
#include "MMEncodedImage.h"

void MMPictureRasterizer::Draw(MM2DRenderer* renderer, MMPicture const& picture,
                               UUBox const& sourceBox, UUBox const& destination,
                               unsigned char const* translation, UUPalette const* colorMap) {
    // Nothing is locked yet at this point, so these early returns owe no release.
    if (!renderer || picture.IsEmpty())
        return;
    MMPicture held(picture); // the picture stays used while it is drawn
    UUBitmap bitmap;
    MMEncodedImage encoded;
    UUPalette const* palette = nullptr;
    bool isBitmap = held.IsPictureDataBitmap();
    // Just one of the two images is filled, and the pointer chosen below follows the same flag.
    bool locked = isBitmap ? held.LockPictureDataAsBitmap(&bitmap, &palette)
                           : held.LockPictureDataAsEncodedImage(&encoded, &palette);
    if (!locked)
        return;
    if (renderer->GetPixelFormat() == cFormat8Bit)
        palette = nullptr; // indices are written as they are
    MMDrawingSurfaceBlitRequest request;
    // A colour map given applies even to an 8-bit renderer; without one, an 8-bit renderer gets
    // null here.
    request.SetColorMap(colorMap ? colorMap : palette);
    request.SetTranslation(translation);
    UUImageDescription const* image =
        isBitmap ? static_cast<UUImageDescription const*>(&bitmap) : &encoded;
    if (request.Setup(renderer, destination, image, sourceBox))
        request.Draw();
    // Reached whether or not the setup succeeds, so the lock is always paired, and only after
    // drawing, which reads the locked pixels.
    held.ReleasePictureData();
}
