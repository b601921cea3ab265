// The installed movie backend: FFmpeg unless a test installed another.
#include "MovieSource.h"

#include "FFmpegMovieBackend.h"

namespace {

MovieBackend* gBackend = nullptr;

} // namespace

MovieBackend* SetMovieBackend(MovieBackend* backend) {
    MovieBackend* previous = gBackend;
    gBackend = backend;
    return previous;
}

MovieBackend& GetMovieBackend() {
    static FFmpegMovieBackend ffmpeg;
    return gBackend ? *gBackend : ffmpeg;
}
