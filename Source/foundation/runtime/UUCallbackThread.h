// A user thread whose body runs an owned callback.
#pragma once

#include "ALThread.h"
#include "UUCallback.h"
#include "UUOwned.h"

class UUCallbackThread : public ALUserThread {
public:
    explicit UUCallbackThread(UUOwned<UUCallback> callback) : mCallback(callback) {}

protected:
    void ThreadFunction() override {
        if (mCallback)
            mCallback->Callback();
    }

private:
    UUOwned<UUCallback> mCallback;
};

// A thread for the callback, created but not started.
UUOwned<UUCallbackThread> UUCreateCallbackThread(UUOwned<UUCallback> callback);
