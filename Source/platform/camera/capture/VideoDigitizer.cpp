// The video digitizer over one V4L2 capture node.
#include "VideoDigitizer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <libv4lconvert.h>
#include <linux/input-event-codes.h>
#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "HIDDevice.h"
#include "ImageCompression.h"
#include "JpegCodec.h"
#include "PreviewWindow.h"

namespace {

constexpr uint16_t cTamberVendor = 0x06A5;
constexpr uint16_t cTamberProduct = 0xD001;

bool IsDigitizer(VideoDigitizerComponent digitizer) {
    return digitizer != nullptr && digitizer->kind == ComponentInstanceRecord::Kind::digitizer &&
           digitizer->state.fd >= 0;
}

int Ioctl(DigitizerState& state, unsigned long request, void* argument) {
    return state.devices->Ioctl(state.fd, request, argument);
}

bool IsCaptureNode(const v4l2_capability& cap) {
    uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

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

uint32_t ChooseFourcc(const std::vector<uint32_t>& fourccs) {
    for (uint32_t preferred : {uint32_t(V4L2_PIX_FMT_MJPEG), uint32_t(V4L2_PIX_FMT_YUYV)})
        if (std::find(fourccs.begin(), fourccs.end(), preferred) != fourccs.end())
            return preferred;
    return fourccs.empty() ? 0 : fourccs[0];
}

std::vector<VDFrameSize> ListSizes(DigitizerState& state, uint32_t fourcc);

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
        const v4l2_fract& interval =
            entry.type == V4L2_FRMIVAL_TYPE_DISCRETE ? entry.discrete : entry.stepwise.min;
        if (interval.numerator != 0)
            best = std::max(best, interval.denominator / interval.numerator);
        if (entry.type != V4L2_FRMIVAL_TYPE_DISCRETE)
            break;
    }
    return best;
}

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
    if (state.framesPerSecond == 0)
        state.framesPerSecond = 30;
    state.nodeWidth = state.width;
    state.nodeHeight = state.height;
    return state.width != 0 && state.height != 0;
}

