// The typed reading interface of every stream: 16-, 32- and 64-bit values and bools read
// in the stream's byte order, a byte-order marker, and the sticky error that makes every
// operation after a failure do nothing. UUStandardReader keeps the error and order.
#pragma once

#include <cstdint>

#include "UUByteOrder.h"

class UUReader {
public:
    enum ByteOrder : int32_t {
        cLittleEndian = 0, // marker II
        cBigEndian = 1,    // marker MM
    };
    static constexpr ByteOrder cMachineByteOrder =
        cMachineIsLittleEndian ? cLittleEndian : cBigEndian;

    // The sticky codes of every stream; any other code is a file-system result.
    static constexpr int32_t cNoError = 0;
    static constexpr int32_t cOutsideBlock = -1;         // an access outside a memory block
    static constexpr int32_t cEndOfFile = -39;           // fewer bytes than asked
    static constexpr int32_t cBadByteOrderMarker = -208; // neither II nor MM

    virtual ~UUReader() = default;

    virtual int32_t GetError() const = 0;
    // Replaces the stored code; 0 revives the stream.
    virtual void SetError(int32_t error) = 0;
    virtual ByteOrder GetByteOrder() const = 0;
    // Skips count bytes.
    virtual bool Advance(uint32_t count) = 0;
    // Reads count raw bytes; true when no error is set afterwards.
    virtual bool DoRead(void* buffer, uint32_t count) = 0;
    // Stores the order; does nothing here.
    virtual void ChangeByteOrder(ByteOrder order);

    // Typed reads of count elements, swapped when the stream's order is not the machine's.
    bool Read(int16_t* values, uint32_t count);
    bool Read(int32_t* values, uint32_t count);
    bool Read(float* values, uint32_t count);
    bool Read(double* values, uint32_t count);
    // One byte per bool; any byte but 0 is true.
    bool Read(bool* values, uint32_t count);

    // Reads a marker and takes its order; any other marker stores cBadByteOrderMarker.
    bool ReadOrder();
    void SetByteOrder(ByteOrder order);

    static void SwapBytes(int16_t* values, uint32_t count);
    static void SwapBytes(int32_t* values, uint32_t count);
    static void SwapBytes(float* values, uint32_t count);
    static void SwapBytes(double* values, uint32_t count);

private:
    bool ReadUnits(void* values, uint32_t count, uint32_t unitSize);
};

// The base of byte sources that are not random access: it holds the error and the order.
class UUStandardReader : public UUReader {
public:
    int32_t GetError() const override { return mError; }
    void SetError(int32_t error) override { mError = error; }
    ByteOrder GetByteOrder() const override { return mByteOrder; }
    void ChangeByteOrder(ByteOrder order) override { mByteOrder = order; }

private:
    int32_t mError = cNoError;
    ByteOrder mByteOrder = cLittleEndian;
};
