// The constant and the helper that PGApplication's files share, private to them
// (PGApplication.cpp: start-up, shut-down and the stage's making; PGApplicationStagePasses.cpp:
// stage passes, due work, time and input conversions; PGApplicationWindows.cpp: activation,
// stage windows and window modes; PGApplicationServices.cpp: redraw, stage services, movies).
#pragma once

#include <cstdint>

#include "ALMemtools.h"

namespace PGApplicationInternal {

constexpr int16_t kDisplayDepth = 32;

template <class T, class... Args> T* Make(Args&&... args) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(static_cast<Args&&>(args)...);
}

} // namespace PGApplicationInternal
