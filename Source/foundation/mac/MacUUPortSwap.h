// A scoped switch of the current drawing port and device: the ones current at DoSwap are
// made current again when the object goes.
#pragma once

#include "QuickDraw.h"

class MacUUPortSwap {
public:
    MacUUPortSwap() = default;
    ~MacUUPortSwap();
    MacUUPortSwap(const MacUUPortSwap&) = delete;
    MacUUPortSwap& operator=(const MacUUPortSwap&) = delete;

    // Saves the current port and device and, when swap is true, makes the given ones
    // current.
    void DoSwap(CGrafPtr port, GDHandle device, bool swap);

private:
    bool mSaved = false;
    CGrafPtr mSavedPort = nullptr;
    GDHandle mSavedDevice = nullptr;
};
