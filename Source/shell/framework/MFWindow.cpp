// Windows: construction over the Window Manager, event routing to controls, focus walks,
// activation, updates and geometry.
#include "MFWindow.h"

#include "ALMemtools.h"
#include "MFApplication.h"
#include "MFControl.h"
#include "MFCursor.h"
#include "MMRegion.h"
#include "MacUUWindowResource.h"

// Wraps a Window Manager window, passes its events to the controls inside and keeps track of
// focus, mouse and activation. mControls runs front to back: mouse events search it from the
// front, drawing walks it from the rear, and clipping subtracts what stands before a control.
// SetFocus and SetNextMouseControl pair the gain and loss notices of the controls they track.
// Drags, zooms and SetBounds end in OnWindowBoundsChange, which tells the controls. Closing runs
// Finalize before the destructor, which deletes the controls and then disposes of the window.
RgnHandle MFWindow::tempBoxRegion = nullptr;
RgnHandle MFWindow::tempClipRegion = nullptr;
int32_t MFWindow::tempClipRegionCount = 0;

namespace {

constexpr int16_t cGrowIconSize = 15;
constexpr int16_t cMinimumSize = 64;
constexpr int16_t cMaximumSize = 32767;
constexpr char cTab = 9;
constexpr uint32_t cWhite = 0x00FFFFFF;

Rect ToRect(const UUBoxBase<>& box) {
    return Rect{box.top, box.left, box.bottom, box.right};
}

UUBoxBase<> ToBox(const Rect& r) {
    return UUBoxBase<>(r.top, r.left, r.bottom, r.right);
}

bool Intersects(UUBoxBase<> a, const UUBoxBase<>& b) {
    return a.Clip(b).HasArea();
}

bool IsQualifyingFocus(MFControl* control) {
    return control->GetVisibility() == MFWindow::cVisible &&
           control->GetEnableness() == MFControl::cEnabled && control->IsFocusable();
}

// Writes 32-bit pixels straight into the window's memory, padding at the row ends included: a
// bottom of 100 and rows of 1280 bytes give 100 * 320 = 32000 pixels.
void FillPixels(WindowRef window, uint32_t colour) {
    int32_t rowBytes = 0;
    uint32_t* pixels = GetWindowPixels(window, &rowBytes);
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    if (!pixels)
        return;
    int32_t count = int32_t(bounds.bottom) * (rowBytes / 4);
    for (int32_t i = 0; i < count; ++i)
        pixels[i] = colour;
}

unsigned char* PascalTitle(const UUFixedSizeString<256>& title, Str255 buffer) {
    const char* text = title.GetString();
    uint8_t length = 0;
    // A Pascal string keeps its length in one byte, so a longer title is cut at 255 characters.
    while (length < 255 && text[length])
        ++length;
    buffer[0] = length;
    for (uint8_t i = 0; i < length; ++i)
        buffer[i + 1] = uint8_t(text[i]);
    return buffer;
}

} // namespace

MFWindow::MFWindow(const MFWindowStyle& style) {
    MFApplication* application = MFApplication::mApplication;
    if (application)
        mWindowCursor = application->mArrowCursor.Get();
    if (style.fromResource) {
        mWindowRef = GetNewCWindow(style.resourceID, nullptr, FrontOfAllWindows());
    } else {
        Str255 title;
        Rect bounds = ToRect(style.bounds);
        mWindowRef = NewCWindow(nullptr, &bounds, PascalTitle(style.title, title), style.visible,
                                style.windowDefinition, FrontOfAllWindows(), style.hasCloseBox,
                                style.referenceConstant);
    }
    if (application) {
        application->AddWindow(this);
        mPalette = application->mPalette;
    }
    // For a window from a resource the resource decides, and style.hasGrowIcon is ignored.
    mHasGrowIcon = style.fromResource ? MacUUWindowResource(style.resourceID).IsDocumentWindow()
                                      : style.hasGrowIcon;
    // The first window makes the shared regions and the last one to be destroyed disposes of them.
    if (tempClipRegionCount++ == 0) {
        tempBoxRegion = NewRgn();
        tempClipRegion = NewRgn();
    }
}

