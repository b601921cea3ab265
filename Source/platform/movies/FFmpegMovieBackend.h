// The movie backend over FFmpeg: QuickTime and AVI files (found by their content, never by
// their name) read through our own input callbacks by libavformat, their first video
// stream decoded on the calling thread by libavcodec and converted by libswscale.
#pragma once

#include "MovieSource.h"

class FFmpegMovieBackend : public MovieBackend {
public:
    // Movies whose frames have more than maxPixels are refused (the fuzzer keeps them small).
    explicit FFmpegMovieBackend(uint64_t maxPixels = cMaxMoviePixels) : mMaxPixels(maxPixels) {}
    std::unique_ptr<MovieSource> OpenFile(const char* posixPath, OSErr* error) override;
    std::unique_ptr<MovieSource> OpenMemory(const unsigned char* data, size_t size,
                                            OSErr* error) override;

private:
    uint64_t mMaxPixels;
};
