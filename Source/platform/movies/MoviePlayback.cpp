// The movie toolbox's playback: decoding the next frame, seeking, reaching a time, the
// playing clock, and drawing the shown frame into a window or an offscreen, standing in for
// QuickTime's Movie Toolbox with frames that FFmpeg decodes through the MovieSource seam.
#include "MovieToolbox.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "Clock.h"
#include "MovieDrawing.h"
#include "MovieSource.h"
#include "MovieToolboxInternal.h"
#include "Quartz2D.h"

using namespace MovieToolboxInternal;

namespace {

// Frames decoded at most by one task of a playing movie; a movie more frames behind than
// that seeks instead of decoding its way there.
constexpr int32_t cFramesPerTask = 4;

// Whole milliseconds, the unit of movie time; both the anchor and the elapsed time are taken from
// this clock, so only differences matter.
int64_t NowMilliseconds() {
    return int64_t(MicrosecondsValue() / 1000u);
}

// A box of no height or width, or one turned inside out, counts as empty.
bool IsEmpty(const Rect& box) {
    return box.bottom <= box.top || box.right <= box.left;
}

// Raising the serial is what tells Present and UpdateDisplayPixels that their copies are out of
// date, so a shown frame should be replaced only through here.
void ShowFrame(Movie movie, std::unique_ptr<MovieFrame> frame) {
    movie->current = std::move(frame);
    ++movie->serial;
}

// Positions the stream at the key frame before time and decodes its first frame.
void SeekTo(Movie movie, int32_t time) {
    // A stream that cannot seek keeps its position, so the shown and pending frames still fit it
    // and stay.
    if (!movie->source->SeekToKeyFrame(time))
        return;
    std::unique_ptr<MovieFrame> first = movie->source->NextFrame();
    // Nothing decodes after the seek: the old frame stays on show and, with no pending frame,
    // ReachTime stops decoding.
    if (!first) {
        movie->pending.reset();
        return;
    }
    // The frame must be shown before the next one is decoded, because DecodeNext reads the shown
    // frame when the stream ends.
    ShowFrame(movie, std::move(first));
    movie->pending = DecodeNext(movie);
}

// Measures the lag in lengths of the pending frame: with one at 1000 lasting 40, a time of 1160 is
// still decoded towards, while 1161 asks for a seek.
bool IsFarBehind(Movie movie, int64_t time) {
    return movie->pending && movie->seekAheadHelps &&
           time - movie->pending->time > int64_t(cFramesPerTask) * movie->pending->duration;
}

// Converts the shown frame to the display box's size, reusing the last conversion while frame and
// size are the same. The box must not be empty, since its sides are turned into unsigned sizes;
// Present checks that first.
bool UpdateDisplayPixels(Movie movie) {
    int32_t width = movie->displayBox.right - movie->displayBox.left;
    int32_t height = movie->displayBox.bottom - movie->displayBox.top;
    if (movie->displaySerial == movie->serial && movie->displayWidth == width &&
        movie->displayHeight == height)
        return true;
    movie->display.assign(size_t(width) * size_t(height), 0);
    if (!movie->current->Convert(MoviePixelLayout::cBGRX, width, height,
                                 reinterpret_cast<unsigned char*>(movie->display.data()),
                                 size_t(width) * 4))
        return false;
    movie->displaySerial = movie->serial;
    movie->displayWidth = width;
    movie->displayHeight = height;
    return true;
}

// Copies the display pixels into the offscreen's pixels, clipped to its bounds.
void DrawIntoWorld(Movie movie, const GWorld& world) {
    const Rect& box = movie->displayBox;
    int32_t top = std::max(box.top, world.bounds.top), left = std::max(box.left, world.bounds.left);
    int32_t bottom = std::min(box.bottom, world.bounds.bottom);
    int32_t right = std::min(box.right, world.bounds.right);
    if (bottom <= top || right <= left)
        return;
    for (int32_t v = top; v < bottom; ++v) {
        // Skips what the clipping cut off: a box starting at -10 in a world starting at 0 is read
        // from column 10 on.
        const uint32_t* from = movie->display.data() +
                               size_t(v - box.top) * size_t(movie->displayWidth) +
                               size_t(left - box.left);
        // Rows of the world are rowBytes apart, which need not equal its width times 4, so the
        // copy goes row by row.
        auto* to = static_cast<unsigned char*>(world.baseAddress) +
                   ptrdiff_t(v - world.bounds.top) * world.rowBytes +
                   ptrdiff_t(left - world.bounds.left) * 4;
        std::memcpy(to, from, size_t(right - left) * 4);
    }
}

} // namespace

