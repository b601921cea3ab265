// Advancing a random-access reader is a relative seek.
#include "UURandomAccessReader.h"

bool UURandomAccessReader::Advance(uint32_t count) {
    // A count beyond the signed offset range goes in several moves rather than backward.
    constexpr uint32_t cLargestMove = INT32_MAX;
    do {
        uint32_t move = count < cLargestMove ? count : cLargestMove;
        if (!DoSetPosition(int32_t(move), cFromCurrent, nullptr))
            return false;
        count -= move;
    } while (count > 0);
    return true;
}
