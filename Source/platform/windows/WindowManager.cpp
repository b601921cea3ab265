// The layer's windows: their records, front-to-back order, invalid areas, parts and pixels.
// The system that shows them is told of every change.
#include "WindowManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Clock.h"

// Keeps each window's state in a record and all records in one front-to-back list, which serves
// hit testing, the search for updates and the check that a port is a window. Calls change the
// record or the list and then tell the installed window system, which may be the recording one
// that shows nothing. Showing, resizing or invalidating marks an area; the event side finds it
// through FindPendingUpdate, and BeginUpdate clears it before the redraw that EndUpdate shows. A
// desktop close travels as a flag on the record plus a posted mouse-down, which FindWindow and
// TrackGoAway then recognise.
struct WindowRecord {
    Rect bounds{0, 0, 0, 0}; // content, global
    std::string title;
    bool visible = false;
    bool goAway = false;
    // Set by PostCloseRequest and cleared by TrackGoAway; while it is set, the close point answers
    // inGoAway.
    bool closeRequested = false;
    int16_t procID = 0;
    int32_t refCon = 0;
    // One enclosing box in local coordinates; an empty box means that nothing needs an update.
    Rect invalid{0, 0, 0, 0};
    std::vector<uint32_t> pixels;
    void* systemData = nullptr;
};

namespace {

// Without a desktop: activation follows selection at once.
class RecordingWindowSystem : public WindowSystem {
public:
    void Created(WindowRef) override {}
    void Disposed(WindowRef) override {}
    void VisibilityChanged(WindowRef) override {}
    void Selected(WindowRef window) override;
    void BoundsChanged(WindowRef) override {}
    void TitleChanged(WindowRef) override {}
    void PixelsChanged(WindowRef, const Rect&) override {}
};

RecordingWindowSystem gRecordingSystem;
// Never null, so calls go through it unchecked; SetWindowSystem puts the recording system in place
// of null.
WindowSystem* gSystem = &gRecordingSystem;
// Hidden windows are in the list too, so code that wants only shown ones must test visible.
std::vector<WindowRef> gOrder; // front first
int gBeeps = 0;

int16_t Width(const Rect& r) {
    return int16_t(r.right - r.left);
}

int16_t Height(const Rect& r) {
    return int16_t(r.bottom - r.top);
}

bool IsEmptyRect(const Rect& r) {
    return r.bottom <= r.top || r.right <= r.left;
}

// An empty box is left out, not merged; otherwise the cleared 0, 0, 0, 0 would stretch each new
// invalid area to the top-left corner.
Rect UnionOf(const Rect& a, const Rect& b) {
    if (IsEmptyRect(a))
        return b;
    if (IsEmptyRect(b))
        return a;
    return Rect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                std::max(a.right, b.right)};
}

bool Contains(const Rect& r, Point p) {
    return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}

bool SamePoint(Point a, Point b) {
    return a.v == b.v && a.h == b.h;
}

void ResizePixels(WindowRef window) {
    // A negative side is raised to 0 before the conversion to an unsigned size, where it would
    // become a huge count.
    std::size_t count = std::size_t(std::max(0, int(Width(window->bounds)))) *
                        std::size_t(std::max(0, int(Height(window->bounds))));
    // Refills the whole surface with white, so the old content is lost and pointers from
    // GetWindowPixels may no longer be valid.
    window->pixels.assign(count, 0x00FFFFFF);
}

Rect LocalBounds(WindowRef window) {
    return Rect{0, 0, Height(window->bounds), Width(window->bounds)};
}

void PlaceInOrder(WindowRef window, WindowRef behind) {
    gOrder.erase(std::remove(gOrder.begin(), gOrder.end(), window), gOrder.end());
    // The search comes after the removal, so a window placed behind itself is not found. A behind
    // that is null or not in the list puts the window at the front.
    auto position = std::find(gOrder.begin(), gOrder.end(), behind);
    gOrder.insert(position == gOrder.end() ? gOrder.begin() : position + 1, window);
}

void PostActivate(WindowRef window, bool activate) {
    // The event's message is the window pointer itself, and activeFlag in the modifiers tells
    // activation from deactivation.
    EventRecord event{activateEvt, uintptr_t(window), TickCount(), Point{0, 0},
                      uint16_t(activate ? activeFlag : 0)};
    PostEventRecord(event);
}

