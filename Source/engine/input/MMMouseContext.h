// MMMouseContext: the result of a hit test: the mouse interpreter found, or a dead zone, or
// nothing, and the views through which the interpreter was reached, innermost first.
#pragma once

#include <cstdint>

#include "UUGeometry.h"

class MMMouseInterpreter;
class MMView;

class MMMouseContext {
public:
    static constexpr int32_t cMaxViews = 4;

    enum KindEnum : int32_t {
        cInterpreter = 0,
        cDeadZone = 1,
        cNothing = 2,
    };

    MMMouseContext() = default;
    MMMouseContext(MMMouseContext const& other) { CopyFrom(other); }
    MMMouseContext& operator=(MMMouseContext const& other) {
        if (&other != this)
            CopyFrom(other);
        return *this;
    }

    // Same interpreter, kind and views in use, in order.
    bool operator==(MMMouseContext const& other) const;
    bool operator!=(MMMouseContext const& other) const { return !(*this == other); }

    // Each sets the kind and empties the view list.
    void SetInterpreter(MMMouseInterpreter* interpreter);
    void SetDeadZone();
    void SetNothing();

    void ClearViewList();
    // Views nest at most four deep; a fifth view is not recorded and makes the context a
    // dead zone.
    void AddView(MMView const* view);
    bool IsMember(MMView const* view) const;

    // Through every recorded view, outermost first.
    void ConvertPointFromStageToLocal(UUPointBase<>* point) const;
    // Through every recorded view, innermost first.
    void ConvertPointFromLocalToStage(UUPointBase<>* point) const;

    MMMouseInterpreter* GetInterpreter() const { return mInterpreter; }
    KindEnum GetKind() const { return mKind; }
    int32_t GetViewCount() const { return mViewCount; }
    MMView const* GetView(int32_t index) const { return mViews[index]; }

private:
    void CopyFrom(MMMouseContext const& other);
    void SetKind(MMMouseInterpreter* interpreter, KindEnum kind);

    MMMouseInterpreter* mInterpreter = nullptr; // borrowed: its molecule owns it
    MMView const* mViews[cMaxViews] = {};       // borrowed: a going view clears the context
    int32_t mViewCount = 0;
    KindEnum mKind = cNothing;
};