// The offered size to stream for a chosen one: the chosen itself, else the smallest that
// covers it, else the largest. False when the driver lists no sizes.
bool ChooseNodeSize(const std::vector<VDFrameSize>& sizes, uint32_t width, uint32_t height,
                    VDFrameSize* chosen) {
    const VDFrameSize *covering = nullptr, *largest = nullptr;
    auto area = [](const VDFrameSize* size) { return uint64_t(size->width) * size->height; };
    for (const VDFrameSize& size : sizes) {
        if (size.width == width && size.height == height)
            return *chosen = size, true;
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

} // namespace

ComponentResult ResultOfErrno(int negativeErrno) {
    switch (-negativeErrno) {
    case 0:
        return noErr;
    case ENODEV:
    case ENOENT:
    case ENXIO:
        return noDeviceForChannel;
    case EBUSY:
    case EAGAIN:
        return cantDoThatInCurrentMode;
    default:
        return deviceCantMeetRequest;
    }
}

ComponentResult OpenDigitizer(DigitizerState& state, VideoDeviceInterface* devices,
                              const std::string& path) {
    CloseDigitizer(state);
    int fd = devices->Open(path);
    if (fd < 0)
        return ResultOfErrno(fd);
    state.devices = devices;
    state.fd = fd;
    state.path = path;
    v4l2_capability cap = {};
    int error = Ioctl(state, VIDIOC_QUERYCAP, &cap);
    if (error != 0 || !IsCaptureNode(cap) || !ChooseFormat(state)) {
        CloseDigitizer(state);
        return error != 0 ? ResultOfErrno(error) : deviceCantMeetRequest;
    }
    state.hasUSBParent = GetUSBRegistryBackend()->FindUSBParent(path, &state.usb);
    return noErr;
}

void CloseDigitizer(DigitizerState& state) {
    if (state.fd < 0)
        return;
    StopStreaming(state);
    if (state.converter != nullptr)
        v4lconvert_destroy(state.converter);
    state.devices->Close(state.fd);
    state = DigitizerState();
}

bool DescribeCaptureNode(VideoDeviceInterface* devices, const std::string& path,
                         std::string* inputName, bool* unavailable) {
    *unavailable = false;
    int fd = devices->Open(path);
    if (fd < 0) {
        *unavailable = true;
        *inputName = path.substr(path.rfind('/') + 1);
        return fd != -ENOENT;
    }
    v4l2_capability cap = {};
    bool capture = devices->Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && IsCaptureNode(cap);
    devices->Close(fd);
    if (!capture)
        return false;
    USBDeviceRecord usb;
    if (GetUSBRegistryBackend()->FindUSBParent(path, &usb) && usb.vendor == cTamberVendor &&
        usb.product == cTamberProduct)
        *inputName = "Tamber USB Microscope";
    else
        inputName->assign(reinterpret_cast<const char*>(cap.card),
                          strnlen(reinterpret_cast<const char*>(cap.card), sizeof(cap.card)));
    return true;
}

ComponentInstanceRecord::~ComponentInstanceRecord() {
    if (kind == Kind::digitizer)
        CloseDigitizer(state);
    if (kind == Kind::videoChannel && !shownPixels.empty() && grabber != nullptr)
        RemovePreviewBox(grabber->window);
}

ComponentResult VDGetUniqueIDs(VideoDigitizerComponent digitizer, uint64_t* deviceID,
                               uint64_t* inputID) {
    if (!IsDigitizer(digitizer) || deviceID == nullptr || inputID == nullptr)
        return qtParamErr;
    const DigitizerState& state = digitizer->state;
    *deviceID = state.hasUSBParent ? state.usb.locationID : 0;
    *inputID = 0;
    return noErr;
}

ComponentResult VDGetImageDescription(VideoDigitizerComponent digitizer,
                                      ImageDescriptionHandle description) {
    if (!IsDigitizer(digitizer) || description == nullptr || *description == nullptr)
        return qtParamErr;
    v4l2_format format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (int error = Ioctl(digitizer->state, VIDIOC_G_FMT, &format))
        return ResultOfErrno(error);
    // Frames are described as they are delivered: at the chosen size, Motion JPEG when they
    // are scaled to it.
    const DigitizerState& state = digitizer->state;
    bool reshaped = state.width != state.nodeWidth || state.height != state.nodeHeight;
    ImageDescription& out = **description;
    out = ImageDescription{};
    out.idSize = sizeof(ImageDescription);
    out.cType = format.fmt.pix.pixelformat == V4L2_PIX_FMT_MJPEG || reshaped ? kMotionJPEGACodecType
                                                                             : kRawCodecType;
    out.width = int16_t(std::min<uint32_t>(state.width, 32767));
    out.height = int16_t(std::min<uint32_t>(state.height, 32767));
    out.dataSize = int32_t(format.fmt.pix.sizeimage);
    out.depth = 24;
    return noErr;
}

ComponentResult VDGetVideoParamValue(VideoDigitizerComponent digitizer, OSType parameter,
                                     uint16_t* value) {
    if (!IsDigitizer(digitizer) || value == nullptr)
        return qtParamErr;
    const DigitizerState& state = digitizer->state;
    if (parameter != kButtonLevelParameter || !state.hasUSBParent ||
        state.usb.vendor != cTamberVendor || state.usb.product != cTamberProduct)
        return digiUnimpErr;
    std::string node;
    if (!GetUSBRegistryBackend()->FindKeyInput(state.usb.syspath, &node))
        return digiUnimpErr;
    int down = GetHIDBackend()->ReadKey(node, KEY_CAMERA);
    if (down == -EACCES || down == -EPERM)
        ReportMissingDeviceAccess(node);
    if (down < 0)
        return ResultOfErrno(down);
    *value = uint16_t(down);
    return noErr;
}

ComponentResult VDSetVideoParamValue(VideoDigitizerComponent digitizer, OSType parameter,
                                     uint16_t* value) {
    if (!IsDigitizer(digitizer) || value == nullptr)
        return qtParamErr;
    return parameter == kSnapshotParameter ? noErr : digiUnimpErr;
}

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
    if (!IsDigitizer(digitizer) || width == 0 || height == 0 || width > 32767 || height > 32767)
        return qtParamErr;
    DigitizerState& state = digitizer->state;
    if (state.streaming)
        return cantDoThatInCurrentMode;
    VDFrameSize offered = {width, height, 0};
    ChooseNodeSize(ListSizes(state, state.fourcc), width, height, &offered);
    v4l2_format format = {};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.pixelformat = state.fourcc;
    format.fmt.pix.width = offered.width;
    format.fmt.pix.height = offered.height;
    if (int error = Ioctl(state, VIDIOC_TRY_FMT, &format))
        return ResultOfErrno(error);
    state.nodeWidth = format.fmt.pix.width;
    state.nodeHeight = format.fmt.pix.height;
    state.width = width;
    state.height = height;
    uint32_t rate = FastestRate(state, state.fourcc, state.nodeWidth, state.nodeHeight);
    state.framesPerSecond = rate ? rate : 30;
    return noErr;
}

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
    parm.parm.capture.timeperframe = {1, state.framesPerSecond};
    int error = Ioctl(state, VIDIOC_S_PARM, &parm);
    return error == -ENOTTY ? noErr : ResultOfErrno(error);
}

