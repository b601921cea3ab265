// A reader that puts a caller's buffer in front of another reader. It consumes at most a
// read-ahead limit of the source's bytes to fill its buffer; reads beyond the limit and
// reads at least as large as the buffer go straight to the source. The error and the byte
// order are the source's. The source and the buffer are borrowed, never owned.
#pragma once

#include <cstdint>

#include "UUReader.h"

class UUBufferedReader : public UUReader {
public:
    UUBufferedReader(UUReader& source, uint32_t limit, char* buffer, uint32_t size);

    int32_t GetError() const override { return mSource.GetError(); }
    void SetError(int32_t error) override { mSource.SetError(error); }
    ByteOrder GetByteOrder() const override { return mSource.GetByteOrder(); }
    void ChangeByteOrder(ByteOrder order) override { mSource.SetByteOrder(order); }
    bool Advance(uint32_t count) override;
    bool DoRead(void* buffer, uint32_t count) override;

private:
    uint32_t GetUnread() const { return uint32_t(mDataEnd - mCursor); }
    uint32_t TakeOut(void* destination, uint32_t count);
    bool ReadFromSource(char* destination, uint32_t count);
    uint32_t TakeFromLimit(uint32_t count);

    UUReader& mSource; // borrowed for the reader's life
    uint32_t mLimit;   // source bytes that filling the buffer may still consume
    uint32_t mSize;    // the buffer, borrowed for the reader's life, ends at mDataEnd
    char* mDataEnd;    // always the buffer's end: the data run from the cursor to it
    char* mCursor;
};
