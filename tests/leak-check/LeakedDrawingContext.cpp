// Leaks on purpose, so that the leak check must fail it whatever tests/lsan.supp suppresses
// of the libraries' own memory: "context" leaks a drawing context of the platform library,
// "surface" a cairo image surface made as the platform layer makes them, whose every
// allocation lies inside cairo (a suppression of the whole cairo library hides it).
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <cairo.h>

#include "Quartz2D.h"

namespace {

std::vector<uint32_t> gPixels(16 * 16); // stays reachable: only what is made over it is lost

bool DropContext() {
    return CGBitmapContextCreate(gPixels.data(), 16, 16, 16 * 4) != nullptr;
}

bool DropSurface() {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
    return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

} // namespace

// The leak is made on a thread of its own, whose stack and registers are gone when the
// check runs at exit, so that no stale copy of the pointer keeps the block reachable.
int main(int argc, char** argv) {
    bool dropped = false;
    std::thread leaker([&] {
        if (argc == 2 && std::strcmp(argv[1], "context") == 0)
            dropped = DropContext();
        else if (argc == 2 && std::strcmp(argv[1], "surface") == 0)
            dropped = DropSurface();
    });
    leaker.join();
    return dropped ? 0 : 2;
}
