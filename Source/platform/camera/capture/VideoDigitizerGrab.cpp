// Single frames from a streaming video digitizer, and their decoding into a graphics world.
#include <algorithm>
#include <vector>

#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "Clock.h"
#include "SequenceGrabber.h"
#include "VideoFrameScaler.h"

namespace {

// Bounds one call of VDCompressDone, so a caller waiting for a frame has to call it repeatedly.
constexpr int cDoneWaitMilliseconds = 10;

bool IsStreamingDigitizer(VideoDigitizerComponent digitizer) {
    return digitizer != nullptr && digitizer->kind == ComponentInstanceRecord::Kind::digitizer &&
           digitizer->state.fd >= 0 && digitizer->state.streaming;
}

// Gives the scaler the V4L2 name of an image's codec. Both JPEG codecs map to Motion JPEG; an
// unknown one gives 0, and DecompressImage leaves it to the scaler.
uint32_t FourccOf(OSType codec) {
    if (codec == kMotionJPEGACodecType || codec == kJPEGCodecType)
        return V4L2_PIX_FMT_MJPEG;
    return codec == kRawCodecType ? uint32_t(V4L2_PIX_FMT_YUYV) : 0;
}

// Touching edges count as inside, since right and bottom lie one past the last pixel. An empty or
// inverted box is refused.
bool Inside(const Rect& box, const Rect& bounds) {
    return box.top >= bounds.top && box.left >= bounds.left && box.bottom <= bounds.bottom &&
           box.right <= bounds.right && box.bottom > box.top && box.right > box.left;
}

} // namespace

ComponentResult VDSetCompressionOnOff(VideoDigitizerComponent digitizer, bool) {
    return digitizer != nullptr ? noErr : qtParamErr;
}

// Only notes the request and its time; VDCompressDone does the work. Asking again before a frame
// was delivered moves the time forward, so older frames no longer count.
ComponentResult VDCompressOneFrameAsync(VideoDigitizerComponent digitizer) {
    if (digitizer == nullptr || digitizer->kind != ComponentInstanceRecord::Kind::digitizer)
        return qtParamErr;
    if (!IsStreamingDigitizer(digitizer))
        return cantDoThatInCurrentMode;
    DigitizerState& state = digitizer->state;
    state.grabPending = true;
    state.grabAfterMicroseconds = MicrosecondsValue();
    return noErr;
}

ComponentResult VDCompressDone(VideoDigitizerComponent digitizer, uint8_t* queuedFrameCount,
                               const uint8_t** data, int32_t* dataSize, uint8_t* similarity,
                               int32_t* time) {
    if (queuedFrameCount == nullptr || data == nullptr || dataSize == nullptr)
        return qtParamErr;
    *queuedFrameCount = 0;
    if (!IsStreamingDigitizer(digitizer) || !digitizer->state.grabPending)
        return cantDoThatInCurrentMode;
    DigitizerState& state = digitizer->state;
    // A timeout is not an error: the call below then finds no frame, and the count stays 0.
    int ready = state.devices->Poll(state.fd, cDoneWaitMilliseconds);
    if (ready < 0)
        return ResultOfErrno(ready);
    VDCaptureFrame frame;
    ComponentResult result = VDCaptureNewestFrame(digitizer, &frame);
    // Streaming was checked above, so here this means only that no usable frame is ready yet, and
    // the request stays open.
    if (result == cantDoThatInCurrentMode)
        return noErr;
    if (result != noErr)
        return result;
    // A frame already in the buffers when the request came shows an earlier moment. It goes back
    // to the driver and the request stays open: asked for at 5000000, a frame stamped 4990000 is
    // returned, one stamped 5023000 is delivered.
    if (frame.timestampMicroseconds < state.grabAfterMicroseconds)
        return VDCaptureReleaseFrame(digitizer);
    state.frame = frame;
    // One request yields one frame; another call without a new request gets
    // cantDoThatInCurrentMode. The bytes handed out belong to the digitizer, and taking another
    // frame with VDCaptureNewestFrame releases this one.
    state.grabPending = false;
    *queuedFrameCount = 1;
    *data = frame.bytes;
    *dataSize = int32_t(std::min<size_t>(frame.size, 0x7FFFFFFF));
    if (similarity != nullptr)
        *similarity = 0;
    if (time != nullptr)
        *time = int32_t(frame.timestampMicroseconds / 1000);
    return noErr;
}

// The data pointer isn't needed, as the digitizer holds at most one frame and knows its index.
ComponentResult VDReleaseCompressBuffer(VideoDigitizerComponent digitizer, const uint8_t*) {
    if (digitizer == nullptr || digitizer->kind != ComponentInstanceRecord::Kind::digitizer)
        return qtParamErr;
    // With the node closed there is no buffer to queue again, and VDCaptureReleaseFrame would
    // report a parameter error.
    if (digitizer->state.fd < 0)
        return noErr;
    return VDCaptureReleaseFrame(digitizer);
}

// Decodes and scales the whole image into the destination box; a source rectangle is accepted only
// if it is null or spans the full image, as nothing is cropped here.
OSErr DecompressImage(const uint8_t* data, int32_t dataSize, ImageDescriptionHandle description,
                      GWorldPtr destination, const Rect* sourceRect, const Rect* destinationRect,
                      int16_t, void*) {
    if (data == nullptr || dataSize <= 0 || description == nullptr || *description == nullptr ||
        destination == nullptr || destination->baseAddress == nullptr ||
        destinationRect == nullptr || !Inside(*destinationRect, destination->bounds))
        return paramErr;
    const ImageDescription& image = **description;
    if (sourceRect != nullptr &&
        (sourceRect->left != 0 || sourceRect->top != 0 || sourceRect->right != image.width ||
         sourceRect->bottom != image.height))
        return paramErr;
    const Rect& box = *destinationRect;
    size_t rowBytes = size_t(destination->rowBytes);
    // The box is in the coordinates of the world's bounds, which need not start at 0, so their
    // origin is subtracted. With bounds from 0, rows of 2560 bytes and a box at left 10, top 20,
    // the first pixel is at 20 * 2560 + 10 * 4 = 51240.
    auto* first = static_cast<uint8_t*>(destination->baseAddress) +
                  size_t(box.top - destination->bounds.top) * rowBytes +
                  size_t(box.left - destination->bounds.left) * 4;
    // The size is the box's but rowBytes is the whole world's, so each row lands below the last
    // and pixels beside the box are skipped.
    VideoFrameTarget target{reinterpret_cast<uint32_t*>(first), rowBytes, box.right - box.left,
                            box.bottom - box.top};
    VideoFrameScaler scaler(false);
    if (!scaler.Scale(data, size_t(dataSize), FourccOf(image.cType), uint32_t(image.width),
                      uint32_t(image.height), target))
        return codecBadDataErr;
    return noErr;
}
