// The column table of the bilinear blitters and the choice of their row loops from what
// the processor offers.
#include "UUBlitBilinear.h"

#include "ALMemtools.h"

// Picks the fastest row filter the processor can run and works out, once per blit, where each
// destination column samples its source row. Prepare gets storage from Allocate, then walks the
// columns, recording offset, fraction and, for vector kernels, weights. Row loops read the result
// through the view, whose weight layout depends on the kernel, so they must run the same kernel
// that Prepare was given.
bool UUBilinearKernelAvailable(UUBilinearKernel kernel) {
    switch (kernel) {
    case cBilinearPortable:
        return true;
    case cBilinearSSE2:
        return UU_BILINEAR_SSE2;
    case cBilinearSSSE3:
#if UU_BILINEAR_SSE2
        __builtin_cpu_init();
        return __builtin_cpu_supports("ssse3");
#else
        return false;
#endif
    case cBilinearAVX2:
#if UU_BILINEAR_SSE2
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
#else
        return false;
#endif
    }
    return false;
}

UUBilinearKernel UUBilinearBestKernel() {
    // The static is initialised on the first call only; later calls return the stored answer.
    static const UUBilinearKernel best = [] {
        const UUBilinearKernel fastestFirst[] = {cBilinearAVX2, cBilinearSSSE3, cBilinearSSE2};
        for (UUBilinearKernel kernel : fastestFirst)
            if (UUBilinearKernelAvailable(kernel))
                return kernel;
        return cBilinearPortable;
    }();
    return best;
}

UUBilinearColumnTable::~UUBilinearColumnTable() {
    ALMemtoolsTemplateDeleteArray(mBlock);
}

bool UUBilinearColumnTable::Allocate(int32_t width) {
    unsigned char* base = mInline;
    if (width > cInlineColumns) {
        // 15 bytes more, so that the weight vectors can start at a multiple of 16.
        uint32_t bytes = uint32_t(width) * uint32_t(cBytesPerColumn) + 15u;
        mBlock =
            ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), bytes,
                                       ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
        if (!mBlock)
            return false;
        base = mBlock + ((16u - (reinterpret_cast<uintptr_t>(mBlock) & 15u)) & 15u);
    }
    mWeights = base;
    // Arrays follow in order of falling alignment, so none needs padding: for 100 columns the
    // offsets start at byte 3200 and the fractions at 3600, ending at 3800.
    mOffsets = reinterpret_cast<int32_t*>(base + intptr_t(width) * 32);
    mFractions = reinterpret_cast<uint16_t*>(base + intptr_t(width) * 36);
    mView = {mOffsets, mFractions, mWeights, 0, 0};
    return true;
}

void UUBilinearColumnTable::FillWeights(int32_t k, uint32_t fx, UUBilinearKernel kernel) {
    // Doubling lets the high 16 bits of a product serve as a shift by 14: fx = 4096 gives 24576
    // and 8192, and 24576 × 32768 >> 16 is 12288, which is 16384 - 4096. The largest value, 32768,
    // fits only unsigned.
    uint16_t left = uint16_t(2 * (16384u - fx)), right = uint16_t(2 * fx);
    uint16_t vectors[16];
    for (int32_t n = 0; n < 8; ++n) {
        if (kernel == cBilinearSSE2) {
            vectors[n] = left;
            vectors[8 + n] = right;
        } else {
            vectors[n] = n & 1 ? right : left;
        }
    }
    // The 16-byte layout must stay packed, because the AVX2 loop loads columns k and k + 1
    // together. Only the first eight entries are copied then.
    size_t stride = kernel == cBilinearSSE2 ? 32 : 16;
    std::memcpy(mWeights + intptr_t(k) * intptr_t(stride), vectors, stride);
}

bool UUBilinearColumnTable::Prepare(int32_t fraction, int32_t step, int32_t lastOffset,
                                    int32_t width, int32_t bytesPerPixel, UUBilinearKernel kernel) {
    if (!Allocate(width))
        return false;
    // Positions move one way, so the columns left of the last source column are one run.

    bool paired = false;
    int32_t x = fraction;
    for (int32_t k = 0; k < width; ++k, x += step) {
        int32_t i = UUBlitWhole(x);
        uint32_t fx = uint32_t(UUBlitFraction(x));
        mOffsets[k] = i * bytesPerPixel;
        mFractions[k] = uint16_t(fx);
        if (kernel != cBilinearPortable)
            FillWeights(k, fx, kernel);
        // With a last offset of 3, columns at 0, 1, 2, 3 give the run 0 to 3; mirrored, 3, 2, 1, 0
        // give 1 to 4. If no column qualifies, the run stays empty at 0, 0.
        if (i < lastOffset) {
            if (!paired)
                mView.pairedBegin = k;
            paired = true;
            mView.pairedEnd = k + 1;
        }
    }
    return true;
}
