// The table, the byte fold and the buffered stream sum. Stream sums of more than a stack
// buffer try a 10240-byte block, halving it after each refusal, five tries in all.
#include "UUCheckSum.h"

#include <cstring>

#include "ALMemtools.h"
#include "UUReader.h"

namespace {

constexpr uint32_t cStackBufferSize = 512;
constexpr uint32_t cFirstBlockSize = 10240;
constexpr int cBlockTries = 5;

unsigned char* AllocateFromUnsafeAllocator(uint32_t size) {
    return ALMemtoolsTemplateNewArray(static_cast<unsigned char*>(nullptr), size,
                                      ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
}

UUCheckSum::BufferSource bufferSource = AllocateFromUnsafeAllocator;

// The exclusive-or of the generator shifted left by each set bit of index, cut to 32 bits.
uint32_t TableEntry(uint32_t index) {
    uint32_t entry = 0;
    for (uint32_t bit = 0; bit < 8; ++bit)
        if (index & (1u << bit))
            entry ^= UUCheckSum::cGenerator << bit;
    return entry;
}

// A block from the buffer source, or null with *size unchanged when every try fails.
unsigned char* TryWorkBlock(uint32_t* size) {
    uint32_t trySize = cFirstBlockSize;
    for (int i = 0; i < cBlockTries; ++i, trySize /= 2) {
        if (unsigned char* block = bufferSource(trySize)) {
            *size = trySize;
            return block;
        }
    }
    return nullptr;
}

} // namespace

UUCheckSum::UUCheckSum() {
    for (uint32_t i = 0; i < 256; ++i)
        mTable[i] = TableEntry(i);
}

uint32_t UUCheckSum::DoCheckSum(const unsigned char* bytes, uint32_t count, uint32_t sum) const {
    for (uint32_t i = 0; i < count; ++i)
        sum = (sum << 8) ^ mTable[(sum >> 24) ^ bytes[i]];
    return sum;
}

uint32_t UUCheckSum::CheckBytesFromArray(const void* bytes, uint32_t count, uint32_t sum) const {
    return DoCheckSum(static_cast<const unsigned char*>(bytes), count, sum);
}

uint32_t UUCheckSum::CheckBytesFromStream(UUReader& reader, uint32_t count, uint32_t sum) const {
    if (count == 0)
        return sum;
    unsigned char stackBuffer[cStackBufferSize];
    uint32_t size = cStackBufferSize;
    unsigned char* block = count > cStackBufferSize ? TryWorkBlock(&size) : nullptr;
    unsigned char* buffer = block ? block : stackBuffer;
    while (count > 0) {
        uint32_t n = count < size ? count : size;
        if (!reader.DoRead(buffer, n))
            std::memset(buffer, 0, n);
        sum = DoCheckSum(buffer, n, sum);
        count -= n;
    }
    ALMemtoolsTemplateDeleteArray(block);
    return sum;
}

UUCheckSum::BufferSource UUCheckSum::SetBufferSource(BufferSource source) {
    BufferSource previous = bufferSource;
    bufferSource = source ? source : AllocateFromUnsafeAllocator;
    return previous;
}
