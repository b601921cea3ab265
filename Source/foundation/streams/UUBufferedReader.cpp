// The buffered reader fills its buffer from the back, so that the unread bytes always end
// at the buffer's end.
#include "UUBufferedReader.h"

#include "ALMemCopy.h"

namespace {

uint32_t Smaller(uint32_t a, uint32_t b) {
    return a < b ? a : b;
}

} // namespace

UUBufferedReader::UUBufferedReader(UUReader& source, uint32_t limit, char* buffer, uint32_t size)
    : mSource(source), mLimit(limit), mSize(size), mDataEnd(buffer + size), mCursor(buffer + size) {
}

// Hands out at most what is unread, so a short count tells DoRead how much must still come from
// the source.
uint32_t UUBufferedReader::TakeOut(void* destination, uint32_t count) {
    uint32_t taken = Smaller(count, GetUnread());
    ALMemCopyDisjoint(destination, mCursor, taken);
    mCursor += taken;
    return taken;
}

uint32_t UUBufferedReader::TakeFromLimit(uint32_t count) {
    uint32_t taken = Smaller(count, mLimit);
    mLimit -= taken;
    return taken;
}

bool UUBufferedReader::DoRead(void* buffer, uint32_t count) {
    if (GetError() != cNoError)
        return false;
    auto* to = static_cast<char*>(buffer);
    uint32_t taken = TakeOut(to, count);
    uint32_t rest = count - taken;
    if (rest > 0)
        ReadFromSource(to + taken, rest);
    return GetError() == cNoError;
}

bool UUBufferedReader::ReadFromSource(char* destination, uint32_t count) {
    // DoRead comes here only once the buffer is drained, so a direct read cannot overtake buffered
    // bytes.
    if (count > mLimit) {
        mLimit = 0;
        return mSource.DoRead(destination, count);
    }
    if (count >= mSize) {
        mLimit -= count;
        return mSource.DoRead(destination, count);
    }
    // Here count is below mSize and within mLimit, so the fill always covers it. With mSize 512,
    // mLimit 300 and count 100, 300 bytes are filled, 100 handed out and 200 stay unread.
    uint32_t fill = TakeFromLimit(mSize);
    mCursor = mDataEnd - fill;
    if (!mSource.DoRead(mCursor, fill)) {
        // Empties the buffer again, or the bytes of the failed fill would count as unread.
        mCursor = mDataEnd;
        return false;
    }
    TakeOut(destination, count);
    return true;
}

bool UUBufferedReader::Advance(uint32_t count) {
    if (GetError() != cNoError)
        return false;
    uint32_t rest = count - Smaller(count, GetUnread());
    mCursor += count - rest;
    // Skipped source bytes use up the limit too: with 20 unread and a limit of 50, advancing 100
    // skips 20, 50 and then 30.
    uint32_t withinLimit = TakeFromLimit(rest);
    if (withinLimit > 0 && !mSource.Advance(withinLimit))
        return false;
    rest -= withinLimit;
    if (rest > 0)
        mSource.Advance(rest);
    return GetError() == cNoError;
}
