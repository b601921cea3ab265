// The port swap over the platform's current graphics world.
#include "MacUUPortSwap.h"

MacUUPortSwap::~MacUUPortSwap() {
    if (mSaved)
        SetGWorld(mSavedPort, mSavedDevice);
}

void MacUUPortSwap::DoSwap(CGrafPtr port, GDHandle device, bool swap) {
    GetGWorld(&mSavedPort, &mSavedDevice);
    mSaved = true;
    if (swap)
        SetGWorld(port, device);
}
