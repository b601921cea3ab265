// Stands in for the QuickTime video digitizer of a capture device, backed by one V4L2 capture
// node (through the device interface of V4L2Device.h): opening and closing the node, the input
// name it shows, and the digitizer's own calls (unique IDs, image description, and the driver
// parameters, the snapshot key read through the evdev device of the same USB parent). Formats
// and sizes are in VideoDigitizerFormats.cpp, streaming in VideoDigitizerStream.cpp, decoding in
// VideoDigitizerDecode.cpp, the controls in VideoDigitizerControls.cpp and single frames in
// VideoDigitizerGrab.cpp.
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
#include "PreviewWindow.h"
#include "VideoDigitizerInternal.h"

using namespace VideoDigitizerInternal;

namespace {

constexpr uint16_t cTamberVendor = 0x06A5;
constexpr uint16_t cTamberProduct = 0xD001;

bool IsCaptureNode(const v4l2_capability& cap) {
    // With V4L2_CAP_DEVICE_CAPS set, capabilities covers the whole physical device and device_caps
    // just this node. A camera's metadata node would otherwise pass as a capture node.
    uint32_t caps = (cap.capabilities & V4L2_CAP_DEVICE_CAPS) ? cap.device_caps : cap.capabilities;
    return (caps & V4L2_CAP_VIDEO_CAPTURE) && (caps & V4L2_CAP_STREAMING);
}

} // namespace

namespace VideoDigitizerInternal {

bool IsDigitizer(VideoDigitizerComponent digitizer) {
    return digitizer != nullptr && digitizer->kind == ComponentInstanceRecord::Kind::digitizer &&
           digitizer->state.fd >= 0;
}

int Ioctl(DigitizerState& state, unsigned long request, void* argument) {
    return state.devices->Ioctl(state.fd, request, argument);
}

} // namespace VideoDigitizerInternal

// Takes 0 or a negated errno, as the device interface returns them: -EBUSY gives
// cantDoThatInCurrentMode. EAGAIN shares that code, which the preview's idle pass reads as no
// frame yet.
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
    // Resets an open state, so path must not refer to state.path itself; SGInitChannel passes a
    // copy for this reason.
    CloseDigitizer(state);
    int fd = devices->Open(path);
    if (fd < 0)
        return ResultOfErrno(fd);
    // Stored before the checks because Ioctl works through state.devices and state.fd, and because
    // CloseDigitizer can then undo a failure at any later step.
    state.devices = devices;
    state.fd = fd;
    state.path = path;
    v4l2_capability cap = {};
    int error = Ioctl(state, VIDIOC_QUERYCAP, &cap);
    // The order matters: ChooseFormat runs only on a node that answered the query and can capture
    // and stream. When error is 0 here, the node itself is unsuitable, hence deviceCantMeetRequest
    // below.
    if (error != 0 || !IsCaptureNode(cap) || !ChooseFormat(state)) {
        CloseDigitizer(state);
        return error != 0 ? ResultOfErrno(error) : deviceCantMeetRequest;
    }
    // A node without a USB parent still opens; the flag tells later calls whether state.usb may be
    // used.
    state.hasUSBParent = GetUSBRegistryBackend()->FindUSBParent(path, &state.usb);
    return noErr;
}

// Does nothing on a closed state, so it can be called repeatedly. Streaming is stopped and the
// converter destroyed while the descriptor is still open, and the reset at the end drops path,
// format and USB details together.
void CloseDigitizer(DigitizerState& state) {
    if (state.fd < 0)
        return;
    StopStreaming(state);
    if (state.converter != nullptr)
        v4lconvert_destroy(state.converter);
    state.devices->Close(state.fd);
    state = DigitizerState();
}

// Returns whether the node belongs in the device list; unavailable marks one that is listed but
// could not be opened.
bool DescribeCaptureNode(VideoDeviceInterface* devices, const std::string& path,
                         std::string* inputName, bool* unavailable) {
    *unavailable = false;
    int fd = devices->Open(path);
    if (fd < 0) {
        *unavailable = true;
        *inputName = path.substr(path.rfind('/') + 1);
        // A node that exists but is busy or forbidden stays listed under the last part of its
        // path, "video0" for "/dev/video0"; one that has vanished (ENOENT) is left out.
        return fd != -ENOENT;
    }
    v4l2_capability cap = {};
    bool capture = devices->Ioctl(fd, VIDIOC_QUERYCAP, &cap) == 0 && IsCaptureNode(cap);
    devices->Close(fd);
    if (!capture)
        return false;
    USBDeviceRecord usb;
    // The USB IDs win over the driver's card name. That name is a fixed-size array, so its length
    // is bounded by the array size in case no terminator is found.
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
    // Reads grabber->window, so a channel with a picture on show must be destroyed before its
    // grabber.
    if (kind == Kind::videoChannel && !shownPixels.empty() && grabber != nullptr)
        RemovePreviewBox(grabber->window);
}

ComponentResult VDGetUniqueIDs(VideoDigitizerComponent digitizer, uint64_t* deviceID,
                               uint64_t* inputID) {
    if (!IsDigitizer(digitizer) || deviceID == nullptr || inputID == nullptr)
        return qtParamErr;
    // The device ID is the USB location, or 0 for a node without a USB parent. The input ID is
    // always 0, as each device has one input.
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
    // A node delivering 1280 by 720 YUYV for a chosen size of 640 by 480 counts as reshaped and is
    // described as Motion JPEG; the same node at its own size is described as raw.
    bool reshaped = state.width != state.nodeWidth || state.height != state.nodeHeight;
    ImageDescription& out = **description;
    out = ImageDescription{};
    out.idSize = sizeof(ImageDescription);
    out.cType = format.fmt.pix.pixelformat == V4L2_PIX_FMT_MJPEG || reshaped ? kMotionJPEGACodecType
                                                                             : kRawCodecType;
    // The description's sides are signed 16-bit, so larger values are capped instead of wrapping
    // to negative.
    out.width = int16_t(std::min<uint32_t>(state.width, 32767));
    out.height = int16_t(std::min<uint32_t>(state.height, 32767));
    // This is the driver's buffer size for an image, not the length of a particular frame.
    out.dataSize = int32_t(format.fmt.pix.sizeimage);
    out.depth = 24;
    return noErr;
}

ComponentResult VDGetVideoParamValue(VideoDigitizerComponent digitizer, OSType parameter,
                                     uint16_t* value) {
    if (!IsDigitizer(digitizer) || value == nullptr)
        return qtParamErr;
    const DigitizerState& state = digitizer->state;
    // Only the button level of this one camera model can be read; other parameters and devices
    // answer digiUnimpErr.
    if (parameter != kButtonLevelParameter || !state.hasUSBParent ||
        state.usb.vendor != cTamberVendor || state.usb.product != cTamberProduct)
        return digiUnimpErr;
    std::string node;
    if (!GetUSBRegistryBackend()->FindKeyInput(state.usb.syspath, &node))
        return digiUnimpErr;
    // Gives the key's level or a negated errno. A permission failure is reported and then still
    // returned as an error, and value is written only on success.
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
    // The snapshot parameter is accepted without anything being sent to the device; the value is
    // only checked for null.
    return parameter == kSnapshotParameter ? noErr : digiUnimpErr;
}
