// The movie toolbox's records and the helpers its files share, private to them
// (MovieToolbox.cpp: start-up, opening and the movie's calls; MoviePlayback.cpp: frame timing
// and drawing; MovieController.cpp: the controller; MovieVisualContext.cpp: visual contexts
// and pixel buffers).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "MovieEditingRecord.h"
#include "MovieSource.h"
#include "MovieToolbox.h"

namespace MovieToolboxInternal {

constexpr int32_t cUnbounded = 0x7FFFFFFF;
constexpr int16_t cFullVolume = 0x100;

} // namespace MovieToolboxInternal

struct CVPixelBufferRecord {
    int32_t references = 1;
    int32_t width = 0;
    int32_t height = 0;
    size_t rowBytes = 0;
    bool locked = false;
    std::vector<unsigned char> bytes;
};

struct QTVisualContextRecord {
    QTPixelBufferAttributes attributes{};
    size_t rowBytes = 0;
    QTVisualContextImageAvailableCallback callback = nullptr;
    void* refCon = nullptr;
    Movie movie = nullptr;            // the movie attached to it, which points back
    CVPixelBufferRef image = nullptr; // owned reference: the image received last
    int64_t imageTime = -1;
    uint64_t imageSerial = 0; // the movie's frame serial the image shows
};

struct MovieControllerRecord {
    Movie movie = nullptr; // borrowed: the movie points back while both live
    int32_t flags = 0;
};

struct MovieRecord {
    std::unique_ptr<MovieSource> source;
    std::unique_ptr<MovieFrame> current; // the frame shown: never null
    std::unique_ptr<MovieFrame> pending; // the frame after it, null at the stream's end
    uint64_t serial = 1;                 // counts the frames shown
    Rect box{};
    int32_t fileDuration = 0;
    int32_t duration = 0;
    int32_t time = 0;
    Fixed rate = 0;
    int64_t anchorClock = 0; // while playing: the clock's milliseconds at anchorTime
    int32_t anchorTime = 0;
    bool active = true;
    bool looping = false;
    int16_t volume = MovieToolboxInternal::cFullVolume;
    GrafPort* port = nullptr; // borrowed drawing targets
    GWorld* world = nullptr;
    uint64_t drawnSerial = 0; // the frame drawn into the target last
    Rect displayBox{};
    std::vector<uint32_t> display; // the shown frame converted to the display box's size
    uint64_t displaySerial = 0;
    int32_t displayWidth = 0;
    int32_t displayHeight = 0;
    QTVisualContextRef context = nullptr; // borrowed: attached while both live
    MovieController controller = nullptr; // borrowed
    // Cleared when a seek forwards landed no later than where the movie was (a stream
    // whose key frames lie far apart), so that playback does not seek back again and again.
    bool seekAheadHelps = true;
    // A movie made by CreateMovieFile: what it writes.
    std::unique_ptr<MovieEditingRecord> editing;
};

namespace MovieToolboxInternal {

// Times from a damaged file may lie near the top of the range: the end never wraps.
int32_t FrameEnd(const MovieFrame& frame);

// The next frame of the stream; at its end the duration shrinks to the last frame's end.
std::unique_ptr<MovieFrame> DecodeNext(Movie movie);

// Shows the last frame that starts at or before time, decoding at most maxFrames frames.
void ReachTime(Movie movie, int64_t time, int32_t maxFrames);

int64_t PlayingTime(Movie movie);

void Anchor(Movie movie, int32_t time);

// A playing movie's time from the clock: at the end it wraps to 0 when looping, else stops.
void AdvancePlayingTime(Movie movie);

// Hands the shown frame to where the movie draws, when that has not got it yet.
void Present(Movie movie);

void DeliverImage(QTVisualContextRef context, Movie movie);

void StartMovieAtRate(Movie movie, Fixed rate);

} // namespace MovieToolboxInternal
