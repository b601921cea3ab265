// Process Manager stand-in over the C library.
#include "ProcessManager.h"

#include <cstdlib>

void ExitToShell() {
    std::_Exit(EXIT_FAILURE);
}
