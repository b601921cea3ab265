// Byte sources that lend contiguous runs of bytes already in memory (BeginRead, EndRead):
// the interface and its inputs over a memory block, a reader and a random-access stream.
// The asynchronous file input is in UUBufferedInputFromAsyncFile.h.
#pragma once

#include <cstdint>

class UUReader;
class UURandomAccessStream;

class UUBufferedInput {
public:
    virtual ~UUBufferedInput() = default;
    // Called by the owner before deleting the input.
    virtual void Finalize() {}
    // Whether the bytes are in big-endian order, the reverse of the machine's.
    virtual bool IsSwapped() const = 0;
    // Every byte of the input has been consumed, or the input ended early with an error.
    virtual bool IsDone() const = 0;
    // Bytes consumed so far.
    virtual int32_t GetPosition() const = 0;
    // Returns the position actually taken.
    virtual int32_t Seek(int32_t position) = 0;
    // Brings as many bytes into memory as the input can hold, waiting if it must.
    virtual void MaximizeAvailableInput() {}
    // Points at the next contiguous bytes and returns their count; 0 when none are
    // available now.
    virtual int32_t BeginRead(const unsigned char** bytes) = 0;
    // Consumes count bytes of the run lent last (clamped to it); returns the bytes consumed.
    virtual int32_t EndRead(int32_t count) = 0;
    // The error that ended the input early, 0 when there was none.
    virtual int32_t GetError() const { return 0; }
};

// A block of memory that the caller owns and keeps valid for the input's life.
class UUBufferedInputFromMemory : public UUBufferedInput {
public:
    UUBufferedInputFromMemory(const unsigned char* data, int32_t size, bool swapped);

    bool IsSwapped() const override { return mSwapped; }
    bool IsDone() const override { return mPosition == mSize; }
    int32_t GetPosition() const override { return mPosition; }
    int32_t Seek(int32_t position) override;
    int32_t BeginRead(const unsigned char** bytes) override;
    int32_t EndRead(int32_t count) override;

private:
    const unsigned char* mData; // borrowed
    int32_t mSize;
    bool mSwapped;
    int32_t mPosition = 0;
};

// Reads total bytes from a reader, a buffer-full at a time once the buffer is consumed.
// A failing read ends the input with the reader's error after the bytes it already holds.
class UUBufferedInputFromReader : public UUBufferedInput {
public:
    // The reader and the buffer are borrowed for the input's life.
    UUBufferedInputFromReader(UUReader& reader, unsigned char* buffer, int32_t bufferSize,
                              int32_t total);

    bool IsSwapped() const override;
    bool IsDone() const override;
    int32_t GetPosition() const override { return mPosition; }
    // A reader cannot be positioned: the position stays and is returned.
    int32_t Seek(int32_t position) override;
    void MaximizeAvailableInput() override;
    int32_t BeginRead(const unsigned char** bytes) override;
    int32_t EndRead(int32_t count) override;
    int32_t GetError() const override;

protected:
    int32_t Available() const { return mFilledEnd - mPosition; }

    UUReader* mReader;      // borrowed
    unsigned char* mBuffer; // borrowed
    int32_t mBufferSize;
    int32_t mTotal;
    int32_t mFilledEnd = 0; // bytes read from the reader so far
    int32_t mPosition = 0;  // bytes consumed
};

// The bytes from start to start + total of a random-access stream, which can be positioned
// anywhere in that range.
class UUBufferedInputFromRandomAccessStream : public UUBufferedInputFromReader {
public:
    // The stream and the buffer are borrowed for the input's life.
    UUBufferedInputFromRandomAccessStream(UURandomAccessStream& stream, unsigned char* buffer,
                                          int32_t bufferSize, int32_t start, int32_t total);

    // Refills from the buffer-sized block that holds the position.
    int32_t Seek(int32_t position) override;

private:
    UURandomAccessStream* mStream; // borrowed
    int32_t mStart;
};
