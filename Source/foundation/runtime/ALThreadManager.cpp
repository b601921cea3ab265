#include "ALThreadManager.h"

#include "ALApplicationClock.h"
#include "ALThread.h"

std::size_t ALThreadManager::mUserThreadStackSize = 0;

// The queue and the starting list are made on first use, together with the main thread's
// record, so that they exist whatever order the static objects come up in.
struct ALThreadManager::Queue {
    ALMainThread mainThread;
    ALThread* head = &mainThread;
    ALThread* tail = &mainThread;
    ALThread* startingList = nullptr; // most recently started first
    int32_t lastThreadStartTime = ALGetApplicationTime();
};

ALThreadManager::Queue& ALThreadManager::TheQueue() {
    static Queue queue;
    return queue;
}

namespace {
// The main thread's record is made during static initialisation.
ALThread* const gMainThreadAtStartUp = ALThreadManager::GetCurrentThread();
} // namespace

ALThread* ALThreadManager::GetCurrentThread() {
    return TheQueue().head;
}

ALMainThread* ALThreadManager::GetMainThread() {
    return &TheQueue().mainThread;
}

void ALThreadManager::AddThreadToQueue(ALUserThread* thread) {
    Queue& queue = TheQueue();
    thread->mNext = queue.startingList;
    queue.startingList = thread;
}

void ALThreadManager::YieldToNextThread(bool finished) {
    Queue& queue = TheQueue();
    ThreadID caller = kNoThreadID;
    ::GetCurrentThread(&caller);
    if (queue.head != queue.tail) {
        ALThread* leaving = queue.head;
        queue.head = leaving->mNext;
        leaving->mNext = nullptr;
        if (!finished) {
            queue.tail->mNext = leaving;
            queue.tail = leaving;
        }
    }
    if (queue.startingList) {
        ALThread* last = queue.startingList;
        while (last->mNext)
            last = last->mNext;
        last->mNext = queue.head;
        queue.head = queue.startingList;
        queue.startingList = nullptr;
    }
    queue.lastThreadStartTime = ALGetApplicationTime();
    if (queue.head->GetThreadID() != caller)
        YieldToThread(queue.head->GetThreadID());
}

void ALThreadManager::YieldToOtherThreadsIfTimeIsUp() {
    Queue& queue = TheQueue();
    // By the wrapping difference, so that the slice holds as the clock passes 2^31 ms.
    int32_t elapsed =
        int32_t(uint32_t(ALGetApplicationTime()) - uint32_t(queue.lastThreadStartTime));
    if (elapsed < queue.head->GetPreferredTime())
        return;
    YieldToOtherThreadsNow();
}

void ALThreadManager::WaitForThreadToFinish(ALUserThread* thread) {
    while (thread->GetState() != ALUserThread::cFinished)
        YieldToOtherThreadsNow();
}

int32_t ALThreadManager::GetLastThreadStartTime() {
    return TheQueue().lastThreadStartTime;
}

int ALThreadManager::QueueLength() {
    int length = 0;
    for (ALThread* t = TheQueue().head; t; t = t->mNext)
        ++length;
    return length;
}
