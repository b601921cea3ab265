// The mouse context's kinds, its view list and the conversions through its views.
#include "MMMouseContext.h"

#include "MMView.h"

bool MMMouseContext::operator==(MMMouseContext const& other) const {
    if (mInterpreter != other.mInterpreter || mKind != other.mKind ||
        mViewCount != other.mViewCount)
        return false;
    for (int32_t i = 0; i < mViewCount; ++i)
        if (mViews[i] != other.mViews[i])
            return false;
    return true;
}

void MMMouseContext::SetKind(MMMouseInterpreter* interpreter, KindEnum kind) {
    mInterpreter = interpreter;
    mKind = kind;
    ClearViewList();
}

void MMMouseContext::SetInterpreter(MMMouseInterpreter* interpreter) {
    SetKind(interpreter, cInterpreter);
}

void MMMouseContext::SetDeadZone() {
    SetKind(nullptr, cDeadZone);
}

void MMMouseContext::SetNothing() {
    SetKind(nullptr, cNothing);
}

void MMMouseContext::ClearViewList() {
    for (MMView const*& view : mViews)
        view = nullptr;
    mViewCount = 0;
}

// An interpreter reached through more views than the context holds could not be given
// its local coordinates, so it is treated as a dead zone: it shields what lies below it
// and gets no events.
void MMMouseContext::AddView(MMView const* view) {
    if (mViewCount < cMaxViews)
        mViews[mViewCount++] = view;
    else
        SetDeadZone();
}

bool MMMouseContext::IsMember(MMView const* view) const {
    for (int32_t i = 0; i < mViewCount; ++i)
        if (mViews[i] == view)
            return true;
    return false;
}

void MMMouseContext::ConvertPointFromStageToLocal(UUPointBase<>* point) const {
    for (int32_t i = mViewCount - 1; i >= 0; --i)
        mViews[i]->ConvertPointFromParentToLocal(point);
}

void MMMouseContext::ConvertPointFromLocalToStage(UUPointBase<>* point) const {
    for (int32_t i = 0; i < mViewCount; ++i)
        mViews[i]->ConvertPointFromLocalToParent(point);
}

void MMMouseContext::CopyFrom(MMMouseContext const& other) {
    mInterpreter = other.mInterpreter;
    mKind = other.mKind;
    mViewCount = other.mViewCount;
    for (int32_t i = 0; i < cMaxViews; ++i)
        mViews[i] = i < mViewCount ? other.mViews[i] : nullptr;
}
