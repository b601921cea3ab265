// The 32-bit checksum of the engine's collection files: generator 0x04C11DB7, most
// significant bit first, one byte at a time, no reflection and no final exclusive-or.
// Its table is built by a rule of its own (each entry is the exclusive-or of the generator
// shifted by each set bit, without reduction), so from entry 64 on it differs from the
// standard CRC-32 table, and stored sums are reproduced only by this rule.
#pragma once

#include <cstdint>

class UUReader;

class UUCheckSum {
public:
    static constexpr uint32_t cGenerator = 0x04C11DB7;

    // Where stream sums take a work buffer larger than the stack's; it answers null when
    // it refuses. Blocks are released with ALMemtoolsTemplateDeleteArray.
    using BufferSource = unsigned char* (*)(uint32_t size);

    UUCheckSum();

    uint32_t DoCheckSum(const unsigned char* bytes, uint32_t count, uint32_t sum) const;
    uint32_t CheckBytesFromArray(const void* bytes, uint32_t count, uint32_t sum) const;
    // Folds count bytes from the reader's position in. The reader's error is not looked
    // at: a caller that cares checks it afterwards. The bytes of a failed read are folded
    // in as zeros.
    uint32_t CheckBytesFromStream(UUReader& reader, uint32_t count, uint32_t sum) const;

    uint32_t GetTableEntry(uint32_t index) const { return mTable[index & 0xFF]; }

    // Installs a buffer source and returns the previous one; null puts back the default,
    // which takes blocks from ALMemtools::defaultUnsafeAllocator.
    static BufferSource SetBufferSource(BufferSource source);

private:
    uint32_t mTable[256];
};
