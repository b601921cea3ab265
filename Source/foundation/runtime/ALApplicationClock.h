// The application clock: the one time base of the system, in milliseconds held in a
// signed 32-bit value. It reads 1000 at its first reading and counts whole milliseconds
// from there; event records' ticks (60 a second) convert to and from it.
#pragma once

#include <cstdint>

class ALApplicationClock {
public:
    // Takes the first reading unless one was taken; always true.
    bool Initialize();
    int32_t GetApplicationTime();
    int32_t ConvertSystemTimeToApplicationTime(int32_t ticks);
    int32_t ConvertApplicationTimeToSystemTime(int32_t time);

    // The clock behind the free functions below.
    static ALApplicationClock& Global();

private:
    bool mTimeInitialized = false;
    uint64_t mStartingMicrosecond = 0;
};

int32_t ALGetApplicationTime();
int32_t ALConvertSystemTimeToApplicationTime(int32_t ticks);
int32_t ALConvertApplicationTimeToSystemTime(int32_t time);