namespace MovieToolboxInternal {

int32_t FrameEnd(const MovieFrame& frame) {
    // The sum is made in 64 bits and capped, so a frame near the end of the range cannot overflow.
    return int32_t(std::min<int64_t>(int64_t(frame.time) + frame.duration, INT32_MAX));
}

// Fetches the frame after the shown one and corrects the movie's length on the way. The current
// frame must be set, and must be the one decoded just before.
std::unique_ptr<MovieFrame> DecodeNext(Movie movie) {
    std::unique_ptr<MovieFrame> frame = movie->source->NextFrame();
    // Without a length from the file, the duration grows with each frame decoded.
    if (frame && movie->fileDuration == 0)
        movie->duration = std::max(movie->duration, FrameEnd(*frame));
    // The stream ended, so the shown frame is the last: a file that claims 10000 but whose last
    // frame ends at 9600 gets a duration of 9600.
    if (!frame)
        movie->duration = std::min(movie->duration, FrameEnd(*movie->current));
    return frame;
}

// Brings the shown frame to the time, by a seek when it lies behind or far ahead, then by decoding
// at most maxFrames frames in order.
void ReachTime(Movie movie, int64_t time, int32_t maxFrames) {
    if (time < movie->current->time) {
        SeekTo(movie, int32_t(time));
        movie->seekAheadHelps = true;
    } else if (IsFarBehind(movie, time)) {
        // SeekTo replaces the current frame, so its time is kept for the comparison below.
        int32_t before = movie->current->time;
        SeekTo(movie, int32_t(time));
        // A seek that landed no later than the old frame gained nothing. Seeking ahead is then
        // switched off until the next move backwards, or each task would jump back to the same key
        // frame and never catch up.
        movie->seekAheadHelps = movie->current->time > before;
    }
    // Stops at the frame whose successor starts later: with frames at 0, 40 and 80 and a time of
    // 90, the one at 80 stays on show.
    for (int32_t decoded = 0; decoded < maxFrames && movie->pending && movie->pending->time <= time;
         ++decoded) {
        ShowFrame(movie, std::move(movie->pending));
        movie->pending = DecodeNext(movie);
    }
}

int64_t PlayingTime(Movie movie) {
    int64_t elapsed = NowMilliseconds() - movie->anchorClock;
    // The rate is 16.16 fixed point: at 0x8000, 2000 milliseconds on the clock move the movie by
    // 1000. The result is not clamped; callers do that.
    return movie->anchorTime + elapsed * movie->rate / kFixedOne;
}

// Time and clock are set together, since PlayingTime counts from the pair.
void Anchor(Movie movie, int32_t time) {
    movie->time = time;
    movie->anchorTime = time;
    movie->anchorClock = NowMilliseconds();
}

void AdvancePlayingTime(Movie movie) {
    if (movie->rate == 0)
        return;
    int64_t time = PlayingTime(movie);
    if (time >= movie->duration) {
        if (movie->looping && movie->duration > 0) {
            // Keeps the overshoot, so looping does not lose time: 5030 in a movie of 5000 goes on
            // at 30. The test for a positive duration guards the division.
            Anchor(movie, int32_t(time % movie->duration));
        } else {
            movie->time = movie->duration;
            movie->rate = 0;
        }
    } else {
        // The anchor stays, so each task computes from the same start and rounding does not add
        // up; a negative rate stops at 0.
        movie->time = int32_t(std::max<int64_t>(0, time));
    }
    ReachTime(movie, movie->time, cFramesPerTask);
}

void Present(Movie movie) {
    // A visual context takes the frames instead of the port or world, once per serial.
    if (movie->context) {
        if (movie->context->imageSerial != movie->serial)
            DeliverImage(movie->context, movie);
        return;
    }
    // The conversion comes last because it is the costly step and needs a box that is not empty.
    if (movie->drawnSerial == movie->serial || IsEmpty(movie->displayBox) ||
        (!movie->port && !movie->world) || !UpdateDisplayPixels(movie))
        return;
    if (movie->world)
        DrawIntoWorld(movie, *movie->world);
    else
        DrawMoviePixelsInWindowPort(movie->port, movie->display.data(), movie->displayWidth,
                                    movie->displayHeight, movie->displayBox);
    movie->drawnSerial = movie->serial;
}

} // namespace MovieToolboxInternal
