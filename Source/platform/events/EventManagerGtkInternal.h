// The GTK 3 desktop that stands in for the Mac's Event Manager, Window Manager and cursors
// over GTK and GDK: its class and the helper its files share, private to them
// (EventManagerGtk.cpp: the loop's waits and start and stop; EventManagerGtkInput.cpp: input
// into event records; EventManagerGtkWindows.cpp: windows shown, drawn and placed, and the
// cursor).
#pragma once

#include <cstdint>
#include <gtk/gtk.h>
#include <vector>

#include "Cursors.h"
#include "EventManager.h"
#include "EventManagerGtk.h"
#include "WindowManager.h"

namespace EventManagerGtkInternal {

int16_t Clamp16(double value);

class GtkDesktop : public EventSource, public WindowSystem, public CursorView {
public:
    // Windows still shown when the desktop stops lose their GTK widgets with it, so that no
    // late GTK event reaches a desktop that is gone.
    ~GtkDesktop() override {
        while (!mShown.empty())
            Disposed(mShown.back()->window);
    }
    // Event source.
    void Deliver(uint32_t timeoutMicroseconds) override;
    Point MouseLocation() override { return mMouse; }
    bool IsButtonDown() override { return mButtons > 0; }
    uint16_t KeyModifiers() override { return mModifiers; }
    // Window system.
    void Created(WindowRef window) override;
    void Disposed(WindowRef window) override;
    void VisibilityChanged(WindowRef window) override;
    void Selected(WindowRef window) override;
    void BoundsChanged(WindowRef window) override;
    void TitleChanged(WindowRef window) override;
    void PixelsChanged(WindowRef window, const Rect& box) override;
    // Cursor view.
    void CursorChanged() override;

private:
    friend void* ::TopLevelOfWindow(WindowRecord* window);
    struct Shown {
        WindowRef window;
        GtkWidget* top;
        GtkWidget* area;
        GtkWidget* bar;        // the menu bar, above the content
        int fullScreenMonitor; // the monitor the window is full screen on, -1 when none
    };
    static Shown* ShownOf(WindowRef window) {
        return static_cast<Shown*>(GetWindowSystemData(window));
    }
    void Post(EventKind what, uintptr_t message, uint16_t extra = 0);
    bool Iterate(int timeoutMilliseconds);
    void Drain();
    bool WaitForDisplay(int timeoutMilliseconds);
    uint32_t StretchedWait(uint32_t timeoutMicroseconds, uint64_t now);
    void SetBusy(uint64_t now) {
        mQuietWait = 0;
        mLastBusy = now;
    }
    void ReportFocusChange();
    void ApplyCursor(GtkWidget* widget);
    void ApplyFullScreen(Shown* shown, const Rect& bounds);
    void Place(Shown* shown, const Rect& bounds);
    GdkCursor* MakeCursor();
    static gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    static gboolean OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer shown);
    static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer shown);
    static gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer shown);
    static gboolean OnConfigure(GtkWidget*, GdkEvent*, gpointer shown);
    static void OnAllocate(GtkWidget*, GdkRectangle*, gpointer shown);
    static void OnBarVisibility(GtkWidget*, GParamSpec*, gpointer shown);

    Point mMouse = {0, 0};
    int mButtons = 0;
    uint16_t mModifiers = 0;
    // Keys pressed in a window with the keyboard and not yet released there. A window that
    // loses the keyboard, or goes away holding it, hears no release: its keys are forgotten,
    // so that their next press is a press again, not a key held down.
    std::vector<uint32_t> mKeysDown;
    int mFocusedWindows = 0;
    bool mReportedFocus = true;
    GdkCursor* mCursor = nullptr;
    std::vector<Shown*> mShown;
    std::vector<GPollFD> mPollFds = std::vector<GPollFD>(16);
    uint64_t mLastDelivery = 0;
    uint64_t mNextHousekeeping = 0;
    uint32_t mQuietWait = 0; // the stretched shortest wait, 0 while the program is busy
    uint64_t mLastBusy = 0;  // the last input, change for GTK or busy turn
    static constexpr int cUnknownDescriptor = -2;
    int mDescriptor = cUnknownDescriptor; // the X connection, -1 when the desktop is not X
    bool mNeedsDrain = true;              // GTK has work of ours queued: showing, drawing, moving
};

extern GtkDesktop* gDesktop;

} // namespace EventManagerGtkInternal
