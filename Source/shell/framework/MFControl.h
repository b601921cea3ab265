// MFControl: the abstract base of everything inside a window, and MFFakeSystemControl, a
// control whose bounds, visibility and enableness are plain fields.
#pragma once

#include <cstdint>

#include "EventManager.h"
#include "MFWindow.h"
#include "UUGeometry.h"

// Defines the contract between a window and its contents: a control reports its state, draws
// itself and has hooks for events, focus and changes around it. Callers use the Set methods, which
// compare with the Get methods and then call the virtual Change methods that a derived class
// overrides. The window is used again in the destructor, so it must outlive that call.
class MFCursor;

class MFControl {
public:
    enum Enableness : int32_t { cDisabled = 0, cEnabled = 1 };

    // Appends itself to the window's controls, at the back.
    explicit MFControl(MFWindow* window);
    virtual ~MFControl();
    MFControl(const MFControl&) = delete;
    MFControl& operator=(const MFControl&) = delete;

    // To be called while the derived object is still whole: it hides the control and gives up the
    // window's focus.
    virtual void Finalize();
    virtual UUBoxBase<> GetBounds() const = 0;
    virtual MFWindow::Visibility GetVisibility() const = 0;
    virtual Enableness GetEnableness() const = 0;
    virtual bool IsFocusable() { return false; }
    virtual void OnApplicationActivate() {}
    virtual void OnApplicationDeactivate() {}
    virtual void OnWindowActivate() {}
    virtual void OnWindowDeactivate() {}
    virtual void OnWindowBoundsChange() {}
    virtual void OnPaletteChange() {}
    // HasFocus reports what this pair records, so an override has to call the base version to keep
    // it true.
    virtual void OnGainFocus() { mHasFocus = true; }
    virtual void OnLoseFocus() { mHasFocus = false; }
    virtual void Draw() = 0;
    // Looks at visibility alone: a disabled control still answers true, and the position of the
    // event is not tested.
    virtual bool WantsMouseEvent(const EventRecord&) {
        return GetVisibility() == MFWindow::cVisible;
    }
    virtual void ProcessMouseDownEvent(const EventRecord& event);
    virtual void ProcessMouseUpEvent(const EventRecord& event);
    virtual void ProcessMouseMoveEvent(const EventRecord& event);
    virtual bool ProcessKeyDownEvent(const EventRecord&) { return false; }
    virtual bool ProcessKeyUpEvent(const EventRecord&) { return false; }
    virtual void OnEnteringControl() {}
    virtual void OnLeavingControl() {}
    // Calling a Change method directly skips the comparison made by its Set method. The defaults
    // ignore the request.
    virtual void ChangeBounds(const UUBoxBase<>&) {}
    virtual void ChangeVisibility(MFWindow::Visibility) {}
    virtual void ChangeEnableness(Enableness) {}

    void SetBounds(const UUBoxBase<>& box);
    void SetVisibility(MFWindow::Visibility visibility);
    void SetEnableness(Enableness enableness);
    void Invalidate();
    void Invalidate(const UUBoxBase<>& box);
    void BringToFront();
    void PutControlBehind(MFControl* other);
    void SetCursor(MFCursor* cursor) { mCursor = cursor; }
    bool HasFocus() const { return mHasFocus; }

    MFWindow* mWindow;           // the window that holds and destroys the control
    MFCursor* mCursor = nullptr; // borrowed from the application
    bool mIsOwnedByWindow = true;
    bool mHasFocus = false;
};

class MFFakeSystemControl : public MFControl {
public:
    MFFakeSystemControl(MFWindow* window, const UUBoxBase<>& bounds);

    UUBoxBase<> GetBounds() const override { return mBounds; }
    MFWindow::Visibility GetVisibility() const override { return mVisibility; }
    Enableness GetEnableness() const override { return mEnableness; }
    // Each change repaints the area before and after it, as far as it is visible.
    void ChangeBounds(const UUBoxBase<>& box) override;
    void ChangeVisibility(MFWindow::Visibility visibility) override;
    void ChangeEnableness(Enableness enableness) override;

protected:
    UUBoxBase<> mBounds;
    // Starts hidden, so nothing is painted until SetVisibility shows the control.
    MFWindow::Visibility mVisibility = MFWindow::cHidden;
    Enableness mEnableness = cEnabled;
};
