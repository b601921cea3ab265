// Drawing a 2D visual once per dirty box, and the box-based visuals' geometry.
#include "MM2DVisual.h"

#include "MM2DRenderer.h"

namespace {

// The part of a dirty box that a visual may draw into: inside its bounds and the clip box.
UUBoxBase<> DrawableBox(UUBoxBase<> box, UUBoxBase<> const& bounds, UUBoxBase<> const& clip) {
    return box.Clip(bounds).Clip(clip);
}

int16_t HalfTowardZero(int16_t length) {
    return int16_t(length / 2);
}

} // namespace

void MM2DVisual::Draw(MMVisualDrawContext const& context) const {
    UUBoxBase<> bounds = GetBounds();
    if (!bounds.HasArea())
        return;
    MM2DRenderer* renderer = context.renderer;
    renderer->SaveGraphicsState();
    UUBoxBase<> savedClip = renderer->GetClipping();
    for (int32_t i = 0; i < context.region.GetCount(); ++i) {
        UUBoxBase<> box = DrawableBox(context.region.GetBox(i), bounds, savedClip);
        if (!box.HasArea())
            continue;
        renderer->SetClipping(box);
        DoDraw(renderer);
    }
    renderer->SetClipping(savedClip);
    renderer->RestoreGraphicsState();
}

void MM2DBoxBasedVisual::SetBounds(UUBoxBase<> const& bounds) {
    if (bounds == mBounds)
        return;
    Invalidate();
    ChangeBounds(bounds);
    Invalidate();
}

void MM2DBoxBasedVisual::SetCenterLocation(UUPointBase<> center) {
    UUDeltaBase<> half(HalfTowardZero(mBounds.GetHeight()), HalfTowardZero(mBounds.GetWidth()));
    SetLocation(center - half);
}

void MM2DBoxBasedVisual::ChangeLocation(UUPointBase<> const& location) {
    UUBoxBase<> moved = mBounds;
    moved.Offset(location - mBounds.GetTopLeft());
    ChangeBounds(moved);
}

void MM2DSolidBoxVisual::DoDraw(MM2DRenderer* renderer) const {
    renderer->DrawRectangle(GetBounds(), mColour);
}
