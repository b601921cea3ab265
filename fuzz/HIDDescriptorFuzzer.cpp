// Feeds arbitrary bytes to the HID report-descriptor parser and the report reader. The first
// byte gives the descriptor's length; the rest are input reports of up to 16 bytes each (the
// next byte gives each one's length), read through a HID queue on every input element of
// the descriptor, and one output report is written.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HIDDevice.h"

namespace {

class BytesHID : public HIDBackend {
public:
    std::vector<uint8_t> descriptor;
    std::vector<std::vector<uint8_t>> reports;

    std::unique_ptr<HIDConnection> Open(const std::string&, int* error) override {
        *error = 0;
        return std::make_unique<Connection>(*this);
    }
    int ReadKey(const std::string&, int) override { return 0; }

private:
    class Connection : public HIDConnection {
    public:
        explicit Connection(BytesHID& hid) : mHID(hid) {}
        bool ReadDescriptor(std::vector<uint8_t>& out) override {
            out = mHID.descriptor;
            return true;
        }
        int ReadReport(uint8_t* report, size_t capacity) override {
            if (mHID.reports.empty())
                return 0;
            std::vector<uint8_t> next = mHID.reports.front();
            mHID.reports.erase(mHID.reports.begin());
            size_t size = std::min(capacity, next.size());
            std::copy(next.begin(), next.begin() + long(size), report);
            return int(size);
        }
        int WriteReport(const uint8_t*, size_t, int) override { return 0; }

    private:
        BytesHID& mHID;
    };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    size_t descriptorSize = std::min<size_t>(data[0], size - 1);
    BytesHID hid;
    hid.descriptor.assign(data + 1, data + 1 + descriptorSize);
    for (size_t at = 1 + descriptorSize; at < size;) {
        size_t length = std::min<size_t>(data[at] % 17, size - at - 1);
        hid.reports.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    ScopedHIDBackend scoped(&hid);
    IOHIDDeviceInterface122 device("/dev/hidraw-fuzz");
    if (device.open(0) != kIOReturnSuccess)
        return 0;
    std::vector<IOHIDElementInfo> elements;
    device.copyMatchingElements(nullptr, &elements);
    IOHIDQueueInterface* queue = device.allocQueue();
    queue->create(0, 50);
    for (const IOHIDElementInfo& element : elements)
        queue->addElement(element.cookie, 0);
    queue->start();
    IOHIDEventStruct event;
    while (queue->getNextEvent(&event, 0, 0) == kIOReturnSuccess) {
    }
    const uint8_t settings[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    device.setReport(kIOHIDReportTypeOutput, 0, settings, sizeof(settings), 0);
    queue->dispose();
    queue->Release();
    return 0;
}
