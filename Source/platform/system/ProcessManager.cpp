// Process Manager stand-in over the C library.
#include "ProcessManager.h"

#include <cstdlib>

// Ends the program on demand and answers which process is in front from one focus flag, set
// through SetProgramHasFocus.
void ExitToShell() {
    std::_Exit(EXIT_FAILURE);
}

namespace {

// Only has to differ from kCurrentProcess, so that SameProcess tells the two apart.
constexpr uint32_t cOtherProcess = 1;
bool gHasFocus = true;
void (*gFrontRequest)() = nullptr;

} // namespace

OSErr GetFrontProcess(ProcessSerialNumber* process) {
    *process = ProcessSerialNumber{0, gHasFocus ? kCurrentProcess : cOtherProcess};
    return noErr;
}

OSErr GetCurrentProcess(ProcessSerialNumber* process) {
    *process = ProcessSerialNumber{0, kCurrentProcess};
    return noErr;
}

OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, bool* same) {
    *same = a->highLongOfPSN == b->highLongOfPSN && a->lowLongOfPSN == b->lowLongOfPSN;
    return noErr;
}

// Leaves the focus flag alone, so GetFrontProcess may still name the other process after this
// returns noErr.
OSErr SetFrontProcess(const ProcessSerialNumber* process) {
    if (process->lowLongOfPSN != kCurrentProcess)
        return paramErr;
    if (gFrontRequest)
        gFrontRequest();
    return noErr;
}

void SetProgramHasFocus(bool hasFocus) {
    gHasFocus = hasFocus;
}

void SetFrontRequestHandler(void (*handler)()) {
    gFrontRequest = handler;
}
