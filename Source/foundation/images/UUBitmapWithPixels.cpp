// Pixel blocks of bitmaps that own them: sized, aligned and released here.
#include "UUBitmapWithPixels.h"

#include "ALMemtools.h"

namespace {

// Allocates pixel memory for a bitmap and frees it with the bitmap. Create works out the size in
// 64 bits, takes a block with room to spare for alignment, and hands both the aligned start and
// the block itself to the constructor. The base class draws on the former, the destructor releases
// the latter.
constexpr uint32_t cAlignment = 32;

// The row length rounded up to whole 32-bit words.
int64_t RowBytesFor(int64_t width, int64_t bytesPerPixel) {
    // Five pixels of 3 bytes make 15 bytes, rounded up to 16.
    return (width * bytesPerPixel + 3) & ~int64_t(3);
}

unsigned char* AlignedUp(unsigned char* block) {
    // The mask works only while cAlignment is a power of two. A block 8 bytes past a boundary
    // moves up by 24.
    uintptr_t misalignment = reinterpret_cast<uintptr_t>(block) & (cAlignment - 1);
    return misalignment == 0 ? block : block + (cAlignment - misalignment);
}

} // namespace

UUBitmapWithPixels::UUBitmapWithPixels(UUBox const& box, int32_t bytesPerPixel,
                                       UUBitmapFormat format, UUOpacity opacity,
                                       unsigned char* pixels, unsigned char* allocation)
    : UUBitmap(box, bytesPerPixel, format, opacity, pixels,
               int32_t(RowBytesFor(int64_t(box.right) - box.left, bytesPerPixel))),
      mAllocation(allocation) {}

UUBitmapWithPixels::~UUBitmapWithPixels() {
    // The block's own start is released, not the base address, which may lie up to 31 bytes
    // further on.
    ALMemtoolsTemplateDeleteArray<unsigned char>(mAllocation);
}

UUOwned<UUBitmapWithPixels> UUBitmapWithPixels::Create(UUBox const& box, UUBitmapFormat format,
                                                       UUOpacity opacity, ALAllocator* allocator) {
    int32_t bytesPerPixel = UUBytesPerPixelOf(format);
    int64_t width = int64_t(box.right) - box.left;
    int64_t height = int64_t(box.bottom) - box.top;
    if (width <= 0 || height <= 0)
        return UUOwned<UUBitmapWithPixels>();
    // At most 65535 × 65535 × 4 + 32 bytes, which a 64-bit count holds.
    int64_t blockBytes = height * RowBytesFor(width, bytesPerPixel) + cAlignment;
    // The allocation takes a 32-bit count, so a larger size would be cut short by the cast below.
    if (blockBytes > int64_t(UINT32_MAX))
        return UUOwned<UUBitmapWithPixels>();
    unsigned char* block = ALMemtoolsTemplateNewArray<unsigned char>(
        nullptr, uint32_t(blockBytes), allocator, ALMemtools::cMayFail);
    if (!block)
        return UUOwned<UUBitmapWithPixels>();
    return UUOwned<UUBitmapWithPixels>(ALNewMustSucceed<UUBitmapWithPixels>(
        box, bytesPerPixel, format, opacity, AlignedUp(block), block));
}
