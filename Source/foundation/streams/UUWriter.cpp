// Typed writes are one raw write of the whole run; bools go through a small buffer.
#include "UUWriter.h"

#include "UUByteOrder.h"
#include "UUReader.h"

namespace {

constexpr uint32_t cBoolChunk = 100;

} // namespace

bool UUWriter::Flush() {
    // Nothing is held at this level, so there is only the error to report.
    return GetError() == UUReader::cNoError;
}

bool UUWriter::WriteUnits(const void* values, uint32_t count, uint32_t unitSize) {
    if (GetError() != UUReader::cNoError)
        return false;
    // The product is taken in 64 bits because 0x40000000 four-byte values make 2^32 bytes, which
    // would wrap to 0 in 32 bits and pass as an empty write.
    uint64_t bytes = uint64_t(count) * unitSize;
    if (bytes > UINT32_MAX) {
        // Beyond the 32-bit positions of every stream.
        SetError(UUReader::cOutsideBlock);
        return false;
    }
    return DoWrite(values, uint32_t(bytes));
}

bool UUWriter::Write(const int16_t* values, uint32_t count) {
    return WriteUnits(values, count, 2);
}
bool UUWriter::Write(const int32_t* values, uint32_t count) {
    return WriteUnits(values, count, 4);
}
bool UUWriter::Write(const float* values, uint32_t count) {
    return WriteUnits(values, count, 4);
}
bool UUWriter::Write(const double* values, uint32_t count) {
    return WriteUnits(values, count, 8);
}

bool UUWriter::Write(const bool* values, uint32_t count) {
    if (GetError() != UUReader::cNoError)
        return false;
    unsigned char chunk[cBoolChunk];
    while (count > 0) {
        // 250 bools go out as 100, 100 and 50 bytes. When a chunk fails, those before it have
        // already been passed to DoWrite.
        uint32_t n = count < cBoolChunk ? count : cBoolChunk;
        for (uint32_t i = 0; i < n; ++i)
            chunk[i] = *values++ ? 1 : 0;
        if (!DoWrite(chunk, n))
            return false;
        count -= n;
    }
    return true;
}

bool UUWriter::WriteOrder() {
    const uint16_t marker = mNativeByteOrder;
    // The marker goes out unswapped like the values after it; its two bytes are equal, so it reads
    // the same in either order.
    return GetError() == UUReader::cNoError && DoWrite(&marker, sizeof marker);
}
