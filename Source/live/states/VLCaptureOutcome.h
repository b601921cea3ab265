// What the recording and time-lapse states make of the capture controller's settings and
// results: the notice and next state for a result's status, the recording's time limit and
// the time-lapse interval.
#pragma once

#include <cstdint>

#include "VLLiveState.h"

class VLCaptureOutcome {
public:
    static constexpr int32_t cVideoFailedMessage = 259;
    static constexpr int32_t cTimeLapseFailedMessage = 260;
    static constexpr int32_t cNoDiskSpaceMessage = 269;
    static constexpr int32_t cZeroIntervalMessage = 271;
    // The start's result for a time lapse whose interval is zero: a series that would
    // never end by itself.
    static constexpr int32_t cZeroIntervalRefused = 2; // no platform code
    // The longest interval the controller takes, in milliseconds.
    static constexpr int64_t cMaximumInterval = INT32_MAX;

    // The notice to show (0 for none) and the state to go to after a result.
    struct Effect {
        int32_t message;
        VLStateEnum next;
    };

    VLCaptureOutcome() = delete;

    // Status 5 (movie not written) shows failedMessage, 3 (disk space) the disk notice, both
    // back to waitState; 4 (camera changed) goes to camera initialisation; every other
    // status is a finished capture, back to waitState.
    static Effect ForStatus(int32_t status, int32_t failedMessage, VLStateEnum waitState);
    // The notice for a capture that could not start: the zero interval's, else failedMessage.
    static int32_t StartFailedMessage(int32_t started, int32_t failedMessage);
    // The recording's limit in milliseconds from the preference's seconds; 0 (no limit)
    // for 0 or less, and the largest limit for seconds past it.
    static int32_t RecordingLimit(int32_t seconds);
    // (hours * 3600 + minutes * 60 + seconds) * 1000, counted in 64 bits; false for an
    // interval below 0 or above cMaximumInterval.
    static bool TimeLapseInterval(int32_t hours, int32_t minutes, int32_t seconds,
                                  int32_t* milliseconds);
};
