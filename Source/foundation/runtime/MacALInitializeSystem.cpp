/*
 * Drives one start-up object from not started through started to shut down, by its constructor and
 * destructor. The state check makes a repeated Initialize, or one after ShutDown, do nothing.
 */
#include "MacALInitializeSystem.h"

#include <cstdlib>

#include "Clock.h"
#include "EventManager.h"
#include "QuickDraw.h"

MacALInitializeSystem::MacALInitializeSystem() {
    Initialize();
}

MacALInitializeSystem::~MacALInitializeSystem() {
    ShutDown();
}

void MacALInitializeSystem::Initialize() {
    if (mState != cNotStarted)
        return;
    mState = cStarted;
    FlushEvents(everyEvent, 0);
    uint32_t seed = SeedFromAbsoluteTime(CFAbsoluteTimeGetCurrent());
    SetQDGlobalsRandomSeed(int32_t(seed));
    std::srand(seed);
}

void MacALInitializeSystem::ShutDown() {
    mState = cShutDown;
}

MacALInitializeSystem& MacALInitializeSystem::Global() {
    static MacALInitializeSystem startUp;
    return startUp;
}

uint32_t MacALInitializeSystem::SeedFromAbsoluteTime(double seconds) {
    // The negated test also catches NaN, whose conversion to an integer would be undefined.
    if (!(seconds > 0))
        return 0;
    if (seconds >= 4294967295.0)
        return 4294967295u;
    return uint32_t(seconds);
}
