// MFWindow: one window of the program and the controls inside it. It routes mouse events to
// the control under the point and keys to the focused control, handles its own parts (the
// close box; drag, grow and zoom are the desktop's), draws its controls on update and keeps
// focus, mouse tracking, a cursor, a grow icon and a palette.
#pragma once

#include <cstdint>

#include "EventManager.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUList.h"
#include "UUPalette.h"
#include "WindowManager.h"

class MFControl;
class MFCursor;
class MMRegion;

// How a window is made: from 'WIND' resourceID, or from the other fields.
struct MFWindowStyle {
    bool fromResource = false;
    int16_t resourceID = 0;
    UUBoxBase<> bounds;
    int16_t windowDefinition = 0;
    bool visible = false;
    bool hasCloseBox = false;
    bool hasGrowIcon = false;
    int32_t referenceConstant = 0;
    UUFixedSizeString<256> title;
};

class MFWindow {
public:
    enum Visibility : int32_t { cHidden = 0, cVisible = 1 };
    using ControlHandler = void (MFControl::*)(const EventRecord&);
    using ControlNotification = void (MFControl::*)();

    explicit MFWindow(const MFWindowStyle& style);
    virtual ~MFWindow();
    MFWindow(const MFWindow&) = delete;
    MFWindow& operator=(const MFWindow&) = delete;

    virtual void Finalize();
    virtual bool IsOkayToDestroyWindow() { return true; }
    virtual void UpdateMenuItems() {}
    virtual bool ExecuteMenuHit(int32_t) { return false; }
    virtual MFControl* GetNextFocusableControl(MFControl* start, int16_t count);
    virtual void ProcessMouseDownEvent(const EventRecord& event);
    virtual void ProcessMouseUpEvent(const EventRecord& event);
    virtual void ProcessMouseMoveEvent(const EventRecord& event);
    virtual bool ProcessKeyDownEvent(const EventRecord& event);
    virtual bool ProcessKeyUpEvent(const EventRecord& event);
    virtual void ProcessActivateEvent(const EventRecord& event);
    virtual void ProcessUpdateEvent(const EventRecord& event);
    virtual void OnEnteringWindow() {}
    virtual void OnLeavingWindow();
    virtual bool IsModalWindow() { return false; }
    virtual void OnApplicationActivate();
    virtual void OnApplicationDeactivate();
    virtual void OnWindowActivate();
    virtual void OnWindowDeactivate();
    virtual void OnWindowBoundsChange();
    virtual void OnPaletteChange();
    virtual void PickWindowSizeLimits(UUDeltaBase<>* minimum, UUDeltaBase<>* maximum);
    virtual void ChangeVisibility(Visibility visibility);
    virtual void ProcessControlMouseEvent(const EventRecord& event, ControlHandler handler);
    virtual void ProcessDragEvent(const EventRecord& event);
    virtual void ProcessZoomEvent(const EventRecord& event, bool zoomIn);
    virtual void ProcessCloseEvent(const EventRecord& event);
    virtual void ProcessGrowEvent(const EventRecord& event);
    virtual UUBoxBase<> PickZoomedInSize(const UUBoxBase<>& userState) { return userState; }
    virtual UUBoxBase<> PickZoomedOutSize();

    UUBoxBase<> GetBounds() const;
    UUBoxBase<> GetLocalBounds() const;
    void SetBounds(const UUBoxBase<>& box);
    Visibility GetVisibility() const;
    void SetVisibility(Visibility visibility);
    bool IsActive() const { return mIsActive; }
    void BringForward();
    void SetTitle(const UUFixedSizeString<256>& title);
    UUFixedSizeString<256> GetTitle() const;
    void SetPalette(const UUPalette& palette);
    void SetWindowCursor(MFCursor* cursor) { mWindowCursor = cursor; }
    MFControl* GetFocus() const { return mFocusControl; }
    void SetFocus(MFControl* control);
    MFControl* GetMouseControl() const { return mMouseControl; }
    void SetNextMouseControl(MFControl* control);
    void AddControl(MFControl* control);
    void RemoveControl(MFControl* control);
    MFControl* GetFirstControl();
    MFControl* GetNextControl(MFControl* control);
    void BringControlToFront(MFControl* control);
    void ReorderControls(MFControl* moved, MFControl* anchor);
    void InvalidateBox(const UUBoxBase<>& box);
    void ValidateBox(const UUBoxBase<>& box);
    // The part of the box (local) where the control shows: the box less the grow icon and
    // the visible controls in front of it, within the content. False, and clip untouched,
    // when the control shows in the whole box; otherwise true and, when clip is given, the
    // part it shows in.
    bool GetControlClipRegion(MFControl* control, const UUBoxBase<>& box, MMRegion* clip);
    // Whether a visible control in front of the control, the grow icon or the content's
    // edge takes part of the box.
    bool IsControlClipped(MFControl* control, const UUBoxBase<>& box);
    void DrawGrowIcon();
    void ForceRedrawNow();
    static UUBoxBase<> CalculateGrowIconBoundsForWindowBounds(const UUBoxBase<>& box);
    void NotifyAllControls(ControlNotification notification);
    bool HasGrowIcon() const { return mHasGrowIcon; }
    static int32_t GetLiveWindowCount() { return tempClipRegionCount; }

    WindowRef mWindowRef = nullptr;
    UUList<MFControl*> mControls; // owned: front first
    bool mIsActive = false;
    MFControl* mMouseControl = nullptr; // one of mControls
    MFControl* mFocusControl = nullptr; // one of mControls
    MFCursor* mWindowCursor = nullptr;  // borrowed from the application
    bool mHasGrowIcon = false;
    UUPalette mPalette;

private:
    using ControlIterator = UUList<MFControl*>::Iterator;
    ControlIterator Find(MFControl* control);
    void DrawControls();
    void InvalidateGrowIcon(const UUBoxBase<>& oldBounds);
    MFControl* WalkFocus(MFControl* start, int32_t count, bool forward);

    static RgnHandle tempBoxRegion;
    static RgnHandle tempClipRegion;
    static int32_t tempClipRegionCount;
};
