// Stands in for the QuickDraw globals that the system touches: the random generator's seed
// and the current port and device. Plain state of the layer; no library behind it.
#pragma once

#include <cstdint>

void SetQDGlobalsRandomSeed(int32_t seed);
int32_t GetQDGlobalsRandomSeed();

// Drawing ports and graphics devices are defined where windows and offscreens are made;
// here they are only named.
struct GrafPort;
struct GDevice;
struct GWorld; // an offscreen's graphics world (Quartz2D.h)
using CGrafPtr = GrafPort*;
using GWorldPtr = GWorld*;
using GDHandle = GDevice**;

// The current port and device; both start null.
void GetGWorld(CGrafPtr* port, GDHandle* device);
void SetGWorld(CGrafPtr port, GDHandle device);
