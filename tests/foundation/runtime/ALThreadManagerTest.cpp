// The cooperative thread queue: only the main thread, then user threads switching in the
// order the queue gives.
#include "ALThreadManager.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "ALApplicationClock.h"
#include "ALThread.h"
#include "ApplicationTimeDriver.h"
#include "Clock.h"

namespace {

// The threads and the main thread all append here. Switching is cooperative, so an append is not
// interrupted and needs no lock.
std::string gTrace;

// Appends its letter, yields, and repeats rounds times.
class TracingThread : public ALUserThread {
public:
    TracingThread(char letter, int rounds) : mLetter(letter), mRounds(rounds) {}

    int switchIns = 0;
    int switchOuts = 0;

protected:
    void ThreadFunction() override {
        for (int i = 0; i < mRounds; ++i) {
            gTrace += mLetter;
            // There is no yield after the last round, so the thread finishes in the same turn that
            // writes its last letter.
            if (i + 1 < mRounds)
                ALThreadManager::YieldToOtherThreadsNow();
        }
    }
    void OnSwitchIn() override { ++switchIns; }
    void OnSwitchOut() override { ++switchOuts; }

private:
    char mLetter;
    int mRounds;
};

class ALThreadManagerTest : public testing::Test {
protected:
    void SetUp() override { gTrace.clear(); }

    // The M is written only once control is back, so it marks the end of a lap through the other
    // threads.
    void MainYield() {
        ALThreadManager::YieldToOtherThreadsNow();
        gTrace += 'M';
    }
};

TEST_F(ALThreadManagerTest, WithOnlyTheMainThreadAYieldReturnsAtOnce) {
    FakeClock fake;
    fake.SetMicroseconds(ALApplicationClock::Global().GetApplicationTime() * 1000ull);
    ScopedClockBackend installed(&fake);
    ALThread* before = ALThreadManager::GetCurrentThread();
    // Seven seconds pass before the yield, so the last check can tell a fresh start time from a
    // stale one. Even a yield that finds no other thread must record the current time.
    fake.SetMicroseconds(fake.MonotonicMicroseconds() + 7'000'000);
    int32_t now = ALGetApplicationTime();
    ALThreadManager::YieldToOtherThreadsNow();
    EXPECT_EQ(before, ALThreadManager::GetCurrentThread());
    EXPECT_EQ(static_cast<ALThread*>(ALThreadManager::GetMainThread()), before);
    // The main thread itself counts as one entry in the queue.
    EXPECT_EQ(1, ALThreadManager::QueueLength());
    EXPECT_EQ(now, ALThreadManager::GetLastThreadStartTime());
}

TEST_F(ALThreadManagerTest, StartedThreadsRunMostRecentFirstThenInTurn) {
    TracingThread a('A', 3), b('B', 3);
    EXPECT_EQ(ALUserThread::cCreated, a.GetState());
    a.Start();
    b.Start();
    EXPECT_EQ(ALUserThread::cStarted, a.GetState());
    // B was started last and runs first, then A, then control returns to the main thread. The
    // order stays the same in later laps, and in the third both bodies return and leave the queue.
    MainYield();
    EXPECT_EQ("BAM", gTrace);
    MainYield();
    EXPECT_EQ("BAMBAM", gTrace);
    MainYield();
    EXPECT_EQ("BAMBAMBAM", gTrace);
    EXPECT_EQ(ALUserThread::cFinished, a.GetState());
    EXPECT_EQ(ALUserThread::cFinished, b.GetState());
    EXPECT_EQ(1, ALThreadManager::QueueLength());
    MainYield();
    EXPECT_EQ("BAMBAMBAMM", gTrace);
    EXPECT_EQ(3, a.switchIns);
    // Two of the switches out are yields, and the third comes from finishing.
    EXPECT_EQ(3, a.switchOuts);
}

TEST_F(ALThreadManagerTest, WaitForThreadToFinishReturnsOnceTheBodyHasReturned) {
    TracingThread a('A', 4);
    a.Start();
    ALThreadManager::WaitForThreadToFinish(&a);
    EXPECT_EQ("AAAA", gTrace);
    EXPECT_EQ(1, ALThreadManager::QueueLength());
    // Waiting for a thread that has already finished must return at once without running its body
    // again.
    ALThreadManager::WaitForThreadToFinish(&a);
    EXPECT_EQ("AAAA", gTrace);
}

// The slice is measured by the wrapping difference of application times, so it holds when
// the clock passes 2^31 ms during it.
TEST_F(ALThreadManagerTest, YieldsWhenTheTimeSliceIsUp) {
    // The second start passes INT32_MAX within the slice and wraps to negative values; the third
    // begins negative and passes 0.
    for (int32_t start : {1000, INT32_MAX - 20, -30}) {
        SCOPED_TRACE(start);
        gTrace.clear();
        ApplicationTimeDriver clock;
        clock.SetTime(start);
        TracingThread a('A', 1);
        a.Start();
        ALThreadManager::YieldToOtherThreadsNow(); // runs and finishes A; the slice restarts
        EXPECT_EQ("A", gTrace);

        TracingThread b('B', 1);
        b.Start();
        // The steps add up to 10, 49 and 50 ms, and only the last one lets B run, so the slice is
        // 50 ms. The calls that do not yield must not restart it, or the final step would come
        // just 1 ms into a new slice.
        clock.Advance(10);
        ALThreadManager::YieldToOtherThreadsIfTimeIsUp();
        EXPECT_EQ("A", gTrace);
        clock.Advance(39);
        ALThreadManager::YieldToOtherThreadsIfTimeIsUp();
        EXPECT_EQ("A", gTrace);
        clock.Advance(1);
        ALThreadManager::YieldToOtherThreadsIfTimeIsUp();
        EXPECT_EQ("AB", gTrace);
    }
}

} // namespace
