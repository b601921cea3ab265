// The platform start-up: it runs once, flushes the events pending at launch and seeds both
// random generators from the absolute time, clamped.
#include "MacALInitializeSystem.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "ALMemtoolsEntryPoint.h"
#include "Clock.h"
#include "EventManager.h"
#include "QuickDraw.h"

namespace {

// Runs the start-up object on a fake clock held at 123456.75 seconds, with the event queue emptied
// before and after each fixture test. Constructing the object does all the work, and the tests
// read its effects back from state shared by the whole process: the pending events, the QuickDraw
// seed and the C library's generator. A further Initialize must leave all of that alone.
class MacALInitializeSystemTest : public testing::Test {
protected:
    void SetUp() override {
        FlushEvents(everyEvent, 0);
        fake.SetAbsoluteTime(123456.75);
    }
    void TearDown() override { FlushEvents(everyEvent, 0); }

    FakeClock fake;
    // Declared after fake, so it is destroyed first and never points to a dead clock.
    ScopedClockBackend installed{&fake};
};

TEST_F(MacALInitializeSystemTest, ConstructionFlushesEventsAndSeedsBothGenerators) {
    PostEvent(keyDown, 'a');
    PostEvent(mouseDown, 0);
    MacALInitializeSystem startUp;
    EXPECT_EQ(MacALInitializeSystem::cStarted, startUp.GetState());
    EXPECT_EQ(0, PendingEventCount());
    EXPECT_EQ(123456, GetQDGlobalsRandomSeed());
    // Drawn before the reseeding below: equal first values show that construction had called srand
    // with 123456.
    int drawn = std::rand();
    std::srand(123456);
    EXPECT_EQ(std::rand(), drawn);
}

TEST_F(MacALInitializeSystemTest, RunsOnlyOnceAndNotAfterShutDown) {
    MacALInitializeSystem startUp;
    // A second run would flush this event and take 99 as the seed.
    PostEvent(keyDown, 'b');
    fake.SetAbsoluteTime(99.0);
    startUp.Initialize();
    EXPECT_EQ(1, PendingEventCount());
    EXPECT_EQ(123456, GetQDGlobalsRandomSeed());

    startUp.ShutDown();
    EXPECT_EQ(MacALInitializeSystem::cShutDown, startUp.GetState());
    startUp.Initialize();
    EXPECT_EQ(MacALInitializeSystem::cShutDown, startUp.GetState());
    EXPECT_EQ(1, PendingEventCount());
}

TEST(MacALInitializeSystemSeed, ClampsTheAbsoluteTime) {
    struct Case {
        double seconds;
        uint32_t seed;
    };
    // Values outside 0 to 4294967295 stop at the nearer end; inside, the fraction is dropped.
    const Case cases[] = {
        {-5.0, 0},           {0.0, 0}, {0.99, 0}, {12.7, 12}, {4294967295.0, 4294967295u},
        {1e12, 4294967295u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(c.seed, MacALInitializeSystem::SeedFromAbsoluteTime(c.seconds));
    }
}

TEST(MacALInitializeSystemGlobal, StartedDuringStaticInitialisation) {
    EXPECT_EQ(MacALInitializeSystem::cStarted, MacALInitializeSystem::Global().GetState());
    EXPECT_EQ(ALMemtoolsEntryPoint::cMasterScopeOpen, ALMemtoolsEntryPoint::mState);
}

} // namespace
