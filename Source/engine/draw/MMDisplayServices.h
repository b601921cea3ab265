// MMDisplayServices: the engine's view of the surface that its host draws on; the stage
// asks it for the surface's size. The host makes and owns it.
#pragma once

#include "UUGeometry.h"

class MMDisplayServices {
public:
    MMDisplayServices() = default;
    MMDisplayServices(const MMDisplayServices&) = delete;
    MMDisplayServices& operator=(const MMDisplayServices&) = delete;
    virtual ~MMDisplayServices();

    // The surface's height and width in pixels: the offscreen's size, which is also the
    // stage's.
    virtual UUDeltaBase<> GetSize() const = 0;
};
