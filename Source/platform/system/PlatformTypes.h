// The plain value types that the platform layer's calls take and return: result codes,
// points and rectangles as the system uses them.
#pragma once

#include <cstdint>

using OSErr = int16_t;
using OSStatus = int32_t;

enum : OSErr {
    noErr = 0,
    paramErr = -50,
    memFullErr = -108,
    threadNotFoundErr = -618,
    threadProtocolErr = -619,
};

struct Point {
    int16_t v;
    int16_t h;
};

struct Rect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
