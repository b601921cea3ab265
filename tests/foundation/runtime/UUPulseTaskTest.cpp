// A pulse task's wait time on the application clock, its wrapping time arithmetic, and
// its leaving the manager when destroyed.
#include "UUPulseTask.h"

#include <climits>

#include <gtest/gtest.h>

#include "ApplicationTimeDriver.h"
#include "PulseTaskTesting.h"
#include "UUPulseTaskManager.h"

namespace {

// Checks the time rule that pulse tasks rest on. The clock is a signed 32-bit count that wraps, so
// a due time is reached when now minus due, wrapped, is not negative; comparing the two values
// directly would fail near the limit. SetWaitTime applies the same arithmetic to the driven clock,
// and the last test shows a destroyed task leaving its manager before the next pump.
struct TimeCase {
    const char* name;
    int32_t now;
    int32_t due;
    bool reached;
};

TEST(UUPulseTask, TimesCompareByTheirWrappingDifference) {
    // In the fifth row now looks far smaller than due but is 21 ms past it: 10 to INT_MAX, 1 to
    // INT_MIN and 10 more.
    const TimeCase cases[] = {
        {"equal", 5000, 5000, true},
        {"one before", 4999, 5000, false},
        {"one after", 5001, 5000, true},
        {"due beyond the signed maximum", INT_MAX, INT_MIN + 10, false},
        {"now beyond the signed maximum", INT_MIN + 10, INT_MAX - 10, true},
        {"both negative", -100, -200, true},
        {"zero long after 2^31", INT_MIN + 1000, 0, false},
    };
    for (TimeCase const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.reached, UUPulseTask::IsTimeReached(c.now, c.due));
    }
    // 50 steps lead to INT_MAX, one to INT_MIN, and 49 are left.
    EXPECT_EQ(INT_MIN + 49, UUPulseTask::AddDelay(INT_MAX - 50, 100));
    EXPECT_EQ(900, UUPulseTask::AddDelay(1000, -100));
}

TEST(UUPulseTask, SetWaitTimeCountsFromTheCurrentApplicationTime) {
    ApplicationTimeDriver clock;
    std::vector<std::string> log;
    ScriptedTask task("task", &log);
    clock.SetTime(INT_MAX - 5);
    task.SetWaitTime(10);
    EXPECT_EQ(INT_MIN + 4, task.GetDueTime());
    // Setting a wait time needs no manager.
    EXPECT_EQ(nullptr, task.GetManager());
}

TEST(UUPulseTask, DestroyingARegisteredTaskTakesItOutOfItsManager) {
    std::vector<std::string> log;
    UUPulseTaskManager manager;
    ScriptedTask survivor("survivor", &log);
    {
        ScriptedTask doomed("doomed", &log);
        manager.AddTask(&doomed);
        manager.AddTask(&survivor);
        EXPECT_EQ(&manager, doomed.GetManager());
    }
    EXPECT_TRUE(manager.HasTask(&survivor));
    manager.Start();
    UUPulseTaskManager::Run();
    EXPECT_EQ((std::vector<std::string>{"survivor"}), log);
}

} // namespace
