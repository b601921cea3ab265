// Controls: registration with the window, the setters that call the change operations, and
// the fake system control's plain fields.
#include "MFControl.h"

#include "MFApplication.h"
#include "MFCursor.h"

// Keeps a control registered with its window from construction to destruction and passes a new
// value to the change operations only if it differs from the present one. Repainting goes through
// Invalidate, which ignores hidden controls. The window must not be null, while the arrow cursor
// is taken only if the application object exists and is null until start-up has created it.
MFControl::MFControl(MFWindow* window) : mWindow(window) {
    if (MFApplication::mApplication)
        mCursor = MFApplication::mApplication->mArrowCursor.Get();
    mWindow->AddControl(this);
}

MFControl::~MFControl() {
    mWindow->RemoveControl(this);
}

void MFControl::Finalize() {
    // Hiding relies on virtual methods of the derived class, so it has to happen here; in the base
    // destructor that part is already gone.
    SetVisibility(MFWindow::cHidden);
    if (mWindow->GetFocus() == this)
        mWindow->SetFocus(nullptr);
}

void MFControl::ProcessMouseDownEvent(const EventRecord&) {
    MFCursorManager::SetCursor(mCursor);
}

void MFControl::ProcessMouseUpEvent(const EventRecord&) {
    MFCursorManager::SetCursor(mCursor);
}

void MFControl::ProcessMouseMoveEvent(const EventRecord&) {
    MFCursorManager::SetCursor(mCursor);
}

void MFControl::SetBounds(const UUBoxBase<>& box) {
    if (box != GetBounds())
        ChangeBounds(box);
}

void MFControl::SetVisibility(MFWindow::Visibility visibility) {
    if (visibility != GetVisibility())
        ChangeVisibility(visibility);
}

void MFControl::SetEnableness(Enableness enableness) {
    if (enableness != GetEnableness())
        ChangeEnableness(enableness);
}

void MFControl::Invalidate() {
    Invalidate(GetBounds());
}

void MFControl::Invalidate(const UUBoxBase<>& box) {
    if (GetVisibility() == MFWindow::cVisible)
        mWindow->InvalidateBox(box);
}

void MFControl::BringToFront() {
    mWindow->BringControlToFront(this);
}

void MFControl::PutControlBehind(MFControl* other) {
    mWindow->ReorderControls(other, this);
}

MFFakeSystemControl::MFFakeSystemControl(MFWindow* window, const UUBoxBase<>& bounds)
    : MFControl(window), mBounds(bounds) {}

void MFFakeSystemControl::ChangeBounds(const UUBoxBase<>& box) {
    // Covers the old box; the call after the assignment covers the new one.
    Invalidate();
    mBounds = box;
    Invalidate();
}

void MFFakeSystemControl::ChangeVisibility(MFWindow::Visibility visibility) {
    // Only one of the two calls has an effect: when showing, the second; when hiding, the first.
    Invalidate();
    mVisibility = visibility;
    Invalidate();
}

void MFFakeSystemControl::ChangeEnableness(Enableness enableness) {
    Invalidate();
    mEnableness = enableness;
    Invalidate();
}
