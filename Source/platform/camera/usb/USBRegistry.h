// Stands in for the IOKit USB registry and its notifications, backed by libudev: matching
// dictionaries of the classes "IOUSBDevice" and "IOHIDDevice", service iterators, the USB
// device interface's identity readers, and notification ports whose first-match and
// general-interest notifications are fed by a udev monitor read without blocking whenever
// the run loop runs (CFRunLoopRunInMode). The registry's backend is a seam: libudev, a fake
// for tests, joined by the simulated camera's device when it is enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// ---- The backend: what the registry needs to know of the machine's devices.

// A USB device (udev subsystem "usb", devtype "usb_device").
struct USBDeviceRecord {
    std::string syspath;
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint8_t deviceClass = 0;
    uint8_t deviceSubClass = 0;
    uint32_t locationID = 0; // from busnum and devpath: bus in the top byte, one port a nibble
};

// A hidraw node and the USB device it belongs to.
struct HIDNodeRecord {
    std::string devnode;
    std::string usbSyspath;
    uint16_t vendor = 0;
    uint16_t product = 0;
};

struct USBEvent {
    bool added; // false: removed (only the syspath is known then)
    USBDeviceRecord device;
};

// Events of USB devices since the monitor was opened, read without blocking.
class USBMonitor {
public:
    virtual ~USBMonitor() = default;
    virtual void Read(std::vector<USBEvent>& events) = 0;
};

class USBRegistryBackend {
public:
    virtual ~USBRegistryBackend() = default;
    virtual void ListUSBDevices(std::vector<USBDeviceRecord>& devices) = 0;
    // The USB device that a device node (a video node) belongs to; false when none.
    virtual bool FindUSBParent(const std::string& devnode, USBDeviceRecord* device) = 0;
    virtual void ListHIDNodes(std::vector<HIDNodeRecord>& nodes) = 0;
    // The evdev node of an input device under the USB device; false when none.
    virtual bool FindKeyInput(const std::string& usbSyspath, std::string* devnode) = 0;
    virtual std::unique_ptr<USBMonitor> OpenMonitor() = 0;
};

// The location ID of a device at bus busnum and port path devpath ("1.4.2").
uint32_t USBLocationID(uint32_t busnum, const std::string& devpath);

// The machine's devices through libudev.
class LibudevRegistry : public USBRegistryBackend {
public:
    void ListUSBDevices(std::vector<USBDeviceRecord>& devices) override;
    bool FindUSBParent(const std::string& devnode, USBDeviceRecord* device) override;
    void ListHIDNodes(std::vector<HIDNodeRecord>& nodes) override;
    bool FindKeyInput(const std::string& usbSyspath, std::string* devnode) override;
    std::unique_ptr<USBMonitor> OpenMonitor() override;
};

// Devices held in memory; Plug and Unplug reach every monitor opened before.
class FakeUSBRegistry : public USBRegistryBackend {
public:
    struct VideoParent {
        std::string devnode;
        std::string usbSyspath;
    };
    std::vector<USBDeviceRecord> devices;
    std::vector<VideoParent> videoParents;
    std::vector<HIDNodeRecord> hidNodes;
    std::vector<std::pair<std::string, std::string>> keyInputs; // USB syspath, evdev node

    void Plug(const USBDeviceRecord& device);
    void Unplug(const std::string& syspath);

    void ListUSBDevices(std::vector<USBDeviceRecord>& out) override { out = devices; }
    bool FindUSBParent(const std::string& devnode, USBDeviceRecord* device) override;
    void ListHIDNodes(std::vector<HIDNodeRecord>& out) override { out = hidNodes; }
    bool FindKeyInput(const std::string& usbSyspath, std::string* devnode) override;
    std::unique_ptr<USBMonitor> OpenMonitor() override;

private:
    std::vector<USBEvent> mEvents; // every event so far; monitors keep their place in it
};

// The backend in use: one installed, else libudev, joined by the simulated camera.
USBRegistryBackend* GetUSBRegistryBackend();
USBRegistryBackend* SetUSBRegistryBackend(USBRegistryBackend* backend);

class ScopedUSBRegistryBackend {
public:
    explicit ScopedUSBRegistryBackend(USBRegistryBackend* backend)
        : mPrevious(SetUSBRegistryBackend(backend)) {}
    ~ScopedUSBRegistryBackend() { SetUSBRegistryBackend(mPrevious); }
    ScopedUSBRegistryBackend(const ScopedUSBRegistryBackend&) = delete;
    ScopedUSBRegistryBackend& operator=(const ScopedUSBRegistryBackend&) = delete;

private:
    USBRegistryBackend* mPrevious;
};

// ---- The IOKit calls the camera subsystem makes.

using kern_return_t = int32_t;
using IOReturn = kern_return_t;
using io_object_t = uint32_t;
using io_service_t = io_object_t;
using io_iterator_t = io_object_t;
using mach_port_t = uint32_t;

