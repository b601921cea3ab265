// PGStageGeometry: centring of the stage and the copy geometry of the stage host.

#include "PGStageGeometry.h"

namespace {

// A stage larger than the content gives a negative half: 480 outside and 601 inside give -60, so
// the box starts before the content's origin.
int16_t HalfDifference(int16_t outer, int16_t inner) {
    return int16_t((outer - inner) / 2);
}

} // namespace

UUBoxBase<> PGStageGeometry::CenteredStageBox(const UUDeltaBase<>& contentSize,
                                              const UUDeltaBase<>& stageSize) {
    UUBoxBase<> box(UUPointBase<>(0, 0), stageSize);
    box.Offset(UUDeltaBase<>(HalfDifference(contentSize.v, stageSize.v),
                             HalfDifference(contentSize.h, stageSize.h)));
    return box;
}

UUBoxBase<> PGStageGeometry::WindowBoxForStageBox(const UUBoxBase<>& stageBox,
                                                  const UUPointBase<>& controlLocation) {
    UUBoxBase<> box = stageBox;
    // A pure shift: the copied box keeps its size, so source and destination match without
    // scaling.
    box.Offset(UUDeltaBase<>(controlLocation.v, controlLocation.h));
    return box;
}
