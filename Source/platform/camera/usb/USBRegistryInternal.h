// The IOKit registry stand-in's objects (services, iterators and interest notifications)
// and their matching, private to its two files (USBRegistry.cpp: the backend in use, matching,
// iterators and the device interface; USBRegistryNotifications.cpp: notification ports and
// the run loop). The devices behind them come from the backend: libudev, or a fake.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "USBRegistry.h"

struct IOMatchingDictionary {
    std::string className;
    std::map<std::string, int32_t> numbers;
    int references = 1;
};

namespace USBRegistryInternal {

enum class ObjectKind { usbService, hidService, iterator, interest };

struct Object {
    explicit Object(ObjectKind k) : kind(k) {}
    ObjectKind kind;
    USBDeviceRecord device;         // services and interest notifications
    HIDNodeRecord hid;              // HID services
    std::vector<io_object_t> items; // iterators: the services not yet taken
    bool armed = false;             // iterators of first-match notifications
    IONotificationPortRef port = nullptr;
    IOServiceInterestCallback interest = nullptr;
    void* refcon = nullptr;
};

// Every object handed out, by its number.
std::map<io_object_t, Object>& Objects();

io_object_t AddObject(Object object);

// Null when the number names no object (any more).
Object* FindObject(io_object_t id);

// Whether a USB device has every number that an "IOUSBDevice" dictionary asks for.
bool Matches(const IOMatchingDictionary& matching, const USBDeviceRecord& device);

io_object_t AddUSBService(const USBDeviceRecord& device);

} // namespace USBRegistryInternal
