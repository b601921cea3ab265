// Colour-table handles are one heap block: the master pointer followed by the table.
#include "ColorTables.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// GetCTable builds table 8 by allocating a cleared block with NewCTabHandle and filling its
// entries from SystemColour8, which draws on the cube, the ramps and a final black. A handle is
// the address of the master pointer at the start of that block, so one free releases both. The
// seed counter is the only state kept between calls.
constexpr int16_t cSystemTable8 = 8;
constexpr int32_t cCubeLevels = 6;
constexpr uint16_t cCubeStep = 0x3333;
constexpr int32_t cRampLength = 10;
// The levels between the cube's, from light to dark.
constexpr uint16_t cRamp[cRampLength] = {0xEEEE, 0xDDDD, 0xBBBB, 0xAAAA, 0x8888,
                                         0x7777, 0x5555, 0x4444, 0x2222, 0x1111};

// Raised before it is returned, so the first seed given out is 1025, clear of the fixed seed 8 of
// the system table.
int32_t gLastSeed = 1024;

struct HandleBlock {
    ColorTable* master;
    // Only marks where the table starts, suitably aligned; NewCTabHandle allocates the real
    // length.
    alignas(std::max_align_t) unsigned char table[1];
};

RGBColor CubeColour(int32_t i) {
    // The index is read as three base-6 digits, red highest, and each digit counts down from full:
    // 0 gives 5 × 0x3333 = 0xFFFF, 1 gives 0xCCCC. Index 1 is thus {0xFFFF, 0xFFFF, 0xCCCC}.
    auto level = [](int32_t step) { return uint16_t((cCubeLevels - 1 - step) * cCubeStep); };
    return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

// Index 0 is white and 255 black; the cube's own black is left out.
RGBColor SystemColour8(int32_t i) {
    constexpr int32_t cCubeEntries = 215;
    if (i < cCubeEntries)
        return CubeColour(i);
    if (i == 255)
        return {0, 0, 0};
    // Indices 215 to 254 are four ramps of ten. For 230 the offset is 15: ramp 1 (green), level
    // cRamp[5] = 0x7777. Ramp 3 matches no case and becomes grey.
    int32_t ramp = (i - cCubeEntries) / cRampLength;
    uint16_t level = cRamp[(i - cCubeEntries) % cRampLength];
    switch (ramp) {
    case 0:
        return {level, 0, 0};
    case 1:
        return {0, level, 0};
    case 2:
        return {0, 0, level};
    }
    return {level, level, level};
}

} // namespace

int32_t GetCTSeed() {
    return ++gLastSeed;
}

CTabHandle NewCTabHandle(uint32_t byteCount) {
    // Smaller requests are raised to a full ColorTable, so all 256 entries can be written whatever
    // byteCount was.
    size_t tableBytes = byteCount < sizeof(ColorTable) ? sizeof(ColorTable) : byteCount;
    void* memory = std::calloc(1, offsetof(HandleBlock, table) + tableBytes);
    if (!memory)
        return nullptr;
    auto* block = static_cast<HandleBlock*>(memory);
    block->master = reinterpret_cast<ColorTable*>(reinterpret_cast<unsigned char*>(memory) +
                                                  offsetof(HandleBlock, table));
    return &block->master;
}

void DisposeCTable(CTabHandle table) {
    std::free(table); // the master pointer is the block's first field
}

CTabHandle GetCTable(int16_t id) {
    if (id != cSystemTable8)
        return nullptr;
    CTabHandle table = NewCTabHandle(sizeof(ColorTable));
    if (!table)
        return nullptr;
    (*table)->ctSeed = cSystemTable8;
    (*table)->ctFlags = 0;
    (*table)->ctSize = 255;
    for (int32_t i = 0; i < 256; ++i)
        (*table)->ctTable[i] = {int16_t(i), SystemColour8(i)};
    return table;
}
