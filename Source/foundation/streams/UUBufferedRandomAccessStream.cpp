// The buffered stream switches between the read-ahead and the write-behind rules of the
// shared buffer, always through idle.
#include "UUBufferedRandomAccessStream.h"

UUBufferedRandomAccessStream::UUBufferedRandomAccessStream(UURandomAccessStream& target,
                                                           char* buffer, uint32_t size)
    : mTarget(target), mBuffer(buffer, size) {}

UUBufferedRandomAccessStream::~UUBufferedRandomAccessStream() {
    // The target must still exist here, since pending bytes are sent to it.
    UUBufferedRandomAccessStream::Flush();
}

void UUBufferedRandomAccessStream::EnterMode(Mode mode) {
    if (mMode == mode)
        return;
    // Reading over pending bytes, or writing where read-ahead stands, would lose data.
    if (mMode != cIdle)
        Flush();
    // Set after Flush(), which leaves the mode idle and the buffer empty. Empty suits reading, but
    // writing needs the end moved out to give it room.
    mMode = mode;
    if (mode == cWriting)
        mBuffer.OpenForWriting();
}

bool UUBufferedRandomAccessStream::DoRead(void* buffer, uint32_t count) {
    if (GetError() != cNoError)
        return false;
    EnterMode(cReading);
    return mBuffer.Read(mTarget, buffer, count);
}

bool UUBufferedRandomAccessStream::DoWrite(const void* buffer, uint32_t count) {
    if (GetError() != cNoError)
        return false;
    EnterMode(cWriting);
    return mBuffer.Write(mTarget, buffer, count);
}

// After a fill of 100 bytes of which 30 were consumed, the target moves back 70, to where the
// caller believes it is.
bool UUBufferedRandomAccessStream::GiveBackUnread() {
    uint32_t unread = mBuffer.GetUnread();
    return unread == 0 || mTarget.DoSetPosition(-int32_t(unread), cFromCurrent, nullptr);
}

// Mode and buffer are reset whatever the target answers; a failure shows only through the target's
// error.
bool UUBufferedRandomAccessStream::Flush() {
    if (mMode == cWriting)
        mBuffer.WritePending(mTarget);
    else if (mMode == cReading)
        GiveBackUnread();
    mTarget.Flush();
    mMode = cIdle;
    mBuffer.Empty();
    return GetError() == cNoError;
}

bool UUBufferedRandomAccessStream::DoSetPosition(int32_t offset, SeekLocation location,
                                                 int32_t* newPosition) {
    // Settling the target first makes an offset from the current position count from the caller's
    // position, not from behind the read-ahead or before the pending bytes.
    Flush();
    return mTarget.DoSetPosition(offset, location, newPosition);
}

// With the target at 200, 70 unread bytes give 130 while reading, and 30 pending bytes give 230
// while writing.
bool UUBufferedRandomAccessStream::DoGetPosition(int32_t* position) {
    int32_t here = -1;
    bool ok = mTarget.DoGetPosition(&here);
    int64_t buffered = 0;
    if (mMode == cReading)
        buffered = -int64_t(mBuffer.GetUnread());
    else if (mMode == cWriting)
        buffered = mBuffer.GetUsed();
    *position = ok ? int32_t(here + buffered) : -1;
    return ok;
}
