// VLMakeOwned, how the widgets make the objects they own: on the safe allocator, which
// must succeed, handed straight to an owner.
#pragma once

#include <utility>

#include "ALMemtools.h"
#include "UUOwned.h"

template <class T, class... A> UUOwned<T> VLMakeOwned(A&&... arguments) {
    return UUOwned<T>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                          T(std::forward<A>(arguments)...));
}
