// The positioning interface of random-access streams. Positions are signed 32-bit byte
// offsets from the start; the base forms find the position and the end by seeking.
#pragma once

#include <cstdint>

class UUSeeker {
public:
    // The platform's own file positioning modes, passed to it unchanged.
    enum SeekLocation : int32_t {
        cFromStart = 1,
        cFromEnd = 2,
        cFromCurrent = 3,
    };

    virtual ~UUSeeker() = default;

    virtual int32_t GetError() const = 0;
    virtual void SetError(int32_t error) = 0;
    // Sets *newPosition (when given) to -1, moves, and on success stores the new position.
    virtual bool DoSetPosition(int32_t offset, SeekLocation location, int32_t* newPosition) = 0;
    // A move of 0 from the current position; *position is -1 on failure.
    virtual bool DoGetPosition(int32_t* position);
    // Seeks to the end and back; *end is -1 on failure.
    virtual bool DoGetEndPosition(int32_t* end);

    // True also when either position cannot be had.
    bool IsAtEndPosition();
};
