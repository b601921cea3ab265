// A capture controller that was never initialised, so it holds no adjustments object: made
// in a file of its own, away from the stage fakes whose platform types clash with the
// capture layer's.
#pragma once

#include <memory>

#include "UUGeometry.h"

class RUVideoCaptureControl;

struct ControllerDeleter {
    void operator()(RUVideoCaptureControl* controller) const;
};
std::unique_ptr<RUVideoCaptureControl, ControllerDeleter> MakeControllerWithoutCamera();
// The box of the window the controller's preview leaves out.
UUBoxBase<> CoveredBoxOf(const RUVideoCaptureControl* controller);
