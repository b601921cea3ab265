// A writer that collects small writes in a caller's buffer and sends them to another
// writer a full buffer at a time; writes at least as large as the buffer go straight
// through. The error is the destination's. The destination and the buffer are borrowed.
#pragma once

#include <cstdint>

#include "UUBufferedBytes.h"
#include "UUWriter.h"

class UUBufferedWriter : public UUWriter {
public:
    UUBufferedWriter(UUWriter& destination, char* buffer, uint32_t size);
    // Sends what is pending.
    ~UUBufferedWriter() override;
    UUBufferedWriter(const UUBufferedWriter&) = delete;
    UUBufferedWriter& operator=(const UUBufferedWriter&) = delete;

    int32_t GetError() const override { return mDestination.GetError(); }
    void SetError(int32_t error) override { mDestination.SetError(error); }
    // Sends the pending bytes; does not flush the destination.
    bool Flush() override;
    bool DoWrite(const void* buffer, uint32_t count) override;

private:
    UUWriter& mDestination; // borrowed for the writer's life
    UUBufferedBytes mBuffer;
};