void RecordingWindowSystem::Selected(WindowRef window) {
    // Every other visible window gets a deactivate event, not just the one that was in front, and
    // these are posted before the activation.
    for (WindowRef other : gOrder)
        if (other != window && other->visible)
            PostActivate(other, false);
    PostActivate(window, true);
}

// The frontmost visible window with an invalid area is answered, and again on each call until that
// area is cleared.
uintptr_t FindPendingUpdate() {
    for (WindowRef window : gOrder)
        if (window->visible && !IsEmptyRect(window->invalid))
            return uintptr_t(window);
    return 0;
}

Point CurrentPortOrigin() {
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    // A port that is not a listed window, such as an offscreen, has its origin at 0, 0.
    WindowRef window = GetWindowFromPort(port);
    return window ? Point{window->bounds.top, window->bounds.left} : Point{0, 0};
}

WindowRef MakeWindow(const Rect& bounds, const std::string& title, bool visible, int16_t procID,
                     WindowRef behind, bool goAway, int32_t refCon) {
    WindowRef window = new (std::nothrow) WindowRecord;
    if (!window)
        return nullptr;
    window->bounds = bounds;
    window->title = title;
    window->procID = procID;
    window->goAway = goAway;
    window->refCon = refCon;
    ResizePixels(window);
    // The window is in the list before the system hears of it, and Created comes before
    // ShowWindow, so the system knows the window when its visibility changes.
    PlaceInOrder(window, behind == FrontOfAllWindows() ? nullptr : behind);
    SetPendingUpdateFinder(FindPendingUpdate);
    SetPortOriginFinder(CurrentPortOrigin);
    gSystem->Created(window);
    if (visible)
        ShowWindow(window);
    return window;
}

