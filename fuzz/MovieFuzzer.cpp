// Opens arbitrary bytes as a movie through the movie toolbox and, when they open, steps
// through every frame, back again, to the end and to the start, handing each frame to a
// small visual context so that every decoded frame is also converted.
#include <cstddef>
#include <cstdint>

#include "MovieToolbox.h"

namespace {

constexpr int32_t cMaxSteps = 5000;

void StepThrough(Movie movie, MovieController controller) {
    TimeValue last = -1;
    for (int32_t step = 0; step < cMaxSteps && GetMovieTime(movie, nullptr) != last; ++step) {
        last = GetMovieTime(movie, nullptr);
        MCDoAction(controller, mcActionStep, reinterpret_cast<void*>(intptr_t(1)));
        MoviesTask(movie, 0);
    }
    for (int32_t step = 0; step < 3; ++step) {
        MCDoAction(controller, mcActionStep, reinterpret_cast<void*>(intptr_t(-1)));
        MoviesTask(movie, 0);
    }
    GoToEndOfMovie(movie);
    MoviesTask(movie, 0);
    GoToBeginningOfMovie(movie);
    MoviesTask(movie, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Movie movie = nullptr;
    if (NewMovieFromMemory(data, size, &movie) != noErr)
        return 0;
    QTPixelBufferAttributes attributes{kCVPixelFormatType_32BGRA, 16, 12, 16};
    QTVisualContextRef context = nullptr;
    if (QTPixelBufferContextCreate(&attributes, &context) == noErr)
        SetMovieVisualContext(movie, context);
    Rect box{0, 0, 12, 16};
    MovieController controller = NewMovieController(movie, &box, mcScaleMovieToFit);
    StepThrough(movie, controller);
    DisposeMovieController(controller);
    DisposeMovie(movie);
    QTVisualContextRelease(context);
    return 0;
}
