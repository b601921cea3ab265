// UVC control requests translated to the V4L2 controls of the camera's capture node.
#include "USBDeviceRequests.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <linux/videodev2.h>

#include "V4L2Device.h"

namespace {

constexpr uint8_t cCameraTerminal = 1;
constexpr uint8_t cProcessingUnit = 2;

// A UVC control and the V4L2 control uvcvideo maps it to.
struct MappedControl {
    uint8_t unit;
    uint8_t selector;
    uint32_t v4l2;
    bool isSigned; // a two-byte value the camera reads as signed
};

constexpr MappedControl cMappedControls[] = {
    {cProcessingUnit, 0x02, V4L2_CID_BRIGHTNESS, true},
    {cProcessingUnit, 0x03, V4L2_CID_CONTRAST, false},
    {cProcessingUnit, 0x05, V4L2_CID_POWER_LINE_FREQUENCY, false},
    {cProcessingUnit, 0x07, V4L2_CID_SATURATION, false},
    {cProcessingUnit, 0x08, V4L2_CID_SHARPNESS, false},
    {cProcessingUnit, 0x0A, V4L2_CID_WHITE_BALANCE_TEMPERATURE, false},
    {cCameraTerminal, 0x02, V4L2_CID_EXPOSURE_AUTO, false},
    {cCameraTerminal, 0x04, V4L2_CID_EXPOSURE_ABSOLUTE, false},
};

// The auto-exposure menu (V4L2's order) and the UVC mode bit each entry reads as. A camera
// given the shutter-priority mode (4) takes the exposure time it is sent; uvcvideo takes the
// time only in its manual mode (and refuses it with EACCES in any other), so 4 sets manual,
// and manual reads back as 4.
constexpr uint8_t cExposureModeBits[] = {2 /* auto */, 4 /* manual */, 4 /* shutter */,
                                         8 /* aperture */};

int32_t ModeBitsFromMenu(int32_t menu) {
    return menu >= 0 && menu < 4 ? cExposureModeBits[menu] : 0;
}

// Accepts exactly one mode bit, so a combination such as 6 is refused and *menu is left alone.
// Modes 1 and 4 both select manual, so a mode set as 1 reads back as 4.
bool MenuFromModeBits(int32_t bits, int32_t* menu) {
    const std::pair<int32_t, int32_t> cModes[] = {{2, V4L2_EXPOSURE_AUTO},
                                                  {1, V4L2_EXPOSURE_MANUAL},
                                                  {4, V4L2_EXPOSURE_MANUAL},
                                                  {8, V4L2_EXPOSURE_APERTURE_PRIORITY}};
    for (const auto& mode : cModes)
        if (mode.first == bits)
            return *menu = mode.second, true;
    return false;
}

// The unit is the high byte of wIndex and the selector the high byte of wValue: 0x0200 with 0x0300
// finds contrast. The low byte of wIndex, the interface number, must be 0.
const MappedControl* FindMapped(uint16_t wIndex, uint16_t wValue) {
    uint8_t unit = uint8_t(wIndex >> 8), selector = uint8_t(wValue >> 8);
    for (const MappedControl& control : cMappedControls)
        if (control.unit == unit && control.selector == selector && (wIndex & 0xFF) == 0)
            return &control;
    return nullptr;
}

int32_t ReadLittleEndian(const uint8_t* data, uint16_t length, bool isSigned) {
    uint32_t value = 0;
    for (uint16_t i = 0; i < length && i < 4; ++i)
        value |= uint32_t(data[i]) << (8 * i);
    // Sign extension applies to two-byte values alone: the bytes F6 FF give -10 for a signed
    // control and 65526 for any other.
    if (isSigned && length == 2)
        return int16_t(value);
    return int32_t(value);
}

void WriteLittleEndian(int32_t value, uint8_t* data, uint16_t length) {
    for (uint16_t i = 0; i < length && i < 4; ++i)
        data[i] = uint8_t(uint32_t(value) >> (8 * i));
}

// Expects 0 or a negated errno. A vanished device keeps its own code, so a caller can tell it from
// a refused request.
IOReturn ResultOfErrno(int negativeErrno) {
    if (negativeErrno == 0)
        return kIOReturnSuccess;
    if (negativeErrno == -ENODEV)
        return kIOReturnNoDevice;
    return kIOUSBPipeStalled; // the device refused the request
}

// Carries out requests as V4L2 ioctls on one node. The descriptor is held from USBDeviceOpen() to
// USBDeviceClose(), and a negative mFd means closed.
class V4L2USBDeviceInterface : public IOUSBDeviceInterface187 {
public:
    explicit V4L2USBDeviceInterface(std::string node) : mNode(std::move(node)) {}
    // During destruction the call resolves to this class's own close; when the device is already
    // closed it has no effect.
    ~V4L2USBDeviceInterface() override { USBDeviceClose(); }

    // Opens are not counted: a second one keeps the same descriptor and succeeds, and a single
    // close then ends both.
    IOReturn USBDeviceOpen() override {
        if (mFd >= 0)
            return kIOReturnSuccess;
        // Kept so that later ioctls and the close go to the interface that issued the descriptor,
        // even if another one is in use by then.
        mDevices = GetVideoDeviceInterface();
        int fd = mDevices->Open(mNode);
        if (fd < 0)
            return ResultOfErrno(fd);
        mFd = fd;
        return kIOReturnSuccess;
    }

    IOReturn USBDeviceClose() override {
        if (mFd < 0)
            return kIOReturnNotOpen;
        mDevices->Close(mFd);
        mFd = -1;
        return kIOReturnSuccess;
    }

