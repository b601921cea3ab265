// Stands in for the QuickDraw globals that the system touches: the random generator's seed.
// Plain state of the layer; no library behind it.
#pragma once

#include <cstdint>

void SetQDGlobalsRandomSeed(int32_t seed);
int32_t GetQDGlobalsRandomSeed();
