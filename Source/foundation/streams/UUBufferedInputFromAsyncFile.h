// UUBufferedInputFromAsyncFile: a region of a file brought into a ring buffer by
// asynchronous reads that its own pulse task starts and collects, so that the consumer
// finds the bytes in memory without waiting for the disk.
#pragma once

#include <cstdint>

#include "FileManager.h"
#include "UUBufferedInput.h"
#include "UUPulseTask.h"

class ALCriticalSection;
class UUFile;
class UUPulseTaskManager;

// The ring holds the region's bytes from the position up to the filled end; the byte at
// region position p lies at ring index p modulo the ring size. Reads never wrap around the
// ring's end and take at most the largest read. A read that fails is issued again; when the
// input has made no progress for cWaitLimit ms of failing or unfinished reads it ends with
// the error (GetError) once the bytes it holds are consumed, and issues no further reads.
class UUBufferedInputFromAsyncFile : public UUBufferedInput, private UUPulseTask {
public:
    static constexpr int32_t cWaitLimit = 5000; // ms
    // The pause between two turns of MaximizeAvailableInput that brought no bytes.
    static constexpr uint64_t cRetryMicroseconds = 1000;
    static constexpr int16_t cReadMode = fsFromStart | noCacheMask;

    // Adds itself to the manager, due at once. The ring, the file and the critical section
    // are borrowed for the input's life; the section belongs to the caller, who takes it
    // around its own reads of the file, and is never taken here. alreadyFilled: the ring
    // already holds the region's first min(ring size, length) bytes.
    UUBufferedInputFromAsyncFile(UUPulseTaskManager& manager, unsigned char* ring, int32_t ringSize,
                                 int32_t largestRead, UUFile& file, int32_t regionOffset,
                                 int32_t regionLength, ALCriticalSection& section,
                                 bool alreadyFilled);

    // Waits for the read in flight, then leaves the pulse task manager.
    void Finalize() override;
    bool IsSwapped() const override;
    bool IsDone() const override;
    int32_t GetPosition() const override { return mPosition; }
    // Keeps the buffered bytes when the position lies among them, else empties the ring.
    int32_t Seek(int32_t position) override;
    void MaximizeAvailableInput() override;
    int32_t BeginRead(const unsigned char** bytes) override;
    int32_t EndRead(int32_t count) override;
    int32_t GetError() const override { return mError; }

    bool IsReadPending() const { return mReadPending; }
    int32_t GetFilledEnd() const { return mFilledEnd; }

protected:
    // Hands a filled parameter block to the platform; tests stand in for the file here.
    virtual void IssueRead(ParamBlockRec* block);

private:
    int32_t Run() override;

    int32_t Buffered() const { return mFilledEnd - mPosition; }
    bool WantsMore() const;
    void StartRead();
    void CollectRead();
    void WaitForPendingRead();
    // Starts or checks the span of time without progress; ends the input past the limit.
    void NoteStall(int32_t error);
    void End(int32_t error);

    unsigned char* mRing; // borrowed
    int32_t mRingSize;
    int32_t mLargestRead;
    UUFile& mFile; // borrowed
    int32_t mRegionOffset;
    int32_t mRegionLength;
    int32_t mPosition = 0;
    int32_t mFilledEnd = 0;
    ALCriticalSection& mSection; // the caller's, kept for it and never taken here
    ParamBlockRec mBlock = {};
    bool mReadPending = false;
    bool mStalled = false;
    int32_t mStallStart = 0; // the application time the stall began
    int32_t mError = 0;
};
