// Stands in for the IOKit HID device interface (version 122) and its element queues, backed
// by hidraw: the device of an "IOHIDDevice" service is the hidraw node whose USB parent has
// the camera's vendor and product; its elements come from our own parser of the report
// descriptor (HIDIOCGRDESC); input reports are read without blocking and every change of a
// queued element becomes an event; output reports are written with report ID 0, padded to
// the descriptor's output report size, waiting at most the time-out asked for. Also the
// evdev key state that the older camera's digitizer reports as its button. The hidraw and
// evdev backends are seams, joined by the simulated camera's HID node when it is enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HIDReportDescriptor.h"
#include "USBRegistry.h"

// ---- Backends

class HIDConnection {
public:
    virtual ~HIDConnection() = default;
    virtual bool ReadDescriptor(std::vector<uint8_t>& descriptor) = 0;
    // One input report: its length, 0 when none is waiting, -errno.
    virtual int ReadReport(uint8_t* report, size_t capacity) = 0;
    // Writes report (its first byte the report ID); 0, -ETIMEDOUT or another -errno.
    virtual int WriteReport(const uint8_t* report, size_t size, int timeoutMilliseconds) = 0;
};

class HIDBackend {
public:
    virtual ~HIDBackend() = default;
    // Null, with -errno in error, when the node cannot be opened.
    virtual std::unique_ptr<HIDConnection> Open(const std::string& devnode, int* error) = 0;
    // 1 when the key is down on the evdev node, 0 when up, -errno.
    virtual int ReadKey(const std::string& devnode, int key) = 0;
};

// /dev/hidraw* and /dev/input/event* nodes.
class HidrawBackend : public HIDBackend {
public:
    std::unique_ptr<HIDConnection> Open(const std::string& devnode, int* error) override;
    int ReadKey(const std::string& devnode, int key) override;
};

HIDBackend* GetHIDBackend();
HIDBackend* SetHIDBackend(HIDBackend* backend);

class ScopedHIDBackend {
public:
    explicit ScopedHIDBackend(HIDBackend* backend) : mPrevious(SetHIDBackend(backend)) {}
    ~ScopedHIDBackend() { SetHIDBackend(mPrevious); }
    ScopedHIDBackend(const ScopedHIDBackend&) = delete;
    ScopedHIDBackend& operator=(const ScopedHIDBackend&) = delete;

private:
    HIDBackend* mPrevious;
};

// Says once per process, on standard error, that a device node could not be opened for lack
// of access and how to install the rule that grants it.
void ReportMissingDeviceAccess(const std::string& devnode);

// ---- The IOKit HID calls

enum : IOReturn {
    kIOReturnNotOpen = int32_t(0xE00002CD),
    kIOReturnTimeout = int32_t(0xE00002D6),
    kIOReturnNotPermitted = int32_t(0xE00002E2),
    kIOReturnUnderrun = int32_t(0xE00002E7),
    kIOReturnNoResources = int32_t(0xE00002BE),
};

enum IOHIDReportType { kIOHIDReportTypeInput = 0, kIOHIDReportTypeOutput, kIOHIDReportTypeFeature };

using IOHIDElementCookie = uint32_t;

struct IOHIDEventStruct {
    uint32_t type;
    IOHIDElementCookie elementCookie;
    int32_t value;
    uint64_t timestamp;
};

// One element of copyMatchingElements: its "ElementCookie", "Usage" and "UsagePage".
struct IOHIDElementInfo {
    IOHIDElementCookie cookie;
    uint32_t usage;
    uint32_t usagePage;
};

class IOHIDDeviceInterface122;

class IOHIDQueueInterface {
public:
    IOReturn create(uint32_t flags, uint32_t depth);
    IOReturn addElement(IOHIDElementCookie cookie, uint32_t flags);
    IOReturn start();
    IOReturn stop();
    IOReturn dispose();
    // The oldest queued event; kIOReturnUnderrun when none. Never waits.
    IOReturn getNextEvent(IOHIDEventStruct* event, uint64_t maxTime, uint32_t timeoutMS);
    void Release() { delete this; }

private:
    friend class IOHIDDeviceInterface122;
    explicit IOHIDQueueInterface(IOHIDDeviceInterface122* device) : mDevice(device) {}
    void ReadReports();

    IOHIDDeviceInterface122* mDevice; // borrowed: the device outlives its queues
    bool mCreated = false;
    bool mStarted = false;
    uint32_t mDepth = 0;
    struct Watched {
        IOHIDElementCookie cookie;
        uint32_t lastValue;
        bool seen;
    };
    std::vector<Watched> mElements;
    std::vector<IOHIDEventStruct> mEvents;
};

class IOHIDDeviceInterface122 {
public:
    explicit IOHIDDeviceInterface122(const std::string& devnode) : mNode(devnode) {}
    IOReturn open(uint32_t options);
    IOReturn close();
    // Every input, output and feature field of the report descriptor.
    IOReturn copyMatchingElements(const void* matching, std::vector<IOHIDElementInfo>* elements);
    // Null before open.
    IOHIDQueueInterface* allocQueue();
    IOReturn setReport(IOHIDReportType type, uint32_t reportID, const void* buffer, uint32_t size,
                       uint32_t timeoutMS);
    void Release() { delete this; }

private:
    friend class IOHIDQueueInterface;
    std::string mNode;
    std::unique_ptr<HIDConnection> mConnection;
    HIDReportDescriptor mDescriptor;
};

// The device interface of an "IOHIDDevice" service (IOCreatePlugInInterfaceForService with
// the HID user-client type, then QueryInterface for version 122).
kern_return_t IOCreateHIDDeviceInterface(io_service_t service, IOHIDDeviceInterface122** result);
