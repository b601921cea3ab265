// The display switches through the platform's display functions: the best mode for the
// size and depth is taken only when it matches exactly, and the main display is captured
// for the switch.
#include "MacUUDisplayUtilities.h"

// Switches the main display to a requested size and depth and later returns it to its earlier
// mode. The state is static and so shared by all callers. BeginResolutionChanges comes first,
// since SetMainDisplay refuses to work without it, and RestoreMainDisplay must run before
// EndResolutionChanges, after which it only drops the saved mode.
MacUUDisplayUtilities::InterfaceStatus MacUUDisplayUtilities::mInterfaceStatus = cNotBegun;
bool MacUUDisplayUtilities::mHaveRestoreInfo = false;
CGDisplayMode MacUUDisplayUtilities::mDirectDisplayRestoreInfo{};

namespace {

int16_t Truncated(int32_t value) {
    // Keeps the low 16 bits, so 40000 becomes -25536.
    return int16_t(uint16_t(uint32_t(value)));
}

} // namespace

void MacUUDisplayUtilities::BeginResolutionChanges() {
    mHaveRestoreInfo = false;
    mInterfaceStatus = CGMainDisplayID() != 0 ? cDisplayFunctions : cNoInterface;
}

void MacUUDisplayUtilities::EndResolutionChanges() {
    mInterfaceStatus = cNotBegun;
}

bool MacUUDisplayUtilities::SetMainDisplay(const UUDeltaBase<>& size, int16_t depth) {
    if (mInterfaceStatus != cDisplayFunctions)
        return false;
    return SwitchWithDisplayFunctions(size, depth);
}

bool MacUUDisplayUtilities::SwitchWithDisplayFunctions(const UUDeltaBase<>& size, int16_t depth) {
    CGDirectDisplayID display = CGMainDisplayID();
    CGDisplayMode previous{};
    // The current mode is read before the switch, as afterwards it would be the new one.
    if (!CGDisplayCurrentMode(display, &previous))
        return false;
    CGDisplayMode mode{};
    bool exact = false;
    if (!CGDisplayBestModeForParameters(display, depth, size.h, size.v, &mode, &exact) || !exact)
        return false;
    if (CGDisplayCapture(display) != kCGErrorSuccess)
        return false;
    bool switched = CGDisplaySwitchToMode(display, mode) == kCGErrorSuccess;
    // Only the first successful switch saves a mode: going from 1024 to 800 to 640 wide, the
    // restore returns to 1024.
    if (switched && !mHaveRestoreInfo) {
        mDirectDisplayRestoreInfo = previous;
        mHaveRestoreInfo = true;
    }
    CGDisplayRelease(display);
    return switched;
}

void MacUUDisplayUtilities::RestoreMainDisplay() {
    if (mInterfaceStatus == cNoInterface || !mHaveRestoreInfo)
        return;
    // The saved mode is used up by this call; the next successful switch saves a new one.
    mHaveRestoreInfo = false;
    if (mInterfaceStatus != cDisplayFunctions)
        return;
    CGDirectDisplayID display = CGMainDisplayID();
    if (CGDisplayCapture(display) != kCGErrorSuccess)
        return;
    CGDisplaySwitchToMode(display, mDirectDisplayRestoreInfo);
    CGDisplayRelease(display);
}

UUBoxBase<> MacUUDisplayUtilities::GetMainDisplayBounds() {
    CGDisplayFrame frame = CGDisplayBounds(CGMainDisplayID());
    // The order is top, left, bottom, right: a 1024 by 768 display at the origin gives 0, 0, 768,
    // 1024.
    return UUBoxBase<>(Truncated(frame.y), Truncated(frame.x), Truncated(frame.y + frame.height),
                       Truncated(frame.x + frame.width));
}
