// UUBlitRequest, a blit of a source box into a destination box set up once (clipping, the
// fixed-point mapping from destination pixels to source positions, the choice of one
// blitter) and then drawn any number of times, and the tables the blitter is chosen from.
#pragma once

#include <cstdint>

#include "UUBitmap.h"

class UUBlitRequest;
class UUPalette;

using UUBlitFunction = void (*)(UUImageDescription const& source, UUBitmap const& destination,
                                UUBlitRequest const& request);

// Source positions and steps are 18.14 fixed point: 16384 is one pixel.
constexpr int32_t cBlitOne = 16384;
constexpr int32_t cBlitHalf = 8192;
constexpr int32_t cBlitFractionBits = 14;
constexpr int32_t cBlitFractionMask = 16383;

// Indexed by source kind × 4 + 2 when scaled + 1 when the source is not opaque; the 8-bit
// table by 4 with a translation table + 2 when scaled + 1 when the source is transparent.
constexpr int32_t cWideBlitTableSize = 24;
constexpr int32_t c8BitBlitTableSize = 8;
extern const UUBlitFunction blitScalar_XRGB[cWideBlitTableSize];
extern const UUBlitFunction blitScalar_RGBX[cWideBlitTableSize];
extern const UUBlitFunction blitScalar_RGB[cWideBlitTableSize];
extern const UUBlitFunction blitScalar_16BIT[cWideBlitTableSize];
extern const UUBlitFunction blitScalar_8BIT[c8BitBlitTableSize];
// Functions that would use the processor's vector unit; every entry is null.
extern const UUBlitFunction blitVector_XRGB[cWideBlitTableSize];
extern const UUBlitFunction blitVector_RGBX[cWideBlitTableSize];
extern const UUBlitFunction blitVector_RGB[cWideBlitTableSize];
extern const UUBlitFunction blitVector_16BIT[cWideBlitTableSize];
extern const UUBlitFunction blitVector_8BIT[c8BitBlitTableSize];

// A box of four signed 32-bit values, right and bottom exclusive.
struct UUBlitBox {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class UUBlitRequest {
public:
    UUBlitRequest() = default;
    virtual ~UUBlitRequest() = default;
    virtual bool Draw() = 0;

    // The colour map that 8-bit sources are looked up in; needed before Draw when the
    // source is 8-bit and the destination is not. Borrowed: it must outlive the drawing.
    void SetColorMap(UUPalette const* map) { mColorMap = map; }
    // Indices of 8-bit sources are translated through these 256 bytes (null for none).
    // Takes part in the choice of the blitter, so it is set before Setup. Borrowed.
    void SetTranslation(unsigned char const* table) { mTranslation = table; }

    bool FindBlit();
    UUBlitFunction ChooseScalarOrVectorBlit(UUBlitFunction plain, UUBlitFunction vector) const;
    static bool IsCpuVectorCapable();

    UUBlitBox const& GetRequestedBox() const { return mRequestedBox; }
    UUBlitBox const& GetClippedBox() const { return mClippedBox; }
    int32_t GetOriginH() const { return mOriginH; }
    int32_t GetOriginV() const { return mOriginV; }
    int32_t GetStepH() const { return mStepH; }
    int32_t GetStepV() const { return mStepV; }
    int32_t GetFirstH() const { return mFirstH; }
    int32_t GetFirstV() const { return mFirstV; }
    int32_t GetLastH() const { return mLastH; }
    int32_t GetLastV() const { return mLastV; }
    UUImageDescription const* GetSource() const { return mSource; }
    UUBitmap const& GetDestination() const { return mDestination; }
    UUPalette const* GetColorMap() const { return mColorMap; }
    unsigned char const* GetTranslation() const { return mTranslation; }
    UUBlitFunction GetBlitFunction() const { return mBlitFunction; }

protected:
    // Whether the chosen blitter would read a colour map or translation table that is not
    // set; such a request draws nothing.
    bool LacksLookupTable() const;

    UUBlitBox mRequestedBox;
    int32_t mOriginH = 0, mOriginV = 0;
    int32_t mEndH = 0, mEndV = 0;
    int32_t mStepH = cBlitOne, mStepV = cBlitOne;
    UUBlitBox mClippedBox;
    int32_t mFirstH = 0, mFirstV = 0, mLastH = 0, mLastV = 0;
    UUImageDescription const* mSource = nullptr; // borrowed until the last Draw
    UUBitmap mDestination;                       // the destination restricted to the clipped box
    UUPalette const* mColorMap = nullptr;        // borrowed
    unsigned char const* mTranslation = nullptr; // borrowed
    UUBlitFunction mBlitFunction = nullptr;
    bool mForcePlain = false;
    bool mChoseTranslation = false; // FindBlit chose a member that translates indices
};
