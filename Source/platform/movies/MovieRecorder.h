// The recording sink of the sequence grabber: the camera's frames, handed over one by one
// with their bytes and capture time, become a QuickTime movie (MovieWriter.h) as they come.
// Motion JPEG frames are written as they are, without decoding; YUYV frames are compressed
// to JPEG at quality 85 (libjpeg-turbo, ImageCompression.h). Each frame lasts until the
// next frame's capture time; the last one as long as the one before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "MovieWriter.h"
#include "PlatformTypes.h"

enum class RecordedFrameFormat { cMotionJPEG, cYUYV };

struct RecordedFrame {
    const unsigned char* bytes; // borrowed for the call
    size_t size;
    RecordedFrameFormat format;
    int32_t width;
    int32_t height;
    uint64_t captureMicroseconds; // on any clock that never goes back
};

class MovieRecorder {
public:
    static constexpr int cYUYVQuality = 85;
    // A frame's duration when the recording holds only one frame.
    static constexpr int32_t cSingleFrameDuration = 33;

    // A recorder of frames of that size into a new file at the path (replacing one of that
    // name); null with the writer's error.
    static std::unique_ptr<MovieRecorder> Create(const char* posixPath, int32_t width,
                                                 int32_t height, OSErr* error);
    // Closes the file as it is (see MovieWriter).
    ~MovieRecorder() = default;

    // Takes one frame. paramErr, and the frame dropped, for a frame of another size, no bytes
    // or a YUYV frame that cannot be compressed; the writer's first error (dskFulErr ...)
    // stops the recording and is returned from then on.
    OSErr AddFrame(const RecordedFrame& frame);
    // Writes the frame held back and finishes the movie.
    OSErr Finish();

    int32_t GetFrameCount() const { return mFrames; }
    // The movie's length so far, the frame held back included.
    int32_t GetDuration() const;

private:
    MovieRecorder(std::unique_ptr<MovieWriter> writer, int32_t width, int32_t height);
    bool TakeBytes(const RecordedFrame& frame);
    int32_t MovieTime(uint64_t captureMicroseconds) const;

    std::unique_ptr<MovieWriter> mWriter;
    int32_t mWidth;
    int32_t mHeight;
    std::vector<unsigned char> mHeld; // the last frame, written once the next one comes
    int32_t mHeldTime = 0;            // its start in movie time
    int32_t mLastDuration = cSingleFrameDuration;
    uint64_t mFirstCapture = 0;
    int32_t mFrames = 0;
    OSErr mError = noErr;
};
