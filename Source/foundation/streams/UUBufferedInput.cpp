// The inputs over a memory block, a reader and a random-access stream.
#include "UUBufferedInput.h"

#include <algorithm>

#include "UURandomAccessStream.h"
#include "UUReader.h"

namespace {

// The upper bound is applied last, so it wins if the bounds ever cross.
int32_t Clamped(int32_t value, int32_t low, int32_t high) {
    return std::min(std::max(value, low), high);
}

} // namespace

// ---- Memory ----

UUBufferedInputFromMemory::UUBufferedInputFromMemory(const unsigned char* data, int32_t size,
                                                     bool swapped)
    : mData(data), mSize(std::max(size, int32_t(0))), mSwapped(swapped) {}

int32_t UUBufferedInputFromMemory::Seek(int32_t position) {
    mPosition = Clamped(position, 0, mSize);
    return mPosition;
}

int32_t UUBufferedInputFromMemory::BeginRead(const unsigned char** bytes) {
    *bytes = mData + mPosition;
    return mSize - mPosition;
}

// The count is cut to what lies past the position, so the position never passes mSize and IsDone()
// can test for equality.
int32_t UUBufferedInputFromMemory::EndRead(int32_t count) {
    count = Clamped(count, 0, mSize - mPosition);
    mPosition += count;
    return count;
}

// ---- Reader ----

UUBufferedInputFromReader::UUBufferedInputFromReader(UUReader& reader, unsigned char* buffer,
                                                     int32_t bufferSize, int32_t total)
    : mReader(&reader), mBuffer(buffer), mBufferSize(std::max(bufferSize, int32_t(0))),
      mTotal(std::max(total, int32_t(0))) {}

bool UUBufferedInputFromReader::IsSwapped() const {
    return mReader->GetByteOrder() == UUReader::cBigEndian;
}

// An error alone does not end the input: bytes fetched before the failure can still be consumed
// first.
bool UUBufferedInputFromReader::IsDone() const {
    return mPosition == mTotal || (Available() == 0 && GetError() != UUReader::cNoError);
}

int32_t UUBufferedInputFromReader::Seek(int32_t) {
    return mPosition;
}

// Refills only once everything held has been consumed, because each read lands at the start of
// mBuffer and overwrites what was there.
void UUBufferedInputFromReader::MaximizeAvailableInput() {
    if (Available() != 0 || mFilledEnd >= mTotal || mBufferSize == 0)
        return;
    if (GetError() != UUReader::cNoError)
        return;
    int32_t count = std::min(mBufferSize, mTotal - mFilledEnd);
    // After a failing read mFilledEnd stays put, so nothing becomes available and IsDone() turns
    // true through the reader's error.
    if (mReader->DoRead(mBuffer, uint32_t(count)))
        mFilledEnd += count;
}

// Each fill starts at a multiple of the buffer size, so the remainder is the index into mBuffer.
// With a buffer of 100 and a total of 250 the fills end at 100, 200 and 250, and position 130 lies
// at index 30.
int32_t UUBufferedInputFromReader::BeginRead(const unsigned char** bytes) {
    if (Available() == 0)
        MaximizeAvailableInput();
    *bytes = mBuffer + (mBufferSize == 0 ? 0 : mPosition % mBufferSize);
    return Available();
}

int32_t UUBufferedInputFromReader::EndRead(int32_t count) {
    count = Clamped(count, 0, Available());
    mPosition += count;
    return count;
}

int32_t UUBufferedInputFromReader::GetError() const {
    return mReader->GetError();
}

// ---- Random-access stream ----

UUBufferedInputFromRandomAccessStream::UUBufferedInputFromRandomAccessStream(
    UURandomAccessStream& stream, unsigned char* buffer, int32_t bufferSize, int32_t start,
    int32_t total)
    : UUBufferedInputFromReader(stream, buffer, bufferSize, total), mStream(&stream),
      mStart(start) {
    mStream->DoSetPosition(mStart, UUSeeker::cFromStart, nullptr);
}

// Refilling from a block boundary keeps the remainder in BeginRead() valid. With a buffer of 100,
// position 250 loads from 200 and then consumes 50. If the refill fails, EndRead() has nothing to
// consume and the block's start, 200, is returned.
int32_t UUBufferedInputFromRandomAccessStream::Seek(int32_t position) {
    if (mBufferSize == 0)
        return mPosition;
    position = Clamped(position, 0, mTotal);
    int32_t block = position - position % mBufferSize;
    // Equal position and filled end mean nothing is available, which MaximizeAvailableInput()
    // requires before it reads.
    mPosition = block;
    mFilledEnd = block;
    mStream->DoSetPosition(mStart + block, UUSeeker::cFromStart, nullptr);
    MaximizeAvailableInput();
    EndRead(position - block);
    return mPosition;
}
