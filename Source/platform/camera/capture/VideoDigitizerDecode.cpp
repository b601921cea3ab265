// The QuickTime video digitizer stand-in's decoding of captured frames into 32-bit pixels:
// Motion JPEG through libjpeg-turbo, YUYV by hand, and any other V4L2 format through
// libv4lconvert.
#include "VideoDigitizer.h"

#include <vector>

#include <libv4lconvert.h>
#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "JpegCodec.h"
#include "VideoDigitizerInternal.h"

using namespace VideoDigitizerInternal;

namespace {

// PutRGB needs this because valid YUV bytes can land outside 0 to 255: y 255 with neutral colour
// gives 278, y 0 gives -19.
uint8_t Clamp(int value) {
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Converts limited-range YUV in fixed point with factors scaled by 256; adding 128 before the
// shift rounds. For y 81, u 90, v 240: c is 19370, d is -38 and e is 112, so blue comes to -1 and
// is clamped to 0, green is 0 and red is 255.
void PutRGB(uint8_t* pixel, int y, int u, int v) {
    int c = (y - 16) * 298, d = u - 128, e = v - 128;
    pixel[0] = Clamp((c + 516 * d + 128) >> 8);
    pixel[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
    pixel[2] = Clamp((c + 409 * e + 128) >> 8);
    pixel[3] = 255;
}

bool DecodeYUYV(const VDCaptureFrame& frame, uint8_t* pixels, size_t rowBytes) {
    // Pixels come in pairs, so an odd width would make the loop write one pixel past the row. A
    // frame of 640 x 480 needs 614400 bytes; extra bytes at the end are ignored.
    if (frame.width % 2 != 0 || frame.size < size_t(frame.width) * frame.height * 2)
        return false;
    for (uint32_t row = 0; row < frame.height; ++row) {
        const uint8_t* in = frame.bytes + size_t(row) * frame.width * 2;
        uint8_t* out = pixels + row * rowBytes;
        // Four bytes in (Y0, U, Y1, V) make two pixels out; both share the same U and V.
        for (uint32_t column = 0; column < frame.width; column += 2, in += 4, out += 8) {
            PutRGB(out, in[0], in[1], in[3]);
            PutRGB(out + 4, in[2], in[1], in[3]);
        }
    }
    return true;
}

bool DecodeOther(DigitizerState& state, const VDCaptureFrame& frame, uint8_t* pixels,
                 size_t rowBytes) {
    // Created for the first frame that needs it and kept in the digitizer's state for later ones;
    // after a failure the next frame tries again.
    if (state.converter == nullptr)
        state.converter = v4lconvert_create(-1);
    if (state.converter == nullptr)
        return false;
    v4l2_format source = {}, target = {};
    source.type = target.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    source.fmt.pix.pixelformat = frame.fourcc;
    source.fmt.pix.width = target.fmt.pix.width = frame.width;
    source.fmt.pix.height = target.fmt.pix.height = frame.height;
    source.fmt.pix.sizeimage = uint32_t(frame.size);
    // Converted to packed 24-bit rows first, then widened below to four bytes a pixel, since the
    // caller's rows have their own length in rowBytes.
    target.fmt.pix.pixelformat = V4L2_PIX_FMT_BGR24;
    target.fmt.pix.bytesperline = frame.width * 3;
    target.fmt.pix.sizeimage = frame.width * frame.height * 3;
    std::vector<uint8_t> bgr(target.fmt.pix.sizeimage);
    if (v4lconvert_convert(state.converter, &source, &target, const_cast<uint8_t*>(frame.bytes),
                           int(frame.size), bgr.data(), int(bgr.size())) < 0)
        return false;
    for (uint32_t row = 0; row < frame.height; ++row)
        for (uint32_t column = 0; column < frame.width; ++column) {
            const uint8_t* in = &bgr[(size_t(row) * frame.width + column) * 3];
            uint8_t* out = pixels + row * rowBytes + column * 4;
            out[0] = in[0], out[1] = in[1], out[2] = in[2], out[3] = 255;
        }
    return true;
}

} // namespace

// The frame's fourcc picks the decoder, not the digitizer's chosen format: a frame that Reshape
// rescaled is Motion JPEG whatever the node streams. A decoder's failure of whatever kind becomes
// deviceCantMeetRequest.
ComponentResult VDDecodeFrame(VideoDigitizerComponent digitizer, const VDCaptureFrame& frame,
                              uint8_t* pixels, size_t rowBytes) {
    if (!IsDigitizer(digitizer) || pixels == nullptr || rowBytes < size_t(frame.width) * 4)
        return qtParamErr;
    bool decoded;
    if (frame.fourcc == V4L2_PIX_FMT_MJPEG || frame.fourcc == V4L2_PIX_FMT_JPEG) {
        int32_t width = 0, height = 0;
        // The size in the JPEG's own header must equal the frame's before anything is decoded,
        // because the caller's pixels were measured from the frame's size; a larger picture would
        // run past them.
        decoded = ReadJpegSize(frame.bytes, frame.size, uint64_t(frame.width) * frame.height,
                               &width, &height) &&
                  uint32_t(width) == frame.width && uint32_t(height) == frame.height &&
                  DecodeJpegInto(frame.bytes, frame.size, width, height, pixels, rowBytes);
    } else if (frame.fourcc == V4L2_PIX_FMT_YUYV) {
        decoded = DecodeYUYV(frame, pixels, rowBytes);
    } else {
        decoded = DecodeOther(digitizer->state, frame, pixels, rowBytes);
    }
    return decoded ? noErr : deviceCantMeetRequest;
}
