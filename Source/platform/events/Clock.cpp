// Real clock backend over clock_gettime and the calls that read whichever backend is set.
#include "Clock.h"

#include <time.h>

namespace {

// Seconds between 1 January 1970 and 1 January 2001.
constexpr double cUnixToAbsoluteOffset = 978307200.0;

class RealClock : public ClockBackend {
public:
    uint64_t MonotonicMicroseconds() override {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // Leftover nanoseconds are cut, not rounded: 2 s and 1,999 ns give 2,000,001.
        return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_nsec) / 1000u;
    }
    double AbsoluteTimeSeconds() override {
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        return double(now.tv_sec) - cUnixToAbsoluteOffset + double(now.tv_nsec) / 1e9;
    }
};

ClockBackend& Real() {
    static RealClock clock;
    return clock;
}

ClockBackend* gBackend = nullptr;

// Chosen anew at each call, so a newly set backend counts from the next reading.
ClockBackend& Current() {
    return gBackend ? *gBackend : Real();
}

} // namespace

void ClockBackend::Sleep(uint64_t microseconds) {
    timespec wait{};
    wait.tv_sec = time_t(microseconds / 1000000u);
    wait.tv_nsec = long(microseconds % 1000000u) * 1000;
    // When a signal cuts the sleep short, nanosleep leaves the remaining time in wait, so the next
    // round sleeps only the rest.
    while (nanosleep(&wait, &wait) != 0) {
    }
}

// The backend is not owned here; it must live until another is set.
ClockBackend* SetClockBackend(ClockBackend* backend) {
    ClockBackend* previous = gBackend;
    gBackend = backend;
    return previous;
}

uint64_t MicrosecondsValue() {
    return Current().MonotonicMicroseconds();
}

void Microseconds(UnsignedWide* result) {
    uint64_t now = MicrosecondsValue();
    result->hi = uint32_t(now >> 32);
    result->lo = uint32_t(now);
}

uint32_t TickCount() {
    // 2,500,000 microseconds are 2,500 ms, which make 150 ticks. The cast keeps the low 32 bits,
    // so the count wraps.
    uint64_t milliseconds = MicrosecondsValue() / 1000u;
    return uint32_t(milliseconds * 60u / 1000u);
}

double CFAbsoluteTimeGetCurrent() {
    return Current().AbsoluteTimeSeconds();
}

void SleepMicroseconds(uint64_t microseconds) {
    Current().Sleep(microseconds);
}
