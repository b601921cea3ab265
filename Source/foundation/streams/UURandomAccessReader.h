// A reader that can also be positioned, and its standard base that keeps one error code
// and one byte order for both sides.
#pragma once

#include <cstdint>

#include "UUReader.h"
#include "UUSeeker.h"

class UURandomAccessReader : public UUReader, public UUSeeker {
public:
    // One error for the reader and the seeker side.
    int32_t GetError() const override = 0;
    void SetError(int32_t error) override = 0;

    // A move forward from the current position.
    bool Advance(uint32_t count) override;
};

class UUStandardRandomAccessReader : public UURandomAccessReader {
public:
    int32_t GetError() const override { return mError; }
    void SetError(int32_t error) override { mError = error; }
    ByteOrder GetByteOrder() const override { return mByteOrder; }
    void ChangeByteOrder(ByteOrder order) override { mByteOrder = order; }

private:
    int32_t mError = cNoError;
    ByteOrder mByteOrder = cLittleEndian;
};
