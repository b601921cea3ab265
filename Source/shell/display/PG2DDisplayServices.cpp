// PG2DDisplayServices: copies of the stage's offscreen into the stage window.

#include "PG2DDisplayServices.h"

#include <vector>
#include "MM2DOffscreen.h"
#include "MMRegion.h"
#include "PG2DTransitionEffect.h"
#include "PGStageControl.h"
#include "PGStageGeometry.h"
#include "UUBitmap.h"
#include "WindowDrawing.h"

namespace {

constexpr int32_t kBytesPerPixel = 4;
constexpr uint32_t kOpaqueBlack = 0x00000000;

Rect ToRect(const UUBoxBase<>& box) {
    return Rect{box.top, box.left, box.bottom, box.right};
}

// Null means there is nowhere to draw yet: no control, or a control without a window. CopyBox and
// ScrollBox test for it before they touch pixels.
WindowRef WindowOf(PGStageControl* control) {
    return control && control->mWindow ? control->mWindow->mWindowRef : nullptr;
}

} // namespace

PG2DDisplayServices::PG2DDisplayServices(PGStageControl* control, MM2DOffscreen* offscreen)
    : mStageControl(control), mOffscreen(offscreen) {}

void PG2DDisplayServices::SetStageControl(PGStageControl* control) {
    mStageControl = control;
    if (!control || mPendingBox.IsEmpty())
        return;
    UUBoxBase<> pending = mPendingBox;
    // Cleared before the copy, because a control that still has no window makes CopyBox put the
    // box straight back; clearing afterwards would lose it.
    mPendingBox = UUBoxBase<>();
    CopyBox(pending);
}

UUDeltaBase<> PG2DDisplayServices::GetSize() const {
    return mOffscreen ? mOffscreen->GetBounds().GetSize() : UUDeltaBase<>();
}

UUPointBase<> PG2DDisplayServices::GetLocation() const {
    return mStageControl ? mStageControl->GetBounds().GetTopLeft() : UUPointBase<>();
}

CGrafPtr PG2DDisplayServices::GetGrafPtr() const {
    WindowRef window = WindowOf(mStageControl);
    return window ? GetWindowPort(window) : nullptr;
}

bool PG2DDisplayServices::IsValid() const {
    if (!mStageControl || !mOffscreen)
        return false;
    UUBitmapFormat format = mOffscreen->GetPixelFormat();
    // The origin must be (0, 0) because the one-box CopyBox uses the same numbers as stage
    // position and as offscreen position.
    return mOffscreen->GetBounds().GetTopLeft() == UUPointBase<>(0, 0) &&
           (format == cFormatXRGB || format == cFormatRGBX);
}

UUBoxBase<> PG2DDisplayServices::StageBox() const {
    return UUBoxBase<>(UUPointBase<>(), GetSize());
}

UUBoxBase<> PG2DDisplayServices::WindowBox(const UUBoxBase<>& box) const {
    return PGStageGeometry::WindowBoxForStageBox(box, GetLocation());
}

// A request that arrives outside the idle state is dropped, not queued.
void PG2DDisplayServices::HandlePaintRequest(const UUBoxBase<>& box) {
    if (GetDrawingState() == cIdle)
        CopyBox(box);
}

void PG2DDisplayServices::CopyBox(const UUBoxBase<>& box) {
    CopyBox(box, mOffscreen, box);
}

void PG2DDisplayServices::CopyBox(const UUBoxBase<>& box, MM2DOffscreen* offscreen) {
    CopyBox(box, offscreen, box);
}

// The destination is in stage coordinates, the source in offscreen coordinates. Just the target's
// top left corner goes to the window copy, so the size drawn comes from the source box.
void PG2DDisplayServices::CopyBox(const UUBoxBase<>& destination, MM2DOffscreen* offscreen,
                                  const UUBoxBase<>& source) {
    WindowRef window = WindowOf(mStageControl);
    // Only the destination is remembered, so the later replay reads that same box from mOffscreen,
    // whatever offscreen and source were given here.
    if (!window) {
        // No window to show it in yet: the box waits for the next stage control.
        mPendingBox.Extend(destination);
        return;
    }
    UUBitmap bitmap;
    // A missing offscreen or unavailable pixels ends the copy without making the box pending.
    if (!offscreen || !offscreen->FillInUnclippedBitmap(&bitmap))
        return;
    UUBoxBase<> bounds = offscreen->GetBounds();
    WindowDrawingImage image{reinterpret_cast<const uint32_t*>(bitmap.GetBaseAddress()),
                             bitmap.GetRowBytes(), bounds.GetHeight(), bounds.GetWidth()};
    UUBoxBase<> target = WindowBox(destination);
    CopyImageToWindow(window, image, ToRect(source), Point{target.top, target.left});
}

