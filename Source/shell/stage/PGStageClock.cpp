// PGStageClock: time anchors and pause count of the stage host.

#include "PGStageClock.h"

namespace {

// Wrapping 32-bit arithmetic of millisecond clocks.
int32_t Shift(int32_t time, int32_t from, int32_t to) {
    // The unsigned casts make overflow wrap instead of being undefined. With time 1500, from 1000
    // and to 200 the result is 700.
    return int32_t(uint32_t(time) - uint32_t(from) + uint32_t(to));
}

// The sign of the wrapped difference decides, so the order holds across the wrap as long as the
// two times are less than 2^31 ms apart. Equal times are not later.
bool IsLater(int32_t time, int32_t than) {
    return int32_t(uint32_t(time) - uint32_t(than)) > 0;
}

} // namespace

int32_t PGStageClock::ConvertApplicationTimeToStageTime(int32_t applicationTime) const {
    return Shift(applicationTime, mApplicationTimeAnchor, mStageTimeAnchor);
}

int32_t PGStageClock::ConvertStageTimeToApplicationTime(int32_t stageTime) const {
    return Shift(stageTime, mStageTimeAnchor, mApplicationTimeAnchor);
}

int32_t PGStageClock::ConvertApplicationTimeToUsefulStageTime(int32_t applicationTime,
                                                              int32_t taskClock) const {
    int32_t stageTime = ConvertApplicationTimeToStageTime(applicationTime);
    return IsLater(stageTime, taskClock) ? stageTime : taskClock;
}

// Both anchors change together: from here on applicationNow converts to exactly taskClock, and
// later times keep their distance from it.
void PGStageClock::Synchronize(int32_t applicationNow, int32_t taskClock) {
    mApplicationTimeAnchor = applicationNow;
    mStageTimeAnchor = taskClock;
}

bool PGStageClock::IncrementPauseCount() {
    return ++mPauseCount == 1;
}

bool PGStageClock::DecrementPauseCount() {
    if (mPauseCount == 0)
        return false;
    return --mPauseCount == 0;
}
