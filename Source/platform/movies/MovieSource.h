// The seam behind the movie toolbox: a movie file's video stream decoded frame by frame, in
// presentation order, with seeks to key frames. FFmpegMovieBackend reads QuickTime and AVI
// files through libavformat and libavcodec; FakeMovieBackend serves movies that tests
// describe frame by frame. One backend is installed at a time (SetMovieBackend).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "PlatformTypes.h"

// The largest frame a movie may have: sides as ImageSizeAcceptable allows and at most this
// many pixels, so that a damaged size cannot ask for gigabytes.
constexpr uint64_t cMaxMoviePixels = 8192u * 8192u;

// The two layouts of converted pixels: bytes blue, green, red, unused (the engine's bitmaps)
// or unused, red, green, blue.
enum class MoviePixelLayout { cBGRX, cXRGB };

// One decoded frame; it keeps its pixels until destroyed, whatever the source does meanwhile.
class MovieFrame {
public:
    virtual ~MovieFrame() = default;
    // Start and length in milliseconds from the movie's first frame.
    int32_t time = 0;
    int32_t duration = 1;
    // Converts (and scales) the frame into width × height pixels of 4 bytes, rowBytes apart;
    // the unused byte becomes 0. False when the conversion cannot be made.
    virtual bool Convert(MoviePixelLayout layout, int32_t width, int32_t height,
                         unsigned char* pixels, size_t rowBytes) const = 0;
};

class MovieSource {
public:
    virtual ~MovieSource() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The length the file gives, in milliseconds; 0 when it gives none.
    virtual int32_t GetDuration() const = 0;
    // The next frame in presentation order, or null at the end of the stream (also when the
    // rest of the stream cannot be decoded).
    virtual std::unique_ptr<MovieFrame> NextFrame() = 0;
    // Makes the key frame at or before time (milliseconds) the next frame; false when the
    // stream cannot seek, leaving the position as it was.
    virtual bool SeekToKeyFrame(int32_t time) = 0;
};

class MovieBackend {
public:
    virtual ~MovieBackend() = default;
    // A source whose first frame has decoded, or null with *error: fnfErr for a file that
    // cannot be read, noMovieFound for content that is not a movie this layer plays.
    virtual std::unique_ptr<MovieSource> OpenFile(const char* posixPath, OSErr* error) = 0;
    // The same over bytes in memory, which the source copies.
    virtual std::unique_ptr<MovieSource> OpenMemory(const unsigned char* data, size_t size,
                                                    OSErr* error) = 0;
};

enum : OSErr {
    noMovieFound = -2048,
    invalidMovie = -2010,
};

// Installs a backend and returns the previous one; null puts the FFmpeg backend back.
MovieBackend* SetMovieBackend(MovieBackend* backend);
MovieBackend& GetMovieBackend();

// Installs a backend for the life of a scope and restores the previous one.
class ScopedMovieBackend {
public:
    explicit ScopedMovieBackend(MovieBackend* backend) : mPrevious(SetMovieBackend(backend)) {}
    ~ScopedMovieBackend() { SetMovieBackend(mPrevious); }
    ScopedMovieBackend(const ScopedMovieBackend&) = delete;
    ScopedMovieBackend& operator=(const ScopedMovieBackend&) = delete;

private:
    MovieBackend* mPrevious;
};
