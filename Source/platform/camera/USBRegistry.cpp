// The USB registry over libudev, its fake, and the IOKit calls made over the backend in use.
#include "USBRegistry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include <libudev.h>

#include "SimulatedCamera.h"

// Lists USB devices, HID nodes and plug events through a replaceable backend, and offers them to
// callers as IOKit-style services, iterators and notifications. Queries copy backend records into
// a process-wide table of objects, and callers hold integer ids into it. A notification port owns
// a monitor; each run loop pass reads its events, queues arrivals on the matching iterators,
// reports removals to interest callbacks, then calls the arrival callbacks. An arrival callback
// fires only after its iterator has been read to the end, so callers must drain the iterator once
// after registering and again in each callback.
uint32_t USBLocationID(uint32_t busnum, const std::string& devpath) {
    // The bus takes the top byte and each port of the path one hex digit below it, from the left.
    // Bus 1 with path "1.4" gives 0x01000000 | 0x00100000 | 0x00040000 = 0x01140000.
    uint32_t location = (busnum & 0xFF) << 24;
    int shift = 20;
    const char* at = devpath.c_str();
    // Starting at bit 20 and going down by 4 leaves room for six ports; deeper levels of the path
    // are dropped.
    while (*at != 0 && shift >= 0) {
        char* end = nullptr;
        unsigned long port = std::strtoul(at, &end, 10);
        // No digits were read, so the rest is not a port number; stopping here also prevents an
        // endless loop.
        if (end == at)
            break;
        location |= uint32_t(port & 0xF) << shift;
        shift -= 4;
        at = *end == '.' ? end + 1 : end;
    }
    return location;
}

// ---- libudev

namespace {

// The sysfs values read here are hex text without a prefix, hence the explicit base 16. A missing
// attribute reads as 0.
uint32_t HexAttribute(udev_device* device, const char* name) {
    const char* text = udev_device_get_sysattr_value(device, name);
    return text ? uint32_t(std::strtoul(text, nullptr, 16)) : 0;
}

// The usb subsystem also holds the interfaces of each device, which have another devtype; without
// the second test one camera would be counted several times.
bool IsUSBDevice(udev_device* device) {
    const char* subsystem = udev_device_get_subsystem(device);
    const char* type = udev_device_get_devtype(device);
    return subsystem && type && std::strcmp(subsystem, "usb") == 0 &&
           std::strcmp(type, "usb_device") == 0;
}

USBDeviceRecord RecordOf(udev_device* device) {
    USBDeviceRecord record;
    record.syspath = udev_device_get_syspath(device);
    record.vendor = uint16_t(HexAttribute(device, "idVendor"));
    record.product = uint16_t(HexAttribute(device, "idProduct"));
    record.deviceClass = uint8_t(HexAttribute(device, "bDeviceClass"));
    record.deviceSubClass = uint8_t(HexAttribute(device, "bDeviceSubClass"));
    const char* bus = udev_device_get_sysattr_value(device, "busnum");
    const char* path = udev_device_get_sysattr_value(device, "devpath");
    // Both parts are needed to form a location; without them the record keeps its initial
    // locationID.
    if (bus && path)
        record.locationID = USBLocationID(uint32_t(std::atoi(bus)), path);
    return record;
}

// The parent is borrowed from the child device: it must not be released here, and it is valid only
// as long as the child is.
udev_device* USBParent(udev_device* device) {
    return udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
}

// Calls visit with every device of the subsystem, each released after the call.
template <class Visit> void Enumerate(udev* context, const char* subsystem, Visit visit) {
    udev_enumerate* enumerate = udev_enumerate_new(context);
    if (enumerate == nullptr)
        return;
    udev_enumerate_add_match_subsystem(enumerate, subsystem);
    udev_enumerate_scan_devices(enumerate);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
        udev_device* device =
            udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
        // A device can vanish between the scan and this call, so a null one is skipped rather than
        // ending the walk.
        if (device == nullptr)
            continue;
        // The visitor returns false to stop early. The device is released before that answer is
        // acted on, so visitors must copy out whatever they want to keep.
        bool more = visit(device);
        udev_device_unref(device);
        if (!more)
            break;
    }
    udev_enumerate_unref(enumerate);
}

