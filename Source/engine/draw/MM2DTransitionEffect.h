// MM2DTransitionEffect: the engine's base of whole-screen transitions, holding the time the
// effect should take and the time after which it must stop, both in milliseconds.
#pragma once

#include <cstdint>

class MM2DTransitionEffect {
public:
    static constexpr int32_t defaultPreferredTime = 1500;
    static constexpr int32_t defaultMaximumTime = 3000;

    virtual ~MM2DTransitionEffect() = default;

    int32_t GetPreferredTime() const { return mPreferredTime; }
    int32_t GetMaximumTime() const { return mMaximumTime; }
    void SetPreferredTime(int32_t time) { mPreferredTime = time; }
    void SetMaximumTime(int32_t time) { mMaximumTime = time; }

private:
    int32_t mPreferredTime = defaultPreferredTime;
    int32_t mMaximumTime = defaultMaximumTime;
};
