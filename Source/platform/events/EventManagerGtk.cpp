// The GTK 3 desktop: event source, window system and cursor view over GTK and GDK.
#include "EventManagerGtk.h"

#include <algorithm>
#include <cstdlib>
#include <gtk/gtk.h>
#include <poll.h>
#include <vector>

#include "Clock.h"
#include "Cursors.h"
#include "DialogManagerGtk.h"
#include "MenuBarViewGtk.h"
#include "EventManager.h"
#include "ProcessManager.h"
#include "TextUtilities.h"
#include "WindowManager.h"

namespace {

struct KeyEntry {
    uint32_t symbol;
    uint8_t keyCode;
    uint8_t character;
};

// Keys whose character is not their symbol.
constexpr KeyEntry cSpecialKeys[] = {
    {GDK_KEY_Return, 0x24, 13},    {GDK_KEY_KP_Enter, 0x4C, 3},     {GDK_KEY_Escape, 0x35, 27},
    {GDK_KEY_Tab, 0x30, 9},        {GDK_KEY_ISO_Left_Tab, 0x30, 9}, {GDK_KEY_Left, 0x7B, 28},
    {GDK_KEY_Right, 0x7C, 29},     {GDK_KEY_Up, 0x7E, 30},          {GDK_KEY_Down, 0x7D, 31},
    {GDK_KEY_Home, 0x73, 1},       {GDK_KEY_End, 0x77, 4},          {GDK_KEY_Page_Up, 0x74, 11},
    {GDK_KEY_Page_Down, 0x79, 12}, {GDK_KEY_Help, 0x72, 5},         {GDK_KEY_Delete, 0x75, 127},
    {GDK_KEY_BackSpace, 0x33, 8},  {GDK_KEY_F1, 0x7A, 16},          {GDK_KEY_F2, 0x78, 16},
    {GDK_KEY_F3, 0x63, 16},        {GDK_KEY_F4, 0x76, 16},          {GDK_KEY_F5, 0x60, 16},
    {GDK_KEY_F6, 0x61, 16},        {GDK_KEY_F7, 0x62, 16},          {GDK_KEY_F8, 0x64, 16},
    {GDK_KEY_F9, 0x65, 16},        {GDK_KEY_F10, 0x6D, 16},         {GDK_KEY_F11, 0x67, 16},
    {GDK_KEY_F12, 0x6F, 16},       {GDK_KEY_space, 0x31, ' '},
};

// The ANSI keyboard's key codes of the printing characters, by unshifted character.
constexpr char cKeyOrder[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.";

uint8_t KeyCodeOfCharacter(uint32_t c) {
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    for (uint8_t i = 0; i < sizeof cKeyOrder - 1; ++i)
        if (cKeyOrder[i] != 0 && uint32_t(uint8_t(cKeyOrder[i])) == c)
            return i;
    return c == '`' ? 0x32 : 0xFF;
}

uint16_t ModifiersOf(guint state) {
    uint16_t m = 0;
    if (state & GDK_CONTROL_MASK)
        m |= cmdKey;
    if (state & GDK_MOD1_MASK)
        m |= optionKey;
    if (state & GDK_SHIFT_MASK)
        m |= shiftKey;
    if (state & GDK_LOCK_MASK)
        m |= alphaLock;
    return m;
}

int16_t Clamp16(double value) {
    return int16_t(std::max(-32768.0, std::min(32767.0, value)));
}

// Window definitions without a title bar: the plain, shadowed and dialog boxes.
bool HasTitleBar(int16_t procID) {
    int16_t variation = int16_t(procID & 0x0F);
    return procID >= 16 || (variation != 1 && variation != 2 && variation != 3);
}

bool RectContains(const Rect& outer, const GdkRectangle& inner) {
    return outer.left <= inner.x && outer.top <= inner.y && outer.right >= inner.x + inner.width &&
           outer.bottom >= inner.y + inner.height;
}

// The monitor that the bounds cover whole, the largest when they cover several; -1 when they
// cover none.
int CoveredMonitor(const Rect& bounds) {
    GdkDisplay* display = gdk_display_get_default();
    int best = -1;
    int64_t bestArea = 0;
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle g;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
        int64_t area = int64_t(g.width) * g.height;
        if (RectContains(bounds, g) && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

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

GtkDesktop* gDesktop = nullptr;

void GtkDesktop::Post(EventKind what, uintptr_t message, uint16_t extra) {
    uint16_t modifiers = uint16_t(mModifiers | (mButtons > 0 ? 0 : btnState) | extra);
    PostEventRecord(EventRecord{what, message, TickCount(), mMouse, modifiers});
}

// One pass of the main context that waits at most the given time in poll: the one system
// call of an idle turn, with no timer made for it.
bool GtkDesktop::Iterate(int timeoutMilliseconds) {
    GMainContext* context = g_main_context_default();
    if (!g_main_context_acquire(context))
        return false;
    gint priority = 0;
    g_main_context_prepare(context, &priority);
    gint timeout = 0;
    gint count = 0;
    while ((count = g_main_context_query(context, priority, &timeout, mPollFds.data(),
                                         gint(mPollFds.size()) - 1)) > gint(mPollFds.size()) - 1)
        mPollFds.resize(std::size_t(count) + 1);
    if (timeout < 0 || timeout > timeoutMilliseconds)
        timeout = timeoutMilliseconds;
    // The wake descriptor last, behind the context's own.
    GPollFD& wake = mPollFds[std::size_t(count)];
    wake = GPollFD{EventWakeDescriptor(), G_IO_IN, 0};
    g_main_context_get_poll_func(context)(mPollFds.data(), guint(count) + 1, timeout);
    bool woken = (wake.revents & G_IO_IN) != 0;
    if (woken)
        ClearEventWake();
    bool ready = g_main_context_check(context, priority, mPollFds.data(), count) || woken;
    if (ready)
        g_main_context_dispatch(context);
    g_main_context_release(context);
    return ready;
}

void GtkDesktop::Drain() {
    constexpr int cMostPasses = 64;
    for (int pass = 0; pass < cMostPasses && Iterate(0); ++pass) {
    }
    mNeedsDrain = false;
}

// On X, an idle wait is one poll of the display's connection and the wake descriptor, without
// the main context, whose every pass asks the connection for input again; the context runs
// when the display has input, when we gave GTK work, and after every wait of 16 ms or more,
// for its own timers. Elsewhere the main context itself waits. True when the display has
// input or the wait was woken.
bool GtkDesktop::WaitForDisplay(int timeoutMilliseconds) {
    if (mDescriptor == cUnknownDescriptor)
        mDescriptor = DisplayConnectionDescriptor();
    int descriptor = mDescriptor;
    if (descriptor < 0)
        return Iterate(timeoutMilliseconds);
    pollfd fds[2] = {{descriptor, POLLIN, 0}, {EventWakeDescriptor(), POLLIN, 0}};
    if (poll(fds, 2, timeoutMilliseconds) <= 0)
        return false;
    if (fds[1].revents & POLLIN)
        ClearEventWake();
    return true;
}

// An idle loop asks for the shortest wait (1 ms) on every turn. While the turns find no
// input, give GTK nothing to do (drawing, showing, moving) and spend under 1 ms of their own
// between looks, that wait doubles up to one tick (16 ms), so that an idle program wakes about
// 60 times a second instead of 1000; after a quiet second it goes on doubling up to the
// program's next due work (PollingWaitLimit), so that a program with nothing to do sleeps.
// Any of those brings it back to 1 ms at once. Longer waits are kept.
uint32_t GtkDesktop::StretchedWait(uint32_t timeoutMicroseconds, uint64_t now) {
    constexpr uint32_t cShortWait = 1000;
    if (timeoutMicroseconds > cShortWait) {
        mQuietWait = 0;
        return timeoutMicroseconds;
    }
    uint32_t limit = PollingWaitLimit(now - mLastBusy);
    uint32_t wait = std::min(std::max(timeoutMicroseconds, mQuietWait), limit);
    mQuietWait = std::min(std::max(wait, cShortWait / 2) * 2, limit);
    return wait;
}

// A look without waiting right after a delivery has nothing new to find and is skipped, which
// halves the work of an idle loop turn.
void GtkDesktop::Deliver(uint32_t timeoutMicroseconds) {
    constexpr uint64_t cFreshForMicroseconds = 250;
    constexpr uint64_t cHousekeepingMicroseconds = 16000;
    constexpr uint64_t cBusyForMicroseconds = 1000;
    uint64_t now = MicrosecondsValue();
    if (timeoutMicroseconds == 0 && now - mLastDelivery < cFreshForMicroseconds)
        return;
    int before = PendingEventCount();
    if (mNeedsDrain || now - mLastDelivery > cBusyForMicroseconds)
        SetBusy(now);
    if (mNeedsDrain || now >= mNextHousekeeping) {
        Drain();
        mNextHousekeeping = now + cHousekeepingMicroseconds;
    }
    if (PendingEventCount() != before) {
        SetBusy(now);
    } else if (timeoutMicroseconds != 0 &&
               WaitForDisplay(int((StretchedWait(timeoutMicroseconds, now) + 999) / 1000))) {
        Drain();
        SetBusy(MicrosecondsValue());
    }
    mLastDelivery = MicrosecondsValue();
    ReportFocusChange();
}

// Suspend and resume follow the whole program. The focus coming to it is reported at once,
// ahead of the activation and of any input that came with it (the click that gave the focus),
// which the program handles in front; the focus leaving it is reported at the end of the
// delivery, so that a focus moving between our windows in one delivery reports nothing.
void GtkDesktop::ReportFocusChange() {
    bool focused = mFocusedWindows > 0;
    if (focused == mReportedFocus)
        return;
    mReportedFocus = focused;
    SetProgramHasFocus(focused);
    Post(osEvt,
         uintptr_t(suspendResumeMessage) << 24 | (focused ? uintptr_t(resumeFlag) : uintptr_t(0)));
}

gboolean GtkDesktop::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    bool down = event->type == GDK_BUTTON_PRESS;
    desktop->mButtons = std::max(0, desktop->mButtons + (down ? 1 : -1));
    desktop->Post(down ? mouseDown : mouseUp, 0);
    return TRUE;
}

gboolean GtkDesktop::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    if (GetCursorState().obscured) {
        ShowCursor();
        desktop->ApplyCursor(widget);
    }
    return TRUE;
}

// Entering and leaving the content move the mouse too: a pointer that leaves for the desktop
// is seen there, outside every window, so the next turn's mouse-moved event says so.
gboolean GtkDesktop::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    return FALSE;
}

gboolean GtkDesktop::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    uint8_t keyCode = 0;
    uint8_t character = 0;
    desktop->mModifiers = ModifiersOf(event->state);
    if (!MacKeyForKeySymbol(event->keyval, &keyCode, &character))
        return TRUE;
    auto& down = desktop->mKeysDown;
    auto it = std::find(down.begin(), down.end(), event->keyval);
    EventKind what = keyUp;
    if (event->type == GDK_KEY_PRESS) {
        what = it == down.end() ? keyDown : autoKey;
        if (it == down.end())
            down.push_back(event->keyval);
    } else if (it != down.end()) {
        down.erase(it);
    }
    desktop->Post(what, uintptr_t(keyCode) << 8 | character);
    return TRUE;
}

