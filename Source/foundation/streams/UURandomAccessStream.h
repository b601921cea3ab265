// A random-access reader that can also be written, and its standard base that keeps one
// error code and one byte order for its reader, seeker and writer sides.
#pragma once

#include <cstdint>

#include "UURandomAccessReader.h"
#include "UUWriter.h"

class UURandomAccessStream : public UURandomAccessReader, public UUWriter {
public:
    // One error for every side.
    int32_t GetError() const override = 0;
    void SetError(int32_t error) override = 0;
};

class UUStandardRandomAccessStream : public UURandomAccessStream {
public:
    int32_t GetError() const override { return mError; }
    void SetError(int32_t error) override { mError = error; }
    ByteOrder GetByteOrder() const override { return mByteOrder; }
    void ChangeByteOrder(ByteOrder order) override { mByteOrder = order; }

private:
    int32_t mError = cNoError;
    ByteOrder mByteOrder = cLittleEndian;
};