// Construction may stop at any step. A null mMonitor then marks the monitor as unusable, and Read
// simply adds no events.
class LibudevMonitor : public USBMonitor {
public:
    LibudevMonitor() {
        mContext = udev_new();
        if (mContext == nullptr)
            return;
        // The "udev" source delivers events after the udev daemon has processed them, when device
        // nodes and their permissions are set up, unlike the raw "kernel" source.
        mMonitor = udev_monitor_new_from_netlink(mContext, "udev");
        if (mMonitor == nullptr)
            return;
        // The filter goes in before receiving is enabled, so that no unfiltered events are queued.
        udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "usb", "usb_device");
        if (udev_monitor_enable_receiving(mMonitor) < 0) {
            udev_monitor_unref(mMonitor);
            mMonitor = nullptr;
        }
    }
    ~LibudevMonitor() override {
        if (mMonitor)
            udev_monitor_unref(mMonitor);
        if (mContext)
            udev_unref(mContext);
    }
    // The monitor's socket is non-blocking: receive returns null when nothing is waiting.
    void Read(std::vector<USBEvent>& events) override {
        if (mMonitor == nullptr)
            return;
        while (udev_device* device = udev_monitor_receive_device(mMonitor)) {
            const char* action = udev_device_get_action(device);
            // Actions other than add and remove, such as bind or change, are dropped, but their
            // device must still be released below.
            if (action && IsUSBDevice(device)) {
                if (std::strcmp(action, "add") == 0)
                    events.push_back({true, RecordOf(device)});
                else if (std::strcmp(action, "remove") == 0)
                    events.push_back({false, {udev_device_get_syspath(device)}});
            }
            udev_device_unref(device);
        }
    }

private:
    udev* mContext = nullptr;
    udev_monitor* mMonitor = nullptr;
};

// Gives each registry query its own udev context, released on every way out of the query. The
// context may be null, which callers check first.
struct UdevContext {
    udev* context = udev_new();
    ~UdevContext() {
        if (context)
            udev_unref(context);
    }
};

} // namespace

void LibudevRegistry::ListUSBDevices(std::vector<USBDeviceRecord>& devices) {
    UdevContext udev;
    if (udev.context == nullptr)
        return;
    Enumerate(udev.context, "usb", [&](udev_device* device) {
        if (IsUSBDevice(device))
            devices.push_back(RecordOf(device));
        return true;
    });
}

// Walks the video4linux devices until the node name matches, then takes the USB device above it. A
// camera that is not on USB gives false and leaves the record untouched.
bool LibudevRegistry::FindUSBParent(const std::string& devnode, USBDeviceRecord* record) {
    UdevContext udev;
    if (udev.context == nullptr)
        return false;
    bool found = false;
    Enumerate(udev.context, "video4linux", [&](udev_device* device) {
        const char* node = udev_device_get_devnode(device);
        if (node == nullptr || devnode != node)
            return true;
        if (udev_device* parent = USBParent(device)) {
            *record = RecordOf(parent);
            found = true;
        }
        // Reached once the node has matched; the search ends here whether or not it had a USB
        // parent.
        return false;
    });
    return found;
}

// Each hidraw node is paired with the identity of the USB device above it. Nodes without a USB
// parent, such as Bluetooth ones, are left out.
void LibudevRegistry::ListHIDNodes(std::vector<HIDNodeRecord>& nodes) {
    UdevContext udev;
    if (udev.context == nullptr)
        return;
    Enumerate(udev.context, "hidraw", [&](udev_device* device) {
        udev_device* parent = USBParent(device);
        const char* devnode = udev_device_get_devnode(device);
        if (parent != nullptr && devnode != nullptr) {
            USBDeviceRecord usb = RecordOf(parent);
            nodes.push_back({devnode, usb.syspath, usb.vendor, usb.product});
        }
        return true;
    });
}