constexpr mach_port_t kIOMasterPortDefault = 0;
enum : kern_return_t {
    KERN_SUCCESS = 0,
    kIOReturnSuccess = 0,
    kIOReturnError = int32_t(0xE00002BC),
    kIOReturnNoDevice = int32_t(0xE00002C0),
    kIOReturnBadArgument = int32_t(0xE00002C2),
    kIOReturnNotFound = int32_t(0xE00002F0),
};
constexpr uint32_t kIOMessageServiceIsTerminated = 0xE0000010;
constexpr const char* kIOFirstMatchNotification = "IOServiceFirstMatch";
constexpr const char* kIOGeneralInterest = "IOGeneralInterest";

// A matching dictionary: a class name and 32-bit numbers under keys ("idVendor",
// "idProduct", "bDeviceClass", "bDeviceSubClass", "locationID" for "IOUSBDevice"; "VendorID" and
// "ProductID" for "IOHIDDevice"). Reference counted as Core Foundation objects are.
struct IOMatchingDictionary;
using CFMutableDictionaryRef = IOMatchingDictionary*;

// Null for a class the registry does not know.
CFMutableDictionaryRef IOServiceMatching(const char* className);
// CFDictionarySetValue with a CFNumber of kCFNumberSInt32Type.
void CFDictionarySetNumber(CFMutableDictionaryRef dictionary, const char* key, int32_t value);
bool CFDictionaryGetNumber(CFMutableDictionaryRef dictionary, const char* key, int32_t* value);
CFMutableDictionaryRef CFRetain(CFMutableDictionaryRef dictionary);
void CFRelease(CFMutableDictionaryRef dictionary);

// The present services matching the dictionary, which is consumed (one reference released).
kern_return_t IOServiceGetMatchingServices(mach_port_t port, CFMutableDictionaryRef matching,
                                           io_iterator_t* iterator);
// The next service (owned by the caller), 0 when the iterator is empty.
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);

// The USB device interface of a service (IOCreatePlugInInterfaceForService with the USB
// device user-client type, then QueryInterface): its identity as the device reported it.
class IOUSBDeviceInterface {
public:
    explicit IOUSBDeviceInterface(const USBDeviceRecord& device) : mDevice(device) {}
    IOReturn GetDeviceVendor(uint16_t* vendor) const;
    IOReturn GetDeviceProduct(uint16_t* product) const;
    IOReturn GetDeviceClass(uint8_t* deviceClass) const;
    IOReturn GetDeviceSubClass(uint8_t* subClass) const;
    IOReturn GetLocationID(uint32_t* locationID) const;
    void Release() { delete this; }

private:
    USBDeviceRecord mDevice;
};
// kIOReturnBadArgument for a service that is not a USB device.
kern_return_t IOCreateUSBDeviceInterface(io_service_t service, IOUSBDeviceInterface** result);
// The hidraw node of an "IOHIDDevice" service; false for any other object.
bool IOHIDServiceGetNode(io_service_t service, std::string* devnode);

// Notification ports and the run loop they are serviced on.
struct IONotificationPort;
using IONotificationPortRef = IONotificationPort*;
using CFRunLoopSourceRef = IONotificationPort*;
using CFRunLoopRef = void*;
using CFStringRef = const char*;
constexpr CFStringRef kCFRunLoopDefaultMode = "kCFRunLoopDefaultMode";

using IOServiceMatchingCallback = void (*)(void* refcon, io_iterator_t iterator);
using IOServiceInterestCallback = void (*)(void* refcon, io_service_t service, uint32_t messageType,
                                           void* argument);

IONotificationPortRef IONotificationPortCreate(mach_port_t port);
void IONotificationPortDestroy(IONotificationPortRef port);
CFRunLoopSourceRef IONotificationPortGetRunLoopSource(IONotificationPortRef port);
CFRunLoopRef CFRunLoopGetCurrent();
void CFRunLoopAddSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFStringRef mode);
void CFRunLoopRemoveSource(CFRunLoopRef loop, CFRunLoopSourceRef source, CFStringRef mode);
// Services every source on the run loop once: reads each port's monitor without blocking
// and calls the notifications due. The time-out is not waited for. Returns 1 (finished).
int32_t CFRunLoopRunInMode(CFStringRef mode, double seconds, bool returnAfterSourceHandled);

// A first-match notification: the iterator returned holds the matching devices present now;
// once the iterator has been read empty the notification is armed, and the next matching
// arrivals are added to it and reported by one call of the callback, which disarms it again.
kern_return_t IOServiceAddMatchingNotification(IONotificationPortRef port, const char* type,
                                               CFMutableDictionaryRef matching,
                                               IOServiceMatchingCallback callback, void* refcon,
                                               io_iterator_t* iterator);
// A general-interest notification on the device of a service: the callback gets
// kIOMessageServiceIsTerminated when it is unplugged. The notification is released with
// IOObjectRelease.
kern_return_t IOServiceAddInterestNotification(IONotificationPortRef port, io_service_t service,
                                               const char* type, IOServiceInterestCallback callback,
                                               void* refcon, io_object_t* notification);
