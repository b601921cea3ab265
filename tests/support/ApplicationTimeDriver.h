// Drives the global application clock from a test: installs a FakeClock that starts at the
// real counter's current value, so that the clock's first reading stays valid, and then
// moves the application time to any value, past 2^31 ms included.
#pragma once

#include <cstdint>

#include "ALApplicationClock.h"
#include "Clock.h"

class ApplicationTimeDriver {
public:
    ApplicationTimeDriver() : mBaseMicroseconds(MicrosecondsValue()), mScope(&mClock) {
        mClock.SetMicroseconds(mBaseMicroseconds);
        mBaseTime = ALGetApplicationTime();
        mNow = mBaseTime;
    }

    // Only forward: the application time wraps around 32 bits, and a smaller value is
    // reached by going once around.
    void SetTime(int32_t time) {
        mElapsed += uint32_t(time) - uint32_t(mNow);
        mNow = time;
        mClock.SetMicroseconds(mBaseMicroseconds + mElapsed * 1000u);
    }
    void Advance(int32_t milliseconds) {
        SetTime(int32_t(uint32_t(mNow) + uint32_t(milliseconds)));
    }
    int32_t Now() const { return mNow; }

private:
    FakeClock mClock;
    uint64_t mBaseMicroseconds;
    ScopedClockBackend mScope;
    int32_t mBaseTime = 0;
    int32_t mNow = 0;
    uint64_t mElapsed = 0;
};
