// The alert's choice of system, and the one without a desktop.
#include "AlertPanel.h"

#include <cstdio>

namespace {

AlertSystem* gInstalled = nullptr;

void WriteToStandardError(const AlertRequest& request) {
    std::fprintf(stderr, "%s\n%s\n", request.message.c_str(), request.information.c_str());
}

} // namespace

AlertSystem* SetAlertSystem(AlertSystem* system) {
    AlertSystem* previous = gInstalled;
    gInstalled = system;
    return previous;
}

void RunAlert(const AlertRequest& request) {
    if (AlertSystem* system = gInstalled ? gInstalled : DesktopAlertSystem())
        system->RunAlert(request);
    else
        WriteToStandardError(request);
}
