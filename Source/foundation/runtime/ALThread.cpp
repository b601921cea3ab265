/*
 * Ties platform threads to their objects: the switch callbacks and the thread entry receive the
 * object as their argument and forward to its virtual methods. A user thread is created by its
 * constructor, queued by Start, and leaves the queue through a finishing yield once its body
 * returns.
 */
#include "ALThread.h"

#include "ALThreadManager.h"

ALThread::ALThread() = default;

ALThread::~ALThread() = default;

void ALThread::InitializeSwitchingFunctions() {
    SetThreadSwitcher(mThreadID, StaticSwitchInFunction, this, true);
    SetThreadSwitcher(mThreadID, StaticSwitchOutFunction, this, false);
}

void ALThread::StaticSwitchInFunction(ThreadID, void* object) {
    static_cast<ALThread*>(object)->NoticeSwitchIn();
}

void ALThread::StaticSwitchOutFunction(ThreadID, void* object) {
    static_cast<ALThread*>(object)->NoticeSwitchOut();
}

ALMainThread::ALMainThread() {
    GetCurrentThread(&mThreadID);
    InitializeSwitchingFunctions();
}

ALMainThread::~ALMainThread() {
    mThreadID = kNoThreadID;
}

ALUserThread::ALUserThread() {
    ThreadID created = kNoThreadID;
    // On failure the id stays kNoThreadID and the state cNotCreated, so the destructor disposes of
    // nothing.
    if (NewThread(kCooperativeThread, StaticThreadFunction, this,
                  ALThreadManager::mUserThreadStackSize, kUsePremadeThread, nullptr,
                  &created) != noErr)
        return;
    mThreadID = created;
    mState = cCreated;
    InitializeSwitchingFunctions();
}

ALUserThread::~ALUserThread() {
    if (mThreadID != kNoThreadID) {
        DisposeThread(mThreadID, nullptr, true);
        mThreadID = kNoThreadID;
    }
}

void ALUserThread::Start() {
    mState = cStarted;
    ALThreadManager::AddThreadToQueue(this);
}

void* ALUserThread::StaticThreadFunction(void* object) {
    auto* thread = static_cast<ALUserThread*>(object);
    thread->ThreadFunction();
    // Set before the yield, because WaitForThreadToFinish polls this state from another thread.
    thread->mState = cFinished;
    ALThreadManager::YieldToNextThread(true);
    return nullptr;
}
