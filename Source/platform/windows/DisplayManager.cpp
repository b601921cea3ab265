// The display functions over the installed backend, and the GDK backend: the primary
// monitor's geometry and the system visual's depth. Without a display GDK cannot open,
// the GDK backend answers as a 1920 x 1080 display at 32 bits per pixel would.
#include "DisplayManager.h"

#include <gtk/gtk.h>

#include "EventManagerGtk.h"

namespace {

// Answers display queries and mode switches through one installed backend, which is the GDK one
// until SetDisplayBackend changes it. There is a single display id, and the queries reach the
// backend through MainDisplay, which turns away other ids first. A switch is checked against the
// backend's list of modes before the backend is asked to do it. The capture mark is kept here,
// beside the backend pointer, and the backends never see it.
constexpr CGDirectDisplayID cMainDisplayID = 1;
constexpr CGDisplayFrame cHeadlessFrame{0, 0, 1920, 1080};
constexpr int32_t cHeadlessBitsPerPixel = 32;

// Visual depths of 24 bits and more are stored in 32-bit pixels.
int32_t BitsPerPixelOfDepth(int32_t depth) {
    // Depth 24 and depth 30 both give 32, while 16 stays 16.
    return depth >= 24 ? 32 : depth;
}

class GdkDisplayBackend : public DisplayBackend {
public:
    bool GetMainDisplay(CGDisplayFrame* frame, CGDisplayMode* mode) override {
        *frame = cHeadlessFrame;
        // The headless values go in first, so whatever GDK cannot supply keeps its default. The
        // mode is put together last because its size comes from the final frame.
        int32_t bitsPerPixel = cHeadlessBitsPerPixel;
        if (GdkDisplay* display = OpenDisplay())
            ReadPrimaryMonitor(display, frame, &bitsPerPixel);
        *mode = {frame->width, frame->height, bitsPerPixel};
        return true;
    }
    std::vector<CGDisplayMode> GetAvailableModes() override {
        CGDisplayFrame frame{};
        CGDisplayMode mode{};
        GetMainDisplay(&frame, &mode);
        return {mode};
    }
    // The only mode offered is the current one, which needs no switch.
    bool SwitchMainDisplay(const CGDisplayMode&) override { return true; }

private:
    static GdkDisplay* OpenDisplay() {
        if (GdkDisplay* display = gdk_display_get_default())
            return display;
        // This must precede gtk_init_check, which opens the display. That call returns false when
        // there is none, where gtk_init would end the program. A failure is not remembered, so the
        // next query tries again.
        PreferX11Display();
        if (!gtk_init_check(nullptr, nullptr))
            return nullptr;
        return gdk_display_get_default();
    }
    static void ReadPrimaryMonitor(GdkDisplay* display, CGDisplayFrame* frame,
                                   int32_t* bitsPerPixel) {
        GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
        // GDK may have no primary monitor to name even when monitors exist; the first one is used
        // then.
        if (!monitor && gdk_display_get_n_monitors(display) > 0)
            monitor = gdk_display_get_monitor(display, 0);
        if (!monitor)
            return;
        GdkRectangle geometry;
        gdk_monitor_get_geometry(monitor, &geometry);
        *frame = {geometry.x, geometry.y, geometry.width, geometry.height};
        GdkVisual* visual = gdk_screen_get_system_visual(gdk_display_get_default_screen(display));
        if (visual)
            *bitsPerPixel = BitsPerPixelOfDepth(gdk_visual_get_depth(visual));
    }
};

struct DisplayState {
    GdkDisplayBackend gdk;
    // This points into the same object, so a DisplayState must not be copied or moved; State hands
    // out a reference to the single one.
    DisplayBackend* backend = &gdk;
    bool captured = false;
};

DisplayState& State() {
    static DisplayState state;
    return state;
}

bool MainDisplay(CGDirectDisplayID display, CGDisplayFrame* frame, CGDisplayMode* mode) {
    // An unknown id stops here without asking the backend, and the outputs stay as the caller set
    // them.
    return display == cMainDisplayID && State().backend->GetMainDisplay(frame, mode);
}

bool IsAvailable(const CGDisplayMode& wanted) {
    for (const CGDisplayMode& mode : State().backend->GetAvailableModes()) {
        if (mode == wanted)
            return true;
    }
    return false;
}

} // namespace

