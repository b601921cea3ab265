// The USB registry's fake backend, which stands in for libudev under the IOKit registry
// stand-in in tests: devices held in memory, plugged and unplugged by hand, and monitors
// that replay the events since they were opened.
#include "USBRegistry.h"

#include <algorithm>

namespace {

class FakeMonitor : public USBMonitor {
public:
    FakeMonitor(const std::vector<USBEvent>& events) : mEvents(events), mNext(events.size()) {}
    void Read(std::vector<USBEvent>& events) override {
        for (; mNext < mEvents.size(); ++mNext)
            events.push_back(mEvents[mNext]);
    }

private:
    const std::vector<USBEvent>& mEvents; // the registry's, which outlives its monitors
    size_t mNext;
};

} // namespace

void FakeUSBRegistry::Plug(const USBDeviceRecord& device) {
    devices.push_back(device);
    mEvents.push_back({true, device});
}

void FakeUSBRegistry::Unplug(const std::string& syspath) {
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [&](const USBDeviceRecord& d) { return d.syspath == syspath; }),
                  devices.end());
    mEvents.push_back({false, {syspath}});
}

bool FakeUSBRegistry::FindUSBParent(const std::string& devnode, USBDeviceRecord* device) {
    for (const VideoParent& parent : videoParents) {
        if (parent.devnode != devnode)
            continue;
        for (const USBDeviceRecord& candidate : devices)
            if (candidate.syspath == parent.usbSyspath) {
                *device = candidate;
                return true;
            }
    }
    return false;
}

bool FakeUSBRegistry::FindKeyInput(const std::string& usbSyspath, std::string* devnode) {
    for (const auto& input : keyInputs)
        if (input.first == usbSyspath) {
            *devnode = input.second;
            return true;
        }
    return false;
}

std::unique_ptr<USBMonitor> FakeUSBRegistry::OpenMonitor() {
    return std::make_unique<FakeMonitor>(mEvents);
}
