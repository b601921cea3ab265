// PGStageClock: the stage host's two time anchors, which keep the stage's clock in step with
// the application clock, and the nesting count of stage pauses.
#pragma once

#include <cstdint>

class PGStageClock {
public:
    int32_t ConvertApplicationTimeToStageTime(int32_t applicationTime) const;
    int32_t ConvertStageTimeToApplicationTime(int32_t stageTime) const;
    // The converted time, or the task clock when the converted time is not later: stage
    // time never runs backwards.
    int32_t ConvertApplicationTimeToUsefulStageTime(int32_t applicationTime,
                                                    int32_t taskClock) const;
    void Synchronize(int32_t applicationNow, int32_t taskClock);

    // True when the count went from 0 to 1: the sound is to be paused.
    bool IncrementPauseCount();
    // True when the count returned to 0: the sound resumes and the times are synchronised.
    // An unmatched decrement leaves the count at 0 and reports false.
    bool DecrementPauseCount();
    int32_t GetPauseCount() const { return mPauseCount; }
    void ResetPauseCount() { mPauseCount = 0; }

    int32_t mApplicationTimeAnchor = 0;
    int32_t mStageTimeAnchor = 0;

private:
    int32_t mPauseCount = 0;
};
