// Shared pieces of the buffered stream tests: blocks of bytes that count up from 0, sources
// over a memory stream that record the reads asked of them, and the steps of the randomized
// comparisons, which do one operation on the memory itself and on the buffered stream over a
// copy of it and expect the same outcome.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "UUMemory.h"
#include "UUReader.h"
#include "UUSeeker.h"

using Bytes = std::vector<unsigned char>;

// Bytes 0, 1, 2, ... (modulo 256).
inline Bytes Counting(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(i);
    return bytes;
}

// A source of the interface Source that forwards to a read-only memory stream and records
// the count of every read; the tests' sources add what else they record.
template <class Source> class RecordingMemorySource : public Source {
public:
    explicit RecordingMemorySource(const Bytes& bytes)
        : mMemory(bytes.data(), int32_t(bytes.size())) {}

    int32_t GetError() const override { return mMemory.GetError(); }
    void SetError(int32_t error) override { mMemory.SetError(error); }
    UUReader::ByteOrder GetByteOrder() const override { return mMemory.GetByteOrder(); }
    void ChangeByteOrder(UUReader::ByteOrder order) override { mMemory.ChangeByteOrder(order); }
    bool DoRead(void* buffer, uint32_t count) override {
        reads.push_back(count);
        return mMemory.DoRead(buffer, count);
    }

    std::vector<uint32_t> reads;

protected:
    UUReadOnlyMemory mMemory;
};

// Both reads succeed or both fail, and reads that succeed give the same bytes.
inline void CompareRead(UUReader& direct, UUReader& buffered, uint32_t count) {
    Bytes expected(count), actual(count);
    bool ok = direct.DoRead(expected.data(), count);
    ASSERT_EQ(ok, buffered.DoRead(actual.data(), count));
    if (ok) {
        ASSERT_EQ(expected, actual);
    }
}

// Both seeks have the same outcome and the same resulting position.
inline void CompareSeek(UUSeeker& direct, UUSeeker& buffered, int32_t offset,
                        UUSeeker::SeekLocation location) {
    int32_t expected = 0, actual = 0;
    ASSERT_EQ(direct.DoSetPosition(offset, location, &expected),
              buffered.DoSetPosition(offset, location, &actual));
    ASSERT_EQ(expected, actual);
}

inline void ComparePosition(UUSeeker& direct, UUSeeker& buffered) {
    int32_t expected = 0, actual = 0;
    ASSERT_EQ(direct.DoGetPosition(&expected), buffered.DoGetPosition(&actual));
    ASSERT_EQ(expected, actual);
}
