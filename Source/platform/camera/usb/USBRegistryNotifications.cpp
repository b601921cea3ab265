// The IOKit registry stand-in's notification ports and the run loop they are serviced on:
// first-match notifications fed by the backend's monitor (a libudev monitor, or the fake's),
// read without blocking whenever the run loop runs, and general-interest notifications of
// unplugged devices.
#include "USBRegistry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>

#include "USBRegistryInternal.h"

using namespace USBRegistryInternal;

// Imitates IOKit's notification ports on a run loop that polls. Each port owns a monitor, and a
// run of the loop reads its events, turning arrivals into services on the matching iterators and
// removals into calls to the interest callbacks. Matching callbacks come last, once the whole
// batch has been applied. Ports, iterators and interests refer to one another through object
// numbers and port pointers, so each number is looked up again before use and a port clears its
// interests before it goes.
struct MatchingNotification {
    IOMatchingDictionary* matching; // owned
    IOServiceMatchingCallback callback;
    void* refcon;
    io_iterator_t iterator;
    std::set<std::string> known; // syspaths already reported, until they are removed
};

struct IONotificationPort {
    std::unique_ptr<USBMonitor> monitor;
    std::vector<MatchingNotification> matchings;
    bool onRunLoop = false;
};

namespace {

// One list serves the whole process, and its address doubles as the run loop reference.
std::vector<IONotificationPort*>& RunLoopSources() {
    static std::vector<IONotificationPort*> sources;
    return sources;
}

void DeliverArrival(IONotificationPort& port, const USBDeviceRecord& device) {
    for (MatchingNotification& matching : port.matchings) {
        // The insert fails for a syspath already reported, so a device that was listed at
        // registration and is also waiting in the monitor is not announced twice.
        if (matching.matching->className != "IOUSBDevice" || !Matches(*matching.matching, device) ||
            !matching.known.insert(device.syspath).second)
            continue;
        // The caller may have released the iterator, and then no service is made. The pointer
        // survives AddUSBService because inserting into a std::map does not move its other
        // entries.
        if (Object* iterator = FindObject(matching.iterator))
            iterator->items.push_back(AddUSBService(device));
    }
}

void DeliverRemoval(IONotificationPort& port, const std::string& syspath) {
    // Forgetting the path lets the same device be reported again when it is plugged back into the
    // same port.
    for (MatchingNotification& matching : port.matchings)
        matching.known.erase(syspath);
    // The callbacks can add or release objects, which would upset a walk over the map itself, so
    // the entries are copied out first.
    std::vector<std::pair<io_object_t, Object>> interested;
    for (auto& entry : Objects())
        if (entry.second.kind == ObjectKind::interest && entry.second.port == &port &&
            entry.second.device.syspath == syspath)
            interested.push_back(entry);
    for (auto& entry : interested)
        if (FindObject(entry.first) != nullptr) // an earlier callback may have released it
            entry.second.interest(entry.second.refcon, entry.first, kIOMessageServiceIsTerminated,
                                  nullptr);
}

void ServicePort(IONotificationPort& port) {
    std::vector<USBEvent> events;
    if (port.monitor)
        port.monitor->Read(events);
    // Two devices plugged in since the last run are both on the iterator before its callback is
    // made, so one call covers them.
    for (const USBEvent& event : events) {
        if (event.added)
            DeliverArrival(port, event.device);
        else
            DeliverRemoval(port, event.device.syspath);
    }
    // Callbacks may add or remove notifications: walk by index and look each one up again.
    for (size_t i = 0; i < port.matchings.size(); ++i) {
        Object* iterator = FindObject(port.matchings[i].iterator);
        if (iterator == nullptr || !iterator->armed || iterator->items.empty())
            continue;
        // Disarmed before the call, not after, so that a callback which arms the iterator again
        // keeps that setting.
        iterator->armed = false;
        port.matchings[i].callback(port.matchings[i].refcon, port.matchings[i].iterator);
    }
}

} // namespace

IONotificationPortRef IONotificationPortCreate(mach_port_t) {
    auto* port = new IONotificationPort;
    // The monitor starts with the port, before any matching is listed, so a device plugged in
    // between the two still shows up as an event.
    port->monitor = GetUSBRegistryBackend()->OpenMonitor();
    return port;
}

