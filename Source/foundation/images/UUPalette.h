// UUPalette, the colour map of 8-bit indexed images: 256 XRGB entries with their
// transparency bytes, read from and written to streams and converted to and from the
// platform's colour tables.
#pragma once

#include <cstdint>

#include "ColorTables.h"
#include "UUImageDescription.h"

class UUReader;
class UUWriter;

class UUPalette {
public:
    static constexpr int32_t cEntryCount = 256;

    // The entries are undefined until they are set.
    UUPalette() = default;

    UUPixelFormat_XRGB& operator[](int32_t index) { return mEntries[index]; }
    UUPixelFormat_XRGB const& operator[](int32_t index) const { return mEntries[index]; }

    bool IsOpaquePalette() const;
    bool IsTransparentPalette() const;
    bool IsAlphaPalette() const;

    // 256 32-bit values, entry 0 first, in the stream's byte order. A failed read leaves
    // every entry 0; true when the reader has no error afterwards.
    static bool Read(UUReader& reader, UUPalette* palette);
    // The entries as they lie in memory; the write's result.
    static bool Write(UUWriter& writer, UUPalette const* palette);
    // Reverses the four bytes of every entry.
    static void SwapBytes(UUPalette* palette);

    // A new colour table of 256 entries that the caller disposes of; null when no memory
    // is left.
    CTabHandle CreateColorTable() const;
    // Fills the first ctSize + 1 entries of the table, at most 256; T is not carried over.
    void FillInColorTable(CTabHandle table) const;
    // Entry i from colour i of the table, for the table's colours, at most 256; T = 0.
    void ConvertFromCTabHandle(CTabHandle table);

private:
    UUPixelFormat_XRGB mEntries[cEntryCount];
};

bool operator==(UUPalette const& a, UUPalette const& b);
inline bool operator!=(UUPalette const& a, UUPalette const& b) {
    return !(a == b);
}
