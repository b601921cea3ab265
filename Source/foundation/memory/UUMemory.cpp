// The memory streams share their bounds rules: a transfer must lie wholly inside the block
// and a position may be anything from 0 to the size, the size itself being the end.
#include "UUMemory.h"

#include <cstring>

namespace {

// Whether count bytes from position on lie inside a block of size bytes; worked out in
// 64 bits so that a count read from outside cannot wrap around.
bool FitsInBlock(int32_t size, int32_t position, uint32_t count) {
    return int64_t(count) <= int64_t(size) - position;
}

// The position that a seek asks for, in 64 bits; a location of no known kind stays put.
int64_t SeekTarget(int32_t size, int32_t position, int32_t offset, UUSeeker::SeekLocation where) {
    switch (where) {
    case UUSeeker::cFromStart:
        return offset;
    case UUSeeker::cFromEnd:
        return int64_t(size) + offset;
    case UUSeeker::cFromCurrent:
        return int64_t(position) + offset;
    }
    return position;
}

// One seek of either memory stream: stores the new position, or kills the stream.
template <class Stream>
bool SeekInBlock(Stream& stream, int32_t size, int32_t* position, int32_t offset,
                 UUSeeker::SeekLocation where, int32_t* newPosition) {
    if (newPosition)
        *newPosition = -1;
    if (stream.GetError() != UUReader::cNoError)
        return false;
    int64_t target = SeekTarget(size, *position, offset, where);
    if (target < 0 || target > size) {
        stream.SetError(UUReader::cOutsideBlock);
        return false;
    }
    *position = int32_t(target);
    if (newPosition)
        *newPosition = *position;
    return true;
}

// One transfer of either memory stream; copy moves count bytes between block and caller.
template <class Stream, class Copy>
bool TransferInBlock(Stream& stream, int32_t size, int32_t* position, uint32_t count, Copy copy) {
    if (stream.GetError() != UUReader::cNoError)
        return false;
    if (!FitsInBlock(size, *position, count)) {
        stream.SetError(UUReader::cOutsideBlock);
        return false;
    }
    if (count > 0)
        copy(*position);
    *position += int32_t(count);
    return true;
}

} // namespace

UUReadOnlyMemory::UUReadOnlyMemory(const void* block, int32_t size)
    : mBlock(static_cast<const unsigned char*>(block)), mSize(size) {}

bool UUReadOnlyMemory::DoRead(void* buffer, uint32_t count) {
    return TransferInBlock(*this, mSize, &mPosition, count,
                           [&](int32_t at) { std::memmove(buffer, mBlock + at, count); });
}

bool UUReadOnlyMemory::DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) {
    return SeekInBlock(*this, mSize, &mPosition, offset, location, newPosition);
}

UUMemory::UUMemory(void* block, int32_t size)
    : mBlock(static_cast<unsigned char*>(block)), mSize(size) {}

bool UUMemory::DoRead(void* buffer, uint32_t count) {
    return TransferInBlock(*this, mSize, &mPosition, count,
                           [&](int32_t at) { std::memmove(buffer, mBlock + at, count); });
}

bool UUMemory::DoWrite(const void* buffer, uint32_t count) {
    return TransferInBlock(*this, mSize, &mPosition, count,
                           [&](int32_t at) { std::memmove(mBlock + at, buffer, count); });
}

bool UUMemory::DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) {
    return SeekInBlock(*this, mSize, &mPosition, offset, location, newPosition);
}