MFWindow::~MFWindow() {
    // The loop takes nothing out of the list itself: it relies on a deleted control leaving
    // mControls. Finalize comes first, while the control is still whole.
    while (!mControls.IsEmpty()) {
        MFControl* control = mControls.Front();
        control->Finalize();
        delete control;
    }
    if (MFApplication::mApplication)
        MFApplication::mApplication->RemoveWindow(this);
    DisposeWindow(mWindowRef);
    if (--tempClipRegionCount == 0) {
        DisposeRgn(tempBoxRegion);
        DisposeRgn(tempClipRegion);
        tempBoxRegion = tempClipRegion = nullptr;
    }
}

void MFWindow::Finalize() {
    SetVisibility(cHidden);
}

// Gives End() for a control that is not in the list, null included, so the result must be tested
// before it is dereferenced or erased.
MFWindow::ControlIterator MFWindow::Find(MFControl* control) {
    ControlIterator it = mControls.Begin();
    while (it != mControls.End() && *it != control)
        ++it;
    return it;
}

// Each step moves one control on, wrapping, so a round of as many steps as there are
// controls comes back to the start and counts it too.
MFControl* MFWindow::WalkFocus(MFControl* start, int32_t count, bool forward) {
    int32_t size = mControls.GetCount();
    if (size == 0)
        return nullptr;
    ControlIterator position = start ? Find(start) : mControls.End();
    for (;;) {
        // A round that meets no qualifying control ends the search; otherwise rounds go on until
        // count runs out. With A, B and C, of which B and C qualify, a walk of 3 forward from A
        // counts B and C, passes A and returns B.
        bool metAny = false;
        for (int32_t step = 0; step < size; ++step) {
            if (forward) {
                ++position;
                if (position == mControls.End())
                    position = mControls.Begin();
            } else {
                if (position == mControls.Begin())
                    position = mControls.End();
                --position;
            }
            if (!IsQualifyingFocus(*position))
                continue;
            metAny = true;
            if (--count == 0)
                return *position;
        }
        if (!metAny)
            return nullptr;
    }
}

MFControl* MFWindow::GetNextFocusableControl(MFControl* start, int16_t count) {
    if (count == 0)
        return nullptr;
    // The sign gives the direction and the size the number of qualifying controls to count.
    return WalkFocus(start, count > 0 ? count : -int32_t(count), count > 0);
}

// A press on an inactive window is used up by bringing it forward, with two exceptions that go on
// to the switch: the close box, and the drag bar, which with the command key held moves the window
// without activating it.
void MFWindow::ProcessMouseDownEvent(const EventRecord& event) {
    WindowRef found = nullptr;
    int16_t part = FindWindow(event.where, &found);
    // A close asked of an inactive window closes it: only other parts merely activate.
    if (!mIsActive && part != inGoAway) {
        if (part != inDrag) {
            BringForward();
            if (part != inContent)
                MFCursorManager::SetCursor(mWindowCursor);
            return;
        }
        if (!(event.modifiers & cmdKey)) {
            MFCursorManager::SetCursor(mWindowCursor);
            BringForward();
        }
    }
    if (part != inContent)
        SetNextMouseControl(nullptr);
    switch (part) {
    case inContent:
        ProcessControlMouseEvent(event, &MFControl::ProcessMouseDownEvent);
        break;
    case inDrag:
        ProcessDragEvent(event);
        break;
    case inGrow:
        ProcessGrowEvent(event);
        break;
    case inGoAway:
        ProcessCloseEvent(event);
        break;
    case inZoomIn:
        ProcessZoomEvent(event, true);
        break;
    case inZoomOut:
        ProcessZoomEvent(event, false);
        break;
    default:
        break;
    }
}

void MFWindow::ProcessMouseUpEvent(const EventRecord& event) {
    if (mIsActive)
        ProcessControlMouseEvent(event, &MFControl::ProcessMouseUpEvent);
}

void MFWindow::ProcessMouseMoveEvent(const EventRecord& event) {
    if (mIsActive)
        ProcessControlMouseEvent(event, &MFControl::ProcessMouseMoveEvent);
}

