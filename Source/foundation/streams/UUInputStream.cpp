// The copying streams over buffered inputs.
#include "UUInputStream.h"

#include <algorithm>

#include "ALMemCopy.h"
#include "UUWriter.h"

namespace {

constexpr int32_t cCopyChunk = 1024;

} // namespace

bool UUInputStream::Copy(UUWriter& writer) {
    unsigned char chunk[cCopyChunk];
    while (!IsDone()) {
        int32_t got = Read(chunk, cCopyChunk, true);
        // Nothing came even after waiting; IsDone below tells the stream's end from a stalled
        // input.
        if (got == 0)
            break;
        writer.DoWrite(chunk, uint32_t(got));
    }
    return IsDone() && GetError() == 0 && writer.GetError() == 0;
}

int32_t UUInputFromBufferedInput::Seek(int32_t position) {
    // A held first byte belongs to the old position and would otherwise be paired with a byte from
    // the new one.
    mHasHalfWord = false;
    mLentSplitWord = false;
    return mInput->Seek(position);
}

int32_t UUInputFromBufferedInput::Read(unsigned char* buffer, int32_t size, bool wait) {
    int32_t delivered = 0;
    while (delivered < size) {
        const unsigned char* bytes = nullptr;
        int32_t run = NextRun(&bytes, wait);
        if (run == 0)
            break;
        int32_t count = std::min(run, size - delivered);
        ALMemCopyDisjoint(buffer + delivered, bytes, uint32_t(count));
        // Consumes only what was copied, so the rest of a longer run is lent again by the next
        // BeginRead.
        mInput->EndRead(count);
        delivered += count;
    }
    return delivered;
}

int32_t UUInputFromBufferedInput::NextRun(const unsigned char** bytes, bool wait) {
    if (mInput->IsDone())
        return 0;
    int32_t run = mInput->BeginRead(bytes);
    if (run == 0 && wait) {
        // Asks for more input just once; if the second BeginRead is still empty, the caller gets 0
        // instead of a loop here.
        mInput->MaximizeAvailableInput();
        run = mInput->BeginRead(bytes);
    }
    return run;
}

int32_t UUInputFromBufferedInput::BeginReadWords(const unsigned char** words, int32_t wanted,
                                                 bool wait) {
    mLentSplitWord = false;
    if (wanted < 1)
        return 0;
    const unsigned char* bytes = nullptr;
    int32_t run = NextRun(&bytes, wait);
    if (run == 0)
        return 0;
    // An odd run lends its whole words first: 5 bytes give 2 words, and the fifth byte comes back
    // later as a run of 1.
    if (!mHasHalfWord && run >= 2) {
        *words = bytes;
        return std::min(run / 2, wanted);
    }
    if (!mHasHalfWord) {
        mSplitWord[0] = bytes[0];
        // The byte must be consumed before NextRun can show the one after it. If nothing follows
        // yet, mHasHalfWord keeps it for the next call.
        mInput->EndRead(1);
        mHasHalfWord = true;
        if (NextRun(&bytes, wait) == 0)
            return 0;
    }
    mSplitWord[1] = bytes[0];
    mInput->EndRead(1);
    mHasHalfWord = false;
    mLentSplitWord = true;
    *words = mSplitWord;
    return 1;
}

void UUInputFromBufferedInput::EndReadWords(int32_t count) {
    // Both bytes of a split word were consumed while it was put together; ending them again would
    // skip a word of input.
    if (!mLentSplitWord)
        mInput->EndRead(2 * count);
    mLentSplitWord = false;
}

int32_t UUSwapWordsFromBufferedInput::Read(unsigned char* buffer, int32_t size, bool wait) {
    int32_t delivered = 0;
    // A size of 7 asks for 3 words and stops with 1 byte of room left.
    while (size - delivered >= 2) {
        const unsigned char* words = nullptr;
        int32_t count = BeginReadWords(&words, (size - delivered) / 2, wait);
        if (count == 0)
            break;
        ALMemCopySwapWords(buffer + delivered, words, uint32_t(2 * count));
        EndReadWords(count);
        delivered += 2 * count;
    }
    return delivered;
}