DisplayBackend* SetDisplayBackend(DisplayBackend* backend) {
    DisplayState& state = State();
    // The built-in backend is reported as null, so passing the result back in restores it;
    // ScopedDisplayBackend relies on this. The pointer is borrowed and must stay valid while
    // installed.
    DisplayBackend* previous = state.backend == &state.gdk ? nullptr : state.backend;
    state.backend = backend ? backend : &state.gdk;
    // A capture made under the old backend does not carry over to the new one.
    state.captured = false;
    return previous;
}

CGDirectDisplayID CGMainDisplayID() {
    CGDisplayFrame frame{};
    CGDisplayMode mode{};
    return MainDisplay(cMainDisplayID, &frame, &mode) ? cMainDisplayID : 0;
}

CGDisplayFrame CGDisplayBounds(CGDirectDisplayID display) {
    CGDisplayFrame frame{};
    CGDisplayMode mode{};
    return MainDisplay(display, &frame, &mode) ? frame : CGDisplayFrame{};
}

bool CGDisplayCurrentMode(CGDirectDisplayID display, CGDisplayMode* mode) {
    CGDisplayFrame frame{};
    return MainDisplay(display, &frame, mode);
}

bool CGDisplayBestModeForParameters(CGDirectDisplayID display, int32_t bitsPerPixel, int32_t width,
                                    int32_t height, CGDisplayMode* mode, bool* exactMatch) {
    *exactMatch = false;
    // This already stores the current mode, which is the answer when nothing matches. With only
    // 1920 x 1080 at 32 bits on offer, a request for 640 x 480 at 16 returns true with the current
    // mode and exactMatch false.
    if (!CGDisplayCurrentMode(display, mode))
        return false;
    CGDisplayMode wanted{width, height, bitsPerPixel};
    if (IsAvailable(wanted)) {
        *mode = wanted;
        *exactMatch = true;
    }
    return true;
}

CGError CGDisplayCapture(CGDirectDisplayID display) {
    if (CGMainDisplayID() == 0 || display != cMainDisplayID)
        return kCGErrorNoneAvailable;
    // Captures do not nest: a second one also succeeds, and a single release ends both.
    State().captured = true;
    return kCGErrorSuccess;
}

CGError CGDisplayRelease(CGDirectDisplayID display) {
    if (display != cMainDisplayID || !State().captured)
        return kCGErrorIllegalArgument;
    State().captured = false;
    return kCGErrorSuccess;
}

bool CGDisplayIsCaptured(CGDirectDisplayID display) {
    return display == cMainDisplayID && State().captured;
}

CGError CGDisplaySwitchToMode(CGDirectDisplayID display, const CGDisplayMode& mode) {
    // The GDK backend accepts whatever mode it is handed, so this test is what limits it to the
    // mode it is in.
    if (CGMainDisplayID() == 0 || display != cMainDisplayID || !IsAvailable(mode))
        return kCGErrorIllegalArgument;
    return State().backend->SwitchMainDisplay(mode) ? kCGErrorSuccess : kCGErrorFailure;
}

// ---- The fake ----

FakeDisplayBackend::FakeDisplayBackend(const CGDisplayFrame& frame, int32_t bitsPerPixel)
    : mFrame(frame), mMode{frame.width, frame.height, bitsPerPixel} {}

bool FakeDisplayBackend::GetMainDisplay(CGDisplayFrame* frame, CGDisplayMode* mode) {
    if (!mPresent)
        return false;
    *frame = mFrame;
    *mode = mMode;
    return true;
}

std::vector<CGDisplayMode> FakeDisplayBackend::GetAvailableModes() {
    std::vector<CGDisplayMode> modes{mMode};
    modes.insert(modes.end(), mExtraModes.begin(), mExtraModes.end());
    return modes;
}

bool FakeDisplayBackend::SwitchMainDisplay(const CGDisplayMode& mode) {
    if (mRefuseSwitches)
        return false;
    // The old mode trades places with the new one, so the display still offers the same modes
    // after a switch and can be switched back.
    if (mode != mMode) {
        mExtraModes.push_back(mMode);
        for (auto m = mExtraModes.begin(); m != mExtraModes.end(); ++m) {
            if (*m == mode) {
                // Erasing invalidates the iterator, so the loop has to end here. Only one copy is
                // taken out.
                mExtraModes.erase(m);
                break;
            }
        }
    }
    mMode = mode;
    mFrame.width = mode.width;
    mFrame.height = mode.height;
    // A switch to the mode already in use counts too, but a refused one does not.
    ++mSwitchCount;
    return true;
}
