// The recording sink: holds the newest frame back until the next one gives its duration.
#include "MovieRecorder.h"

#include <algorithm>
#include <climits>

#include "ImageCompression.h"

// Turns captured frames into movie samples, always one frame behind, because a sample's duration
// is known only when its successor arrives. AddFrame stores the new frame's bytes in mHeld and
// writes the previous ones with the time between the two starts. Finish writes the last frame with
// the latest duration and must be called for that frame to reach the movie. The first writer error
// is kept in mError and ends all further writing of samples.
std::unique_ptr<MovieRecorder> MovieRecorder::Create(const char* posixPath, int32_t width,
                                                     int32_t height, OSErr* error) {
    std::unique_ptr<MovieWriter> writer = MovieWriter::Create(posixPath, width, height, error);
    if (!writer)
        return nullptr;
    return std::unique_ptr<MovieRecorder>(new MovieRecorder(std::move(writer), width, height));
}

MovieRecorder::MovieRecorder(std::unique_ptr<MovieWriter> writer, int32_t width, int32_t height)
    : mWriter(std::move(writer)), mWidth(width), mHeight(height) {}

int32_t MovieRecorder::MovieTime(uint64_t captureMicroseconds) const {
    if (captureMicroseconds <= mFirstCapture)
        return 0;
    // Rounds to the nearest millisecond: 33400 microseconds give 33, 33600 give 34.
    uint64_t milliseconds = (captureMicroseconds - mFirstCapture + 500) / 1000;
    // The cap at half the range leaves room for adding a duration to a start.
    return milliseconds > uint64_t(INT32_MAX / 2) ? INT32_MAX / 2 : int32_t(milliseconds);
}

bool MovieRecorder::TakeBytes(const RecordedFrame& frame) {
    if (frame.format == RecordedFrameFormat::cYUYV)
        return CompressYUYVToJpeg(frame.bytes, frame.size, frame.width, frame.height, cYUYVQuality,
                                  &mHeld);
    // The frame's bytes are only borrowed for the call, so they are copied.
    mHeld.assign(frame.bytes, frame.bytes + frame.size);
    return true;
}

OSErr MovieRecorder::AddFrame(const RecordedFrame& frame) {
    if (mError != noErr)
        return mError;
    if (!frame.bytes || frame.size == 0 || frame.width != mWidth || frame.height != mHeight)
        return paramErr;
    // mFrames stays 0 when the first frame is refused, so the next one sets the origin anew.
    if (mFrames == 0)
        mFirstCapture = frame.captureMicroseconds;
    // A frame stamped no later than the one held still gets a millisecond of its own.
    int32_t start =
        mFrames == 0 ? 0 : std::max(MovieTime(frame.captureMicroseconds), mHeldTime + 1);
    if (mFrames > 0) {
        std::vector<unsigned char> held;
        // The held bytes move aside because TakeBytes overwrites mHeld; if the new frame is
        // refused they go back, and the recording continues as if it had not come.
        held.swap(mHeld);
        if (!TakeBytes(frame)) {
            mHeld.swap(held);
            return paramErr;
        }
        mLastDuration = start - mHeldTime;
        mError = mWriter->WriteSample(held.data(), held.size(), mLastDuration);
        if (mError != noErr)
            return mError;
    } else if (!TakeBytes(frame)) {
        return paramErr;
    }
    mHeldTime = start;
    ++mFrames;
    return noErr;
}

OSErr MovieRecorder::Finish() {
    if (mError == noErr && mFrames > 0)
        mError = mWriter->WriteSample(mHeld.data(), mHeld.size(), mLastDuration);
    mHeld.clear();
    // The writer is finished even after an error, but the earlier error is the one returned.
    OSErr finished = mWriter->Finish();
    return mError != noErr ? mError : finished;
}

int32_t MovieRecorder::GetDuration() const {
    // Counts the held frame with the duration Finish would give it now.
    return mFrames == 0 ? 0 : mHeldTime + mLastDuration;
}
