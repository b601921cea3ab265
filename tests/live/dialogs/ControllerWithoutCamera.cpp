// A capture controller without a camera.
#include "ControllerWithoutCamera.h"

#include "RUVideoCaptureControl.h"

// Builds and deletes capture controllers here, where the full type is visible, so callers can own
// one and read its covered box through a forward declaration.
void ControllerDeleter::operator()(RUVideoCaptureControl* controller) const {
    delete controller;
}

std::unique_ptr<RUVideoCaptureControl, ControllerDeleter> MakeControllerWithoutCamera() {
    return std::unique_ptr<RUVideoCaptureControl, ControllerDeleter>(new RUVideoCaptureControl());
}

UUBoxBase<> CoveredBoxOf(const RUVideoCaptureControl* controller) {
    return controller->GetCoveredBox();
}
