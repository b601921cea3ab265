// A random-access stream that puts a caller's buffer in front of another one, for reading
// (read-ahead, as UUBufferedRandomAccessReader) or writing (write-behind, as
// UUBufferedWriter) at a time. Flush() or a position change returns it to idle; a read
// while writing, or a write while reading, passes through Flush() first. The error and
// the byte order are the target's. The target and the buffer are borrowed, never owned.
#pragma once

#include <cstdint>

#include "UUBufferedBytes.h"
#include "UURandomAccessStream.h"

class UUBufferedRandomAccessStream : public UURandomAccessStream {
public:
    enum Mode : int32_t {
        cIdle = 0,
        cReading = 1,
        cWriting = 2,
    };

    UUBufferedRandomAccessStream(UURandomAccessStream& target, char* buffer, uint32_t size);
    // Flushes.
    ~UUBufferedRandomAccessStream() override;
    UUBufferedRandomAccessStream(const UUBufferedRandomAccessStream&) = delete;
    UUBufferedRandomAccessStream& operator=(const UUBufferedRandomAccessStream&) = delete;

    int32_t GetError() const override { return mTarget.GetError(); }
    void SetError(int32_t error) override { mTarget.SetError(error); }
    ByteOrder GetByteOrder() const override { return mTarget.GetByteOrder(); }
    void ChangeByteOrder(ByteOrder order) override { mTarget.SetByteOrder(order); }
    bool DoRead(void* buffer, uint32_t count) override;
    bool DoWrite(const void* buffer, uint32_t count) override;
    // Sends pending bytes, or puts the target back behind the bytes read, then flushes
    // the target and returns to idle.
    bool Flush() override;
    bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) override;
    bool DoGetPosition(int32_t* position) override;
    // The target's end; pending bytes are not counted.
    bool DoGetEndPosition(int32_t* end) override { return mTarget.DoGetEndPosition(end); }

    Mode GetMode() const { return mMode; }

private:
    void EnterMode(Mode mode);
    bool GiveBackUnread();

    UURandomAccessStream& mTarget; // borrowed for the stream's life
    Mode mMode = cIdle;
    UUBufferedBytes mBuffer;
};
