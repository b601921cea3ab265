// Stands in for the IOKit USB device interface (version 187) through which USB Video Class
// control requests reach a camera's processing unit (2) and camera terminal (1): backed by
// the V4L2 controls that uvcvideo maps to those units and selectors (its raw control query
// serves extension units only). GET_CUR is VIDIOC_G_CTRL, GET_MIN, GET_MAX and GET_DEF are
// VIDIOC_QUERYCTRL, SET_CUR is VIDIOC_S_CTRL; the auto-exposure mode's menu is mapped to and
// from the UVC mode bits 1, 2, 4, 8, and the absolute exposure time is in 100 µs units on
// both sides. The interface a device gets is a seam: tests install a maker of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "HIDDevice.h"
#include "USBRegistry.h"

struct IOUSBDevRequest {
    uint8_t bmRequestType;
    uint8_t bRequest;
    uint16_t wValue;
    uint16_t wIndex;
    uint16_t wLength;
    void* pData;
    uint32_t wLenDone;
};

constexpr IOReturn kIOReturnUnsupported = int32_t(0xE00002C7);
constexpr IOReturn kIOUSBPipeStalled = int32_t(0xE000404F);

class IOUSBDeviceInterface187 {
public:
    virtual ~IOUSBDeviceInterface187() = default;
    virtual IOReturn USBDeviceOpen() = 0;
    virtual IOReturn USBDeviceClose() = 0;
    // A control request on the default pipe; the data is little-endian.
    virtual IOReturn DeviceRequest(IOUSBDevRequest* request) = 0;
    virtual IOReturn USBDeviceReEnumerate(uint32_t) { return kIOReturnUnsupported; }
    virtual IOReturn ResetDevice() { return kIOReturnUnsupported; }
};

// The interface of the first USB device with that vendor and product (the matching
// dictionary, its first service and the plug-in), not yet open; null when none is there.
std::unique_ptr<IOUSBDeviceInterface187> GetUSBDeviceInterface(uint16_t vendor, uint16_t product);

// The UVC request codes.
enum : uint8_t {
    kUVCSetRequestType = 0x21,
    kUVCGetRequestType = 0xA1,
    kUVCSetCur = 0x01,
    kUVCGetCur = 0x81,
    kUVCGetMin = 0x82,
    kUVCGetMax = 0x83,
    kUVCGetDef = 0x87,
};

using USBDeviceInterfaceMaker =
    std::function<std::unique_ptr<IOUSBDeviceInterface187>(uint16_t vendor, uint16_t product)>;

// Installs a maker for GetUSBDeviceInterface for the life of the scope.
class ScopedUSBDeviceInterfaceMaker {
public:
    explicit ScopedUSBDeviceInterfaceMaker(USBDeviceInterfaceMaker maker);
    ~ScopedUSBDeviceInterfaceMaker();
    ScopedUSBDeviceInterfaceMaker(const ScopedUSBDeviceInterfaceMaker&) = delete;
    ScopedUSBDeviceInterfaceMaker& operator=(const ScopedUSBDeviceInterfaceMaker&) = delete;

private:
    USBDeviceInterfaceMaker mPrevious;
};
