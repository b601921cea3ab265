// The LZO1X codec: a decoder that checks every bound of its input and output, a compressor
// with nine levels, and an optimiser that rewrites a finished stream in place.
#pragma once

#include <cstdint>

class ALAllocator;

class UULZOCompression {
public:
    enum CompressResult : int32_t {
        cCompressed = 0,  // compressedLength is the stream's length
        cDoesNotFit = 1,  // compressedLength is the length it needs
        cNoWorkAreas = 2, // compressedLength is 0
    };

    // Decodes one stream; true when its end marker was reached without reading past
    // sourceLength, writing past destinationLength or reaching before the output's start.
    // On false the output is partly written. Bytes after the end marker are not read; an
    // output shorter than destinationLength succeeds and leaves the bytes after it alone.
    static bool Uncompress(const void* source, uint32_t sourceLength, void* destination,
                           uint32_t destinationLength);

    // Compresses at level 1 (fastest) to 9 (smallest; a level outside that range is taken
    // as the nearest one) and optimises the stream when it fits. When it does not fit, the
    // destination holds the stream's beginning.
    static int32_t Compress(const void* source, uint32_t sourceLength, void* destination,
                            uint32_t destinationCapacity, uint32_t* compressedLength,
                            ALAllocator* allocator, int32_t level);

    // Turns short matches next to literal runs into literals where that costs no length;
    // uncompressed is the stream's decoded output. Stops quietly where the stream or the
    // data do not follow each other.
    static void Optimize(void* stream, uint32_t streamLength, const void* uncompressed,
                         uint32_t uncompressedLength);
};
