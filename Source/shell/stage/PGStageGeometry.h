// PGStageGeometry: where the stage sits in its window and where a box of the offscreen lands
// when it is copied there. Window coordinates run top-down from the content's top-left.
#pragma once

#include "UUGeometry.h"

class PGStageGeometry {
public:
    // The stage box (0, 0, stage height, stage width) centred in content of the given size,
    // halves of the difference rounded toward zero.
    static UUBoxBase<> CenteredStageBox(const UUDeltaBase<>& contentSize,
                                        const UUDeltaBase<>& stageSize);
    // The window box of a stage box: moved by the stage control's top-left, whatever the
    // window's height.
    static UUBoxBase<> WindowBoxForStageBox(const UUBoxBase<>& stageBox,
                                            const UUPointBase<>& controlLocation);
};
