// Block operations of the platform layer: a fast copy of non-overlapping blocks, copies
// and in-place reversals of the byte order of 16-, 32- and 64-bit units, a byte-wise
// comparison and two block-validity tests. The copying swaps take a byte count, the
// in-place swaps a unit count. Any alignment is allowed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Only the bytes copied are fixed, so every size goes to the C library's copy, inline, the
// fastest for small and large blocks alike.
inline void ALMemCopyDisjoint(void* destination, const void* source, uint32_t byteCount) {
    if (byteCount > 0)
        std::memcpy(destination, source, byteCount);
}
void ALMemCopySwapWords(void* destination, const void* source, uint32_t byteCount);
void ALMemCopySwapDWords(void* destination, const void* source, uint32_t byteCount);
void ALMemCopySwapQWords(void* destination, const void* source, uint32_t byteCount);
void ALMemSwapWords(void* block, uint32_t unitCount);
void ALMemSwapDWords(void* block, uint32_t unitCount);
void ALMemSwapQWords(void* block, uint32_t unitCount);
// 0 when equal, else the first differing byte of first minus that of second, unsigned.
int32_t ALMemCompare(const void* first, const void* second, uint32_t byteCount);
bool ALMemValidReadBlock(const void* block, uint32_t byteCount);
bool ALMemValidWriteBlock(void* block, uint32_t byteCount);
