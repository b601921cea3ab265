// Cooperative threads served in turn: the main thread, whose record exists from start-up
// on, and user threads that run the body of a derived class. A thread runs until it
// yields; see ALThreadManager for the queue.
#pragma once

#include <cstdint>

#include "ThreadManager.h"

class ALThread {
public:
    ALThread();
    virtual ~ALThread();
    ALThread(const ALThread&) = delete;
    ALThread& operator=(const ALThread&) = delete;

    void SetPreferredTime(int32_t milliseconds) { mPreferredTime = milliseconds; }
    int32_t GetPreferredTime() const { return mPreferredTime; }
    ThreadID GetThreadID() const { return mThreadID; }

    void NoticeSwitchIn() { OnSwitchIn(); }
    void NoticeSwitchOut() { OnSwitchOut(); }

protected:
    virtual void OnSwitchIn() {}
    virtual void OnSwitchOut() {}

    void InitializeSwitchingFunctions();

    ThreadID mThreadID = kNoThreadID;

private:
    friend class ALThreadManager;

    static void StaticSwitchInFunction(ThreadID thread, void* object);
    static void StaticSwitchOutFunction(ThreadID thread, void* object);

    int32_t mPreferredTime = 50;
    ALThread* mNext = nullptr; // the next thread in the manager's queue or starting list
};

class ALMainThread : public ALThread {
public:
    ALMainThread();
    ~ALMainThread() override;
};

class ALUserThread : public ALThread {
public:
    enum State : int32_t {
        cNotCreated = 0,
        cCreated = 1,
        cStarted = 2,
        cFinished = 3,
    };

    ALUserThread();
    ~ALUserThread() override;

    // Queues the thread; it runs when a yield reaches it.
    void Start();
    int32_t GetState() const { return mState; }

protected:
    virtual void ThreadFunction() = 0;

private:
    static void* StaticThreadFunction(void* object);

    int32_t mState = cNotCreated;
};