namespace {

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

namespace {

uint8_t Clamp(int value) {
    return uint8_t(value < 0 ? 0 : value > 255 ? 255 : value);
}

void PutRGB(uint8_t* pixel, int y, int u, int v) {
    int c = (y - 16) * 298, d = u - 128, e = v - 128;
    pixel[0] = Clamp((c + 516 * d + 128) >> 8);
    pixel[1] = Clamp((c - 100 * d - 208 * e + 128) >> 8);
    pixel[2] = Clamp((c + 409 * e + 128) >> 8);
    pixel[3] = 255;
}

bool DecodeYUYV(const VDCaptureFrame& frame, uint8_t* pixels, size_t rowBytes) {
    if (frame.width % 2 != 0 || frame.size < size_t(frame.width) * frame.height * 2)
        return false;
    for (uint32_t row = 0; row < frame.height; ++row) {
        const uint8_t* in = frame.bytes + size_t(row) * frame.width * 2;
        uint8_t* out = pixels + row * rowBytes;
        for (uint32_t column = 0; column < frame.width; column += 2, in += 4, out += 8) {
            PutRGB(out, in[0], in[1], in[3]);
            PutRGB(out + 4, in[2], in[1], in[3]);
        }
    }
    return true;
}

bool DecodeOther(DigitizerState& state, const VDCaptureFrame& frame, uint8_t* pixels,
                 size_t rowBytes) {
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

ComponentResult VDDecodeFrame(VideoDigitizerComponent digitizer, const VDCaptureFrame& frame,
                              uint8_t* pixels, size_t rowBytes) {
    if (!IsDigitizer(digitizer) || pixels == nullptr || rowBytes < size_t(frame.width) * 4)
        return qtParamErr;
    bool decoded;
    if (frame.fourcc == V4L2_PIX_FMT_MJPEG || frame.fourcc == V4L2_PIX_FMT_JPEG) {
        int32_t width = 0, height = 0;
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

ComponentResult VDGetControls(VideoDigitizerComponent digitizer,
                              std::vector<VDControlInfo>* controls) {
    if (!IsDigitizer(digitizer) || controls == nullptr)
        return qtParamErr;
    controls->clear();
    uint32_t id = 0;
    for (int guard = 0; guard < 1024; ++guard) {
        v4l2_queryctrl query = {};
        query.id = id | V4L2_CTRL_FLAG_NEXT_CTRL;
        int error = Ioctl(digitizer->state, VIDIOC_QUERYCTRL, &query);
        if (error == -EINVAL)
            break;
        if (error != 0)
            return ResultOfErrno(error);
        id = query.id;
        if ((query.flags & V4L2_CTRL_FLAG_DISABLED) || query.type == V4L2_CTRL_TYPE_CTRL_CLASS)
            continue;
        const char* name = reinterpret_cast<const char*>(query.name);
        VDControlInfo info{query.id,           std::string(name, strnlen(name, sizeof(query.name))),
                           query.minimum,      query.maximum,
                           query.step,         query.default_value,
                           query.default_value};
        info.type = query.type;
        VDGetControl(digitizer, query.id, &info.value);
        controls->push_back(info);
    }
    return noErr;
}

ComponentResult VDGetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t* value) {
    if (!IsDigitizer(digitizer) || value == nullptr)
        return qtParamErr;
    v4l2_control control = {id, 0};
    if (int error = Ioctl(digitizer->state, VIDIOC_G_CTRL, &control))
        return ResultOfErrno(error);
    *value = control.value;
    return noErr;
}

ComponentResult VDGetControlMenu(VideoDigitizerComponent digitizer, const VDControlInfo& control,
                                 std::vector<VDMenuItem>* items) {
    if (!IsDigitizer(digitizer) || items == nullptr || control.maximum < control.minimum ||
        control.maximum - control.minimum > 255)
        return qtParamErr;
    items->clear();
    for (int32_t value = control.minimum; value <= control.maximum; ++value) {
        v4l2_querymenu item = {};
        item.id = control.id;
        item.index = uint32_t(value);
        if (Ioctl(digitizer->state, VIDIOC_QUERYMENU, &item) != 0)
            continue;
        std::string name;
        if (control.type == V4L2_CTRL_TYPE_INTEGER_MENU)
            name = std::to_string(item.value);
        else
            name.assign(reinterpret_cast<const char*>(item.name),
                        strnlen(reinterpret_cast<const char*>(item.name), sizeof(item.name)));
        items->push_back({value, name});
    }
    return noErr;
}

ComponentResult VDSetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t value) {
    if (!IsDigitizer(digitizer))
        return qtParamErr;
    v4l2_control control = {id, value};
    return ResultOfErrno(Ioctl(digitizer->state, VIDIOC_S_CTRL, &control));
}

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
