// The asynchronous file input: starting, collecting and waiting for reads into its ring.
#include "UUBufferedInputFromAsyncFile.h"

#include <algorithm>

#include "ALApplicationClock.h"
#include "Clock.h"
#include "UUFile.h"
#include "UUPulseTaskManager.h"

namespace {

// Subtracting as unsigned keeps the difference right when the clock's value wraps past the signed
// range.
int32_t ElapsedSince(int32_t start) {
    return int32_t(uint32_t(ALGetApplicationTime()) - uint32_t(start));
}

} // namespace

UUBufferedInputFromAsyncFile::UUBufferedInputFromAsyncFile(
    UUPulseTaskManager& manager, unsigned char* ring, int32_t ringSize, int32_t largestRead,
    UUFile& file, int32_t regionOffset, int32_t regionLength, ALCriticalSection& section,
    bool alreadyFilled)
    : mRing(ring), mRingSize(std::max(ringSize, int32_t(0))),
      mLargestRead(std::max(largestRead, int32_t(1))), mFile(file), mRegionOffset(regionOffset),
      mRegionLength(std::max(regionLength, int32_t(0))), mSection(section) {
    if (alreadyFilled)
        mFilledEnd = std::min(mRingSize, mRegionLength);
    // With an error set WantsMore() is false, so StartRead() never reaches its remainder by a ring
    // size of 0.
    if (mRingSize == 0)
        mError = paramErr;
    manager.AddTask(this);
}

// The wait comes first because a read in flight still uses mBlock and the ring; collecting it also
// needs no further turn of the task.
void UUBufferedInputFromAsyncFile::Finalize() {
    WaitForPendingRead();
    if (GetManager())
        GetManager()->RemoveTask(this);
}

bool UUBufferedInputFromAsyncFile::IsSwapped() const {
    return mFile.GetByteOrder() == UUReader::cBigEndian;
}

bool UUBufferedInputFromAsyncFile::IsDone() const {
    return mPosition == mRegionLength || (mError != 0 && Buffered() == 0);
}

// A pending read is settled first, since collecting it moves mFilledEnd and would otherwise add
// its count to the new position. A target before mPosition empties the ring even if its bytes have
// not been overwritten yet. An error already recorded stays.
int32_t UUBufferedInputFromAsyncFile::Seek(int32_t position) {
    WaitForPendingRead();
    position = std::min(std::max(position, int32_t(0)), mRegionLength);
    if (position >= mPosition && position < mFilledEnd) {
        mPosition = position;
        return position;
    }
    mPosition = position;
    mFilledEnd = position;
    mStalled = false;
    SetWaitTime(0);
    return position;
}

// Each turn either adds bytes or prolongs a stall, which ends the input past the limit; a
// turn that brought nothing waits a millisecond before the next, so that a read answering
// no bytes is not retried in a tight loop.
void UUBufferedInputFromAsyncFile::MaximizeAvailableInput() {
    while (WantsMore()) {
        int32_t filled = mFilledEnd;
        StartRead();
        CollectRead();
        if (mReadPending)
            NoteStall(ioErr);
        if (mFilledEnd == filled && WantsMore())
            SleepMicroseconds(cRetryMicroseconds);
    }
}

// The run stops at the ring's end even if more is buffered. With a ring of 100, position 80 and
// filled end 130, the first call lends 20 bytes from index 80; once they are consumed, the next
// lends 30 from index 0.
int32_t UUBufferedInputFromAsyncFile::BeginRead(const unsigned char** bytes) {
    int32_t index = mRingSize == 0 ? 0 : mPosition % mRingSize;
    *bytes = mRing + index;
    return std::min(Buffered(), mRingSize - index);
}

int32_t UUBufferedInputFromAsyncFile::EndRead(int32_t count) {
    const unsigned char* bytes = nullptr;
    count = std::min(std::max(count, int32_t(0)), BeginRead(&bytes));
    mPosition += count;
    // Consuming makes room in the ring, and Run() may have answered cNoFurtherTurn while it was
    // full.
    SetWaitTime(0);
    return count;
}

// Collects before starting, because the single mBlock serves one read at a time. The answer 0 asks
// for a turn at every pump while a read is pending or there is room to fill.
int32_t UUBufferedInputFromAsyncFile::Run() {
    CollectRead();
    if (mReadPending)
        NoteStall(ioErr);
    StartRead();
    return mReadPending || WantsMore() ? 0 : cNoFurtherTurn;
}

void UUBufferedInputFromAsyncFile::IssueRead(ParamBlockRec* block) {
    PBReadAsync(block);
}

bool UUBufferedInputFromAsyncFile::WantsMore() const {
    return mError == 0 && mFilledEnd < mRegionLength && Buffered() < mRingSize;
}

void UUBufferedInputFromAsyncFile::StartRead() {
    if (mReadPending || !WantsMore())
        return;
    int32_t index = mFilledEnd % mRingSize;
    int32_t count = std::min(mRegionLength - mFilledEnd, mRingSize - Buffered());
    // The smallest limit wins: with a ring of 100, position 30 and filled end 80, 50 bytes are
    // free but only 20 lie before the ring's end, so at most 20 are requested.
    count = std::min({count, mRingSize - index, mLargestRead});
    mBlock = {};
    // CollectRead() takes a positive result as unfinished, so the block must not hold 0 when it is
    // issued.
    mBlock.ioResult = 1;
    mBlock.ioRefNum = mFile.GetFileReference();
    mBlock.ioBuffer = mRing + index;
    mBlock.ioReqCount = count;
    mBlock.ioPosMode = cReadMode;
    mBlock.ioPosOffset = mRegionOffset + mFilledEnd;
    mReadPending = true;
    IssueRead(&mBlock);
}

void UUBufferedInputFromAsyncFile::CollectRead() {
    if (!mReadPending || mBlock.ioResult > 0)
        return;
    mReadPending = false;
    // The count is kept between 0 and the request, so mFilledEnd cannot outrun the space reserved
    // for it. Bytes that arrive along with an error still count as progress.
    int32_t count = std::min(std::max(mBlock.ioActCount, int32_t(0)), mBlock.ioReqCount);
    mFilledEnd += count;
    if (count > 0)
        mStalled = false;
    else
        NoteStall(mBlock.ioResult == noErr ? ioErr : mBlock.ioResult);
}

void UUBufferedInputFromAsyncFile::WaitForPendingRead() {
    int32_t start = ALGetApplicationTime();
    while (mReadPending) {
        CollectRead();
        if (mReadPending && ElapsedSince(start) > cWaitLimit) {
            mReadPending = false;
            End(ioErr);
        }
    }
}

// The first call only notes the time; later calls compare against it until CollectRead() or Seek()
// clears mStalled. A stall begun at 1000 ends the input at the first call after 6000.
void UUBufferedInputFromAsyncFile::NoteStall(int32_t error) {
    if (!mStalled) {
        mStalled = true;
        mStallStart = ALGetApplicationTime();
        return;
    }
    if (ElapsedSince(mStallStart) > cWaitLimit) {
        if (mReadPending) {
            mReadPending = false;
            error = ioErr;
        }
        End(error);
    }
}

// The first error is kept. A 0 becomes ioErr, because mError at 0 means the input is still going.
void UUBufferedInputFromAsyncFile::End(int32_t error) {
    if (mError == 0)
        mError = error != 0 ? error : ioErr;
}
