// The buffered random-access reader is the read-ahead half of the shared buffer rules.
#include "UUBufferedRandomAccessReader.h"

UUBufferedRandomAccessReader::UUBufferedRandomAccessReader(UURandomAccessReader& source,
                                                           char* buffer, uint32_t size)
    : mSource(source), mBuffer(buffer, size) {}

bool UUBufferedRandomAccessReader::DoRead(void* buffer, uint32_t count) {
    return mBuffer.Read(mSource, buffer, count);
}

bool UUBufferedRandomAccessReader::DoSetPosition(int32_t offset, SeekLocation location,
                                                 int32_t* newPosition) {
    return mBuffer.SetPosition(mSource, offset, location, newPosition);
}

// The source stands behind the read-ahead, so the caller's position is earlier: with the source at
// 500 and 120 bytes unread it is 380. On failure the position is -1.
bool UUBufferedRandomAccessReader::DoGetPosition(int32_t* position) {
    int32_t here = -1;
    bool ok = mSource.DoGetPosition(&here);
    *position = ok ? int32_t(here - int64_t(mBuffer.GetUnread())) : -1;
    return ok;
}
