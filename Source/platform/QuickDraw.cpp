// QuickDraw globals kept by the layer itself.
#include "QuickDraw.h"

namespace {
int32_t gRandomSeed = 1;
}

void SetQDGlobalsRandomSeed(int32_t seed) {
    gRandomSeed = seed;
}

int32_t GetQDGlobalsRandomSeed() {
    return gRandomSeed;
}
