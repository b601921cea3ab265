// A nesting lock for the one thread that runs the system: it counts how often it is held
// and records who took it last. It never waits.
#pragma once

#include <cstdint>

class ALCriticalSection {
public:
    constexpr ALCriticalSection() = default;

    void Lock();
    void Release();

    uint16_t GetCount() const { return mCount; }
    uint32_t GetOwner() const { return mOwner; }

private:
    uint16_t mCount = 0;
    uint32_t mOwner = 0; // the platform's id of the thread that locked last
};
