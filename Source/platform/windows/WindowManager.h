// Stands in for the Window Manager: windows made from 'WIND' resources or from bounds, their
// order, visibility, geometry, title and invalid area, the parts under a point, and each
// window's content as a pixel surface of ours (32-bit XRGB). The GTK 3 desktop shows them
// (WindowManagerGtk.cpp); without a desktop, and in tests, a window system that only records
// stands in. Drag, grow and zoom belong to the desktop's window manager.
#pragma once

#include <cstdint>

#include "EventManager.h"
#include "MenuBarView.h"
#include "QuickDraw.h"
#include "ResourceManager.h"

struct WindowRecord;
using WindowRef = WindowRecord*;
using WindowPtr = WindowRef;

// Parts of FindWindow.
enum : int16_t {
    inDesk = 0,
    inMenuBar = 1,
    inSysWindow = 2,
    inContent = 3,
    inDrag = 4,
    inGrow = 5,
    inGoAway = 6,
    inZoomIn = 7,
    inZoomOut = 8,
};

// "In front of all windows" for the behind argument.
inline WindowRef FrontOfAllWindows() {
    return reinterpret_cast<WindowRef>(intptr_t(-1));
}

// What shows the windows. The layer keeps every window's state; the system is told of each
// change. Activation on the desktop comes back as activate events.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    virtual void Created(WindowRef window) = 0;
    virtual void Disposed(WindowRef window) = 0;
    virtual void VisibilityChanged(WindowRef window) = 0;
    // Raise and focus. A system without a desktop posts the activate events itself.
    virtual void Selected(WindowRef window) = 0;
    virtual void BoundsChanged(WindowRef window) = 0;
    virtual void TitleChanged(WindowRef window) = 0;
    // The pixels of the local box changed: show them.
    virtual void PixelsChanged(WindowRef window, const Rect& box) = 0;
};

// Installs a system and returns the previous one; null installs the recording system.
WindowSystem* SetWindowSystem(WindowSystem* system);

WindowRef GetNewCWindow(int16_t windowID, void* storage, WindowRef behind);
// The title is length-prefixed; procID is the window definition id.
WindowRef NewCWindow(void* storage, const Rect* bounds, const unsigned char* title, bool visible,
                     int16_t procID, WindowRef behind, bool goAwayFlag, int32_t refCon);
void DisposeWindow(WindowRef window);
void ShowWindow(WindowRef window);
void HideWindow(WindowRef window);
// Brings the window to the front and activates it, deactivating the previous front window.
void SelectWindow(WindowRef window);
void MoveWindow(WindowRef window, int16_t h, int16_t v, bool front);
void SizeWindow(WindowRef window, int16_t width, int16_t height, bool update);
bool IsWindowVisible(WindowRef window);
// Content bounds in global coordinates.
void GetWindowContentBounds(WindowRef window, Rect* bounds);
// Content bounds in the window's port: 0, 0, height, width.
void GetWindowPortBounds(WindowRef window, Rect* bounds);
void SetWTitle(WindowRef window, const unsigned char* title);
void GetWTitle(WindowRef window, Str255 title);
int32_t GetWRefCon(WindowRef window);
int16_t GetWindowProcID(WindowRef window);
bool HasGoAwayBox(WindowRef window);

// Front to back; null at the end.
WindowRef FrontWindow();
WindowRef GetNextWindow(WindowRef window);
WindowRef GetWindowFromPort(CGrafPtr port);
CGrafPtr GetWindowPort(WindowRef window);

// The part under a global point and the window it belongs to. The desktop's close button
// arrives as a mouse-down at the window's close point, which answers inGoAway; a menu choice
// of the shown menu bar as a mouse-down at the menu bar's point, which answers inMenuBar.
int16_t FindWindow(Point where, WindowRef* window);
// True for a close asked by the desktop (the only way a close box is pressed).
bool TrackGoAway(WindowRef window, Point where);
// Where the close request of the desktop is delivered: just above the content's top-left.
Point CloseBoxPoint(WindowRef window);
// Records a close asked by the desktop and posts the mouse-down at the close point.
void PostCloseRequest(WindowRef window);
// The window manager drags, grows and zooms; these only answer as nothing changed.
void DragWindow(WindowRef window, Point start, const Rect* limits);
int32_t GrowWindow(WindowRef window, Point start, const Rect* sizeLimits);
bool TrackBox(WindowRef window, Point where, int16_t part);
void ZoomWindow(WindowRef window, int16_t part, bool front);

// Invalid area (kept as one enclosing box, local coordinates). An invalid visible window
// answers an update event when nothing else is pending.
void InvalWindowRect(WindowRef window, const Rect* box);
void ValidWindowRect(WindowRef window, const Rect* box);
void GetWindowInvalidBox(WindowRef window, Rect* box);
// BeginUpdate validates the invalid area; EndUpdate shows the pixels drawn meanwhile.
void BeginUpdate(WindowRef window);
void EndUpdate(WindowRef window);

// The content's pixels: rows of 32-bit XRGB, rowBytes apart, the size of the content.
uint32_t* GetWindowPixels(WindowRef window, int32_t* rowBytes);
// Shows the pixels of a local box drawn outside an update.
void FlushWindowPixels(WindowRef window, const Rect* box);

// The desktop's bell.
void SysBeep(int16_t duration);
int SysBeepCount();

// The window system's handle for a window, kept by the system that shows it.
void SetWindowSystemData(WindowRef window, void* data);
void* GetWindowSystemData(WindowRef window);
// Called by the desktop when it moved or resized a window.
void SetWindowContentBoundsFromSystem(WindowRef window, const Rect& bounds);
