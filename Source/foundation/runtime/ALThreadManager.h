// The queue of cooperative threads. The head of the queue is the running thread; a yield
// moves it behind the tail and runs the new head, and threads started since the last
// yield run first, the most recently started first. With only the main thread in the
// queue, a yield returns at once.
#pragma once

#include <cstddef>
#include <cstdint>

class ALThread;
class ALMainThread;
class ALUserThread;

class ALThreadManager {
public:
    static ALThread* GetCurrentThread();
    static ALMainThread* GetMainThread();
    static void InitializeUserThreadPool() {}

    static void AddThreadToQueue(ALUserThread* thread);
    static void YieldToNextThread(bool finished);
    static void YieldToOtherThreadsNow() { YieldToNextThread(false); }
    static void YieldToOtherThreadsIfTimeIsUp();
    static void WaitForThreadToFinish(ALUserThread* thread);

    static int32_t GetLastThreadStartTime();
    // Number of threads in the queue, the running one included.
    static int QueueLength();

    static std::size_t mUserThreadStackSize; // 0: the platform's default

private:
    struct Queue;
    static Queue& TheQueue();
};
