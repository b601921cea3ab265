// The platform start-up: once, before the program's entry point runs, it empties the
// event queue and seeds the C library's and QuickDraw's random generators from the
// current absolute time.
#pragma once

#include <cstdint>

class MacALInitializeSystem {
public:
    enum State : int32_t {
        cNotStarted = 0,
        cStarted = 1,
        cShutDown = 2,
    };

    MacALInitializeSystem();
    ~MacALInitializeSystem();
    MacALInitializeSystem(const MacALInitializeSystem&) = delete;
    MacALInitializeSystem& operator=(const MacALInitializeSystem&) = delete;

    void Initialize();
    void ShutDown();
    int32_t GetState() const { return mState; }

    // The process's one start-up object, made on first use.
    static MacALInitializeSystem& Global();

    // The seed for an absolute time in seconds: clamped to 0..4294967295, truncated.
    static uint32_t SeedFromAbsoluteTime(double seconds);

private:
    int32_t mState = cNotStarted;
};