// Turns the screen point into a content point and gives the event to the frontmost control that
// contains it and wants it; one that declines lets the search go on behind it. With the content at
// v 100, h 50, a click at v 130, h 70 becomes v 30, h 20. If no control takes it, the window
// cursor comes back.
void MFWindow::ProcessControlMouseEvent(const EventRecord& event, ControlHandler handler) {
    EventRecord local = event;
    UUBoxBase<> bounds = GetBounds();
    local.where = Point{int16_t(event.where.v - bounds.top), int16_t(event.where.h - bounds.left)};
    UUPointBase<> point(local.where.v, local.where.h);
    for (ControlIterator it = mControls.Begin(); it != mControls.End(); ++it) {
        MFControl* control = *it;
        if (control->GetBounds().Contains(point) && control->WantsMouseEvent(local)) {
            // The control hears of the mouse entering before it gets the event. The loop is left
            // right after the handler, so its iterator is not used again if the handler changes
            // mControls.
            SetNextMouseControl(control);
            (control->*handler)(local);
            return;
        }
    }
    SetNextMouseControl(nullptr);
    MFCursorManager::SetCursor(mWindowCursor);
}

// The focused control has first call on the key. A Tab it leaves moves the focus, backwards with
// shift, and counts as handled even when no control can take the focus.
bool MFWindow::ProcessKeyDownEvent(const EventRecord& event) {
    if (mFocusControl && mFocusControl->ProcessKeyDownEvent(event))
        return true;
    if (char(event.message & charCodeMask) == cTab) {
        SetFocus(GetNextFocusableControl(mFocusControl, (event.modifiers & shiftKey) ? -1 : 1));
        return true;
    }
    MFApplication::EatPossibleSecondCharacterByteEvent(event);
    return false;
}

bool MFWindow::ProcessKeyUpEvent(const EventRecord& event) {
    return mFocusControl ? mFocusControl->ProcessKeyUpEvent(event) : false;
}

void MFWindow::ProcessActivateEvent(const EventRecord& event) {
    if (event.modifiers & activeFlag)
        OnWindowActivate();
    else
        OnWindowDeactivate();
}

void MFWindow::DrawControls() {
    UUBoxBase<> visible = GetLocalBounds();
    // Rear to front, so that controls in front paint over those behind.
    ControlIterator it = mControls.End();
    while (it != mControls.Begin()) {
        --it;
        if (Intersects((*it)->GetBounds(), visible))
            (*it)->Draw();
    }
}

void MFWindow::ProcessUpdateEvent(const EventRecord&) {
    // The port is set first so that drawing goes to this window. FillPixels whitens the whole
    // window, not just the update region, so the controls must be drawn again after it.
    SetGWorld(GetWindowPort(mWindowRef), nullptr);
    BeginUpdate(mWindowRef);
    FillPixels(mWindowRef, cWhite);
    DrawControls();
    DrawGrowIcon();
    EndUpdate(mWindowRef);
}

void MFWindow::ForceRedrawNow() {
    SetGWorld(GetWindowPort(mWindowRef), nullptr);
    FillPixels(mWindowRef, cWhite);
    DrawControls();
    DrawGrowIcon();
    EndUpdate(mWindowRef);
}

void MFWindow::OnLeavingWindow() {
    SetNextMouseControl(nullptr);
}

void MFWindow::NotifyAllControls(ControlNotification notification) {
    // The loop steps on from a control after its notice, so a handler must not take that control
    // out of the list.
    for (ControlIterator it = mControls.Begin(); it != mControls.End(); ++it)
        ((*it)->*notification)();
}

void MFWindow::OnApplicationActivate() {
    NotifyAllControls(&MFControl::OnApplicationActivate);
}

void MFWindow::OnApplicationDeactivate() {
    NotifyAllControls(&MFControl::OnApplicationDeactivate);
}

void MFWindow::OnWindowActivate() {
    // Set before the notices, so a SetFocus made in one of them takes effect at once; the HasFocus
    // test below then prevents a second OnGainFocus.
    mIsActive = true;
    NotifyAllControls(&MFControl::OnWindowActivate);
    if (mFocusControl && !mFocusControl->HasFocus())
        mFocusControl->OnGainFocus();
    DrawGrowIcon();
    UpdateMenuItems();
}

