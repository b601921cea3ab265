// The QuickTime video digitizer stand-in's streaming over its V4L2 capture node: mmap
// buffers queued to the driver, the newest whole frame taken without blocking (damaged ones
// given back), frames scaled to the chosen size and compressed with libjpeg-turbo, and the
// stop that unmaps and frees the buffers.
#include "VideoDigitizer.h"

#include <algorithm>
#include <cerrno>
#include <vector>

#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "ImageCompression.h"
#include "VideoDigitizerInternal.h"

using namespace VideoDigitizerInternal;

namespace {

bool IsMotionJPEG(uint32_t fourcc) {
    return fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG;
}

// A whole JPEG stream: a start-of-image marker first and an end-of-image marker last (some
// cameras pad their frames with zero bytes after it).
bool IsWholeJpeg(const uint8_t* bytes, size_t size) {
    while (size > 0 && bytes[size - 1] == 0)
        --size;
    return size >= 4 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[size - 2] == 0xFF &&
           bytes[size - 1] == 0xD9;
}

// Whether a dequeued buffer holds a frame worth showing and storing: not flagged by the
// driver, with bytes used within the buffer, and for Motion JPEG a whole stream.
bool IsWholeFrame(const DigitizerState& state, const v4l2_buffer& buffer) {
    const DigitizerState::Mapped& mapped = state.buffers[buffer.index];
    if ((buffer.flags & V4L2_BUF_FLAG_ERROR) || buffer.bytesused == 0 ||
        buffer.bytesused > mapped.length)
        return false;
    return !IsMotionJPEG(state.fourcc) ||
           IsWholeJpeg(static_cast<const uint8_t*>(mapped.address), buffer.bytesused);
}

// Scales a frame of the node's size to the chosen size, keeping its shape: scaled to cover
// the chosen size, the middle cut out and compressed as Motion JPEG. False for a frame that
// does not decode.
bool Reshape(DigitizerState& state, VDCaptureFrame* frame) {
    uint64_t nodeW = state.nodeWidth, nodeH = state.nodeHeight, w = state.width, h = state.height;
    int32_t coverW, coverH;
    if (nodeW * h > w * nodeH) { // wider than chosen: the height fits, the sides are cut
        coverH = int32_t(h);
        coverW = int32_t((nodeW * h + nodeH - 1) / nodeH);
    } else {
        coverW = int32_t(w);
        coverH = int32_t((nodeH * w + nodeW - 1) / nodeW);
    }
    state.reshapePixels.resize(size_t(coverW) * size_t(coverH));
    VideoFrameTarget target{state.reshapePixels.data(), size_t(coverW) * 4, coverW, coverH};
    VideoFrameScaler scaler(false);
    if (!scaler.Scale(frame->bytes, frame->size, frame->fourcc, frame->width, frame->height,
                      target))
        return false;
    size_t left = size_t(coverW - int32_t(w)) / 2, top = size_t(coverH - int32_t(h)) / 2;
    const uint32_t* middle = state.reshapePixels.data() + top * size_t(coverW) + left;
    if (!CompressBGRXToJpeg(reinterpret_cast<const unsigned char*>(middle), int32_t(w), int32_t(h),
                            size_t(coverW) * 4, 85, &state.reshaped))
        return false;
    frame->bytes = state.reshaped.data();
    frame->size = state.reshaped.size();
    frame->fourcc = V4L2_PIX_FMT_MJPEG;
    frame->width = state.width;
    frame->height = state.height;
    return true;
}

int Queue(DigitizerState& state, uint32_t index) {
    v4l2_buffer buffer = {};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    buffer.index = index;
    return Ioctl(state, VIDIOC_QBUF, &buffer);
}

ComponentResult MapBuffers(DigitizerState& state, uint32_t count) {
    v4l2_requestbuffers request = {};
    request.count = count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (int error = Ioctl(state, VIDIOC_REQBUFS, &request))
        return ResultOfErrno(error);
    if (request.count == 0)
        return deviceCantMeetRequest;
    for (uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer = {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (int error = Ioctl(state, VIDIOC_QUERYBUF, &buffer))
            return ResultOfErrno(error);
        void* address = state.devices->Map(state.fd, buffer.length, buffer.m.offset);
        if (address == nullptr)
            return deviceCantMeetRequest;
        state.buffers.push_back({address, buffer.length});
        if (int error = Queue(state, index))
            return ResultOfErrno(error);
    }
    return noErr;
}

} // namespace

ComponentResult VDCaptureStart(VideoDigitizerComponent digitizer, uint32_t bufferCount) {
    if (!IsDigitizer(digitizer) || bufferCount == 0)
        return qtParamErr;
    DigitizerState& state = digitizer->state;
    if (state.streaming)
        return cantDoThatInCurrentMode;
    ComponentResult result = ApplyFormat(state);
    if (result == noErr)
        result = MapBuffers(state, bufferCount);
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (result == noErr)
        result = ResultOfErrno(Ioctl(state, VIDIOC_STREAMON, &type));
    if (result != noErr) {
        VDCaptureStop(digitizer);
        return result;
    }
    state.streaming = true;
    return noErr;
}

ComponentResult VDCaptureNewestFrame(VideoDigitizerComponent digitizer, VDCaptureFrame* frame) {
    if (!IsDigitizer(digitizer) || frame == nullptr)
        return qtParamErr;
    DigitizerState& state = digitizer->state;
    if (!state.streaming)
        return cantDoThatInCurrentMode;
    v4l2_buffer newest = {};
    bool found = false;
    // At most one pass over the buffers: a camera that fills them faster than they are
    // taken must not hold the caller here.
    for (size_t taken = 0; taken < state.buffers.size(); ++taken) {
        v4l2_buffer buffer = {};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        int error = Ioctl(state, VIDIOC_DQBUF, &buffer);
        if (error == -EAGAIN)
            break;
        if (error != 0)
            return ResultOfErrno(error);
        if (buffer.index >= state.buffers.size())
            return deviceCantMeetRequest;
        if (!IsWholeFrame(state, buffer)) { // damaged: back to the driver, never shown
            Queue(state, buffer.index);
            continue;
        }
        if (found)
            Queue(state, newest.index);
        newest = buffer;
        found = true;
    }
    if (!found)
        return cantDoThatInCurrentMode;
    VDCaptureReleaseFrame(digitizer);
    state.held = int(newest.index);
    const DigitizerState::Mapped& mapped = state.buffers[newest.index];
    frame->bytes = static_cast<const uint8_t*>(mapped.address);
    frame->size = std::min<size_t>(newest.bytesused, mapped.length);
    frame->fourcc = state.fourcc;
    frame->width = state.nodeWidth;
    frame->height = state.nodeHeight;
    frame->sequence = newest.sequence;
    frame->timestampMicroseconds =
        uint64_t(newest.timestamp.tv_sec) * 1000000 + uint64_t(newest.timestamp.tv_usec);
    bool reshape = state.width != state.nodeWidth || state.height != state.nodeHeight;
    if (reshape && !Reshape(state, frame)) { // a frame that does not decode is damaged too
        VDCaptureReleaseFrame(digitizer);
        return cantDoThatInCurrentMode;
    }
    return noErr;
}

ComponentResult VDCaptureReleaseFrame(VideoDigitizerComponent digitizer) {
    if (!IsDigitizer(digitizer))
        return qtParamErr;
    DigitizerState& state = digitizer->state;
    if (state.held < 0)
        return noErr;
    int error = Queue(state, uint32_t(state.held));
    state.held = -1;
    return ResultOfErrno(error);
}

ComponentResult VDCaptureStop(VideoDigitizerComponent digitizer) {
    if (!IsDigitizer(digitizer))
        return qtParamErr;
    StopStreaming(digitizer->state);
    return noErr;
}

void StopStreaming(DigitizerState& state) {
    int type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (state.streaming)
        Ioctl(state, VIDIOC_STREAMOFF, &type);
    for (const DigitizerState::Mapped& mapped : state.buffers)
        state.devices->Unmap(mapped.address, mapped.length);
    if (!state.buffers.empty()) {
        v4l2_requestbuffers request = {};
        request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        request.memory = V4L2_MEMORY_MMAP;
        Ioctl(state, VIDIOC_REQBUFS, &request);
    }
    state.buffers.clear();
    state.streaming = false;
    state.held = -1;
}
