// Stands in for the Core Graphics display functions that switch and report the main
// display, backed by GDK's monitors. The real backend reports the main display and offers
// only the mode it is in, so a switch to that mode succeeds and any other fails; tests
// install a FakeDisplayBackend in its place.
#pragma once

#include <cstdint>
#include <vector>

using CGDirectDisplayID = uint32_t;
using CGError = int32_t;

enum : CGError {
    kCGErrorSuccess = 0,
    kCGErrorFailure = 1000,
    kCGErrorIllegalArgument = 1001,
    kCGErrorNoneAvailable = 1011,
};

// The window system's frame of a display, its origin at the top left of the desktop.
struct CGDisplayFrame {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct CGDisplayMode {
    int32_t width;
    int32_t height;
    int32_t bitsPerPixel;

    bool operator==(const CGDisplayMode& o) const {
        return width == o.width && height == o.height && bitsPerPixel == o.bitsPerPixel;
    }
    bool operator!=(const CGDisplayMode& o) const { return !(*this == o); }
};

class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;
    // False when there is no display at all.
    virtual bool GetMainDisplay(CGDisplayFrame* frame, CGDisplayMode* mode) = 0;
    // The modes the main display can be switched to, the current one among them.
    virtual std::vector<CGDisplayMode> GetAvailableModes() = 0;
    // Only called with one of the available modes; true when the display shows it.
    virtual bool SwitchMainDisplay(const CGDisplayMode& mode) = 0;
};

// Installs a backend and returns the previous one; null puts the GDK backend back.
DisplayBackend* SetDisplayBackend(DisplayBackend* backend);

// The main display's id; 0 when the backend has no display.
CGDirectDisplayID CGMainDisplayID();
// The display's frame; all zero for an unknown display.
CGDisplayFrame CGDisplayBounds(CGDirectDisplayID display);
// False for an unknown display.
bool CGDisplayCurrentMode(CGDirectDisplayID display, CGDisplayMode* mode);
// The available mode that matches the depth and size exactly (exactMatch true), else the
// current mode (exactMatch false). False for an unknown display.
bool CGDisplayBestModeForParameters(CGDirectDisplayID display, int32_t bitsPerPixel, int32_t width,
                                    int32_t height, CGDisplayMode* mode, bool* exactMatch);
// Capturing only marks the display: no other program draws on it in between here.
CGError CGDisplayCapture(CGDirectDisplayID display);
CGError CGDisplayRelease(CGDirectDisplayID display);
bool CGDisplayIsCaptured(CGDirectDisplayID display);
// kCGErrorIllegalArgument for a mode the display does not offer, kCGErrorFailure when the
// backend refuses; the display is left as it was.
CGError CGDisplaySwitchToMode(CGDirectDisplayID display, const CGDisplayMode& mode);

// A display that answers from its fields and switches among its listed modes.
class FakeDisplayBackend : public DisplayBackend {
public:
    FakeDisplayBackend() = default;
    FakeDisplayBackend(const CGDisplayFrame& frame, int32_t bitsPerPixel);

    bool GetMainDisplay(CGDisplayFrame* frame, CGDisplayMode* mode) override;
    std::vector<CGDisplayMode> GetAvailableModes() override;
    bool SwitchMainDisplay(const CGDisplayMode& mode) override;

    // The current mode is always offered besides these.
    void AddMode(const CGDisplayMode& mode) { mExtraModes.push_back(mode); }
    void SetPresent(bool present) { mPresent = present; }
    void SetRefuseSwitches(bool refuse) { mRefuseSwitches = refuse; }
    const CGDisplayMode& GetCurrentMode() const { return mMode; }
    int32_t GetSwitchCount() const { return mSwitchCount; }

private:
    CGDisplayFrame mFrame{0, 0, 1920, 1080};
    CGDisplayMode mMode{1920, 1080, 32};
    std::vector<CGDisplayMode> mExtraModes;
    bool mPresent = true;
    bool mRefuseSwitches = false;
    int32_t mSwitchCount = 0;
};

// Installs a backend for the life of a scope and restores the previous one.
class ScopedDisplayBackend {
public:
    explicit ScopedDisplayBackend(DisplayBackend* backend)
        : mPrevious(SetDisplayBackend(backend)) {}
    ~ScopedDisplayBackend() { SetDisplayBackend(mPrevious); }
    ScopedDisplayBackend(const ScopedDisplayBackend&) = delete;
    ScopedDisplayBackend& operator=(const ScopedDisplayBackend&) = delete;

private:
    DisplayBackend* mPrevious;
};
