// ALExit over the platform's ExitToShell.
#include "ALExit.h"

#include "ProcessManager.h"

ALExitFunction alCustomExitFunction = nullptr;

void ALExit() {
    if (alCustomExitFunction)
        alCustomExitFunction();
    ExitToShell();
}

ALExitFunction ALSetExitFunction(ALExitFunction function) {
    // Handing back the old function lets the caller restore it or chain to it; null removes the
    // custom step.
    ALExitFunction previous = alCustomExitFunction;
    alCustomExitFunction = function;
    return previous;
}
