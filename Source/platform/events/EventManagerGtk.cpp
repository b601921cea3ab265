// Stands in for the Mac's Event Manager on the GTK 3 desktop: the loop's waits over GLib's
// main context and the X connection, and the desktop's start and stop. Input is in
// EventManagerGtkInput.cpp, windows and the cursor in EventManagerGtkWindows.cpp.
#include "EventManagerGtk.h"

#include <algorithm>
#include <cstdlib>
#include <gtk/gtk.h>
#include <poll.h>

#include "Clock.h"
#include "DialogManagerGtk.h"
#include "EventManager.h"
#include "EventManagerGtkInternal.h"
#include "ProcessManager.h"
#include "WindowManager.h"

using namespace EventManagerGtkInternal;

namespace EventManagerGtkInternal {

GtkDesktop* gDesktop = nullptr;

} // namespace EventManagerGtkInternal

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

namespace {

void PresentFrontWindow() {
    if (WindowRef front = FrontWindow())
        SelectWindow(front);
}

} // namespace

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
