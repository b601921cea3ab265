// Streams over a block of memory that the caller owns: UUReadOnlyMemory reads it,
// UUMemory reads and writes it. The block is never copied, owned or resized; any access
// outside it stores UUReader::cOutsideBlock and copies nothing.
#pragma once

#include <cstdint>

#include "UURandomAccessReader.h"
#include "UURandomAccessStream.h"

class UUReadOnlyMemory : public UUStandardRandomAccessReader {
public:
    UUReadOnlyMemory(const void* block, int32_t size);

    bool DoRead(void* buffer, uint32_t count) override;
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override;

private:
    const unsigned char* mBlock; // borrowed for the stream's life
    int32_t mSize;
    int32_t mPosition = 0;
};

class UUMemory : public UUStandardRandomAccessStream {
public:
    UUMemory(void* block, int32_t size);

    bool DoRead(void* buffer, uint32_t count) override;
    bool DoWrite(const void* buffer, uint32_t count) override;
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override;

private:
    unsigned char* mBlock; // borrowed for the stream's life
    int32_t mSize;
    int32_t mPosition = 0;
};
