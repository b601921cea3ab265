// The application clock and tick conversions, driven by a fake platform clock.
#include "ALApplicationClock.h"

#include <gtest/gtest.h>

#include "Clock.h"

namespace {

// The order of the members matters: installed keeps the address of fake, so fake is declared
// before it and destroyed after it.
class ALApplicationClockTest : public testing::Test {
protected:
    // The extra 123 microseconds put the start off a whole millisecond. After another 999 the
    // platform time has passed a millisecond boundary, yet the application time must still count
    // none.
    ALApplicationClockTest() { fake.SetMicroseconds(5'000'000'123); }

    FakeClock fake;
    ScopedClockBackend installed{&fake};
    ALApplicationClock clock;
};

TEST_F(ALApplicationClockTest, FirstReadingIsOneThousandAndCountsWholeMilliseconds) {
    EXPECT_EQ(1000, clock.GetApplicationTime());
    fake.AdvanceMicroseconds(999);
    EXPECT_EQ(1000, clock.GetApplicationTime());
    fake.AdvanceMicroseconds(1);
    EXPECT_EQ(1001, clock.GetApplicationTime());
    fake.AdvanceMilliseconds(60'000);
    EXPECT_EQ(61'001, clock.GetApplicationTime());
}

TEST_F(ALApplicationClockTest, InitializeTakesTheFirstReadingOnce) {
    EXPECT_TRUE(clock.Initialize());
    fake.AdvanceMilliseconds(500);
    // A second start must not take a new first reading; if it did, the result would be 1000 and
    // not 1500.
    EXPECT_TRUE(clock.Initialize());
    EXPECT_EQ(1500, clock.GetApplicationTime());
}

TEST_F(ALApplicationClockTest, TurnsNegativeAfterTheLargestSignedValue) {
    clock.Initialize();
    // 1000 + 2,147,482,647 is exactly the largest signed 32-bit value, so one more millisecond
    // wraps to the smallest.
    fake.AdvanceMilliseconds(2'147'482'647);
    EXPECT_EQ(2'147'483'647, clock.GetApplicationTime());
    fake.AdvanceMilliseconds(1);
    EXPECT_EQ(-2'147'483'647 - 1, clock.GetApplicationTime());
}

TEST_F(ALApplicationClockTest, ConvertsTickStampsToApplicationTime) {
    clock.Initialize();
    fake.AdvanceMilliseconds(10'000);
    int32_t now = clock.GetApplicationTime();
    // The fake clock stands still between the two readings, so now and ticks name the same moment.
    // A second has 60 ticks, so 60 ticks back is 1000 ms and 30 ticks back is 500 ms.
    int32_t ticks = int32_t(TickCount());
    EXPECT_EQ(now, clock.ConvertSystemTimeToApplicationTime(ticks));
    EXPECT_EQ(now - 1000, clock.ConvertSystemTimeToApplicationTime(ticks - 60));
    EXPECT_EQ(now - 500, clock.ConvertSystemTimeToApplicationTime(ticks - 30));
}

TEST_F(ALApplicationClockTest, ConvertsApplicationTimeToTickStamps) {
    clock.Initialize();
    fake.AdvanceMilliseconds(10'000);
    int32_t now = clock.GetApplicationTime();
    int32_t ticks = int32_t(TickCount());
    EXPECT_EQ(ticks, clock.ConvertApplicationTimeToSystemTime(now));
    // The inverse conversion: 1000 ms become 60 ticks.
    EXPECT_EQ(ticks - 60, clock.ConvertApplicationTimeToSystemTime(now - 1000));
}

// This runs without the fixture and so on real time, where only the lower bound and the order of
// two readings can be checked.
TEST(ApplicationClock, GlobalClockHasStartedBeforeTheTestsRun) {
    int32_t first = ALGetApplicationTime();
    EXPECT_GE(first, 1000);
    EXPECT_GE(ALGetApplicationTime(), first);
}

} // namespace
