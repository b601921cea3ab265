// Read-ahead fills the buffer only for requests smaller than it; larger requests, and
// requests for everything the source still holds, go straight to the source. Positioning
// inside the buffered bytes moves only the cursor.
#include "UUBufferedBytes.h"

#include "ALMemCopy.h"

namespace {

// Positions are signed 32-bit, so no buffer needs to be larger than that.
uint32_t UsableSize(uint32_t size) {
    return size < uint32_t(INT32_MAX) ? size : INT32_MAX;
}

uint32_t Smaller(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

// The bytes left from position to end, at most limit; 0 past the end.
uint32_t BytesLeft(int32_t position, int32_t end, uint32_t limit) {
    int64_t left = int64_t(end) - position;
    if (left <= 0)
        return 0;
    return left < limit ? uint32_t(left) : limit;
}

// A relative offset for a source: one below the signed range cannot land anywhere and is
// kept just below it, so that the source still refuses it.
int32_t ToOffset(int64_t offset) {
    return offset < INT32_MIN ? INT32_MIN : int32_t(offset);
}

} // namespace

UUBufferedBytes::UUBufferedBytes(char* buffer, uint32_t size)
    : mStart(buffer), mSize(UsableSize(size)), mEnd(buffer), mCursor(buffer) {}

void UUBufferedBytes::OpenForWriting() {
    mEnd = mStart + mSize;
    mCursor = mStart;
}

uint32_t UUBufferedBytes::TakeOut(void* destination, uint32_t count) {
    uint32_t taken = Smaller(count, GetUnread());
    ALMemCopyDisjoint(destination, mCursor, taken);
    mCursor += taken;
    return taken;
}

bool UUBufferedBytes::Read(UURandomAccessReader& source, void* destination, uint32_t count) {
    if (source.GetError() != UUReader::cNoError)
        return false;
    if (count == 0)
        return true;
    auto* to = static_cast<char*>(destination);
    uint32_t taken = TakeOut(to, count);
    if (taken == count)
        return true;
    return RefillAndTakeOut(source, to + taken, count - taken);
}

bool UUBufferedBytes::RefillAndTakeOut(UURandomAccessReader& source, char* destination,
                                       uint32_t count) {
    Empty();
    if (count < mSize) {
        int32_t here = -1;
        int32_t end = -1;
        if (!source.DoGetPosition(&here) || !source.DoGetEndPosition(&end))
            return false;
        uint32_t fill = BytesLeft(here, end, mSize);
        if (count < fill) {
            if (!source.DoRead(mStart, fill))
                return false;
            mEnd = mStart + fill;
            TakeOut(destination, count);
            return true;
        }
    }
    return source.DoRead(destination, count);
}

bool UUBufferedBytes::SetPosition(UURandomAccessReader& source, int32_t offset,
                                  UUSeeker::SeekLocation where, int32_t* newPosition) {
    if (newPosition)
        *newPosition = -1;
    int32_t here = -1;
    if (source.GetError() != UUReader::cNoError || !source.DoGetPosition(&here))
        return false;
    int64_t logical = int64_t(here) - GetUnread();
    int64_t target = offset;
    if (where == UUSeeker::cFromEnd) {
        int32_t end = -1;
        if (!source.DoGetEndPosition(&end))
            return false;
        target = int64_t(end) + offset;
    } else if (where == UUSeeker::cFromCurrent) {
        target = logical + offset;
    }
    if (target != logical && !MoveTo(source, target, logical, offset, where))
        return false;
    if (newPosition)
        *newPosition = int32_t(target);
    return true;
}

bool UUBufferedBytes::MoveTo(UURandomAccessReader& source, int64_t target, int64_t logical,
                             int32_t offset, UUSeeker::SeekLocation where) {
    int64_t move = target - logical;
    if ((move > 0 && move <= GetUnread()) || (move < 0 && -move <= GetUsed())) {
        mCursor += move;
        return true;
    }
    // The source stands just behind the unread bytes.
    int64_t sourceOffset = where == UUSeeker::cFromCurrent ? offset - int64_t(GetUnread()) : offset;
    if (where != UUSeeker::cFromEnd && where != UUSeeker::cFromCurrent)
        where = UUSeeker::cFromStart;
    Empty();
    return source.DoSetPosition(ToOffset(sourceOffset), where, nullptr);
}

bool UUBufferedBytes::Write(UUWriter& destination, const void* source, uint32_t count) {
    if (destination.GetError() != UUReader::cNoError)
        return false;
    auto* from = static_cast<const char*>(source);
    bool wasFull = mCursor == mEnd;
    uint32_t copied = Smaller(count, uint32_t(mEnd - mCursor));
    ALMemCopyDisjoint(mCursor, from, copied);
    mCursor += copied;
    if (wasFull || mCursor == mEnd)
        WritePending(destination);
    uint32_t rest = count - copied;
    if (rest >= mSize && rest > 0) {
        destination.DoWrite(from + copied, rest);
    } else {
        ALMemCopyDisjoint(mCursor, from + copied, rest);
        mCursor += rest;
    }
    return destination.GetError() == UUReader::cNoError;
}

bool UUBufferedBytes::WritePending(UUWriter& destination) {
    if (GetUsed() > 0)
        destination.DoWrite(mStart, GetUsed());
    mCursor = mStart;
    return destination.GetError() == UUReader::cNoError;
}