// mFocusControl is kept, so that OnWindowActivate can give the focus back. mIsActive falls last:
// handlers called here still see an active window.
void MFWindow::OnWindowDeactivate() {
    if (mFocusControl)
        mFocusControl->OnLoseFocus();
    SetNextMouseControl(nullptr);
    NotifyAllControls(&MFControl::OnWindowDeactivate);
    DrawGrowIcon();
    mIsActive = false;
}

void MFWindow::OnWindowBoundsChange() {
    NotifyAllControls(&MFControl::OnWindowBoundsChange);
}

// A 32-bit display has no colour tables to reconcile.
void MFWindow::OnPaletteChange() {
    NotifyAllControls(&MFControl::OnPaletteChange);
}

void MFWindow::PickWindowSizeLimits(UUDeltaBase<>* minimum, UUDeltaBase<>* maximum) {
    *minimum = UUDeltaBase<>(cMinimumSize, cMinimumSize);
    *maximum = UUDeltaBase<>(cMaximumSize, cMaximumSize);
}

void MFWindow::ChangeVisibility(Visibility visibility) {
    if (visibility == cVisible) {
        ShowWindow(mWindowRef);
        return;
    }
    HideWindow(mWindowRef);
    if (MFApplication* application = MFApplication::mApplication)
        application->MaybeSetApplicationMenu();
}

void MFWindow::ProcessDragEvent(const EventRecord& event) {
    DragWindow(mWindowRef, event.where, nullptr);
    OnWindowBoundsChange();
}

void MFWindow::ProcessGrowEvent(const EventRecord& event) {
    UUDeltaBase<> minimum, maximum;
    PickWindowSizeLimits(&minimum, &maximum);
    // GrowWindow reads the smallest height and width from top and left, the largest from bottom
    // and right.
    Rect limits{minimum.v, minimum.h, maximum.v, maximum.h};
    // The new height is in the high word and the width in the low one: 0x012C0190 is 300 high and
    // 400 wide. Zero means that the size did not change.
    int32_t result = GrowWindow(mWindowRef, event.where, &limits);
    if (result == 0)
        return;
    UUBoxBase<> bounds = GetBounds();
    SetBounds(UUBoxBase<>(bounds.GetTopLeft(),
                          UUDeltaBase<>(int16_t(result >> 16), int16_t(result & 0xFFFF))));
}

// The desktop's window manager zooms; a zoom box press that it reports is applied here.
void MFWindow::ProcessZoomEvent(const EventRecord& event, bool zoomIn) {
    int16_t part = zoomIn ? inZoomIn : inZoomOut;
    if (!TrackBox(mWindowRef, event.where, part))
        return;
    // Taken before the zoom, since the old place of the grow icon needs repainting too.
    UUBoxBase<> oldBounds = GetLocalBounds();
    ZoomWindow(mWindowRef, part, false);
    InvalidateGrowIcon(oldBounds);
    OnWindowBoundsChange();
}

// IsOkayToDestroyWindow is asked only if the press ends in the close box. Finalize runs before the
// delete, while its overrides can still be reached; afterwards no caller may touch the window.
void MFWindow::ProcessCloseEvent(const EventRecord& event) {
    if (TrackGoAway(mWindowRef, event.where) && IsOkayToDestroyWindow()) {
        Finalize();
        delete this;
    }
}

UUBoxBase<> MFWindow::PickZoomedOutSize() {
    return GetBounds();
}

// Content bounds in screen coordinates; GetLocalBounds gives them in the window's own.
UUBoxBase<> MFWindow::GetBounds() const {
    Rect bounds;
    GetWindowContentBounds(mWindowRef, &bounds);
    return ToBox(bounds);
}

UUBoxBase<> MFWindow::GetLocalBounds() const {
    Rect bounds;
    GetWindowPortBounds(mWindowRef, &bounds);
    return ToBox(bounds);
}

