// The movie toolbox's drawing into windows, apart from its other drawing because the
// window and offscreen headers name their graphics worlds differently.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

struct GrafPort;

// Copies width × height pixels of 32-bit XRGB (packed rows) so that they land on box's
// top-left in the window whose port this is, clipped to its content, and shows them. False
// when the port is no window's.
bool DrawMoviePixelsInWindowPort(GrafPort* port, const uint32_t* pixels, int32_t width,
                                 int32_t height, const Rect& box);
