// Callback threads run their callback once when yielded to, and finish.
#include "UUCallbackThread.h"

#include <gtest/gtest.h>

#include "ALThreadManager.h"

namespace {

// Checks cooperative threads, which run only when another thread yields or waits. Recorder yields
// in the middle of its callback, so its count shows how far the thread has come: 0 until it is
// started and yielded to, 1 after the first yield, 2 once it was waited for.
struct Recorder {
    int runs = 0;
    void Record() {
        ++runs;
        ALThreadManager::YieldToOtherThreadsNow(); // back to the main thread, then resumed
        ++runs;
    }
};

TEST(UUCallbackThread, RunsItsCallbackAcrossYieldsAndFinishes) {
    Recorder recorder;
    UUOwned<UUCallbackThread> thread = UUCreateCallbackThread(
        UUOwned<UUCallback>(new UUClassCallback<Recorder>(&recorder, &Recorder::Record)));
    EXPECT_EQ(ALUserThread::cCreated, thread->GetState());
    EXPECT_EQ(0, recorder.runs);
    thread->Start();
    ALThreadManager::YieldToOtherThreadsNow();
    EXPECT_EQ(1, recorder.runs);
    ALThreadManager::WaitForThreadToFinish(thread.Get());
    EXPECT_EQ(2, recorder.runs);
    EXPECT_EQ(1, ALThreadManager::QueueLength());
}

TEST(UUCallbackThread, WithoutACallbackFinishesAtOnce) {
    // An empty owner stands for no callback; the thread must still start and end.
    UUOwned<UUCallbackThread> thread = UUCreateCallbackThread(UUOwned<UUCallback>());
    thread->Start();
    ALThreadManager::YieldToOtherThreadsNow();
    EXPECT_EQ(ALUserThread::cFinished, thread->GetState());
}

} // namespace
