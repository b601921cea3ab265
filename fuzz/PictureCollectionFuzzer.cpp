// Opens arbitrary bytes as a picture collection file, loads every picture and draws each,
// plain and mirrored, into a small offscreen, and reads its transparency at every pixel of
// a few rows. Each input gets a fresh error handler, since the handler keeps the first
// failure.
#include <cstddef>
#include <cstdint>

#include "MM2DOffscreen.h"
#include "MMGenericResourceFile.h"
#include "MMPicture.h"
#include "MMPictureCollection.h"
#include "MMPictureRasterizer.h"
#include "MMResourceFileErrorHandler.h"
#include "UUPalette.h"

namespace {

constexpr int16_t cMaxPictures = 32;
constexpr int16_t cSurfaceSize = 64;

void DrawPicture(MM2DOffscreen& surface, const MMPicture& picture) {
    UUDeltaBase<> size = picture.GetSize();
    UUBox plain(0, 0, size.v, size.h);
    UUBox mirrored(0, size.h, size.v, 0);
    UUBox destination(0, 0, cSurfaceSize, cSurfaceSize);
    MMPictureRasterizer::Draw(&surface, picture, plain, destination, nullptr, nullptr);
    MMPictureRasterizer::Draw(&surface, picture, mirrored, destination, nullptr, nullptr);
    for (int16_t v = -1; v < size.v && v < 4; ++v)
        for (int16_t h = -1; h <= size.h && h < 256; ++h)
            picture.GetPixelAlphaValue(UUPointBase<>(v, h));
}

void DrawEveryPicture(MMPictureLoader& loader, MM2DOffscreen& surface) {
    for (int16_t index = 0; index < cMaxPictures; ++index) {
        MMPictureID id = MMPictureCollection::GetPictureID(&loader, index);
        MMPicture picture(id);
        if (picture.IsEmpty())
            continue;
        MMPictureCollection::ForceLoad(id);
        DrawPicture(surface, picture);
        MMPictureCollection::ForceUnload(id);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > INT32_MAX)
        return 0;
    static UUOwned<MM2DOffscreen> surface = MM2DOffscreen::Create(
        32, UUBoxBase<>(0, 0, cSurfaceSize, cSurfaceSize),
        UUBoxBase<>(0, 0, cSurfaceSize, cSurfaceSize), UUPalette());
    if (!surface)
        return 0;
    MMSimpleResourceFileErrorHandler handler;
    MMGenericResourceFile::SetErrorHandler(&handler);
    if (MMPictureLoader* loader = MMPictureLoader::CreateFromMemory(data, int32_t(size)))
        DrawEveryPicture(*loader, *surface);
    MMPictureCollection::ShutDownCollections();
    MMGenericResourceFile::SetErrorHandler(nullptr);
    return 0;
}
