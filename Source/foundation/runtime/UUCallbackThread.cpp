/*
 * Builds a callback thread on the heap, which takes over the callback.
 */
#include "UUCallbackThread.h"

#include "ALMemtools.h"

UUOwned<UUCallbackThread> UUCreateCallbackThread(UUOwned<UUCallback> callback) {
    return UUOwned<UUCallbackThread>(ALNewMustSucceed<UUCallbackThread>(callback));
}
