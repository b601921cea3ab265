// Stands in for the Mac's Microseconds, TickCount and CFAbsoluteTimeGetCurrent, backed by
// clock_gettime (CLOCK_MONOTONIC for the counters, CLOCK_REALTIME for absolute time).
// Every time the layer hands out, event records' ticks included, comes from one backend,
// which tests replace with a FakeClock.
#pragma once

#include <cstdint>

struct UnsignedWide {
    uint32_t hi;
    uint32_t lo;
};

class ClockBackend {
public:
    virtual ~ClockBackend() = default;
    // Microseconds since an arbitrary fixed start, never going back.
    virtual uint64_t MonotonicMicroseconds() = 0;
    // Seconds since 1 January 2001, 00:00 UTC.
    virtual double AbsoluteTimeSeconds() = 0;
    // Lets the calling thread wait; the real backend sleeps (nanosleep).
    virtual void Sleep(uint64_t microseconds);
};

// Installs a backend and returns the previous one; null puts the real clock back.
ClockBackend* SetClockBackend(ClockBackend* backend);

void Microseconds(UnsignedWide* result);
uint64_t MicrosecondsValue();
// Sixtieths of a second: the monotonic clock's milliseconds * 60 / 1000.
uint32_t TickCount();
double CFAbsoluteTimeGetCurrent();
// Waits about that long through the backend, as the Mac's Delay does in ticks.
void SleepMicroseconds(uint64_t microseconds);

// A clock that moves only when told to.
class FakeClock : public ClockBackend {
public:
    uint64_t MonotonicMicroseconds() override { return mMicroseconds; }
    double AbsoluteTimeSeconds() override { return mAbsoluteTime; }
    // A sleep moves the fake time on instead of waiting.
    void Sleep(uint64_t microseconds) override { mMicroseconds += microseconds; }

    void SetMicroseconds(uint64_t value) { mMicroseconds = value; }
    void AdvanceMicroseconds(uint64_t delta) { mMicroseconds += delta; }
    void AdvanceMilliseconds(uint64_t delta) { mMicroseconds += delta * 1000; }
    void SetAbsoluteTime(double seconds) { mAbsoluteTime = seconds; }

private:
    uint64_t mMicroseconds = 0;
    double mAbsoluteTime = 0;
};

// Installs a backend for the life of a scope and restores the previous one.
class ScopedClockBackend {
public:
    explicit ScopedClockBackend(ClockBackend* backend) : mPrevious(SetClockBackend(backend)) {}
    ~ScopedClockBackend() { SetClockBackend(mPrevious); }
    ScopedClockBackend(const ScopedClockBackend&) = delete;
    ScopedClockBackend& operator=(const ScopedClockBackend&) = delete;

private:
    ClockBackend* mPrevious;
};
