// QuickDraw globals kept by the layer itself.
#include "QuickDraw.h"

namespace {
// Keeps a seed and the current port and device as file-local state; setters overwrite it, getters
// return it unchanged, and nothing pointed to is owned.
int32_t gRandomSeed = 1;
CGrafPtr gCurrentPort = nullptr;
GDHandle gCurrentDevice = nullptr;
} // namespace

void SetQDGlobalsRandomSeed(int32_t seed) {
    gRandomSeed = seed;
}

int32_t GetQDGlobalsRandomSeed() {
    return gRandomSeed;
}

void GetGWorld(CGrafPtr* port, GDHandle* device) {
    *port = gCurrentPort;
    *device = gCurrentDevice;
}

void SetGWorld(CGrafPtr port, GDHandle device) {
    gCurrentPort = port;
    gCurrentDevice = device;
}
