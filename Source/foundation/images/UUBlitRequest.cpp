// The choice of the blitter from the steps, the destination's format, the source's format
// and opacity and the translation table.
#include "UUBlitRequest.h"

#include "Gestalt.h"

namespace {

// Counted from the least significant bit: a feature word of 16 has this bit set.
constexpr int32_t cVectorUnitBit = 4;

struct BlitTables {
    const UUBlitFunction* plain;
    const UUBlitFunction* vector;
};

bool TablesFor(UUBitmapFormat destination, BlitTables* tables) {
    switch (destination) {
    case cFormatXRGB:
        *tables = {blitScalar_XRGB, blitVector_XRGB};
        return true;
    case cFormatRGBX:
        *tables = {blitScalar_RGBX, blitVector_RGBX};
        return true;
    case cFormatRGB:
        *tables = {blitScalar_RGB, blitVector_RGB};
        return true;
    case cFormat16Bit:
        *tables = {blitScalar_16BIT, blitVector_16BIT};
        return true;
    case cFormat8Bit:
        *tables = {blitScalar_8BIT, blitVector_8BIT};
        return true;
    }
    return false;
}

// The source kind of a 16-, 24- or 32-bit destination's table; -1 for none.
int32_t SourceKind(UUBitmapFormat source, bool translates) {
    switch (source) {
    case cFormatXRGB:
        return 0;
    case cFormatRGBX:
        return 1;
    case cFormatRGB:
        return 2;
    case cFormat8Bit:
        // Translation makes 8-bit sources a kind of their own, so their blitters sit at 16 to 19
        // instead of 12 to 15.
        return translates ? 4 : 3;
    // A 16-bit source has no kind, so FindBlit fails for it with every destination that is not
    // 8-bit.
    case cFormat16Bit:
        break;
    }
    return -1;
}

} // namespace

// Reads the source, destination, steps and translation table, so all must be set first. The
// previous choice is cleared at the start, so a failure leaves a null function.
bool UUBlitRequest::FindBlit() {
    mBlitFunction = nullptr;
    mChoseTranslation = false;
    bool scaled = mStepH != cBlitOne || mStepV != cBlitOne;
    UUBitmapFormat format = mDestination.GetFormat();
    BlitTables tables;
    if (!mSource || !TablesFor(format, &tables))
        return false;
    UUOpacity opacity = mSource->GetOpacity();
    bool translates = mTranslation != nullptr;
    int32_t index;
    if (format == cFormat8Bit) {
        // Only cTransparent selects the odd entries here, whereas the wide tables use them for
        // everything but cOpaque. A translated, scaled, transparent source gives 4 + 2 + 1 = 7.
        index = (translates ? 4 : 0) + (scaled ? 2 : 0) + (opacity == cTransparent ? 1 : 0);
    } else {
        int32_t kind = SourceKind(mSource->GetFormat(), translates);
        if (kind < 0)
            return false;
        // A translated 8-bit source, scaled and not opaque, gives 4 * 4 + 2 + 1 = 19.
        index = kind * 4 + (scaled ? 2 : 0) + (opacity != cOpaque ? 1 : 0);
    }
    mBlitFunction = ChooseScalarOrVectorBlit(tables.plain[index], tables.vector[index]);
    mChoseTranslation = translates;
    // An index may land on an empty entry: an unscaled RGB source that is not opaque gives 9,
    // which is null.
    return mBlitFunction != nullptr;
}

// A null vector entry falls back to the plain one without asking Gestalt.
UUBlitFunction UUBlitRequest::ChooseScalarOrVectorBlit(UUBlitFunction plain,
                                                       UUBlitFunction vector) const {
    if (mForcePlain)
        return plain;
    if (vector && IsCpuVectorCapable())
        return vector;
    return plain;
}

bool UUBlitRequest::IsCpuVectorCapable() {
    int32_t response = 0;
    if (Gestalt(gestaltPowerPCProcessorFeatures, &response) != noErr)
        return false;
    return (response >> cVectorUnitBit) & 1;
}

bool UUBlitRequest::LacksLookupTable() const {
    // The blitter stays chosen if the table is taken away after FindBlit, so the remembered choice
    // is checked against the current pointer.
    if (mChoseTranslation && !mTranslation)
        return true;
    return mSource && mSource->GetFormat() == cFormat8Bit &&
           mDestination.GetFormat() != cFormat8Bit && !mColorMap;
}