void MFWindow::InvalidateGrowIcon(const UUBoxBase<>& oldBounds) {
    if (!mHasGrowIcon)
        return;
    InvalidateBox(CalculateGrowIconBoundsForWindowBounds(oldBounds));
    InvalidateBox(CalculateGrowIconBoundsForWindowBounds(GetLocalBounds()));
}

// Does only what differs and sends one OnWindowBoundsChange after both steps. The old local bounds
// are read before SizeWindow because InvalidateGrowIcon needs the old corner.
void MFWindow::SetBounds(const UUBoxBase<>& box) {
    UUBoxBase<> current = GetBounds();
    UUBoxBase<> oldLocal = GetLocalBounds();
    bool resized = box.GetSize() != current.GetSize();
    bool moved = box.GetTopLeft() != current.GetTopLeft();
    if (resized)
        SizeWindow(mWindowRef, box.GetWidth(), box.GetHeight(), true);
    if (moved)
        MoveWindow(mWindowRef, box.left, box.top, false);
    if (resized)
        InvalidateGrowIcon(oldLocal);
    if (resized || moved)
        OnWindowBoundsChange();
}

MFWindow::Visibility MFWindow::GetVisibility() const {
    return IsWindowVisible(mWindowRef) ? cVisible : cHidden;
}

void MFWindow::SetVisibility(Visibility visibility) {
    if (visibility != GetVisibility())
        ChangeVisibility(visibility);
}

// ShowWindow is called directly, so ChangeVisibility and its overrides are not run. mIsActive is
// not set here; it follows the activate event.
void MFWindow::BringForward() {
    if (GetVisibility() == cHidden)
        ShowWindow(mWindowRef);
    SelectWindow(mWindowRef);
}

void MFWindow::SetTitle(const UUFixedSizeString<256>& title) {
    Str255 text;
    SetWTitle(mWindowRef, PascalTitle(title, text));
}

UUFixedSizeString<256> MFWindow::GetTitle() const {
    Str255 text;
    GetWTitle(mWindowRef, text);
    char buffer[256];
    // A length of at most 255 leaves room for the closing zero in 256 bytes.
    for (int i = 0; i < text[0]; ++i)
        buffer[i] = char(text[i + 1]);
    buffer[text[0]] = 0;
    return UUFixedSizeString<256>(buffer);
}

void MFWindow::SetPalette(const UUPalette& palette) {
    if (!(palette == mPalette))
        mPalette = palette;
}

// In an inactive window the control is only remembered, and OnWindowActivate gives it the focus
// later. The old control loses its focus before mFocusControl changes.
void MFWindow::SetFocus(MFControl* control) {
    if (control == mFocusControl)
        return;
    if (mFocusControl && mFocusControl->HasFocus())
        mFocusControl->OnLoseFocus();
    mFocusControl = control;
    if (control && mIsActive)
        control->OnGainFocus();
}

// The old control is told while mMouseControl still names it, the new one after the change. Null
// means that the mouse is over no control.
void MFWindow::SetNextMouseControl(MFControl* control) {
    if (control == mMouseControl)
        return;
    if (mMouseControl)
        mMouseControl->OnLeavingControl();
    mMouseControl = control;
    if (control)
        control->OnEnteringControl();
}

void MFWindow::AddControl(MFControl* control) {
    mControls.Append(control);
}

void MFWindow::RemoveControl(MFControl* control) {
    ControlIterator it = Find(control);
    if (it != mControls.End())
        mControls.Erase(it);
    // These pointers are cleared without OnLeavingControl or OnLoseFocus: nothing is called on the
    // removed control, and neither pointer is left dangling.
    if (mMouseControl == control)
        mMouseControl = nullptr;
    if (mFocusControl == control)
        mFocusControl = nullptr;
}

MFControl* MFWindow::GetFirstControl() {
    return mControls.IsEmpty() ? nullptr : mControls.Front();
}

// Null for the last control and for one that is not in the list.
MFControl* MFWindow::GetNextControl(MFControl* control) {
    ControlIterator it = Find(control);
    if (it == mControls.End() || ++it == mControls.End())
        return nullptr;
    return *it;
}

