// The capture states' result table, time limit and interval.
#include "VLCaptureOutcome.h"

#include "RUVideoCaptureControl.h"

// Turns a capture's result code into a message and a next state, and times in hours, minutes and
// seconds into milliseconds that fit 32 bits.
VLCaptureOutcome::Effect VLCaptureOutcome::ForStatus(int32_t status, int32_t failedMessage,
                                                     VLStateEnum waitState) {
    switch (status) {
    case RUVideoCaptureResult::cMovieNotWritten:
        return {failedMessage, waitState};
    case RUVideoCaptureResult::cNoDiskSpace:
        return {cNoDiskSpaceMessage, waitState};
    case RUVideoCaptureResult::cDeviceChanged:
        return {0, cInitializeVideoControlState};
    default:
        return {0, waitState};
    }
}

int32_t VLCaptureOutcome::StartFailedMessage(int32_t started, int32_t failedMessage) {
    return started == cZeroIntervalRefused ? cZeroIntervalMessage : failedMessage;
}

int32_t VLCaptureOutcome::RecordingLimit(int32_t seconds) {
    if (seconds <= 0)
        return 0;
    // Widened before multiplying: 3,000,000 seconds make 3,000,000,000 ms, above INT32_MAX
    // (2,147,483,647), so the limit is held at that maximum.
    int64_t limit = int64_t(seconds) * 1000;
    return limit > INT32_MAX ? INT32_MAX : int32_t(limit);
}

bool VLCaptureOutcome::TimeLapseInterval(int32_t hours, int32_t minutes, int32_t seconds,
                                         int32_t* milliseconds) {
    // For example, 0 hours, 1 minute and 30 seconds give 90,000. On refusal the caller's value is
    // left untouched.
    int64_t total = (int64_t(hours) * 3600 + int64_t(minutes) * 60 + int64_t(seconds)) * 1000;
    if (total < 0 || total > cMaximumInterval)
        return false;
    *milliseconds = int32_t(total);
    return true;
}
