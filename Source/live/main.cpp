// The program's entry point: the desktop, the platform start-up, the allocator and the one
// application object, whose loop runs until the program is told to quit.
#include <cstdio>

#include "ALAllocator.h"
#include "EventManager.h"
#include "EventManagerGtk.h"
#include "MacALInitializeSystem.h"
#include "VLApplication.h"

int main() {
    // The application kit's part: the desktop the windows, menus and events come from.
    if (!StartDesktop()) {
        std::fprintf(stderr, "vistrel-zr: no display could be opened\n");
        return 1;
    }
    MacALInitializeSystem::Global().Initialize();
    {
        ALAllocator allocator;
        VLApplication application(&allocator);
        InstallQuitSignalHandlers();
        PostStartUpAppleEvent(nullptr, 0);
        application.Run();
    }
    StopDesktop();
    return 0;
}
