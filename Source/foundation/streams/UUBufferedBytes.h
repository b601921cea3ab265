// The caller's buffer of the random-access buffered streams and the buffered writer, with
// the read-ahead and write-behind rules they share. While reading, the bytes from the
// start to the end are the source's bytes just before its position and the unread ones
// run from the cursor to the end; while writing, the end is the buffer's end and the
// pending bytes run from the start to the cursor. The buffer is borrowed, never owned.
#pragma once

#include <cstdint>

#include "UURandomAccessReader.h"
#include "UUWriter.h"

class UUBufferedBytes {
public:
    // Starts empty, ready to read.
    UUBufferedBytes(char* buffer, uint32_t size);

    uint32_t GetSize() const { return mSize; }
    uint32_t GetUnread() const { return uint32_t(mEnd - mCursor); }
    // Bytes already read while reading, pending bytes while writing.
    uint32_t GetUsed() const { return uint32_t(mCursor - mStart); }

    // End and cursor back at the start: nothing buffered.
    void Empty() { mEnd = mCursor = mStart; }
    // The end moves to the buffer's end; nothing is pending.
    void OpenForWriting();

    bool Read(UURandomAccessReader& source, void* destination, uint32_t count);
    bool SetPosition(UURandomAccessReader& source, int32_t offset, UUSeeker::SeekLocation where,
                     int32_t* newPosition);

    bool Write(UUWriter& destination, const void* source, uint32_t count);
    // Sends the pending bytes, if any, and empties the buffer for writing again.
    bool WritePending(UUWriter& destination);

private:
    uint32_t TakeOut(void* destination, uint32_t count);
    bool RefillAndTakeOut(UURandomAccessReader& source, char* destination, uint32_t count);
    bool MoveTo(UURandomAccessReader& source, int64_t target, int64_t logical, int32_t offset,
                UUSeeker::SeekLocation where);

    char* mStart; // borrowed for the stream's life
    uint32_t mSize;
    char* mEnd;
    char* mCursor;
};
