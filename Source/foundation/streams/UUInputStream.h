// Streams that copy bytes out of a buffered input into the caller's buffer: the interface,
// the plain copy and the copy with the two bytes of every 16-bit word exchanged.
#pragma once

#include <cstdint>

#include "UUBufferedInput.h"
#include "UUOwned.h"

class UUWriter;

class UUInputStream {
public:
    virtual ~UUInputStream() = default;
    virtual bool IsDone() const = 0;
    virtual bool IsSwapped() const = 0;
    virtual int32_t GetPosition() const = 0;
    virtual int32_t Seek(int32_t position) = 0;
    // Delivers up to size bytes and returns their count. With wait false it takes only what
    // is in memory; with wait true it waits for the input to bring more.
    virtual int32_t Read(unsigned char* buffer, int32_t size, bool wait) = 0;
    // The error that ended the input early, 0 when there was none.
    virtual int32_t GetError() const = 0;

    // Writes the rest of the stream to the writer; true when the whole stream was read and
    // the writer reports no error.
    bool Copy(UUWriter& writer);
};

class UUInputFromBufferedInput : public UUInputStream {
public:
    // Owns the input: the stream's end finalizes it, then deletes it.
    explicit UUInputFromBufferedInput(UUOwned<UUBufferedInput> input) : mInput(input) {}

    bool IsDone() const override { return mInput->IsDone(); }
    bool IsSwapped() const override { return mInput->IsSwapped(); }
    int32_t GetPosition() const override { return mInput->GetPosition(); }
    int32_t Seek(int32_t position) override;
    int32_t Read(unsigned char* buffer, int32_t size, bool wait) override;
    int32_t GetError() const override { return mInput->GetError(); }

protected:
    // The next contiguous run, brought in once (wait true) when none is in memory; 0 when
    // the input is done or, without waiting, has nothing now.
    int32_t NextRun(const unsigned char** bytes, bool wait);
    // Lends up to wanted whole 16-bit words, in the input's order, and returns their count.
    // A word split between two runs is put together in the stream and lent alone; a lone
    // byte at the input's end is no word and is dropped.
    int32_t BeginReadWords(const unsigned char** words, int32_t wanted, bool wait);
    // Consumes the words lent last.
    void EndReadWords(int32_t count);

    UUOwned<UUBufferedInput> mInput;

private:
    unsigned char mSplitWord[2] = {0, 0};
    bool mHasHalfWord = false;   // mSplitWord[0] holds a word's first byte
    bool mLentSplitWord = false; // the words lent last are mSplitWord, already consumed
};

class UUSwapWordsFromBufferedInput : public UUInputFromBufferedInput {
public:
    using UUInputFromBufferedInput::UUInputFromBufferedInput;

    // Delivers whole words only: an odd size leaves its last byte undelivered.
    int32_t Read(unsigned char* buffer, int32_t size, bool wait) override;
};
