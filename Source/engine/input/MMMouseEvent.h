// MMMouseEvent, a mouse event in stage coordinates with its button and modifier flags, and
// MMNoMouseEvent, which says that the mouse is not over the stage.
#pragma once

#include <cstdint>

#include "UUGeometry.h"

struct MMMouseEvent {
    enum FlagsEnum : uint32_t {
        cButtonHeld = 1,
        cButtonPressed = 2,
        cButtonReleased = 4,
        cCommandKey = 16,
        cOptionKey = 32,
        cShiftKey = 64,
        cDoubleClick = 128,
    };

    int32_t time = 0; // application time in milliseconds
    UUPointBase<> point;
    uint32_t flags = 0;
};

struct MMNoMouseEvent {
    int32_t time = 0;
};