void MFWindow::BringControlToFront(MFControl* control) {
    ControlIterator it = Find(control);
    if (it == mControls.End())
        return;
    mControls.Erase(it);
    mControls.Prepend(control);
    InvalidateBox(control->GetBounds());
}

// Puts moved directly behind anchor: in A, B, C, moving A with anchor B gives B, A, C. An anchor
// that is not in the list, null included, sends moved to the rear.
void MFWindow::ReorderControls(MFControl* moved, MFControl* anchor) {
    ControlIterator it = Find(moved);
    if (it == mControls.End() || moved == anchor)
        return;
    mControls.Erase(it);
    ControlIterator behind = Find(anchor);
    if (behind != mControls.End())
        ++behind;
    mControls.Insert(behind, moved);
    InvalidateBox(moved->GetBounds());
}

void MFWindow::InvalidateBox(const UUBoxBase<>& box) {
    if (!box.HasArea())
        return;
    Rect r = ToRect(box);
    InvalWindowRect(mWindowRef, &r);
}

void MFWindow::ValidateBox(const UUBoxBase<>& box) {
    if (!box.HasArea())
        return;
    Rect r = ToRect(box);
    ValidWindowRect(mWindowRef, &r);
}

namespace {

// The region less the box: each of its boxes that the box overlaps gives way to the up to four
// strips around the overlap.
MMRegion Subtract(const MMRegion& region, const UUBoxBase<>& cut) {
    // In top, left, bottom, right order, a box (0, 0, 100, 100) cut by (20, 30, 60, 70) leaves (0,
    // 0, 20, 100), (60, 0, 100, 100), (20, 0, 60, 30) and (20, 70, 60, 100). The strips above and
    // below take the full width, so the four do not overlap.
    MMRegion result;
    for (int32_t i = 0; i < region.GetCount(); ++i) {
        const UUBoxBase<>& b = region.GetBox(i);
        UUBoxBase<> overlap = UUBoxBase<>(b).Clip(cut);
        if (!overlap.HasArea()) {
            result.Union(b);
            continue;
        }
        result.Union(UUBoxBase<>(b.top, b.left, overlap.top, b.right));
        result.Union(UUBoxBase<>(overlap.bottom, b.left, b.bottom, b.right));
        result.Union(UUBoxBase<>(overlap.top, b.left, overlap.bottom, overlap.left));
        result.Union(UUBoxBase<>(overlap.top, overlap.right, overlap.bottom, b.right));
    }
    return result;
}

} // namespace

bool MFWindow::GetControlClipRegion(MFControl* control, const UUBoxBase<>& box, MMRegion* clip) {
    if (!box.HasArea())
        return false;
    MMRegion region(box);
    UUBoxBase<> grow = CalculateGrowIconBoundsForWindowBounds(GetLocalBounds());
    if (mHasGrowIcon && Intersects(grow, box))
        region = Subtract(region, grow);
    // The list is front first, so stopping at the control leaves just those before it; hidden ones
    // cover nothing.
    for (ControlIterator it = mControls.Begin(); it != mControls.End() && *it != control; ++it)
        if ((*it)->GetVisibility() == cVisible && Intersects((*it)->GetBounds(), box))
            region = Subtract(region, (*it)->GetBounds());
    region.Clip(GetLocalBounds());
    // A single box equal to the one asked about means that nothing was taken away.
    if (region.GetCount() == 1 && region.GetBox(0) == box)
        return false;
    if (clip)
        *clip = region;
    return true;
}

bool MFWindow::IsControlClipped(MFControl* control, const UUBoxBase<>& box) {
    return GetControlClipRegion(control, box, nullptr);
}

// The desktop's window frame carries the size grip, so nothing is drawn here.
void MFWindow::DrawGrowIcon() {}

// The corner at the bottom right: a window 100 high and 200 wide gives (85, 185, 100, 200).
UUBoxBase<> MFWindow::CalculateGrowIconBoundsForWindowBounds(const UUBoxBase<>& box) {
    return UUBoxBase<>(int16_t(box.bottom - cGrowIconSize), int16_t(box.right - cGrowIconSize),
                       box.bottom, box.right);
}