void IONotificationPortDestroy(IONotificationPortRef port) {
    if (port == nullptr)
        return;
    // Taking the port off the list first also makes a run in progress skip it, since the run
    // checks the list before each port.
    CFRunLoopRemoveSource(nullptr, port, kCFRunLoopDefaultMode);
    for (MatchingNotification& matching : port->matchings)
        delete matching.matching;
    // Erasing inside a range-for over the map would invalidate its iterator, so the numbers are
    // gathered first. Interests left behind would point to a deleted port.
    std::vector<io_object_t> interests;
    for (auto& entry : Objects())
        if (entry.second.kind == ObjectKind::interest && entry.second.port == port)
            interests.push_back(entry.first);
    for (io_object_t id : interests)
        Objects().erase(id);
    delete port;
}

CFRunLoopSourceRef IONotificationPortGetRunLoopSource(IONotificationPortRef port) {
    return port;
}

CFRunLoopRef CFRunLoopGetCurrent() {
    return &RunLoopSources();
}

void CFRunLoopAddSource(CFRunLoopRef, CFRunLoopSourceRef source, CFStringRef) {
    // The flag keeps a port added twice from being serviced twice in one run. The loop and mode
    // arguments are ignored.
    if (source != nullptr && !source->onRunLoop) {
        source->onRunLoop = true;
        RunLoopSources().push_back(source);
    }
}

void CFRunLoopRemoveSource(CFRunLoopRef, CFRunLoopSourceRef source, CFStringRef) {
    auto& sources = RunLoopSources();
    sources.erase(std::remove(sources.begin(), sources.end(), source), sources.end());
    if (source != nullptr)
        source->onRunLoop = false;
}

// Makes a single pass over the ports and returns; the mode and the time to wait play no part.
int32_t CFRunLoopRunInMode(CFStringRef, double, bool) {
    // A callback may destroy ports: service a copy and skip the ones gone since.
    std::vector<IONotificationPort*> sources = RunLoopSources();
    for (IONotificationPort* port : sources)
        if (std::find(RunLoopSources().begin(), RunLoopSources().end(), port) !=
            RunLoopSources().end())
            ServicePort(*port);
    return 1;
}

kern_return_t IOServiceAddMatchingNotification(IONotificationPortRef port, const char* type,
                                               CFMutableDictionaryRef matching,
                                               IOServiceMatchingCallback callback, void* refcon,
                                               io_iterator_t* iterator) {
    if (port == nullptr || matching == nullptr || callback == nullptr || iterator == nullptr ||
        type == nullptr || std::strcmp(type, kIOFirstMatchNotification) != 0 ||
        matching->className != "IOUSBDevice") {
        // As in IOKit, the call uses up the caller's reference to the dictionary, on failure too.
        CFRelease(matching);
        return kIOReturnBadArgument;
    }
    // The lookup below uses up one reference, so a second is taken for the notification to keep.
    CFRetain(matching);
    io_iterator_t present = 0;
    IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &present);
    MatchingNotification notification{matching, callback, refcon, present, {}};
    // Devices already present reach the caller through the returned iterator, without a callback.
    // Marking them as known keeps their queued events from adding them again.
    for (io_object_t item : FindObject(present)->items)
        notification.known.insert(FindObject(item)->device.syspath);
    port->matchings.push_back(std::move(notification));
    *iterator = present;
    return KERN_SUCCESS;
}

kern_return_t IOServiceAddInterestNotification(IONotificationPortRef port, io_service_t service,
                                               const char* type, IOServiceInterestCallback callback,
                                               void* refcon, io_object_t* notification) {
    Object* object = FindObject(service);
    if (port == nullptr || object == nullptr || object->kind != ObjectKind::usbService ||
        callback == nullptr || notification == nullptr || type == nullptr ||
        std::strcmp(type, kIOGeneralInterest) != 0)
        return kIOReturnBadArgument;
    Object interest(ObjectKind::interest);
    // The device is copied, so the interest goes on working after the service object has been
    // released.
    interest.device = object->device;
    interest.port = port;
    interest.interest = callback;
    interest.refcon = refcon;
    *notification = AddObject(interest);
    return KERN_SUCCESS;
}
