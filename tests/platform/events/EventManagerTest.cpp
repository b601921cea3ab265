// The waits of the event layer without a desktop: how long a polling wait may stretch for the
// program's due work, and a wait that ends at once when another thread or a quit signal wakes
// it.
#include "EventManager.h"

#include <chrono>
#include <csignal>
#include <cstdint>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

uint32_t gDueMicroseconds = 0;

uint32_t DueWork() {
    return gDueMicroseconds;
}

struct LimitCase {
    const char* name;
    bool finder;
    uint32_t due;
    uint64_t quiet;
    uint32_t expected;
};

const LimitCase cLimitCases[] = {
    {"no finder: one tick", false, UINT32_MAX, 5000000, 16000},
    {"nothing due, busy lately", true, UINT32_MAX, 999999, 16000},
    {"nothing due, a quiet second", true, UINT32_MAX, 1000000, 250000},
    {"work at every turn", true, 0, 5000000, 16000},
    {"work due within a tick", true, 9000, 5000000, 16000},
    {"work due later", true, 120000, 5000000, 120000},
};

TEST(EventManagerWaitTest, APollingWaitStretchesToTheDueWorkOnlyAfterAQuietSecond) {
    for (const LimitCase& row : cLimitCases) {
        SCOPED_TRACE(row.name);
        gDueMicroseconds = row.due;
        SetDueWorkFinder(row.finder ? DueWork : nullptr);
        EXPECT_EQ(row.expected, PollingWaitLimit(row.quiet));
    }
    SetDueWorkFinder(nullptr);
}

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A wait of two seconds that another thread wakes after 50 ms; the wake is used up, so the
// next wait lasts its whole time.
TEST(EventManagerWaitTest, AWaitEndsAtOnceWhenAnotherThreadWakesIt) {
    ScopedEventSource idle(nullptr);
    EventWakeDescriptor();
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        WakeEventWait();
    });
    Clock::time_point start = Clock::now();
    EventRecord event;
    EXPECT_FALSE(WaitNextEvent(everyEvent, &event, 120, nullptr));
    double woken = MillisecondsSince(start);
    waker.join();
    EXPECT_GE(woken, 40);
    EXPECT_LT(woken, 1000) << "the wait was not woken";
    start = Clock::now();
    WaitNextEvent(everyEvent, &event, 6, nullptr);
    EXPECT_GE(MillisecondsSince(start), 90) << "a used wake ended the next wait too";
}

TEST(EventManagerWaitTest, SIGTERMDuringAWaitPostsTheQuitAtOnce) {
    ScopedEventSource idle(nullptr);
    InstallQuitSignalHandlers();
    std::thread sender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::raise(SIGTERM);
    });
    Clock::time_point start = Clock::now();
    EventRecord event;
    bool got = WaitNextEvent(everyEvent, &event, 120, nullptr);
    double woken = MillisecondsSince(start);
    sender.join();
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
    ASSERT_TRUE(got) << "no quit after " << woken << " ms";
    EXPECT_EQ(kHighLevelEvent, event.what);
    EXPECT_TRUE(IsQuitPending());
    EXPECT_LT(woken, 1000) << "the signal did not wake the wait";
}

} // namespace
