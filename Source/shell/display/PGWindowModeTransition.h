// PGWindowModeTransition: the steps that take the stage host from one window mode to
// another, carried out in order through the host's operations.
//
//   from      to   steps
//   windowed  hidden      hide
//   hidden    windowed    show
//   full      hidden      destroy window, restore display, destroy blanking, make windowed
//   full      windowed    destroy window, restore display, make windowed, show, destroy
//                         blanking
//   hidden or windowed  full   save location, destroy window, blank and change resolution,
//                              make full screen (choice by the change's result), show
//   any other pair        nothing
#pragma once

#include <cstdint>

class PGWindowModeTransition {
public:
    enum WindowMode : int32_t { cNoWindow = 0, cHidden = 1, cFullScreen = 2, cWindowed = 3 };

    // What the transition asks of the host.
    class Host {
    public:
        virtual ~Host() = default;
        virtual void HideStageWindow() = 0;
        virtual void ShowStageWindow() = 0;
        virtual void SaveStageWindowLocation() = 0;
        virtual void DestroyStageWindow() = 0;
        virtual void RestoreMainDisplay() = 0;
        virtual void DestroyBlankingWindow() = 0;
        // Returns whether the display now has the stage size.
        virtual bool CreateBlankingWindowThenChangeResolution() = 0;
        virtual void CreateWindowedStageWindow() = 0;
        virtual void CreateFullScreenStageWindow(bool displayChanged) = 0;
    };

    static void Run(Host& host, WindowMode from, WindowMode to);

private:
    static void FromFullScreen(Host& host, WindowMode to);
    static void ToFullScreen(Host& host);
};
