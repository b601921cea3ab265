// Small movies made while the tests run, with the ffmpeg command-line tool that the build
// names in VISTREL_FFMPEG: four Motion JPEG frames of 64 × 48 in four solid colours
// (red, green, blue, white) at 100 ms each, as QuickTime and as AVI, and the same frames at
// the uneven times 0, 100, 400 and 900 ms (the movie lasts 1000 ms).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>

enum class TestMovie { cFourColoursMov, cFourColoursAvi, cUnevenMov };

constexpr int32_t cTestMovieWidth = 64;
constexpr int32_t cTestMovieHeight = 48;
constexpr uint32_t cTestMovieColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
constexpr int32_t cUnevenMovieTimes[4] = {0, 100, 400, 900};

// Writes the movie to path; false when ffmpeg failed.
inline bool MakeTestMovie(TestMovie movie, const std::string& path) {
    const std::string colours =
        "color=c=black:s=64x48:r=10:d=0.4,format=gbrp,"
        "geq=r='255*eq(N\\,0)+255*eq(N\\,3)':g='255*eq(N\\,1)+255*eq(N\\,3)':"
        "b='255*eq(N\\,2)+255*eq(N\\,3)'";
    std::string timing = movie == TestMovie::cUnevenMov
                             ? " -vf setpts=N*N*0.1/TB -fps_mode passthrough"
                               " -video_track_timescale 1000"
                             : "";
    std::string command = std::string(VISTREL_FFMPEG) + " -nostdin -v error -y -f lavfi -i \"" +
                          colours + "\"" + timing + " -c:v mjpeg -q:v 2 -pix_fmt yuvj422p \"" +
                          path + "\"";
    return std::system(command.c_str()) == 0;
}

// Whether two 0x00RRGGBB colours are within the JPEG round trip's error of each other.
inline bool NearColour(uint32_t a, uint32_t b) {
    constexpr int cTolerance = 12;
    for (int shift = 0; shift < 24; shift += 8) {
        int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > cTolerance || d < -cTolerance)
            return false;
    }
    return true;
}
