// HID devices over hidraw and evdev, and the IOKit HID calls made over the backend in use.
#include "HIDDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "Clock.h"
#include "SimulatedCamera.h"

namespace {

// Reaches HID devices through hidraw and evdev nodes and presents them through IOKit-style device
// and queue objects. Opening a device asks the current backend for a connection, then parses the
// report descriptor, which later calls use to find elements and size output reports. A queue must
// be created before elements are added or it is started. It has no thread of its own: each request
// for an event first drains the waiting input reports through the device's connection and turns
// changed values into events. Backend results are negative errno values, translated to IOReturn
// codes at the device layer.
class HidrawConnection : public HIDConnection {
public:
    explicit HidrawConnection(int fd) : mFd(fd) {}
    ~HidrawConnection() override { ::close(mFd); }

    bool ReadDescriptor(std::vector<uint8_t>& descriptor) override {
        int size = 0;
        if (::ioctl(mFd, HIDIOCGRDESCSIZE, &size) < 0 || size <= 0 ||
            size > HID_MAX_DESCRIPTOR_SIZE)
            return false;
        hidraw_report_descriptor raw = {};
        // The kernel copies no more descriptor bytes than this field asks for, so it must be set
        // before the second ioctl.
        raw.size = uint32_t(size);
        if (::ioctl(mFd, HIDIOCGRDESC, &raw) < 0)
            return false;
        descriptor.assign(raw.value, raw.value + raw.size);
        return true;
    }

    int ReadReport(uint8_t* report, size_t capacity) override {
        ssize_t count = ::read(mFd, report, capacity);
        if (count >= 0)
            return int(count);
        // The descriptor is non-blocking, so EAGAIN means only that no report is waiting; it
        // becomes 0 to keep it apart from real failures.
        return errno == EAGAIN ? 0 : -errno;
    }

    int WriteReport(const uint8_t* report, size_t size, int timeoutMilliseconds) override {
        pollfd entry = {mFd, POLLOUT, 0};
        // Waiting happens here because the write itself never blocks. An error condition on the
        // descriptor also ends the wait, and the write then supplies the errno.
        int ready = ::poll(&entry, 1, timeoutMilliseconds);
        if (ready == 0)
            return -ETIMEDOUT;
        if (ready < 0)
            return -errno;
        ssize_t written = ::write(mFd, report, size);
        if (written < 0)
            return -errno;
        return size_t(written) == size ? 0 : -EIO;
    }

private:
    int mFd;
};

// Borrowed, not owned; while null, GetHIDBackend chooses the backend itself.
HIDBackend* gInstalledHID = nullptr;

} // namespace

std::unique_ptr<HIDConnection> HidrawBackend::Open(const std::string& devnode, int* error) {
    int fd = ::open(devnode.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = -errno;
        return nullptr;
    }
    *error = 0;
    return std::make_unique<HidrawConnection>(fd);
}

