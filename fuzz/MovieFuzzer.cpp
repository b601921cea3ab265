// Opens arbitrary bytes as a movie through the movie toolbox and, when they open, steps
// through its first frames, back again, to the end and to the start, handing each frame to a
// small visual context so that every decoded frame is also converted. The work one input
// can cause is bounded, so that the fuzzer stays fast on large and long outside movies: only
// its first cMaxBytes are read, frames of more than cMaxPixels are refused, and stepping
// forward stops after cMaxSteps frames; the toolbox's code meets nothing in a longer or
// larger movie that these do not reach.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "FFmpegMovieBackend.h"
#include "MovieToolbox.h"

namespace {

constexpr size_t cMaxBytes = 64 * 1024;
constexpr int32_t cMaxSteps = 16;
constexpr uint64_t cMaxPixels = 256 * 256;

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
    static FFmpegMovieBackend backend(cMaxPixels);
    static ScopedMovieBackend installed(&backend);
    Movie movie = nullptr;
    if (NewMovieFromMemory(data, std::min(size, cMaxBytes), &movie) != noErr)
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
