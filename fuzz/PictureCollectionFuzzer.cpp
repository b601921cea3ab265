// Opens arbitrary bytes as a picture collection file, loads every picture and draws each,
// plain and mirrored, into a small offscreen, and reads its transparency at the corners,
// the middle and just outside. Each input gets a fresh error handler, since the handler keeps the
// first failure.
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
constexpr int16_t cSurfaceSize = 16;
// Pictures may be 32767 pixels on a side; loading such a one is legal but slow, so the
// fuzzer leaves pictures of more than a megapixel alone.
constexpr int64_t cMaxPixels = 1 << 20;

void DrawPicture(MM2DOffscreen& surface, const MMPicture& picture) {
    UUDeltaBase<> size = picture.GetSize();
    UUBox plain(0, 0, size.v, size.h);
    UUBox mirrored(0, size.h, size.v, 0);
    UUBox destination(0, 0, cSurfaceSize, cSurfaceSize);
    MMPictureRasterizer::Draw(&surface, picture, plain, destination, nullptr, nullptr);
    MMPictureRasterizer::Draw(&surface, picture, mirrored, destination, nullptr, nullptr);
    const int16_t rows[] = {-1, 0, int16_t(size.v / 2), int16_t(size.v - 1), size.v};
    const int16_t columns[] = {-1, 0, int16_t(size.h / 2), int16_t(size.h - 1), size.h};
    for (int16_t v : rows)
        for (int16_t h : columns)
            picture.GetPixelAlphaValue(UUPointBase<>(v, h));
}

void DrawEveryPicture(MMPictureLoader& loader, MM2DOffscreen& surface) {
    for (int16_t index = 0; index < cMaxPictures; ++index) {
        MMPictureID id = MMPictureCollection::GetPictureID(&loader, index);
        MMPicture picture(id);
        if (picture.IsEmpty())
            continue;
        UUDeltaBase<> size = picture.GetSize();
        if (int64_t(size.v) * int64_t(size.h) > cMaxPixels)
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
    static UUOwned<MM2DOffscreen> surface =
        MM2DOffscreen::Create(32, UUBoxBase<>(0, 0, cSurfaceSize, cSurfaceSize),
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
