// PGStageControl: the control that occupies the stage's box in the stage window. It turns the
// window's mouse and key events into stage passes, tracks a pressed button in a local loop
// with one stage pass per turn, and owns the cursor shown over the stage.
#pragma once

#include <cstdint>
#include "MFControl.h"

class PGApplication;
class PGStageWindow;

class PGStageControl : public MFFakeSystemControl {
public:
    PGStageControl(PGStageWindow* window, const UUBoxBase<>& bounds);

    bool IsFocusable() override { return true; }
    void OnGainFocus() override;
    void OnLoseFocus() override;
    void Draw() override;
    void ProcessMouseDownEvent(const EventRecord& event) override;
    void ProcessMouseUpEvent(const EventRecord& event) override { PushMouseEvent(event); }
    void ProcessMouseMoveEvent(const EventRecord& event) override { PushMouseEvent(event); }
    bool ProcessKeyDownEvent(const EventRecord& event) override;
    void OnEnteringControl() override;
    void OnLeavingControl() override;

    // The event's point is local to the window; the stage gets it relative to the control.
    void PushMouseEvent(const EventRecord& event);
    // Stored only while the mouse is, or could be seen to be, over the control.
    void SetCursor(MFCursor* cursor);

    PGStageWindow* mStageWindow; // borrowed: the window owns the control
    PGApplication* mApplication; // borrowed: outlives every stage window
    bool mMouseInside = false;
    uint32_t mLastClickTime = 0;

private:
    bool IsMouseOverControl();
    void TrackButton();
};
