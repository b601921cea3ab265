// The typed writing interface of every stream. Values are written as they lie in memory,
// never swapped, so written data are in the machine's order and open with WriteOrder().
// UUStandardWriter keeps the sticky error.
#pragma once

#include <cstdint>

class UUWriter {
public:
    virtual ~UUWriter() = default;

    virtual int32_t GetError() const = 0;
    // Replaces the stored code; 0 revives the stream.
    virtual void SetError(int32_t error) = 0;
    // Reports whether no error is set; buffered writers first send what they hold.
    virtual bool Flush();
    // Writes count raw bytes; true when no error is set afterwards.
    virtual bool DoWrite(const void* buffer, uint32_t count) = 0;

    bool Write(const int16_t* values, uint32_t count);
    bool Write(const int32_t* values, uint32_t count);
    bool Write(const float* values, uint32_t count);
    bool Write(const double* values, uint32_t count);
    // One byte per bool, 0 or 1.
    bool Write(const bool* values, uint32_t count);

    // Writes the machine's own byte-order marker.
    bool WriteOrder();

private:
    bool WriteUnits(const void* values, uint32_t count, uint32_t unitSize);
};

// The base of byte sinks that are not random access: it holds the error.
class UUStandardWriter : public UUWriter {
public:
    int32_t GetError() const override { return mError; }
    void SetError(int32_t error) override { mError = error; }

private:
    int32_t mError = 0;
};
