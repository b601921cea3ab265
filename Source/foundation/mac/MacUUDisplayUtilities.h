// Switching the main display to a stage's size and depth for full screen and back, and the
// main display's bounds. All members are static; main thread only.
#pragma once

#include <cstdint>

#include "DisplayManager.h"
#include "UUGeometry.h"

// Status moves from 0 to 1 or 3 at BeginResolutionChanges and back to 0 at
// EndResolutionChanges. Restore information is pending from a successful SetMainDisplay
// until RestoreMainDisplay or the next BeginResolutionChanges; a second switch keeps the mode
// saved before the first.
class MacUUDisplayUtilities {
public:
    enum InterfaceStatus : int32_t {
        cNotBegun = 0,
        cDisplayFunctions = 1,
        cNoInterface = 3,
    };

    static void BeginResolutionChanges();
    // Does not restore the display.
    static void EndResolutionChanges();
    // An exact switch to width x height at depth bits per pixel; false, with the display
    // left as it was, when the display cannot show exactly that or nothing has begun.
    static bool SetMainDisplay(const UUDeltaBase<>& size, int16_t depth);
    static void RestoreMainDisplay();
    // top = y, left = x, bottom = y + height, right = x + width, each cut to 16 bits.
    static UUBoxBase<> GetMainDisplayBounds();

    static InterfaceStatus GetInterfaceStatus() { return mInterfaceStatus; }
    static bool HasRestoreInfo() { return mHaveRestoreInfo; }

private:
    static bool SwitchWithDisplayFunctions(const UUDeltaBase<>& size, int16_t depth);

    static InterfaceStatus mInterfaceStatus;
    static bool mHaveRestoreInfo;
    static CGDisplayMode mDirectDisplayRestoreInfo; // the mode from before the first switch
};