// Copying the bytes avoids a misaligned read; the value is taken in the machine's own byte order.
int16_t ReadWord(const unsigned char* data, int32_t offset) {
    int16_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

int32_t ReadLong(const unsigned char* data, int32_t offset) {
    int32_t value;
    std::memcpy(&value, data + offset, sizeof value);
    return value;
}

std::string PascalText(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// The sum is 8 + 2 + 2 + 2 + 4 + 1 bytes; the title's characters follow.
constexpr int32_t cWindowTemplateSize = 19; // bounds, proc id, visible, close box, refcon, length

} // namespace

WindowSystem* SetWindowSystem(WindowSystem* system) {
    // The recording system is reported as null, so handing the result back to this function
    // restores the earlier state.
    WindowSystem* previous = gSystem == &gRecordingSystem ? nullptr : gSystem;
    gSystem = system ? system : &gRecordingSystem;
    return previous;
}

WindowRef GetNewCWindow(int16_t windowID, void*, WindowRef behind) {
    Handle resource = GetResource(MakeResType("WIND"), windowID);
    if (!resource)
        return nullptr;
    int32_t size = int32_t(GetHandleSize(resource));
    const unsigned char* data = reinterpret_cast<const unsigned char*>(*resource);
    // The first test makes sure that the length byte at 18 can be read before the second uses it.
    // A title of 5 characters needs 24 bytes.
    if (size < cWindowTemplateSize || size < cWindowTemplateSize + data[18])
        return nullptr;
    Rect bounds{ReadWord(data, 0), ReadWord(data, 2), ReadWord(data, 4), ReadWord(data, 6)};
    return MakeWindow(bounds, PascalText(data + 18), ReadWord(data, 10) != 0, ReadWord(data, 8),
                      behind, ReadWord(data, 12) != 0, ReadLong(data, 14));
}

WindowRef NewCWindow(void*, const Rect* bounds, const unsigned char* title, bool visible,
                     int16_t procID, WindowRef behind, bool goAwayFlag, int32_t refCon) {
    return MakeWindow(*bounds, PascalText(title), visible, procID, behind, goAwayFlag, refCon);
}

void DisposeWindow(WindowRef window) {
    if (!window)
        return;
    // The system is told first, while the record and its systemData can still be read.
    gSystem->Disposed(window);
    gOrder.erase(std::remove(gOrder.begin(), gOrder.end(), window), gOrder.end());
    CGrafPtr port = nullptr;
    GDHandle device = nullptr;
    GetGWorld(&port, &device);
    // The port is the record itself, so a current port left on this window would point at freed
    // memory.
    if (port == GetWindowPort(window))
        SetGWorld(nullptr, device);
    delete window;
}

void ShowWindow(WindowRef window) {
    if (!window || window->visible)
        return;
    window->visible = true;
    // All of the content becomes invalid, so a newly shown window gets an update event. A window
    // already visible returned above and keeps its invalid area.
    window->invalid = LocalBounds(window);
    gSystem->VisibilityChanged(window);
}

void HideWindow(WindowRef window) {
    if (!window || !window->visible)
        return;
    window->visible = false;
    gSystem->VisibilityChanged(window);
}

void SelectWindow(WindowRef window) {
    if (!window)
        return;
    // The order changes before the system is told. A hidden window moves to the front too but
    // stays hidden.
    PlaceInOrder(window, nullptr);
    gSystem->Selected(window);
}

void MoveWindow(WindowRef window, int16_t h, int16_t v, bool front) {
    if (!window)
        return;
    Rect& b = window->bounds;
    // Rect takes the vertical value first, unlike the arguments. Moving 10, 20, 110, 220 to h 50,
    // v 30 gives 30, 50, 130, 250; the pixels and invalid area are local and stay as they are.
    b = Rect{v, h, int16_t(v + Height(b)), int16_t(h + Width(b))};
    gSystem->BoundsChanged(window);
    if (front)
        SelectWindow(window);
}

void SizeWindow(WindowRef window, int16_t width, int16_t height, bool update) {
    if (!window || width < 0 || height < 0)
        return;
    Rect& b = window->bounds;
    b.bottom = int16_t(b.top + height);
    b.right = int16_t(b.left + width);
    // The surface is cleared even when update is false; the caller then has to redraw without an
    // update event for the new size. A zero side leaves no pixels, and GetWindowPixels answers
    // null.
    ResizePixels(window);
    if (update)
        window->invalid = LocalBounds(window);
    gSystem->BoundsChanged(window);
}

bool IsWindowVisible(WindowRef window) {
    return window && window->visible;
}

void GetWindowContentBounds(WindowRef window, Rect* bounds) {
    *bounds = window ? window->bounds : Rect{0, 0, 0, 0};
}

void GetWindowPortBounds(WindowRef window, Rect* bounds) {
    *bounds = window ? LocalBounds(window) : Rect{0, 0, 0, 0};
}

void SetWTitle(WindowRef window, const unsigned char* title) {
    if (!window)
        return;
    window->title = PascalText(title);
    gSystem->TitleChanged(window);
}

void GetWTitle(WindowRef window, Str255 title) {
    std::size_t length = window ? std::min<std::size_t>(window->title.size(), 255) : 0;
    title[0] = uint8_t(length);
    if (length)
        std::memcpy(title + 1, window->title.data(), length);
}

int32_t GetWRefCon(WindowRef window) {
    return window ? window->refCon : 0;
}

int16_t GetWindowProcID(WindowRef window) {
    return window ? window->procID : 0;
}

bool HasGoAwayBox(WindowRef window) {
    return window && window->goAway;
}

WindowRef FrontWindow() {
    // This is the head of the list, whether or not that window is visible.
    return gOrder.empty() ? nullptr : gOrder.front();
}

WindowRef GetNextWindow(WindowRef window) {
    auto it = std::find(gOrder.begin(), gOrder.end(), window);
    return it == gOrder.end() || it + 1 == gOrder.end() ? nullptr : *(it + 1);
}

// A window's port is the window record itself, seen through the port type.
CGrafPtr GetWindowPort(WindowRef window) {
    return reinterpret_cast<CGrafPtr>(window);
}

WindowRef GetWindowFromPort(CGrafPtr port) {
    WindowRef window = reinterpret_cast<WindowRef>(port);
    // The pointer is only compared with the list and not followed, so a port of another kind
    // simply gives null.
    return std::find(gOrder.begin(), gOrder.end(), window) == gOrder.end() ? nullptr : window;
}

Point CloseBoxPoint(WindowRef window) {
    // One row above the content, so it is never inside the window's own content: top 100 and left
    // 40 give the point 99, 40.
    return Point{int16_t(window->bounds.top - 1), window->bounds.left};
}

void PostCloseRequest(WindowRef window) {
    // The flag has to be set before the event is handled, or FindWindow would take the click for
    // an ordinary one.
    window->closeRequested = true;
    EventSource* source = GetEventSource();
    EventRecord event{mouseDown, 0, TickCount(), CloseBoxPoint(window), source->KeyModifiers()};
    PostEventRecord(event);
}

int16_t FindWindow(Point where, WindowRef* found) {
    *found = nullptr;
    if (MenuBarPointTaken(where))
        return inMenuBar;
    // Close points are tried for all windows before any content, because such a point can lie
    // inside another window's content.
    for (WindowRef window : gOrder) {
        if (window->closeRequested && SamePoint(where, CloseBoxPoint(window))) {
            *found = window;
            return inGoAway;
        }
    }
    for (WindowRef window : gOrder) {
        if (window->visible && Contains(window->bounds, where)) {
            *found = window;
            return inContent;
        }
    }
    return inDesk;
}

bool TrackGoAway(WindowRef window, Point) {
    if (!window || !window->closeRequested)
        return false;
    // A request is used up by one call; a second call answers false until the desktop asks again.
    window->closeRequested = false;
    return true;
}

void DragWindow(WindowRef, Point, const Rect*) {}

int32_t GrowWindow(WindowRef, Point, const Rect*) {
    return 0;
}

bool TrackBox(WindowRef, Point, int16_t) {
    return false;
}

void ZoomWindow(WindowRef, int16_t, bool) {}

void InvalWindowRect(WindowRef window, const Rect* box) {
    if (window && box && !IsEmptyRect(*box))
        window->invalid = UnionOf(window->invalid, *box);
}

void ValidWindowRect(WindowRef window, const Rect* box) {
    if (!window || !box || IsEmptyRect(*box))
        return;
    const Rect& r = window->invalid;
    // The area is cleared only when the box covers all of it. With 0, 0, 50, 50 invalid,
    // validating 0, 0, 50, 40 changes nothing.
    if (box->top <= r.top && box->left <= r.left && box->bottom >= r.bottom &&
        box->right >= r.right)
        window->invalid = Rect{0, 0, 0, 0};
}

void GetWindowInvalidBox(WindowRef window, Rect* box) {
    *box = window ? window->invalid : Rect{0, 0, 0, 0};
}

void BeginUpdate(WindowRef window) {
    // Clearing at the start means that an area invalidated during the redraw stays pending, since
    // EndUpdate does not clear it.
    if (window)
        window->invalid = Rect{0, 0, 0, 0};
}

void EndUpdate(WindowRef window) {
    if (window)
        gSystem->PixelsChanged(window, LocalBounds(window));
}

uint32_t* GetWindowPixels(WindowRef window, int32_t* rowBytes) {
    // rowBytes is left unset when null is returned, so the caller must test the pointer first.
    if (!window || window->pixels.empty())
        return nullptr;
    *rowBytes = int32_t(Width(window->bounds)) * 4;
    return window->pixels.data();
}

void FlushWindowPixels(WindowRef window, const Rect* box) {
    if (window && box && !IsEmptyRect(*box))
        gSystem->PixelsChanged(window, *box);
}

void SysBeep(int16_t) {
    ++gBeeps;
}

int SysBeepCount() {
    return gBeeps;
}

void SetWindowSystemData(WindowRef window, void* data) {
    if (window)
        window->systemData = data;
}

void* GetWindowSystemData(WindowRef window) {
    return window ? window->systemData : nullptr;
}

void SetWindowContentBoundsFromSystem(WindowRef window, const Rect& bounds) {
    if (!window)
        return;
    bool resized =
        Width(bounds) != Width(window->bounds) || Height(bounds) != Height(window->bounds);
    // The system is not told with BoundsChanged, as the change came from it. A plain move keeps
    // the pixels; a new size clears them and makes all the content invalid.
    window->bounds = bounds;
    if (resized) {
        ResizePixels(window);
        window->invalid = LocalBounds(window);
    }
}
