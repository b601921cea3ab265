// A random-access reader that puts a caller's buffer in front of another one. Small reads
// fill the buffer with what the source still holds; moves within the buffered bytes touch
// only the buffer. The error and the byte order are the source's. The source and the
// buffer are borrowed, never owned.
#pragma once

#include <cstdint>

#include "UUBufferedBytes.h"
#include "UURandomAccessReader.h"

class UUBufferedRandomAccessReader : public UURandomAccessReader {
public:
    UUBufferedRandomAccessReader(UURandomAccessReader& source, char* buffer, uint32_t size);

    int32_t GetError() const override { return mSource.GetError(); }
    void SetError(int32_t error) override { mSource.SetError(error); }
    ByteOrder GetByteOrder() const override { return mSource.GetByteOrder(); }
    void ChangeByteOrder(ByteOrder order) override { mSource.SetByteOrder(order); }
    bool DoRead(void* buffer, uint32_t count) override;
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override;
    // The source's position less the unread buffered bytes.
    bool DoGetPosition(int32_t* position) override;
    bool DoGetEndPosition(int32_t* end) override { return mSource.DoGetEndPosition(end); }

private:
    UURandomAccessReader& mSource; // borrowed for the reader's life
    UUBufferedBytes mBuffer;
};