gboolean GtkDesktop::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    gDesktop->mFocusedWindows = std::max(0, gDesktop->mFocusedWindows + (event->in ? 1 : -1));
    if (event->in)
        gDesktop->ReportFocusChange();
    else
        gDesktop->mKeysDown.clear();
    gDesktop->Post(activateEvt, uintptr_t(shown->window), uint16_t(event->in ? activeFlag : 0));
    return FALSE;
}

gboolean GtkDesktop::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    PostCloseRequest(static_cast<Shown*>(data)->window);
    return TRUE;
}

gboolean GtkDesktop::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    WindowRef window = static_cast<Shown*>(data)->window;
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    int32_t rowBytes = 0;
    uint32_t* pixels = GetWindowPixels(window, &rowBytes);
    if (!pixels)
        return TRUE;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, bounds.right, bounds.bottom,
        rowBytes);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean GtkDesktop::OnConfigure(GtkWidget*, GdkEvent*, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    GdkWindow* gdkWindow = gtk_widget_get_window(shown->area);
    if (!gdkWindow)
        return FALSE;
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    int width = gtk_widget_get_allocated_width(shown->area);
    int height = gtk_widget_get_allocated_height(shown->area);
    SetWindowContentBoundsFromSystem(
        shown->window, Rect{Clamp16(y), Clamp16(x), Clamp16(y + height), Clamp16(x + width)});
    return FALSE;
}

