// The base forms of the position queries, built on DoSetPosition alone.
#include "UUSeeker.h"

bool UUSeeker::DoGetPosition(int32_t* position) {
    return DoSetPosition(0, cFromCurrent, position);
}

bool UUSeeker::DoGetEndPosition(int32_t* end) {
    *end = -1;
    int32_t here = -1;
    int32_t last = -1;
    // The position is saved before the seek to the end. If any step fails, even the return, *end
    // stays -1.
    if (!DoGetPosition(&here) || !DoSetPosition(0, cFromEnd, &last) ||
        !DoSetPosition(here, cFromStart, nullptr))
        return false;
    *end = last;
    return true;
}

bool UUSeeker::IsAtEndPosition() {
    int32_t here = -1;
    int32_t end = -1;
    // Answering true on failure lets a loop that runs until the end stop.
    if (!DoGetPosition(&here) || !DoGetEndPosition(&end))
        return true;
    return here == end;
}
