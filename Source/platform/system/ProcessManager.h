// Stands in for the Process Manager's ExitToShell, backed by the C library's _Exit.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

// Ends the process at once, without running static destructors or exit handlers.
// Its only caller gives up on an allocation the heap could not serve, so the process
// reports failure.
[[noreturn]] void ExitToShell();

// The front-process test and the request to come to the front. The desktop's front process
// is ours while any of our windows has the focus; without a desktop the program is in front.
struct ProcessSerialNumber {
    uint32_t highLongOfPSN;
    uint32_t lowLongOfPSN;
};
constexpr uint32_t kCurrentProcess = 2;

OSErr GetFrontProcess(ProcessSerialNumber* process);
OSErr GetCurrentProcess(ProcessSerialNumber* process);
OSErr SameProcess(const ProcessSerialNumber* a, const ProcessSerialNumber* b, bool* same);
OSErr SetFrontProcess(const ProcessSerialNumber* process);

// Whether the desktop gives our windows the focus now; set by the desktop's backend.
void SetProgramHasFocus(bool hasFocus);
// What SetFrontProcess asks of the desktop: present the front window. Set by the backend.
void SetFrontRequestHandler(void (*handler)());
