// PGWindowModeTransition: the window-mode transition table of the stage host.

#include "PGWindowModeTransition.h"

namespace {

bool IsDesktopMode(PGWindowModeTransition::WindowMode mode) {
    return mode == PGWindowModeTransition::cHidden || mode == PGWindowModeTransition::cWindowed;
}

} // namespace

// Pairs not matched below, like equal modes, make no host call.
void PGWindowModeTransition::Run(Host& host, WindowMode from, WindowMode to) {
    if (from == to)
        return;
    if (from == cWindowed && to == cHidden)
        host.HideStageWindow();
    else if (from == cHidden && to == cWindowed)
        host.ShowStageWindow();
    else if (from == cFullScreen && IsDesktopMode(to))
        FromFullScreen(host, to);
    else if (IsDesktopMode(from) && to == cFullScreen)
        ToFullScreen(host);
}

// The full-screen window goes before the display is restored. For the windowed mode the blanking
// window is removed last, so it stays up until the new stage window shows. For the hidden mode the
// stage window is created but not shown.
void PGWindowModeTransition::FromFullScreen(Host& host, WindowMode to) {
    host.DestroyStageWindow();
    host.RestoreMainDisplay();
    if (to == cHidden) {
        host.DestroyBlankingWindow();
        host.CreateWindowedStageWindow();
        return;
    }
    host.CreateWindowedStageWindow();
    host.ShowStageWindow();
    host.DestroyBlankingWindow();
}

void PGWindowModeTransition::ToFullScreen(Host& host) {
    // The location must be saved while the window still exists.
    host.SaveStageWindowLocation();
    host.DestroyStageWindow();
    // Whether the resolution changed is passed on to the creation of the full-screen window, so
    // this must come first.
    bool changed = host.CreateBlankingWindowThenChangeResolution();
    host.CreateFullScreenStageWindow(changed);
    host.ShowStageWindow();
}
