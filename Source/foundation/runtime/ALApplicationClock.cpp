// The application clock over the platform's microsecond counter and tick count.
#include "ALApplicationClock.h"

#include "Clock.h"

namespace {

// Scales a 32-bit difference in 64 bits and keeps the low 32 bits of the result.
uint32_t Scale(int32_t difference, int64_t multiplier, int64_t divisor) {
    // The division truncates toward zero: 1 tick becomes 1000 / 60 = 16 ms, 60 ticks exactly 1000
    // ms.
    return uint32_t(int64_t(difference) * multiplier / divisor);
}

} // namespace

bool ALApplicationClock::Initialize() {
    if (mTimeInitialized)
        return true;
    mTimeInitialized = true;
    mStartingMicrosecond = MicrosecondsValue();
    return true;
}

int32_t ALApplicationClock::GetApplicationTime() {
    // Starts the clock if a reading is asked for before the static initialiser below has run.
    Initialize();
    uint64_t elapsed = (MicrosecondsValue() - mStartingMicrosecond) / 1000u;
    // Added as unsigned, so a long run wraps around 32 bits instead of overflowing a signed value.
    return int32_t(uint32_t(elapsed) + 1000u);
}

int32_t ALApplicationClock::ConvertSystemTimeToApplicationTime(int32_t ticks) {
    uint32_t now = uint32_t(GetApplicationTime());
    // The signed reading of an unsigned difference stays right when the tick count wraps, and is
    // negative for ticks still to come. Ticks 30 before the present give a time 500 ms before now.
    int32_t difference = int32_t(TickCount() - uint32_t(ticks));
    return int32_t(now - Scale(difference, 1000, 60));
}

int32_t ALApplicationClock::ConvertApplicationTimeToSystemTime(int32_t time) {
    uint32_t now = uint32_t(GetApplicationTime());
    uint32_t ticks = TickCount();
    int32_t difference = int32_t(now - uint32_t(time));
    return int32_t(ticks - Scale(difference, 60, 1000));
}

ALApplicationClock& ALApplicationClock::Global() {
    // Constructed at the first call, so static initialisers in other files can use the clock in
    // whatever order they run.
    static ALApplicationClock clock;
    return clock;
}

int32_t ALGetApplicationTime() {
    return ALApplicationClock::Global().GetApplicationTime();
}

int32_t ALConvertSystemTimeToApplicationTime(int32_t ticks) {
    return ALApplicationClock::Global().ConvertSystemTimeToApplicationTime(ticks);
}

int32_t ALConvertApplicationTimeToSystemTime(int32_t time) {
    return ALApplicationClock::Global().ConvertApplicationTimeToSystemTime(time);
}

namespace {
// The clock counts from static initialisation on.
const bool gClockStarted = ALApplicationClock::Global().Initialize();
} // namespace
