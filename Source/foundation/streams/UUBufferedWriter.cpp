// The buffered writer is the write-behind half of the shared buffer rules.
#include "UUBufferedWriter.h"

UUBufferedWriter::UUBufferedWriter(UUWriter& destination, char* buffer, uint32_t size)
    : mDestination(destination), mBuffer(buffer, size) {
    mBuffer.OpenForWriting();
}

UUBufferedWriter::~UUBufferedWriter() {
    UUBufferedWriter::Flush();
}

bool UUBufferedWriter::Flush() {
    if (GetError() != UUReader::cNoError)
        return false;
    return mBuffer.WritePending(mDestination);
}

bool UUBufferedWriter::DoWrite(const void* buffer, uint32_t count) {
    return mBuffer.Write(mDestination, buffer, count);
}