// Takes a snapshot of the key bitmap through a descriptor opened just for this call, so no input
// events are consumed.
int HidrawBackend::ReadKey(const std::string& devnode, int key) {
    int fd = ::open(devnode.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -errno;
    uint8_t keys[KEY_MAX / 8 + 1] = {};
    int result = ::ioctl(fd, EVIOCGKEY(sizeof(keys)), keys);
    // Saved before close, which may overwrite errno.
    int error = errno;
    ::close(fd);
    if (result < 0)
        return -error;
    // Keys are packed eight to a byte, lowest bit first: key 330 is byte 41, bit 2.
    return (keys[key / 8] >> (key % 8)) & 1;
}

HIDBackend* GetHIDBackend() {
    if (gInstalledHID != nullptr)
        return gInstalledHID;
    // Static, so the pointer handed to the simulated camera or to callers stays valid after this
    // call returns.
    static HidrawBackend hidraw;
    if (SimulatedCamera* simulated = SimulatedCamera::GetIfEnabled())
        return simulated->GetHIDBackend(&hidraw);
    return &hidraw;
}

// Affects later lookups only; connections already open keep the backend that made them. Passing
// null restores the default choice.
HIDBackend* SetHIDBackend(HIDBackend* backend) {
    HIDBackend* previous = gInstalledHID;
    gInstalledHID = backend;
    return previous;
}

void ReportMissingDeviceAccess(const std::string& devnode) {
    static bool reported = false;
    if (reported)
        return;
    reported = true;
    std::fprintf(stderr,
                 "vistrel-zr: no access to %s, so the camera's button and adjustments are off; "
                 "'sudo make install' installs the udev rule that grants it (replug the camera "
                 "afterwards)\n",
                 devnode.c_str());
}

// ---- The device interface

IOReturn IOHIDDeviceInterface122::open(uint32_t) {
    if (mConnection)
        return kIOReturnSuccess;
    int error = 0;
    std::unique_ptr<HIDConnection> connection = GetHIDBackend()->Open(mNode, &error);
    if (!connection) {
        if (error == -EACCES || error == -EPERM) {
            ReportMissingDeviceAccess(mNode);
            return kIOReturnNotPermitted;
        }
        return kIOReturnNoDevice;
    }
    std::vector<uint8_t> bytes;
    // The connection is still local here, so a descriptor that cannot be read or parsed closes the
    // node and leaves the device unopened.
    if (!connection->ReadDescriptor(bytes) || !mDescriptor.Parse(bytes.data(), bytes.size()))
        return kIOReturnError;
    mConnection = std::move(connection);
    return kIOReturnSuccess;
}

IOReturn IOHIDDeviceInterface122::close() {
    mConnection.reset();
    return kIOReturnSuccess;
}

IOReturn IOHIDDeviceInterface122::copyMatchingElements(const void*,
                                                       std::vector<IOHIDElementInfo>* elements) {
    if (!mConnection)
        return kIOReturnNotOpen;
    if (elements == nullptr)
        return kIOReturnBadArgument;
    elements->clear();
    for (const HIDReportField& field : mDescriptor.GetFields())
        elements->push_back({field.cookie, field.usage, field.usagePage});
    return kIOReturnSuccess;
}

IOHIDQueueInterface* IOHIDDeviceInterface122::allocQueue() {
    return mConnection ? new IOHIDQueueInterface(this) : nullptr;
}

IOReturn IOHIDDeviceInterface122::setReport(IOHIDReportType type, uint32_t reportID,
                                            const void* buffer, uint32_t size, uint32_t timeoutMS) {
    if (!mConnection)
        return kIOReturnNotOpen;
    if (type != kIOHIDReportTypeOutput || reportID > 255 || (buffer == nullptr && size != 0))
        return kIOReturnBadArgument;
    uint32_t reportBytes = mDescriptor.GetReportBytes(HIDReportKind::output, uint8_t(reportID));
    if (size > reportBytes)
        return kIOReturnBadArgument;
    // One byte for the report ID precedes the data, and the zero fill supplies the padding. With
    // an 8-byte output report and a 3-byte buffer, 9 bytes are written: the ID, 3 data bytes and 5
    // zeros.
    std::vector<uint8_t> report(1 + size_t(reportBytes), 0);
    report[0] = uint8_t(reportID);
    if (size != 0)
        std::memcpy(report.data() + 1, buffer, size);
    int result = mConnection->WriteReport(report.data(), report.size(), int(timeoutMS));
    if (result == -ETIMEDOUT)
        return kIOReturnTimeout;
    if (result == -ENODEV)
        return kIOReturnNoDevice;
    return result == 0 ? kIOReturnSuccess : kIOReturnError;
}

// ---- Queues

IOReturn IOHIDQueueInterface::create(uint32_t, uint32_t depth) {
    if (depth == 0)
        return kIOReturnBadArgument;
    mCreated = true;
    mDepth = depth;
    return kIOReturnSuccess;
}

// Accepts input fields only. Adding the same cookie twice watches it twice, so one change then
// queues two events.
IOReturn IOHIDQueueInterface::addElement(IOHIDElementCookie cookie, uint32_t) {
    if (!mCreated)
        return kIOReturnError;
    for (const HIDReportField& field : mDevice->mDescriptor.GetFields())
        if (field.cookie == cookie && field.kind == HIDReportKind::input) {
            mElements.push_back({cookie, 0, false});
            return kIOReturnSuccess;
        }
    return kIOReturnBadArgument;
}

IOReturn IOHIDQueueInterface::start() {
    if (!mCreated)
        return kIOReturnError;
    mStarted = true;
    return kIOReturnSuccess;
}

// Events already queued remain and can still be fetched; only the reading of new reports ends.
IOReturn IOHIDQueueInterface::stop() {
    mStarted = false;
    return kIOReturnSuccess;
}

IOReturn IOHIDQueueInterface::dispose() {
    mStarted = mCreated = false;
    mElements.clear();
    mEvents.clear();
    return kIOReturnSuccess;
}

void IOHIDQueueInterface::ReadReports() {
    if (!mStarted || !mDevice->mConnection)
        return;
    const HIDReportDescriptor& descriptor = mDevice->mDescriptor;
    uint8_t report[HIDReportDescriptor::cMaxReportBytes + 1];
    for (int count; (count = mDevice->mConnection->ReadReport(report, sizeof(report))) > 0;) {
        for (Watched& element : mElements) {
            // Relies on cookies being numbered from 1 in field order; addElement has already
            // checked that the cookie exists.
            const HIDReportField& field = descriptor.GetFields()[element.cookie - 1];
            uint32_t value;
            // A report that yields no value for this field leaves its last value untouched.
            if (!descriptor.ReadField(field, report, size_t(count), &value))
                continue;
            // Before the first reading the element counts as zero, so a button already down gives
            // an event but one at rest does not. Readings of 0, 1, 1, 0 queue two events, 1 and
            // then 0.
            bool changed = element.seen ? value != element.lastValue : value != 0;
            element.lastValue = value;
            element.seen = true;
            // At full depth the new change is dropped and the older events are kept.
            if (changed && mEvents.size() < mDepth)
                mEvents.push_back({0, element.cookie, int32_t(value), MicrosecondsValue()});
        }
    }
}

IOReturn IOHIDQueueInterface::getNextEvent(IOHIDEventStruct* event, uint64_t, uint32_t) {
    if (event == nullptr)
        return kIOReturnBadArgument;
    ReadReports();
    if (mEvents.empty())
        return kIOReturnUnderrun;
    *event = mEvents.front();
    mEvents.erase(mEvents.begin());
    return kIOReturnSuccess;
}

// The returned device is not yet open, and the caller frees it with Release.
kern_return_t IOCreateHIDDeviceInterface(io_service_t service, IOHIDDeviceInterface122** result) {
    std::string devnode;
    if (result == nullptr || !IOHIDServiceGetNode(service, &devnode))
        return kIOReturnBadArgument;
    *result = new IOHIDDeviceInterface122(devnode);
    return KERN_SUCCESS;
}
