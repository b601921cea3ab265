// Typed reads are one raw read of the whole run followed by an in-place swap of each
// element when the stream's order is not the machine's; bools go through a small buffer.
#include "UUReader.h"

#include "ALMemCopy.h"

namespace {

constexpr uint32_t cBoolChunk = 100;

// The byte count of count units, or false when it does not fit in 32 bits.
bool UnitBytes(uint32_t count, uint32_t unitSize, uint32_t* bytes) {
    uint64_t total = uint64_t(count) * unitSize;
    if (total > UINT32_MAX)
        return false;
    *bytes = uint32_t(total);
    return true;
}

void SwapUnits(void* values, uint32_t count, uint32_t unitSize) {
    if (unitSize == 2)
        ALMemSwapWords(values, count);
    else if (unitSize == 4)
        ALMemSwapDWords(values, count);
    else
        ALMemSwapQWords(values, count);
}

} // namespace

void UUReader::ChangeByteOrder(ByteOrder) {}

bool UUReader::ReadUnits(void* values, uint32_t count, uint32_t unitSize) {
    if (GetError() != cNoError)
        return false;
    uint32_t bytes = 0;
    if (!UnitBytes(count, unitSize, &bytes)) {
        // No stream holds more than 2^31 bytes, so such a run can never be delivered.
        SetError(cEndOfFile);
        return false;
    }
    // A failed read leaves the destination unspecified; it is not swapped.
    if (!DoRead(values, bytes))
        return false;
    if (GetByteOrder() != cMachineByteOrder)
        SwapUnits(values, count, unitSize);
    return true;
}

bool UUReader::Read(int16_t* values, uint32_t count) {
    return ReadUnits(values, count, 2);
}
bool UUReader::Read(int32_t* values, uint32_t count) {
    return ReadUnits(values, count, 4);
}
bool UUReader::Read(float* values, uint32_t count) {
    return ReadUnits(values, count, 4);
}
bool UUReader::Read(double* values, uint32_t count) {
    return ReadUnits(values, count, 8);
}

bool UUReader::Read(bool* values, uint32_t count) {
    if (GetError() != cNoError)
        return false;
    unsigned char chunk[cBoolChunk];
    while (count > 0) {
        uint32_t n = count < cBoolChunk ? count : cBoolChunk;
        if (!DoRead(chunk, n))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            *values++ = chunk[i] != 0;
        count -= n;
    }
    return true;
}

bool UUReader::ReadOrder() {
    // Both markers are palindromes, so the current order does not matter.
    uint16_t marker = 0;
    if (!DoRead(&marker, sizeof marker))
        return false;
    if (marker == cLittleEndianMarker)
        SetByteOrder(cLittleEndian);
    else if (marker == cBigEndianMarker)
        SetByteOrder(cBigEndian);
    else
        SetError(cBadByteOrderMarker);
    return GetError() == cNoError;
}

void UUReader::SetByteOrder(ByteOrder order) {
    if (GetByteOrder() != order)
        ChangeByteOrder(order);
}

void UUReader::SwapBytes(int16_t* values, uint32_t count) {
    ALMemSwapWords(values, count);
}
void UUReader::SwapBytes(int32_t* values, uint32_t count) {
    ALMemSwapDWords(values, count);
}
void UUReader::SwapBytes(float* values, uint32_t count) {
    ALMemSwapDWords(values, count);
}
void UUReader::SwapBytes(double* values, uint32_t count) {
    ALMemSwapQWords(values, count);
}
