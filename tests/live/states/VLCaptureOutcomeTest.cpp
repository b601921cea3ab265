// Tests of the capture states' tables: the result status of a recording and of a time-lapse
// series, the recording's time limit and the time-lapse interval counted in 64 bits.
#include "VLCaptureOutcome.h"

#include <gtest/gtest.h>

namespace {

// A message of 0 stands for no notice. The two message columns differ only where the failure
// notice handed in by the caller is used.
struct StatusCase {
    int32_t status;
    int32_t videoMessage;     // recording: failed notice 259
    int32_t timeLapseMessage; // series: failed notice 260
    bool toCameraStart;
};

// Status 5 takes the caller's own notice, 3 gives 269 for both, and 4 is the only one that leads
// back to the camera's start, without a notice. The others return silently to the waiting state.
constexpr StatusCase cStatusCases[] = {
    {0, 0, 0, false},     {1, 0, 0, false}, {5, 259, 260, false},
    {3, 269, 269, false}, {4, 0, 0, true},  {2, 0, 0, false},
};

} // namespace

TEST(CaptureOutcome, StatusGivesNoticeAndNextState) {
    for (const StatusCase& c : cStatusCases) {
        SCOPED_TRACE(c.status);
        // The same status is run with two sets of arguments, which shows that the notice and the
        // waiting state come from the caller and are not fixed for one mode.
        VLCaptureOutcome::Effect video = VLCaptureOutcome::ForStatus(
            c.status, VLCaptureOutcome::cVideoFailedMessage, cVideoCaptureModeWaitForInputState);
        VLCaptureOutcome::Effect series = VLCaptureOutcome::ForStatus(
            c.status, VLCaptureOutcome::cTimeLapseFailedMessage, cTimeLapseModeWaitForInputState);
        EXPECT_EQ(c.videoMessage, video.message);
        EXPECT_EQ(c.timeLapseMessage, series.message);
        EXPECT_EQ(c.toCameraStart ? cInitializeVideoControlState
                                  : VLStateEnum(cVideoCaptureModeWaitForInputState),
                  video.next);
        EXPECT_EQ(c.toCameraStart ? cInitializeVideoControlState
                                  : VLStateEnum(cTimeLapseModeWaitForInputState),
                  series.next);
    }
}

TEST(CaptureOutcome, FailedStartGivesItsNotice) {
    // The refused zero interval has a notice of its own that overrides the one passed in; every
    // other value tried below, positive or negative, gives the passed one.
    EXPECT_EQ(271, VLCaptureOutcome::StartFailedMessage(VLCaptureOutcome::cZeroIntervalRefused,
                                                        VLCaptureOutcome::cTimeLapseFailedMessage));
    for (int32_t started : {-1, 1, -34, -50}) {
        SCOPED_TRACE(started);
        EXPECT_EQ(260, VLCaptureOutcome::StartFailedMessage(
                           started, VLCaptureOutcome::cTimeLapseFailedMessage));
        EXPECT_EQ(259, VLCaptureOutcome::StartFailedMessage(started,
                                                            VLCaptureOutcome::cVideoFailedMessage));
    }
}

TEST(CaptureOutcome, RecordingLimitInMilliseconds) {
    struct Row {
        int32_t seconds;
        int32_t limit;
    };
    // Seconds times 1000, with negative input held at 0 and the top held at INT32_MAX, where the
    // product would no longer fit.
    for (Row row :
         {Row{10, 10000}, Row{0, 0}, Row{-5, 0}, Row{3, 3000}, Row{INT32_MAX, INT32_MAX}}) {
        SCOPED_TRACE(row.seconds);
        EXPECT_EQ(row.limit, VLCaptureOutcome::RecordingLimit(row.seconds));
    }
}

TEST(CaptureOutcome, TimeLapseIntervalCountedIn64Bits) {
    struct Row {
        const char* name;
        int32_t hours, minutes, seconds;
        bool accepted;
        int32_t milliseconds;
    };
    // 596:31:23 is 2147483 seconds, and one second more would pass INT32_MAX milliseconds. 1193047
    // hours are 4294969200 seconds, which 32 bits would wrap to a plausible 1904, so the sum has
    // to be made in 64 bits before the range is checked. Zero is accepted here.
    const Row rows[] = {
        {"hour half hour quarter minute", 1, 30, 15, true, 5415000},
        {"defaults", 0, 1, 0, true, 60000},
        {"largest hours that fit", 596, 31, 23, true, 2147483000},
        {"600 hours", 600, 0, 0, false, 0},
        {"hours that wrap 32 bits", 1193047, 0, 0, false, 0},
        {"negative", 0, 0, -1, false, 0},
        {"zero", 0, 0, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A value that no row expects, so a refused interval can be seen to leave the output
        // untouched.
        int32_t milliseconds = -7;
        EXPECT_EQ(row.accepted, VLCaptureOutcome::TimeLapseInterval(row.hours, row.minutes,
                                                                    row.seconds, &milliseconds));
        EXPECT_EQ(row.accepted ? row.milliseconds : -7, milliseconds);
    }
}
