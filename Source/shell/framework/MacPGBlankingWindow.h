// MacPGBlankingWindow: the plain window that hides the desktop behind a full-screen stage;
// clicks on it reach nothing.
#pragma once

#include "MFWindow.h"

class MacPGBlankingWindow : public MFWindow {
public:
    MacPGBlankingWindow();

    void ProcessMouseDownEvent(const EventRecord&) override {}
    void ProcessMouseUpEvent(const EventRecord&) override {}
    void ProcessMouseMoveEvent(const EventRecord&) override {}

    // 'WIND' resource of the blanking window.
    static constexpr int16_t cWindowResource = 202;
};
