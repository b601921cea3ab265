// Every multi-byte move goes through memcpy, of a fixed size for the swapping copies, which
// compilers turn into single loads and stores without assuming alignment.
#include "ALMemCopy.h"

#include <cstring>

namespace {

template <class T> T Load(const unsigned char* from) {
    T value;
    std::memcpy(&value, from, sizeof value);
    return value;
}

template <class T> void Store(unsigned char* to, T value) {
    std::memcpy(to, &value, sizeof value);
}

// The operands are promoted to int, so the cast drops the bits shifted above 16: 0x1234 gives 0x12
// | 0x123400 = 0x123412, cut to 0x3412.
uint16_t Swap(uint16_t v) {
    return uint16_t((v >> 8) | (v << 8));
}
uint32_t Swap(uint32_t v) {
    return __builtin_bswap32(v);
}
uint64_t Swap(uint64_t v) {
    return __builtin_bswap64(v);
}

// Tests for null alone, not whether the memory is mapped; an empty block passes even with a null
// address.
bool IsInProcessSpace(const void* block, uint32_t byteCount) {
    return byteCount == 0 || block != nullptr;
}

// The division drops a remainder: 7 bytes as 32-bit units swap one unit and leave the last 3
// destination bytes untouched. Each unit is loaded before it is stored, so source and destination
// may be the same block, but with a partial overlap a later load could read bytes already
// overwritten.
template <class T> void CopySwap(void* destination, const void* source, uint32_t byteCount) {
    auto* to = static_cast<unsigned char*>(destination);
    auto* from = static_cast<const unsigned char*>(source);
    for (uint32_t i = 0; i < byteCount / sizeof(T); ++i, to += sizeof(T), from += sizeof(T))
        Store(to, Swap(Load<T>(from)));
}

// Counts units, not bytes: 3 units of uint32_t cover 12 bytes.
template <class T> void SwapInPlace(void* block, uint32_t unitCount) {
    auto* at = static_cast<unsigned char*>(block);
    for (uint32_t i = 0; i < unitCount; ++i, at += sizeof(T))
        Store(at, Swap(Load<T>(at)));
}

} // namespace

void ALMemCopySwapWords(void* destination, const void* source, uint32_t byteCount) {
    CopySwap<uint16_t>(destination, source, byteCount);
}

void ALMemCopySwapDWords(void* destination, const void* source, uint32_t byteCount) {
    CopySwap<uint32_t>(destination, source, byteCount);
}

void ALMemCopySwapQWords(void* destination, const void* source, uint32_t byteCount) {
    CopySwap<uint64_t>(destination, source, byteCount);
}

void ALMemSwapWords(void* block, uint32_t unitCount) {
    SwapInPlace<uint16_t>(block, unitCount);
}

void ALMemSwapDWords(void* block, uint32_t unitCount) {
    SwapInPlace<uint32_t>(block, unitCount);
}

void ALMemSwapQWords(void* block, uint32_t unitCount) {
    SwapInPlace<uint64_t>(block, unitCount);
}

// Stops at the first difference and subtracts unsigned bytes: 0x80 against 0x7F gives 1, where
// signed bytes would give -255.
int32_t ALMemCompare(const void* first, const void* second, uint32_t byteCount) {
    auto* a = static_cast<const unsigned char*>(first);
    auto* b = static_cast<const unsigned char*>(second);
    for (uint32_t i = 0; i < byteCount; ++i)
        if (a[i] != b[i])
            return int32_t(a[i]) - int32_t(b[i]);
    return 0;
}

bool ALMemValidReadBlock(const void* block, uint32_t byteCount) {
    return IsInProcessSpace(block, byteCount);
}

bool ALMemValidWriteBlock(void* block, uint32_t byteCount) {
    return IsInProcessSpace(block, byteCount);
}