// Finds the event node that belongs to the given USB device, comparing parents by syspath.
bool LibudevRegistry::FindKeyInput(const std::string& usbSyspath, std::string* devnode) {
    UdevContext udev;
    if (udev.context == nullptr)
        return false;
    bool found = false;
    Enumerate(udev.context, "input", [&](udev_device* device) {
        udev_device* parent = USBParent(device);
        const char* node = udev_device_get_devnode(device);
        const char* name = udev_device_get_sysname(device);
        // The input subsystem also lists parent input devices and legacy nodes such as "mouse0";
        // only names starting with "event" are accepted.
        if (parent && node && name && std::strncmp(name, "event", 5) == 0 &&
            usbSyspath == udev_device_get_syspath(parent)) {
            *devnode = node;
            found = true;
        }
        // Stops at the first match, so a device with several event nodes yields the first one
        // enumerated.
        return !found;
    });
    return found;
}

std::unique_ptr<USBMonitor> LibudevRegistry::OpenMonitor() {
    return std::make_unique<LibudevMonitor>();
}

// ---- The fake

namespace {

class FakeMonitor : public USBMonitor {
public:
    // Starting at the current end of the log means a new monitor reports only later events, as a
    // real one would. An index is kept because the vector may reallocate as events are added.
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

// Changes the device list and the event log together, so a fresh listing and an already open
// monitor agree.
void FakeUSBRegistry::Plug(const USBDeviceRecord& device) {
    devices.push_back(device);
    mEvents.push_back({true, device});
}

// The removal event carries just the syspath, like the libudev one, and is logged even if no
// listed device had that path.
void FakeUSBRegistry::Unplug(const std::string& syspath) {
    devices.erase(std::remove_if(devices.begin(), devices.end(),
                                 [&](const USBDeviceRecord& d) { return d.syspath == syspath; }),
                  devices.end());
    mEvents.push_back({false, {syspath}});
}

// The video node's parent must also be plugged in at present: after Unplug the lookup fails
// although the entry in videoParents remains.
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

// ---- Backend choice

namespace {
USBRegistryBackend* gInstalledBackend = nullptr;
}

// An installed backend wins over the simulated camera, which wins over libudev. The choice is made
// anew on each call, so installing a backend affects later queries, while open monitors stay with
// the one that made them.
USBRegistryBackend* GetUSBRegistryBackend() {
    if (gInstalledBackend != nullptr)
        return gInstalledBackend;
    static LibudevRegistry libudev;
    // The simulated camera is handed the libudev registry and returns the backend to use.
    if (SimulatedCamera* simulated = SimulatedCamera::GetIfEnabled())
        return simulated->GetUSBRegistry(&libudev);
    return &libudev;
}

// Null means none installed, both as argument and as result, so passing the result back restores
// the earlier state. Ownership is not taken.
USBRegistryBackend* SetUSBRegistryBackend(USBRegistryBackend* backend) {
    USBRegistryBackend* previous = gInstalledBackend;
    gInstalledBackend = backend;
    return previous;
}

// ---- The IOKit calls

struct IOMatchingDictionary {
    std::string className;
    std::map<std::string, int32_t> numbers;
    // The creator holds this first reference; CFRelease deletes the dictionary when the count
    // reaches 0.
    int references = 1;
};

namespace {

enum class ObjectKind { usbService, hidService, iterator, interest };

// One table entry for every kind of handle; kind tells which of the fields below are meaningful
// and is checked before they are used.
struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    ObjectKind kind;
    USBDeviceRecord device;         // services and interest notifications
    HIDNodeRecord hid;              // HID services
    std::vector<io_object_t> items; // iterators: the services not yet taken
    // Set when IOIteratorNext finds the iterator empty, cleared just before the callback runs.
    bool armed = false;             // iterators of first-match notifications
    IONotificationPortRef port = nullptr;
    IOServiceInterestCallback interest = nullptr;
    void* refcon = nullptr;
};

// A map is used because its elements stay put when others are added or erased, so a pointer from
// FindObject holds until that very object is released.
std::map<io_object_t, Object>& Objects() {
    static std::map<io_object_t, Object> objects;
    return objects;
}

io_object_t AddObject(Object object) {
    // Ids start at 1 because 0 is what IOIteratorNext returns for no object.
    static io_object_t next = 1;
    io_object_t id = next++;
    Objects().emplace(id, std::move(object));
    return id;
}

Object* FindObject(io_object_t id) {
    auto found = Objects().find(id);
    return found == Objects().end() ? nullptr : &found->second;
}

// Every recognised key present must agree. Absent keys do not restrict, and unknown ones are
// ignored, so an empty dictionary matches every device.
bool Matches(const IOMatchingDictionary& matching, const USBDeviceRecord& device) {
    for (const auto& entry : matching.numbers) {
        // Dictionary values are signed. The conversion lets a location with the top bit set, such
        // as 0x80100000 stored as a negative number, compare equal to the unsigned one.
        uint32_t value = uint32_t(entry.second);
        if ((entry.first == "idVendor" && value != device.vendor) ||
            (entry.first == "idProduct" && value != device.product) ||
            (entry.first == "bDeviceClass" && value != device.deviceClass) ||
            (entry.first == "bDeviceSubClass" && value != device.deviceSubClass) ||
            (entry.first == "locationID" && value != device.locationID))
            return false;
    }
    return true;
}

// Follows the rule of Matches, but HID dictionaries use the keys "VendorID" and "ProductID" in
// place of the USB names.
bool MatchesHID(const IOMatchingDictionary& matching, const HIDNodeRecord& node) {
    for (const auto& entry : matching.numbers) {
        uint32_t value = uint32_t(entry.second);
        if ((entry.first == "VendorID" && value != node.vendor) ||
            (entry.first == "ProductID" && value != node.product))
            return false;
    }
    return true;
}

// The service keeps its own record, so its properties can still be read after the device is
// unplugged.
io_object_t AddUSBService(const USBDeviceRecord& device) {
    Object service(ObjectKind::usbService);
    service.device = device;
    return AddObject(service);
}

} // namespace

// Returns null for classes other than these two. The result carries one reference, which the
// matching calls below consume.
CFMutableDictionaryRef IOServiceMatching(const char* className) {
    if (className == nullptr ||
        (std::strcmp(className, "IOUSBDevice") != 0 && std::strcmp(className, "IOHIDDevice") != 0))
        return nullptr;
    auto* dictionary = new IOMatchingDictionary;
    dictionary->className = className;
    return dictionary;
}

void CFDictionarySetNumber(CFMutableDictionaryRef dictionary, const char* key, int32_t value) {
    if (dictionary != nullptr && key != nullptr)
        dictionary->numbers[key] = value;
}

bool CFDictionaryGetNumber(CFMutableDictionaryRef dictionary, const char* key, int32_t* value) {
    if (dictionary == nullptr || key == nullptr)
        return false;
    auto found = dictionary->numbers.find(key);
    if (found == dictionary->numbers.end())
        return false;
    *value = found->second;
    return true;
}

CFMutableDictionaryRef CFRetain(CFMutableDictionaryRef dictionary) {
    if (dictionary != nullptr)
        ++dictionary->references;
    return dictionary;
}

// Accepts null, which lets the failure paths below release their argument without a test.
void CFRelease(CFMutableDictionaryRef dictionary) {
    if (dictionary != nullptr && --dictionary->references == 0)
        delete dictionary;
}

// Takes over one reference to the dictionary on success and failure alike; a caller that needs it
// afterwards must retain it first. No matches is still a success, with an empty iterator.
kern_return_t IOServiceGetMatchingServices(mach_port_t, CFMutableDictionaryRef matching,
                                           io_iterator_t* iterator) {
    if (matching == nullptr || iterator == nullptr) {
        CFRelease(matching);
        return kIOReturnBadArgument;
    }
    Object result(ObjectKind::iterator);
    if (matching->className == "IOUSBDevice") {
        std::vector<USBDeviceRecord> devices;
        GetUSBRegistryBackend()->ListUSBDevices(devices);
        for (const USBDeviceRecord& device : devices)
            if (Matches(*matching, device))
                result.items.push_back(AddUSBService(device));
    } else {
        // IOServiceMatching creates dictionaries for two classes only, so anything that is not a
        // USB dictionary is a HID one.
        std::vector<HIDNodeRecord> nodes;
        GetUSBRegistryBackend()->ListHIDNodes(nodes);
        for (const HIDNodeRecord& node : nodes)
            if (MatchesHID(*matching, node)) {
                Object service(ObjectKind::hidService);
                service.hid = node;
                result.items.push_back(AddObject(service));
            }
    }
    CFRelease(matching);
    *iterator = AddObject(result);
    return KERN_SUCCESS;
}

io_object_t IOIteratorNext(io_iterator_t iterator) {
    Object* object = FindObject(iterator);
    if (object == nullptr || object->kind != ObjectKind::iterator)
        return 0;
    if (object->items.empty()) {
        // Reading to the end is the caller's sign that it has seen everything, and makes the
        // iterator ready to trigger its notification again.
        object->armed = true;
        return 0;
    }
    io_object_t next = object->items.front();
    // Once taken, the service belongs to the caller, who must release it; releasing the iterator
    // no longer removes it.
    object->items.erase(object->items.begin());
    return next;
}

kern_return_t IOObjectRelease(io_object_t id) {
    Object* object = FindObject(id);
    if (object == nullptr)
        return kIOReturnBadArgument;
    // Services still queued in an iterator have not reached a caller, so they go with it. For
    // other kinds the list is empty.
    for (io_object_t item : object->items)
        Objects().erase(item);
    Objects().erase(id);
    return KERN_SUCCESS;
}

IOReturn IOUSBDeviceInterface::GetDeviceVendor(uint16_t* vendor) const {
    *vendor = mDevice.vendor;
    return kIOReturnSuccess;
}

IOReturn IOUSBDeviceInterface::GetDeviceProduct(uint16_t* product) const {
    *product = mDevice.product;
    return kIOReturnSuccess;
}

IOReturn IOUSBDeviceInterface::GetDeviceClass(uint8_t* deviceClass) const {
    *deviceClass = mDevice.deviceClass;
    return kIOReturnSuccess;
}

IOReturn IOUSBDeviceInterface::GetDeviceSubClass(uint8_t* subClass) const {
    *subClass = mDevice.deviceSubClass;
    return kIOReturnSuccess;
}

IOReturn IOUSBDeviceInterface::GetLocationID(uint32_t* locationID) const {
    *locationID = mDevice.locationID;
    return kIOReturnSuccess;
}

// Only USB services qualify; a HID service or a released id is refused. The new interface is
// handed to the caller and no pointer to it is kept here.
kern_return_t IOCreateUSBDeviceInterface(io_service_t service, IOUSBDeviceInterface** result) {
    Object* object = FindObject(service);
    if (object == nullptr || object->kind != ObjectKind::usbService || result == nullptr)
        return kIOReturnBadArgument;
    *result = new IOUSBDeviceInterface(object->device);
    return KERN_SUCCESS;
}

// Gives the hidraw device node recorded when the service was listed, with no new query to the
// backend.
bool IOHIDServiceGetNode(io_service_t service, std::string* devnode) {
    Object* object = FindObject(service);
    if (object == nullptr || object->kind != ObjectKind::hidService)
        return false;
    *devnode = object->hid.devnode;
    return true;
}

// ---- Notification ports

struct MatchingNotification {
    IOMatchingDictionary* matching; // owned
    IOServiceMatchingCallback callback;
    void* refcon;
    io_iterator_t iterator;
    std::set<std::string> known; // syspaths already reported, until they are removed
};

// The port doubles as its own run loop source, so one pointer serves both roles; onRunLoop tells
// whether it is in the list of sources.
struct IONotificationPort {
    std::unique_ptr<USBMonitor> monitor;
    std::vector<MatchingNotification> matchings;
    bool onRunLoop = false;
};

namespace {

std::vector<IONotificationPort*>& RunLoopSources() {
    static std::vector<IONotificationPort*> sources;
    return sources;
}

// Queues the new service without calling back; ServicePort does that once all events are in.
void DeliverArrival(IONotificationPort& port, const USBDeviceRecord& device) {
    for (MatchingNotification& matching : port.matchings) {
        // The insertion comes last so that only matching devices are recorded. It fails for a
        // known syspath, which filters out a device that was both listed at registration and
        // announced by the monitor.
        if (matching.matching->className != "IOUSBDevice" || !Matches(*matching.matching, device) ||
            !matching.known.insert(device.syspath).second)
            continue;
        // The caller may have released the iterator, in which case there is nowhere to queue the
        // service.
        if (Object* iterator = FindObject(matching.iterator))
            iterator->items.push_back(AddUSBService(device));
    }
}

void DeliverRemoval(IONotificationPort& port, const std::string& syspath) {
    // Forgetting the path lets the same device be reported again when it is plugged back in.
    for (MatchingNotification& matching : port.matchings)
        matching.known.erase(syspath);
    // Callbacks may add or release objects, which would disturb a walk over the table, so the
    // entries concerned are copied first.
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

// All events are handled before any arrival callback, so several devices arriving together cause
// one callback per notification, with all of them queued on its iterator.
void ServicePort(IONotificationPort& port) {
    std::vector<USBEvent> events;
    if (port.monitor)
        port.monitor->Read(events);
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
        // Cleared before the call, because the callback normally drains the iterator and so arms
        // it again; clearing afterwards would undo that and silence later arrivals.
        iterator->armed = false;
        port.matchings[i].callback(port.matchings[i].refcon, port.matchings[i].iterator);
    }
}

} // namespace

IONotificationPortRef IONotificationPortCreate(mach_port_t) {
    auto* port = new IONotificationPort;
    // The monitor is opened before any notification lists the devices present, so one plugged in
    // between the two steps is seen as an event rather than missed.
    port->monitor = GetUSBRegistryBackend()->OpenMonitor();
    return port;
}

void IONotificationPortDestroy(IONotificationPortRef port) {
    if (port == nullptr)
        return;
    // Taken off the run loop first, so that no dangling pointer stays among the sources.
    CFRunLoopRemoveSource(nullptr, port, kCFRunLoopDefaultMode);
    for (MatchingNotification& matching : port->matchings)
        delete matching.matching;
    // Ids are collected first, since erasing inside the loop would invalidate its iterator. The
    // interest objects must go because they hold a pointer to this port.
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

// There is one process-wide list of sources. The add and remove calls ignore their run loop
// argument, which is why null can be passed for it.
CFRunLoopRef CFRunLoopGetCurrent() {
    return &RunLoopSources();
}

void CFRunLoopAddSource(CFRunLoopRef, CFRunLoopSourceRef source, CFStringRef) {
    // The flag keeps a port from being listed, and so serviced, twice.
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

// Makes one pass over the ports and returns at once; mode and duration are ignored, so a caller
// that wants to wait must pace its own calls.
int32_t CFRunLoopRunInMode(CFStringRef, double, bool) {
    // A callback may destroy ports: service a copy and skip the ones gone since.
    std::vector<IONotificationPort*> sources = RunLoopSources();
    for (IONotificationPort* port : sources)
        if (std::find(RunLoopSources().begin(), RunLoopSources().end(), port) !=
            RunLoopSources().end())
            ServicePort(*port);
    return 1;
}

// The iterator returned starts with the devices already present, for which no callback is made.
// The caller must read it to the end, or later arrivals will not be announced.
kern_return_t IOServiceAddMatchingNotification(IONotificationPortRef port, const char* type,
                                               CFMutableDictionaryRef matching,
                                               IOServiceMatchingCallback callback, void* refcon,
                                               io_iterator_t* iterator) {
    if (port == nullptr || matching == nullptr || callback == nullptr || iterator == nullptr ||
        type == nullptr || std::strcmp(type, kIOFirstMatchNotification) != 0 ||
        matching->className != "IOUSBDevice") {
        CFRelease(matching);
        return kIOReturnBadArgument;
    }
    // The listing below consumes one reference. Retaining first takes the count from 1 to 2 and
    // back to 1, and that last reference passes to the notification.
    CFRetain(matching);
    io_iterator_t present = 0;
    IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &present);
    MatchingNotification notification{matching, callback, refcon, present, {}};
    // Devices already in the iterator count as reported, so a pending monitor event for one of
    // them is not delivered a second time.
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
    // The device record is copied rather than the service id, so the caller may release the
    // service and still hear of the removal. Releasing the notification id ends it.
    interest.device = object->device;
    interest.port = port;
    interest.interest = callback;
    interest.refcon = refcon;
    *notification = AddObject(interest);
    return KERN_SUCCESS;
}
