// Stands in for QuickTime's movie controller: playing, stepping and looping a movie, idle
// time and the box it draws in, over the movie toolbox's FFmpeg-backed playback.
#include "MovieToolbox.h"

#include <cstdint>
#include <new>

#include "MovieToolboxInternal.h"

using namespace MovieToolboxInternal;

// Creates controllers and turns their actions into playback calls on a movie. Controller and movie
// point at each other: a movie that already has a controller is refused a second, and the other
// calls return an error when their movie link is null. Setting the box or asking for a draw also
// zeroes the movie's drawnSerial.
MovieController NewMovieController(Movie movie, const Rect* box, int32_t flags) {
    if (!movie || movie->controller)
        return nullptr;
    auto* controller = new (std::nothrow) MovieControllerRecord;
    if (!controller)
        return nullptr;
    controller->movie = movie;
    controller->flags = flags;
    movie->controller = controller;
    movie->displayBox = box ? *box : Rect{};
    movie->drawnSerial = 0;
    return controller;
}

void DisposeMovieController(MovieController controller) {
    if (!controller)
        return;
    // Clearing the back link lets the movie take a new controller; the movie itself is not
    // disposed of here.
    if (controller->movie)
        controller->movie->controller = nullptr;
    delete controller;
}

namespace {

// Needs a current frame, whose time is read even for 0 steps. Forward steps go to the pending
// frame's start and end early when none is pending. Backward steps aim one unit before the current
// frame: from a frame starting at 200 the target is 199, inside the previous one. The final Anchor
// sets the movie's time to the frame reached.
void StepFrames(Movie movie, int32_t steps) {
    StopMovie(movie);
    for (; steps > 0 && movie->pending; --steps)
        ReachTime(movie, movie->pending->time, cUnbounded);
    for (; steps < 0 && movie->current->time > 0; ++steps)
        ReachTime(movie, movie->current->time - 1, cUnbounded);
    Anchor(movie, movie->current->time);
}

} // namespace

ComponentResult MCDoAction(MovieController controller, int16_t action, void* params) {
    Movie movie = controller ? controller->movie : nullptr;
    if (!movie)
        return badControllerErr;
    switch (action) {
    case mcActionPlay: {
        // The rate travels in the pointer's own value, as 16.16 fixed point: 0x00010000 is normal
        // speed.
        Fixed rate = Fixed(reinterpret_cast<intptr_t>(params));
        if (rate == 0)
            StopMovie(movie);
        else
            StartMovieAtRate(movie, rate);
        return noErr;
    }
    case mcActionStep:
        StepFrames(movie, int32_t(reinterpret_cast<intptr_t>(params)));
        return noErr;
    case mcActionSetLooping:
        // The pointer's value is the flag, so it is never dereferenced.
        movie->looping = params != nullptr;
        return noErr;
    // Here params must point to a bool of the caller's, unlike in the actions above.
    case mcActionGetLooping:
        *static_cast<bool*>(params) = movie->looping;
        return noErr;
    default:
        return badControllerErr;
    }
}

ComponentResult MCIdle(MovieController controller) {
    if (!controller || !controller->movie)
        return badControllerErr;
    MoviesTask(controller->movie, 0);
    return noErr;
}

ComponentResult MCDraw(MovieController controller, WindowRecord*) {
    if (!controller || !controller->movie)
        return badControllerErr;
    controller->movie->drawnSerial = 0;
    Present(controller->movie);
    return noErr;
}

ComponentResult MCPositionController(MovieController controller, const Rect* movieRect, const Rect*,
                                     int32_t flags) {
    if (!controller || !controller->movie || !movieRect)
        return badControllerErr;
    controller->flags = flags;
    controller->movie->displayBox = *movieRect;
    controller->movie->drawnSerial = 0;
    return noErr;
}