bool PG2DDisplayServices::ScrollBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta) {
    WindowRef window = WindowOf(mStageControl);
    UUBoxBase<> target = WindowBox(box);
    // WindowBox copes with a null control, but the clipping test does not. A non-null window
    // implies a non-null control, so the window must be tested first.
    if (!window || mStageControl->mWindow->IsControlClipped(mStageControl, target))
        return false;
    int32_t rowBytes = 0;
    const uint32_t* pixels = GetWindowPixels(window, &rowBytes);
    Rect port{};
    GetWindowPortBounds(window, &port);
    // A copy of the window's pixels, so that the source and target may overlap.
    std::vector<uint32_t> copy(size_t(port.bottom) * size_t(rowBytes) / kBytesPerPixel);
    const unsigned char* from = reinterpret_cast<const unsigned char*>(pixels);
    std::copy(from, from + copy.size() * kBytesPerPixel,
              reinterpret_cast<unsigned char*>(copy.data()));
    WindowDrawingImage image{copy.data(), rowBytes, port.bottom, port.right};
    // Source and target are both in window coordinates here, matching the copied image, which
    // spans the port from its top left.
    UUBoxBase<> source = ScrolledSourceBox(target, delta);
    if (source.HasArea())
        CopyImageToWindow(window, image, ToRect(source),
                          Point{int16_t(source.top + delta.v), int16_t(source.left + delta.h)});
    // Also true when the delta moves the whole box out and nothing was copied, so a caller can go
    // on to fill the uncovered area.
    return true;
}

// Shifts the box back by the delta and intersects it with itself. For rows 0 to 100 and a delta of
// 10 down, the shifted box is -10 to 90 and the result 0 to 90, which lands on 10 to 100. A delta
// as large as the box gives the empty default box.
UUBoxBase<> PG2DDisplayServices::ScrolledSourceBox(const UUBoxBase<>& box,
                                                   const UUDeltaBase<>& delta) {
    UUBoxBase<> back(int16_t(box.top - delta.v), int16_t(box.left - delta.h),
                     int16_t(box.bottom - delta.v), int16_t(box.right - delta.h));
    UUBoxBase<> source = UUBoxBase<>(box).Clip(back);
    return source.HasArea() ? source : UUBoxBase<>();
}

void PG2DDisplayServices::DrawBlackBox(const UUBoxBase<>& box) {
    FillWindowBox(WindowOf(mStageControl), ToRect(WindowBox(box)), kOpaqueBlack);
}

void PG2DDisplayServices::DrawPoint(const UUPointBase<>& point, uint32_t rgb) {
    UUBoxBase<> box(point, UUDeltaBase<>(1, 1));
    FillWindowBox(WindowOf(mStageControl), ToRect(WindowBox(box)), rgb);
}

void PG2DDisplayServices::OnUpdateScreen(const MMRegion& region) {
    for (int32_t i = 0; i < region.GetCount(); ++i)
        CopyBox(region.GetBox(i));
    MM2DDisplayServices::OnUpdateScreen(region);
}

void PG2DDisplayServices::OnUpdateEntireScreen(MM2DTransitionEffect* transition) {
    // A transition of the host's own family paints the stage its way (and copies what it
    // leaves undone); without one, or with nothing to draw into yet, the whole stage is
    // copied, which keeps it pending until a control exists.
    auto* effect = dynamic_cast<PG2DTransitionEffect*>(transition);
    // The cast gives null for a null transition too. A control without a window still runs the
    // effect, whose copies then gather in the pending box.
    if (!effect || !mStageControl || !effect->UpdateScreen(this))
        CopyBox(StageBox());
    MM2DDisplayServices::OnUpdateEntireScreen(transition);
}

MM2DRenderer* PG2DDisplayServices::DoGetRenderer() {
    return mOffscreen;
}

MMFontSupport* PG2DDisplayServices::DoGetFontSupport() {
    return mOffscreen;
}