// The content also moves inside its window when the menu bar above it comes or goes.
void GtkDesktop::OnAllocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
    OnConfigure(widget, nullptr, data);
}

// The content stays where the program put it: the window grows or shrinks above it. It is
// placed from the content's bounds, which hold also while a window manager has not yet
// placed a new window (GTK then knows no position of it).
void GtkDesktop::OnBarVisibility(GtkWidget*, GParamSpec*, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    Rect bounds;
    GetWindowContentBounds(shown->window, &bounds);
    gDesktop->Place(shown, bounds);
}

void GtkDesktop::Created(WindowRef window) {
    mNeedsDrain = true;
    auto* shown = new Shown{window, gtk_window_new(GTK_WINDOW_TOPLEVEL), gtk_drawing_area_new(),
                            NewMenuBarWidget(), -1};
    Rect b;
    GetWindowContentBounds(window, &b);
    gtk_widget_set_size_request(shown->area, b.right - b.left, b.bottom - b.top);
    GtkWindow* top = GTK_WINDOW(shown->top);
    gtk_window_set_resizable(top, FALSE);
    // Static gravity: a move places the window itself, not the window manager's frame.
    gtk_window_set_gravity(top, GDK_GRAVITY_STATIC);
    gtk_window_set_decorated(top, HasTitleBar(GetWindowProcID(window)));
    gtk_window_set_deletable(top, HasGoAwayBox(window));
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), shown->bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), shown->area, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(shown->top), column);
    gtk_widget_add_events(shown->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                           GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                           GDK_LEAVE_NOTIFY_MASK);
    gtk_widget_add_events(shown->top, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                          GDK_FOCUS_CHANGE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(shown->area, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(shown->area, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(shown->area, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(shown->area, "enter-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(shown->area, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    // Motion over the menu bar, outside the content.
    g_signal_connect(shown->top, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(shown->top, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(shown->top, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(shown->top, "focus-in-event", G_CALLBACK(OnFocus), shown);
    g_signal_connect(shown->top, "focus-out-event", G_CALLBACK(OnFocus), shown);
    g_signal_connect(shown->top, "delete-event", G_CALLBACK(OnDelete), shown);
    g_signal_connect(shown->top, "configure-event", G_CALLBACK(OnConfigure), shown);
    g_signal_connect(shown->area, "draw", G_CALLBACK(OnDraw), shown);
    g_signal_connect(shown->area, "size-allocate", G_CALLBACK(OnAllocate), shown);
    g_signal_connect(shown->bar, "notify::visible", G_CALLBACK(OnBarVisibility), shown);
    SetWindowSystemData(window, shown);
    mShown.push_back(shown);
    TitleChanged(window);
    BoundsChanged(window);
}

void GtkDesktop::Disposed(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    if (!shown)
        return;
    if (gtk_widget_has_focus(shown->top) || gtk_window_is_active(GTK_WINDOW(shown->top))) {
        mFocusedWindows = std::max(0, mFocusedWindows - 1);
        mKeysDown.clear();
    }
    mShown.erase(std::remove(mShown.begin(), mShown.end(), shown), mShown.end());
    // No focus-out of a window that is going away: its focus was counted off above.
    g_signal_handlers_disconnect_by_data(shown->top, shown);
    g_signal_handlers_disconnect_by_data(shown->top, this);
    g_signal_handlers_disconnect_by_data(shown->area, shown);
    g_signal_handlers_disconnect_by_data(shown->area, this);
    g_signal_handlers_disconnect_by_data(shown->bar, shown);
    gtk_widget_destroy(shown->top);
    SetWindowSystemData(window, nullptr);
    delete shown;
}

void GtkDesktop::VisibilityChanged(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    if (IsWindowVisible(window)) {
        gtk_widget_show_all(shown->top);
        ApplyCursor(shown->area);
    } else {
        gtk_widget_hide(shown->top);
    }
}

void GtkDesktop::Selected(WindowRef window) {
    mNeedsDrain = true;
    if (Shown* shown = ShownOf(window))
        gtk_window_present(GTK_WINDOW(shown->top));
}

void GtkDesktop::BoundsChanged(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    Rect b;
    GetWindowContentBounds(window, &b);
    gtk_widget_set_size_request(shown->area, b.right - b.left, b.bottom - b.top);
    Place(shown, b);
    ApplyFullScreen(shown, b);
}

// The window's content at the bounds, the menu bar above it.
void GtkDesktop::Place(Shown* shown, const Rect& bounds) {
    gtk_window_move(GTK_WINDOW(shown->top), bounds.left,
                    bounds.top - MenuBarWidgetHeight(shown->bar));
}

// A window without a title bar that covers a whole monitor is full screen there: above the
// panels, with no frame, on that monitor.
void GtkDesktop::ApplyFullScreen(Shown* shown, const Rect& bounds) {
    GtkWindow* top = GTK_WINDOW(shown->top);
    int monitor = HasTitleBar(GetWindowProcID(shown->window)) ? -1 : CoveredMonitor(bounds);
    if (monitor == shown->fullScreenMonitor)
        return;
    shown->fullScreenMonitor = monitor;
    if (monitor < 0) {
        gtk_window_unfullscreen(top);
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    gtk_window_fullscreen_on_monitor(top, gdk_display_get_default_screen(display), monitor);
}

void GtkDesktop::TitleChanged(WindowRef window) {
    mNeedsDrain = true;
    Str255 title;
    GetWTitle(window, title);
    std::string text = MacRomanToUTF8(reinterpret_cast<const char*>(title + 1), title[0]);
    gtk_window_set_title(GTK_WINDOW(ShownOf(window)->top), text.c_str());
}

void GtkDesktop::PixelsChanged(WindowRef window, const Rect& box) {
    mNeedsDrain = true;
    if (Shown* shown = ShownOf(window))
        gtk_widget_queue_draw_area(shown->area, box.left, box.top, box.right - box.left,
                                   box.bottom - box.top);
}

// One pixel of a monochrome face: black where data and mask are set, white where only the
// mask is, clear elsewhere.
uint32_t FacePixel(const Cursor& face, int row, int column) {
    uint16_t bit = uint16_t(0x8000u >> column);
    if (!(face.mask[row] & bit))
        return 0;
    return (face.data[row] & bit) ? 0xFF000000 : 0xFFFFFFFF;
}

GdkCursor* GtkDesktop::MakeCursor() {
    const CursorState& state = GetCursorState();
    GdkDisplay* display = gdk_display_get_default();
    if (state.hidden || state.obscured)
        return gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            uint32_t pixel = FacePixel(state.face, row, column);
            if (state.isColor && pixel)
                pixel = 0xFF000000 | state.color.pixels[row * 16 + column];
            pixels[row * stride + column] = pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
    GdkCursor* cursor =
        gdk_cursor_new_from_surface(display, surface, state.face.hotSpot.h, state.face.hotSpot.v);
    cairo_surface_destroy(surface);
    return cursor;
}

void GtkDesktop::ApplyCursor(GtkWidget* widget) {
    if (!mCursor)
        mCursor = MakeCursor();
    if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
        gdk_window_set_cursor(gdkWindow, mCursor);
}

void GtkDesktop::CursorChanged() {
    mNeedsDrain = true;
    if (mCursor)
        g_object_unref(mCursor);
    mCursor = nullptr;
    for (Shown* shown : mShown)
        ApplyCursor(shown->area);
}

} // namespace

void* TopLevelOfWindow(WindowRef window) {
    auto* shown = static_cast<GtkDesktop::Shown*>(GetWindowSystemData(window));
    return shown ? shown->top : nullptr;
}

namespace {

void PresentFrontWindow() {
    if (WindowRef front = FrontWindow())
        SelectWindow(front);
}

} // namespace

bool MacKeyForKeySymbol(uint32_t keySymbol, uint8_t* keyCode, uint8_t* character) {
    for (const KeyEntry& entry : cSpecialKeys) {
        if (entry.symbol == keySymbol) {
            *keyCode = entry.keyCode;
            *character = entry.character;
            return true;
        }
    }
    uint32_t codePoint = gdk_keyval_to_unicode(keySymbol);
    if (codePoint >= 0x20 && codePoint <= 0x7E) {
        *keyCode = KeyCodeOfCharacter(codePoint);
        *character = uint8_t(codePoint);
        return true;
    }
    // Beyond ASCII, the characters that Mac Roman has arrive as their Mac Roman bytes.
    uint8_t byte = 0;
    if (codePoint < 0x80 || !UnicodeToMacRoman(codePoint, &byte) || byte < 0x80)
        return false;
    *keyCode = KeyCodeOfCharacter(codePoint);
    *character = byte;
    return true;
}

void PreferX11Display() {
    gdk_set_allowed_backends("x11,*");
}

// Our windows are cairo image surfaces and never drawn through OpenGL, but GDK on X looks for
// GL visuals when it opens the display, which loads the GL driver (about 100 ms of a start-up
// on a software renderer). GDK_GL=disable, read only while GTK starts, spares that; a value
// the user set is kept.
namespace {

bool InitGtkWithoutGL() {
    bool ours = std::getenv("GDK_GL") == nullptr && setenv("GDK_GL", "disable", 0) == 0;
    bool started = gtk_init_check(nullptr, nullptr);
    if (ours)
        unsetenv("GDK_GL");
    return started;
}

} // namespace

bool StartDesktop() {
    if (gDesktop)
        return true;
    PreferX11Display();
    if (!InitGtkWithoutGL())
        return false;
    gDesktop = new GtkDesktop;
    SetEventSource(gDesktop);
    SetWindowSystem(gDesktop);
    SetCursorView(gDesktop);
    SetFrontRequestHandler(PresentFrontWindow);
    StartDesktopDialogs();
    return true;
}

void StopDesktop() {
    if (!gDesktop)
        return;
    StopDesktopDialogs();
    SetEventSource(nullptr);
    SetWindowSystem(nullptr);
    SetCursorView(nullptr);
    SetFrontRequestHandler(nullptr);
    delete gDesktop;
    gDesktop = nullptr;
}
