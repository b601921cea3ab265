// Stands in for the IOKit USB registry over the backend in use (libudev, a fake, or either
// joined by the simulated camera): the choice of backend, matching dictionaries, service
// iterators and the USB device interface. Notification ports are in
// USBRegistryNotifications.cpp, the backends in USBRegistryLibudev.cpp and USBRegistryFake.cpp.
#include "USBRegistry.h"

#include <cstring>
#include <map>
#include <utility>

#include "SimulatedCamera.h"
#include "USBRegistryInternal.h"

using namespace USBRegistryInternal;

// ---- Backend choice

namespace {
// Borrowed, not owned; null selects the defaults in GetUSBRegistryBackend().
USBRegistryBackend* gInstalledBackend = nullptr;
}

// An installed backend wins even over the simulated camera. The choice is made afresh on each
// call, so the result can change between calls.
USBRegistryBackend* GetUSBRegistryBackend() {
    if (gInstalledBackend != nullptr)
        return gInstalledBackend;
    static LibudevRegistry libudev;
    if (SimulatedCamera* simulated = SimulatedCamera::GetIfEnabled())
        return simulated->GetUSBRegistry(&libudev);
    return &libudev;
}

USBRegistryBackend* SetUSBRegistryBackend(USBRegistryBackend* backend) {
    USBRegistryBackend* previous = gInstalledBackend;
    gInstalledBackend = backend;
    return previous;
}

// ---- The IOKit calls

namespace USBRegistryInternal {

// The table behind the object ids. A std::map leaves other entries in place when one is added or
// erased, so a pointer from FindObject() lasts until its own entry is erased.
std::map<io_object_t, Object>& Objects() {
    static std::map<io_object_t, Object> objects;
    return objects;
}

// Ids start at 1 because IOIteratorNext() returns 0 for an exhausted iterator.
io_object_t AddObject(Object object) {
    static io_object_t next = 1;
    io_object_t id = next++;
    Objects().emplace(id, std::move(object));
    return id;
}

Object* FindObject(io_object_t id) {
    auto found = Objects().find(id);
    return found == Objects().end() ? nullptr : &found->second;
}

// The keys tested here must all agree; other keys are ignored, and an empty dictionary matches any
// device. The cast matters for locationID: 0x80100000 is held as a negative int32_t but still
// compares equal.
bool Matches(const IOMatchingDictionary& matching, const USBDeviceRecord& device) {
    for (const auto& entry : matching.numbers) {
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

io_object_t AddUSBService(const USBDeviceRecord& device) {
    Object service(ObjectKind::usbService);
    service.device = device;
    return AddObject(service);
}

} // namespace USBRegistryInternal

namespace {

// The same rule under the HID key names, so "idVendor" has no effect in such a dictionary.
bool MatchesHID(const IOMatchingDictionary& matching, const HIDNodeRecord& node) {
    for (const auto& entry : matching.numbers) {
        uint32_t value = uint32_t(entry.second);
        if ((entry.first == "VendorID" && value != node.vendor) ||
            (entry.first == "ProductID" && value != node.product))
            return false;
    }
    return true;
}

} // namespace

// This check lets IOServiceGetMatchingServices() treat whatever is not "IOUSBDevice" as HID; a
// further class would need its own branch there.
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

// On failure *value is left as it was. The value pointer must not be null.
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

// Null is accepted, which the error path of IOServiceGetMatchingServices() relies on.
void CFRelease(CFMutableDictionaryRef dictionary) {
    if (dictionary != nullptr && --dictionary->references == 0)
        delete dictionary;
}

// The dictionary is released on the error path as well as on success, so a caller that wants to
// use it again must CFRetain() it first. The iterator is filled from the devices listed at the
// time of the call.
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
    // Taking the last item does not arm the iterator; the caller has to go on until it gets 0.
    if (object->items.empty()) {
        object->armed = true;
        return 0;
    }
    io_object_t next = object->items.front();
    // Taking the id off the list hands it to the caller: releasing the iterator no longer releases
    // this service.
    object->items.erase(object->items.begin());
    return next;
}

kern_return_t IOObjectRelease(io_object_t id) {
    Object* object = FindObject(id);
    if (object == nullptr)
        return kIOReturnBadArgument;
    // Services still unread go with the iterator, as no caller has received their ids. The
    // iterator itself is erased after the loop, which is still reading its items.
    for (io_object_t item : object->items)
        Objects().erase(item);
    Objects().erase(id);
    return KERN_SUCCESS;
}

// This and the readers below answer from the record copied at construction, without asking the
// device, so they succeed after an unplug too. The output pointer must not be null.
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

// The new interface holds its own copy of the record, so it outlives the service object. The
// caller frees it with Release().
kern_return_t IOCreateUSBDeviceInterface(io_service_t service, IOUSBDeviceInterface** result) {
    Object* object = FindObject(service);
    if (object == nullptr || object->kind != ObjectKind::usbService || result == nullptr)
        return kIOReturnBadArgument;
    *result = new IOUSBDeviceInterface(object->device);
    return KERN_SUCCESS;
}

// The kind check keeps a USB service or an iterator from being read as a HID node; *devnode is
// then left unchanged.
bool IOHIDServiceGetNode(io_service_t service, std::string* devnode) {
    Object* object = FindObject(service);
    if (object == nullptr || object->kind != ObjectKind::hidService)
        return false;
    *devnode = object->hid.devnode;
    return true;
}
