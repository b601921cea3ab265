// The LZO1X compressor: a lazy-matching parser over the sliding-window matcher that
// hands literal runs and matches to the instruction writer, at nine levels of effort.
#pragma once

#include <cstdint>

class ALAllocator;

class UULZOCompressionProcess {
public:
    struct UULZOCompressionSettings {
        uint32_t lazyTries;
        uint32_t goodLength; // matches this long search ahead with a quarter chain
        uint32_t maximumLazyLength;
        uint32_t maximumChain;  // candidates examined per position
        bool useCheaperMatches; // swap matches for shorter ones that code cheaper
    };

    // Levels 1 to 9; a level outside that range is taken as the nearest one. Sets
    // compressedLength to the length the stream needs, which may exceed the capacity (the
    // destination then holds its beginning); false, with 0, when the work areas cannot be
    // allocated.
    static bool Compress(const void* source, uint32_t sourceLength, void* destination,
                         uint32_t destinationCapacity, uint32_t* compressedLength,
                         ALAllocator* allocator, int32_t level);
    static bool Compress(const void* source, uint32_t sourceLength, void* destination,
                         uint32_t destinationCapacity, uint32_t* compressedLength,
                         ALAllocator* allocator, const UULZOCompressionSettings& settings);

    static const UULZOCompressionSettings& GetSettings(int32_t level);
};
