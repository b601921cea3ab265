// Stands in for QuickDraw's colour tables: the ColorTable structure, handles to it, fresh
// seeds, and the standard 256-colour system table 8. Plain data of the layer; no library
// behind it.
#pragma once

#include <cstdint>

struct RGBColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

struct ColorSpec {
    int16_t value; // the entry's index value
    RGBColor rgb;
};

// Room for the 256 colours of any table the system uses; ctSize is the count minus one.
struct ColorTable {
    int32_t ctSeed;
    int16_t ctFlags;
    int16_t ctSize;
    ColorSpec ctTable[256];
};

using CTabPtr = ColorTable*;
using CTabHandle = ColorTable**;

// A seed no table has had before.
int32_t GetCTSeed();

// A new colour-table handle of byteCount bytes (at least one ColorTable), cleared; null
// when no memory is left. DisposeCTable releases it.
CTabHandle NewCTabHandle(uint32_t byteCount);
void DisposeCTable(CTabHandle table);

// A new copy of the system colour table with the given id, null for ids the layer does not
// have. Id 8 is the standard 8-bit table: white, the 6 × 6 × 6 colour cube from light to
// dark without black, ramps of red, green, blue and grey, and black last.
CTabHandle GetCTable(int16_t id);
