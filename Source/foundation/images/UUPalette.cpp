// Palette tests, byte swapping and the conversions to and from colour tables.
#include "UUPalette.h"

#include "UUReader.h"
#include "UUWriter.h"

namespace {

// Sorts palettes by their transparency bytes, moves the 256 entries through streams and converts
// them to and from colour tables. The three tests look at T alone, where 0 is opaque and 255
// invisible, and exactly one of them holds for a given palette. Both table conversions take their
// range from CoveredEntries, so the table's ctSize has to be set before either runs.
constexpr uint32_t cColorTableBytes = 2064;
constexpr uint16_t cByteToComponent = 257; // the high byte of c × 257 is c

// The entries of the table that a conversion covers: ctSize + 1 as a 16-bit signed count,
// at most 256, none when 0 or less.
int32_t CoveredEntries(ColorTable const& table) {
    // A ctSize of 255 gives 256 entries and -1 gives none; 32767 gives 32768, which wraps to
    // -32768 as 16 bits and so covers none either.
    int32_t count = int16_t(table.ctSize + 1);
    if (count <= 0)
        return 0;
    return count < UUPalette::cEntryCount ? count : UUPalette::cEntryCount;
}

} // namespace

bool operator==(UUPalette const& a, UUPalette const& b) {
    for (int32_t i = 0; i < UUPalette::cEntryCount; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool UUPalette::IsOpaquePalette() const {
    for (UUPixelFormat_XRGB entry : mEntries)
        if (entry.T() != 0)
            return false;
    return true;
}

bool UUPalette::IsTransparentPalette() const {
    bool anyInvisible = false;
    for (UUPixelFormat_XRGB entry : mEntries) {
        if (entry.T() != 0 && entry.T() != 255)
            return false;
        anyInvisible = anyInvisible || entry.T() == 255;
    }
    // An all-opaque palette ends here with false: at least one entry has to be 255.
    return anyInvisible;
}

bool UUPalette::IsAlphaPalette() const {
    for (UUPixelFormat_XRGB entry : mEntries)
        if (entry.T() != 0 && entry.T() != 255)
            return true;
    return false;
}

bool UUPalette::Read(UUReader& reader, UUPalette* palette) {
    int32_t values[cEntryCount];
    bool read = reader.Read(values, cEntryCount);
    // After a failed read values may hold nothing usable, so zeros are stored instead of its
    // contents.
    for (int32_t i = 0; i < cEntryCount; ++i)
        palette->mEntries[i].value = read ? uint32_t(values[i]) : 0u;
    return reader.GetError() == UUReader::cNoError;
}

bool UUPalette::Write(UUWriter& writer, UUPalette const* palette) {
    int32_t values[cEntryCount];
    for (int32_t i = 0; i < cEntryCount; ++i)
        values[i] = int32_t(palette->mEntries[i].value);
    return writer.Write(values, cEntryCount);
}

void UUPalette::SwapBytes(UUPalette* palette) {
    for (UUPixelFormat_XRGB& entry : palette->mEntries)
        entry.value = __builtin_bswap32(entry.value);
}

CTabHandle UUPalette::CreateColorTable() const {
    CTabHandle table = NewCTabHandle(cColorTableBytes);
    if (!table)
        return nullptr;
    (*table)->ctSeed = GetCTSeed();
    (*table)->ctFlags = 0;
    (*table)->ctSize = cEntryCount - 1;
    // Comes after ctSize is set, because the fill takes its count from there: 255 + 1 = 256.
    FillInColorTable(table);
    return table;
}

void UUPalette::FillInColorTable(CTabHandle table) const {
    int32_t count = CoveredEntries(**table);
    for (int32_t i = 0; i < count; ++i) {
        UUPixelFormat_XRGB entry = mEntries[i];
        (*table)->ctTable[i] = {int16_t(i),
                                {uint16_t(entry.Red() * cByteToComponent),
                                 uint16_t(entry.Green() * cByteToComponent),
                                 uint16_t(entry.Blue() * cByteToComponent)}};
    }
}

void UUPalette::ConvertFromCTabHandle(CTabHandle table) {
    int32_t count = CoveredEntries(**table);
    // Colours are matched by position, whatever index the table stores beside them. Entries from
    // count on keep their old contents.
    for (int32_t i = 0; i < count; ++i) {
        RGBColor const& rgb = (*table)->ctTable[i].rgb;
        mEntries[i] = UUPixelFormat_XRGB::Make(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8, 0);
    }
}
