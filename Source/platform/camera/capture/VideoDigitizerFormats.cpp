// The QuickTime video digitizer stand-in's formats over its V4L2 capture node: the formats
// and frame sizes the driver lists with the fastest rate at each, the format, size and rate
// chosen on opening, the capture size (and the nearest offered size the node streams for it),
// setting them on the node, and the text of a fourcc.
#include "VideoDigitizer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "VideoDigitizerInternal.h"

using namespace VideoDigitizerInternal;

namespace {

// Keeps the driver's order, which ChooseFourcc falls back on. Any failed query ends the list, so
// an error looks the same as the end.
std::vector<uint32_t> ListFourccs(DigitizerState& state) {
    std::vector<uint32_t> fourccs;
    for (uint32_t index = 0; index < 64; ++index) {
        v4l2_fmtdesc desc = {};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(state, VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        fourccs.push_back(desc.pixelformat);
    }
    return fourccs;
}

// The order of preference counts, not the driver's: a list of YUYV then MJPG gives MJPG. The
// result 0 means that nothing was listed, and ChooseFormat fails on it.
uint32_t ChooseFourcc(const std::vector<uint32_t>& fourccs) {
    for (uint32_t preferred : {uint32_t(V4L2_PIX_FMT_MJPEG), uint32_t(V4L2_PIX_FMT_YUYV)})
        if (std::find(fourccs.begin(), fourccs.end(), preferred) != fourccs.end())
            return preferred;
    return fourccs.empty() ? 0 : fourccs[0];
}

// The driver gives intervals in seconds a frame, so the rate is the fraction turned over, rounded
// down: 1/30 gives 30, 1001/30000 gives 29. Returns 0 when no interval is listed; ChooseFormat and
// VDSetCaptureSize then use 30, while VDGetFormats passes the 0 on.
uint32_t FastestRate(DigitizerState& state, uint32_t fourcc, uint32_t width, uint32_t height) {
    uint32_t best = 0;
    for (uint32_t index = 0; index < 64; ++index) {
        v4l2_frmivalenum entry = {};
        entry.index = index;
        entry.pixel_format = fourcc;
        entry.width = width;
        entry.height = height;
        if (Ioctl(state, VIDIOC_ENUM_FRAMEINTERVALS, &entry) != 0)
            break;
        // For a range of intervals the minimum is the shortest, hence the fastest rate.
        const v4l2_fract& interval =
            entry.type == V4L2_FRMIVAL_TYPE_DISCRETE ? entry.discrete : entry.stepwise.min;
        if (interval.numerator != 0)
            best = std::max(best, interval.denominator / interval.numerator);
        // A stepwise or continuous range is described whole by its one entry, so there is nothing
        // more to ask for.
        if (entry.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            break;
    }
    return best;
}

// A driver that offers a range of sizes instead of a list is represented by its maximum alone. The
// rates are filled in afterwards, with one round of interval queries for each size.
std::vector<VDFrameSize> ListSizes(DigitizerState& state, uint32_t fourcc) {
    std::vector<VDFrameSize> sizes;
    for (uint32_t index = 0; index < 256; ++index) {
        v4l2_frmsizeenum entry = {};
        entry.index = index;
        entry.pixel_format = fourcc;
        if (Ioctl(state, VIDIOC_ENUM_FRAMESIZES, &entry) != 0)
            break;
        if (entry.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            sizes.push_back({entry.discrete.width, entry.discrete.height, 0});
        } else {
            sizes.push_back({entry.stepwise.max_width, entry.stepwise.max_height, 0});
            break;
        }
    }
    for (VDFrameSize& size : sizes)
        size.framesPerSecond = FastestRate(state, fourcc, size.width, size.height);
    return sizes;
}

// The offered size to stream for a chosen one: the chosen itself, else the smallest that
// covers it, else the largest. False when the driver lists no sizes.
bool ChooseNodeSize(const std::vector<VDFrameSize>& sizes, uint32_t width, uint32_t height,
                    VDFrameSize* chosen) {
    const VDFrameSize *covering = nullptr, *largest = nullptr;
    // Widened to 64 bits before multiplying, so that large sizes don't overflow.
    auto area = [](const VDFrameSize* size) { return uint64_t(size->width) * size->height; };
    for (const VDFrameSize& size : sizes) {
        if (size.width == width && size.height == height)
            return *chosen = size, true;
        // Both sides must cover the chosen size, so that Reshape only ever has to cut or shrink.
        // With 640 x 480, 1280 x 720 and 1920 x 1080 offered, 800 x 600 gives 1280 x 720, and 2560
        // x 1440 gives the largest, 1920 x 1080. Among equal areas the first listed stays.
        if (size.width >= width && size.height >= height &&
            (covering == nullptr || area(&size) < area(covering)))
            covering = &size;
        if (largest == nullptr || area(&size) > area(largest))
            largest = &size;
    }
    const VDFrameSize* best = covering != nullptr ? covering : largest;
    if (best == nullptr)
        return false;
    *chosen = *best;
    return true;
}

} // namespace

namespace VideoDigitizerInternal {

// Expects the size and rate in the state to be 0 on entry, because the search for the largest size
// compares with what is already there.
bool ChooseFormat(DigitizerState& state) {
    state.fourcc = ChooseFourcc(ListFourccs(state));
    if (state.fourcc == 0)
        return false;
    for (const VDFrameSize& size : ListSizes(state, state.fourcc))
        if (uint64_t(size.width) * size.height > uint64_t(state.width) * state.height) {
            state.width = size.width;
            state.height = size.height;
            state.framesPerSecond = size.framesPerSecond;
        }
    if (state.width == 0) { // no sizes listed: the current format's
        v4l2_format format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(state, VIDIOC_G_FMT, &format) != 0)
            return false;
        state.width = format.fmt.pix.width;
        state.height = format.fmt.pix.height;
    }
    // The rate must not stay 0: ApplyFormat uses it as the denominator of the frame interval.
    if (state.framesPerSecond == 0)
        state.framesPerSecond = 30;
    // Node size and delivered size start out equal, which makes VDCaptureNewestFrame hand out
    // frames as they come, without Reshape.
    state.nodeWidth = state.width;
    state.nodeHeight = state.height;
    return state.width != 0 && state.height != 0;
}

} // namespace VideoDigitizerInternal

// Asks the node afresh on every call: each format's sizes, and each size's intervals. A size's
// rate may be 0 here when the driver lists none.
ComponentResult VDGetFormats(VideoDigitizerComponent digitizer,
                             std::vector<VDFormatInfo>* formats) {
    if (!IsDigitizer(digitizer) || formats == nullptr)
        return qtParamErr;
    formats->clear();
    DigitizerState& state = digitizer->state;
    for (uint32_t index = 0; index < 64; ++index) {
        v4l2_fmtdesc desc = {};
        desc.index = index;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (Ioctl(state, VIDIOC_ENUM_FMT, &desc) != 0)
            break;
        const char* text = reinterpret_cast<const char*>(desc.description);
        formats->push_back({desc.pixelformat,
                            std::string(text, strnlen(text, sizeof(desc.description))),
                            ListSizes(state, desc.pixelformat)});
    }
    return noErr;
}

// Reports the size frames are delivered at, which after VDSetCaptureSize can differ from the size
// the node streams. The four pointers must not be null.
ComponentResult VDGetCaptureFormat(VideoDigitizerComponent digitizer, uint32_t* fourcc,
                                   uint32_t* width, uint32_t* height, uint32_t* framesPerSecond) {
    if (!IsDigitizer(digitizer))
        return qtParamErr;
    const DigitizerState& state = digitizer->state;
    *fourcc = state.fourcc;
    *width = state.width;
    *height = state.height;
    *framesPerSecond = state.framesPerSecond;
    return noErr;
}

ComponentResult VDSetCaptureSize(VideoDigitizerComponent digitizer, uint32_t width,
                                 uint32_t height) {
    // 32767 is the largest size that the int16_t width and height of ImageDescription can hold.
    if (!IsDigitizer(digitizer) || width == 0 || height == 0 || width > 32767 || height > 32767)
        return qtParamErr;
    DigitizerState& state = digitizer->state;
    if (state.streaming)
        return cantDoThatInCurrentMode;
    // Stays as the request itself when the driver lists no sizes, as ChooseNodeSize then leaves it
    // untouched.
    VDFrameSize offered = {width, height, 0};
    ChooseNodeSize(ListSizes(state, state.fourcc), width, height, &offered);
    v4l2_format format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = state.fourcc;
    format.fmt.pix.width = offered.width;
    format.fmt.pix.height = offered.height;
    // Asks what the driver would make of the format without changing the node; ApplyFormat sets it
    // when streaming starts. The state is written only after this succeeds, so a refusal keeps the
    // earlier size.
    if (int error = Ioctl(state, VIDIOC_TRY_FMT, &format))
        return ResultOfErrno(error);
    // The driver may adjust the size it was asked for, so its answer is stored and not the offered
    // size.
    state.nodeWidth = format.fmt.pix.width;
    state.nodeHeight = format.fmt.pix.height;
    state.width = width;
    state.height = height;
    // Looked up for the node's size, since that is what the camera streams, not for the delivered
    // size.
    uint32_t rate = FastestRate(state, state.fourcc, state.nodeWidth, state.nodeHeight);
    state.framesPerSecond = rate ? rate : 30;
    return noErr;
}

// VDCaptureStart calls this before mapping buffers, because the buffers' length depends on the
// format.
ComponentResult ApplyFormat(DigitizerState& state) {
    v4l2_format format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = state.fourcc;
    format.fmt.pix.width = state.nodeWidth;
    format.fmt.pix.height = state.nodeHeight;
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (int error = Ioctl(state, VIDIOC_S_FMT, &format))
        return ResultOfErrno(error);
    v4l2_streamparm parm = {};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // V4L2 takes the time of one frame, so 30 frames a second is written as 1/30.
    parm.parm.capture.timeperframe = {1, state.framesPerSecond};
    int error = Ioctl(state, VIDIOC_S_PARM, &parm);
    // ENOTTY means the driver has no such setting; the camera then streams at its own rate and the
    // start goes on.
    return error == -ENOTTY ? noErr : ResultOfErrno(error);
}

// Reads the lowest byte first: 0x47504A4D gives M, J, P, G. Bytes outside printable ASCII become
// '?', and padding spaces at the end are dropped, so "Y16 " gives "Y16".
std::string VDFourCCName(uint32_t fourcc) {
    std::string name;
    for (int shift = 0; shift < 32; shift += 8) {
        char c = char((fourcc >> shift) & 0xFF);
        name += (c >= 32 && c < 127) ? c : '?';
    }
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}