    IOReturn DeviceRequest(IOUSBDevRequest* request) override {
        if (request == nullptr || request->pData == nullptr || request->wLength == 0)
            return kIOReturnBadArgument;
        if (mFd < 0)
            return kIOReturnNotOpen;
        const MappedControl* control = FindMapped(request->wIndex, request->wValue);
        if (control == nullptr)
            return kIOUSBPipeStalled;
        auto* data = static_cast<uint8_t*>(request->pData);
        // This default answers mismatched types and codes, such as the set type with a GET code.
        IOReturn result = kIOUSBPipeStalled;
        if (request->bmRequestType == kUVCSetRequestType && request->bRequest == kUVCSetCur)
            result = Set(*control, ReadLittleEndian(data, request->wLength, control->isSigned));
        else if (request->bmRequestType == kUVCGetRequestType)
            result = Get(*control, request->bRequest, data, request->wLength);
        request->wLenDone = result == kIOReturnSuccess ? request->wLength : 0;
        return result;
    }

private:
    IOReturn Set(const MappedControl& mapped, int32_t value) {
        // The mode bits are passed by value, so the menu entry can overwrite value in place. An
        // unknown mode is refused before it reaches the driver.
        if (mapped.v4l2 == V4L2_CID_EXPOSURE_AUTO && !MenuFromModeBits(value, &value))
            return kIOUSBPipeStalled;
        v4l2_control control = {mapped.v4l2, value};
        return ResultOfErrno(mDevices->Ioctl(mFd, VIDIOC_S_CTRL, &control));
    }

    // The current value is read from the control itself, while minimum, maximum and default come
    // from the driver's description of it. Nothing is written to data unless the ioctl succeeded.
    IOReturn Get(const MappedControl& mapped, uint8_t request, uint8_t* data, uint16_t length) {
        int32_t value = 0;
        if (request == kUVCGetCur) {
            v4l2_control control = {mapped.v4l2, 0};
            if (int error = mDevices->Ioctl(mFd, VIDIOC_G_CTRL, &control))
                return ResultOfErrno(error);
            value = control.value;
        } else if (request == kUVCGetMin || request == kUVCGetMax || request == kUVCGetDef) {
            v4l2_queryctrl query = {};
            query.id = mapped.v4l2;
            if (int error = mDevices->Ioctl(mFd, VIDIOC_QUERYCTRL, &query))
                return ResultOfErrno(error);
            value = request == kUVCGetMin   ? query.minimum
                    : request == kUVCGetMax ? query.maximum
                                            : query.default_value;
        } else {
            return kIOUSBPipeStalled;
        }
        // The limits and the default are converted too: a V4L2 maximum of 3 is returned as 8.
        if (mapped.v4l2 == V4L2_CID_EXPOSURE_AUTO)
            value = ModeBitsFromMenu(value);
        WriteLittleEndian(value, data, length);
        return kIOReturnSuccess;
    }

    std::string mNode;
    VideoDeviceInterface* mDevices = nullptr; // borrowed: the interface in use when opened
    int mFd = -1;
};

// One camera can have several video nodes, some of them for metadata. The capabilities field
// covers the whole device and device_caps just the opened node, so the latter decides when the
// driver supplies it.
bool IsCaptureNode(VideoDeviceInterface* devices, const std::string& node) {
    int fd = devices->Open(node);
    if (fd < 0)
        return false;
    v4l2_capability capability = {};
    bool capture = devices->Ioctl(fd, VIDIOC_QUERYCAP, &capability) == 0 &&
                   (((capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                      : capability.capabilities) &
                    V4L2_CAP_VIDEO_CAPTURE);
    devices->Close(fd);
    return capture;
}

std::unique_ptr<IOUSBDeviceInterface187> MakeV4L2Interface(uint16_t vendor, uint16_t product) {
    VideoDeviceInterface* devices = GetVideoDeviceInterface();
    USBRegistryBackend* registry = GetUSBRegistryBackend();
    for (const std::string& node : devices->ListNodes()) {
        USBDeviceRecord parent;
        // IsCaptureNode() comes last because it opens the node: nodes of other devices are ruled
        // out by their identity and stay unopened.
        if (registry->FindUSBParent(node, &parent) && parent.vendor == vendor &&
            parent.product == product && IsCaptureNode(devices, node))
            return std::make_unique<V4L2USBDeviceInterface>(node);
    }
    return nullptr;
}

// A function-local static is built on first use, so it is ready even for a scope created during
// static initialisation. An empty maker means none is installed.
USBDeviceInterfaceMaker& InstalledMaker() {
    static USBDeviceInterfaceMaker maker;
    return maker;
}

} // namespace

std::unique_ptr<IOUSBDeviceInterface187> GetUSBDeviceInterface(uint16_t vendor, uint16_t product) {
    if (InstalledMaker())
        return InstalledMaker()(vendor, product);
    return MakeV4L2Interface(vendor, product);
}

// Saving the maker in place before replacing it lets scopes nest. They must end in reverse order
// of creation, or the wrong maker is put back.
ScopedUSBDeviceInterfaceMaker::ScopedUSBDeviceInterfaceMaker(USBDeviceInterfaceMaker maker)
    : mPrevious(InstalledMaker()) {
    InstalledMaker() = std::move(maker);
}

ScopedUSBDeviceInterfaceMaker::~ScopedUSBDeviceInterfaceMaker() {
    InstalledMaker() = std::move(mPrevious);
}
