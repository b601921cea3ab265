// USB hot-plug notifications for the capture controller.
#include "HotSwapNotifier.h"

#include <cstdio>

// Turns IOKit match and interest notifications into arrival and removal callbacks. The set-ups by
// ID clear the previous watch, build a matching dictionary and pass it to SetUSBDevice, which
// registers it and reads the iterator once by hand. Later arrivals come from the run loop into the
// same DeviceMatchNotification, where mRangeMode picks the reader for one device or for a product
// range. Both readers use WatchDevice, which calls the client and then asks for the device's own
// messages, among them its removal. A client may remove the watch inside the arrival callback, so
// the port and iterator are checked again after it.
HotSwapNotifier::HotSwapNotifier(bool notifyOnArrival, bool notifyOnRemoval)
    : mNotifyOnArrival(notifyOnArrival), mNotifyOnRemoval(notifyOnRemoval) {}

HotSwapNotifier::~HotSwapNotifier() {
    RemoveNotification();
}

int HotSwapNotifier::SetUSBDeviceWithVendorAndProductIDs(uint32_t vendor, uint32_t product,
                                                         Callback callback, void* reference) {
    // SetUSBDevice overwrites the port and iterator fields without releasing them, so the old
    // watch has to go first.
    RemoveNotification();
    // Set before SetUSBDevice, which already dispatches on this flag while it runs.
    mRangeMode = false;
    CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
    CFDictionarySetNumber(matching, "idVendor", int32_t(vendor));
    CFDictionarySetNumber(matching, "idProduct", int32_t(product));
    return SetUSBDevice(matching, callback, reference);
}

int HotSwapNotifier::SetUSBDeviceWithDeviceAndInputIDs(uint32_t locationID, uint32_t inputID,
                                                       Callback callback, void* reference) {
    RemoveNotification();
    mRangeMode = false;
    // With no device at the location the dictionary is null and the result is 1; the earlier watch
    // is gone by then.
    return SetUSBDevice(GetMatchingDictionary(locationID, inputID), callback, reference);
}

int HotSwapNotifier::SetMultipleUSBDevicesForVendorIDAndProductIDRange(
    uint32_t deviceClass, uint32_t deviceSubClass, uint32_t vendor, uint32_t lowestProduct,
    uint32_t highestProduct, Callback callback, void* reference) {
    RemoveNotification();
    // The mode, vendor and bounds must be in place before SetUSBDevice, whose first read of the
    // iterator already filters with them. The dictionary itself narrows the match by class and
    // subclass; vendor and product are tested per device in IsInRange.
    mRangeMode = true;
    mVendorID = vendor;
    mLowestProductID = lowestProduct;
    mHighestProductID = highestProduct;
    CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
    CFDictionarySetNumber(matching, "bDeviceClass", int32_t(deviceClass));
    CFDictionarySetNumber(matching, "bDeviceSubClass", int32_t(deviceSubClass));
    return SetUSBDevice(matching, callback, reference);
}

int HotSwapNotifier::SetUSBDevice(CFMutableDictionaryRef matching, Callback callback,
                                  void* reference) {
    if (matching == nullptr) {
        RemoveNotification();
        return 1;
    }
    // Stored before registering, because the callback can run before this method returns.
    mCallback = callback;
    mReference = reference;
    mNotificationPort = IONotificationPortCreate(kIOMasterPortDefault);
    // The source goes on the current thread's run loop in the default mode, the same mode
    // PollDevice runs; in another mode the notifications would not be delivered.
    CFRunLoopAddSource(CFRunLoopGetCurrent(), IONotificationPortGetRunLoopSource(mNotificationPort),
                       kCFRunLoopDefaultMode);
    // The call takes over the reference to the dictionary, so it is not released here.
    if (IOServiceAddMatchingNotification(mNotificationPort, kIOFirstMatchNotification, matching,
                                         DeviceMatchNotification, this,
                                         &mMatchingIterator) != KERN_SUCCESS) {
        RemoveNotification();
        return 3;
    }
    // IOKit arms the notification once the iterator has been read to its end. This first read does
    // that and also reports a matching device that is already plugged in. The 0 below means that
    // registration worked; the callback may have removed the watch since.
    DeviceMatchNotification(this, mMatchingIterator);
    return 0;
}

CFMutableDictionaryRef HotSwapNotifier::GetMatchingDictionary(uint32_t locationID,
                                                              uint32_t inputID) {
    CFMutableDictionaryRef matching = IOServiceMatching("IOUSBDevice");
    if (matching == nullptr) {
        std::printf("Can't create a USB matching dictionary (DoTheRest)\n");
        return nullptr;
    }
    // IOServiceGetMatchingServices consumes one reference. The extra one keeps the dictionary
    // alive so that the IDs can be added to it and it can be returned; the failure paths below
    // release it.
    CFRetain(matching);
    io_iterator_t iterator = 0;
    if (IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &iterator) != KERN_SUCCESS) {
        CFRelease(matching);
        return nullptr;
    }
    bool found = false;
    while (!found) {
        io_service_t service = IOIteratorNext(iterator);
        if (service == 0)
            break;
        IOUSBDeviceInterface* device = nullptr;
        if (IOCreateUSBDeviceInterface(service, &device) != KERN_SUCCESS) {
            std::printf("unable to create a plugin (%08x)\n", 0u);
        } else {
            uint32_t location = 0;
            uint16_t vendor = 0, product = 0;
            IOReturn result = device->GetLocationID(&location);
            if (result != kIOReturnSuccess)
                std::printf("Error: locationResult = %d, inputResult = %d\n", int(result), 0);
            else if (location == locationID && inputID == 0) {
                IOReturn vendorResult = device->GetDeviceVendor(&vendor);
                IOReturn productResult = device->GetDeviceProduct(&product);
                if (vendorResult != kIOReturnSuccess)
                    std::printf("Error getting vendor ID: %d\n", int(vendorResult));
                else if (productResult != kIOReturnSuccess)
                    std::printf("Error getting product ID: %d\n", int(productResult));
                else {
                    // The location too: another camera of the same model is another device.
                    CFDictionarySetNumber(matching, "idVendor", vendor);
                    CFDictionarySetNumber(matching, "idProduct", product);
                    CFDictionarySetNumber(matching, "locationID", int32_t(locationID));
                    found = true;
                }
            }
            // Reached after read errors and mismatches as well, so a device that cannot be read is
            // skipped and the search goes on.
            device->Release();
        }
        IOObjectRelease(service);
    }
    IOObjectRelease(iterator);
    if (!found) {
        CFRelease(matching);
        return nullptr;
    }
    return matching;
}

bool HotSwapNotifier::IsValid() const {
    // False while registered with no device seen yet. It stays true after the device is unplugged,
    // because the removal handler leaves these handles set.
    return mNotificationPort != nullptr && mInterestNotification != 0 && mMatchingIterator != 0;
}

bool HotSwapNotifier::PollDevice() {
    if (mNotificationPort != nullptr)
        CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    // Evaluated after the run loop pass, since callbacks run in it may have changed the handles.
    return IsValid();
}

// Each helper checks its own handle, so on an empty notifier this does nothing and returns 0.
// Otherwise the result is that of releasing the iterator.
kern_return_t HotSwapNotifier::RemoveNotification() {
    ReleaseNotificationPort();
    ReleaseNotification();
    kern_return_t result = ReleaseIterator();
    mCallback = nullptr;
    mReference = nullptr;
    return result;
}

void HotSwapNotifier::ReleaseNotificationPort() {
    if (mNotificationPort == nullptr)
        return;
    // The source belongs to the port, so it is taken off the run loop before the port is
    // destroyed. This must run on the thread that registered it, as it uses the current run loop.
    CFRunLoopRemoveSource(CFRunLoopGetCurrent(),
                          IONotificationPortGetRunLoopSource(mNotificationPort),
                          kCFRunLoopDefaultMode);
    IONotificationPortDestroy(mNotificationPort); // also ends its interest notifications
    mNotificationPort = nullptr;
    mInterestNotification = 0;
}

void HotSwapNotifier::ReleaseNotification() {
    if (mInterestNotification != 0)
        IOObjectRelease(mInterestNotification);
    mInterestNotification = 0;
}

kern_return_t HotSwapNotifier::ReleaseIterator() {
    kern_return_t result = 0;
    if (mMatchingIterator != 0)
        result = IOObjectRelease(mMatchingIterator);
    mMatchingIterator = 0;
    return result;
}

void HotSwapNotifier::DeviceMatchNotification(void* reference, io_iterator_t iterator) {
    // The reference is the notifier passed at registration, so the object must outlive its port.
    auto* notifier = static_cast<HotSwapNotifier*>(reference);
    if (notifier->mRangeMode)
        notifier->MultipleDevicesAdded(iterator);
    else
        notifier->DeviceAdded(iterator);
}

void HotSwapNotifier::WatchDevice(io_service_t device) {
    // With arrival reports turned off the device is still watched below, so that its removal can
    // be reported.
    if (mNotifyOnArrival && mCallback != nullptr)
        mCallback(kArrived, mReference);
    if (mNotificationPort == nullptr) // the callback removed the watch
        return;
    // One handle is kept, so the previous one is released before the call below overwrites it.
    ReleaseNotification();
    IOServiceAddInterestNotification(mNotificationPort, device, kIOGeneralInterest,
                                     DeviceNotification, this, &mInterestNotification);
}

// One arrival is reported for the first device; the others are read too, so that the
// iterator ends empty and the notification stays armed for the next arrivals.
void HotSwapNotifier::DeviceAdded(io_iterator_t iterator) {
    if (io_service_t device = IOIteratorNext(iterator)) {
        WatchDevice(device);
        IOObjectRelease(device);
    }
    DrainIterator(iterator);
}

void HotSwapNotifier::DrainIterator(io_iterator_t iterator) {
    // After a removal in the callback the field is 0, and after a new set-up it holds another
    // iterator. The one passed in has then been released and must not be read.
    if (mMatchingIterator != iterator) // a callback set up another watch
        return;
    while (io_service_t device = IOIteratorNext(iterator))
        IOObjectRelease(device);
}

bool HotSwapNotifier::IsInRange(io_service_t service) const {
    IOUSBDeviceInterface* device = nullptr;
    kern_return_t created = IOCreateUSBDeviceInterface(service, &device);
    if (created != KERN_SUCCESS) {
        std::printf("unable to create a plugin (%08x)\n", unsigned(created));
        return false;
    }
    uint16_t vendor = 0, product = 0;
    IOReturn vendorResult = device->GetDeviceVendor(&vendor);
    IOReturn productResult = device->GetDeviceProduct(&product);
    // Released before the results are checked, so the error return needs no clean-up.
    device->Release();
    if (vendorResult != kIOReturnSuccess || productResult != kIOReturnSuccess) {
        std::printf("Error: vendorResult = %d, productResult = %d\n", int(vendorResult),
                    int(productResult));
        return false;
    }
    // Both bounds are included: with a range of 10 to 20, products 10 and 20 pass and 21 does not.
    return vendor == mVendorID && product >= mLowestProductID && product <= mHighestProductID;
}

// Devices are read until the first in range, whose arrival is reported once for them all.
void HotSwapNotifier::MultipleDevicesAdded(io_iterator_t iterator) {
    while (io_service_t device = IOIteratorNext(iterator)) {
        // Kept in a variable because the device is released before the loop decides whether to
        // stop. With a range of 10 to 20 and devices 30, 11 and 12 of the right vendor, 30 is
        // skipped, 11 is reported and 12 is left to DrainIterator.
        bool inRange = IsInRange(device);
        if (inRange)
            WatchDevice(device);
        IOObjectRelease(device);
        // The callback may have released the iterator, so the loop must not read it again;
        // DrainIterator checks first.
        if (inRange)
            break;
    }
    DrainIterator(iterator);
}

void HotSwapNotifier::DeviceNotification(void* reference, io_service_t, uint32_t messageType,
                                         void*) {
    auto* notifier = static_cast<HotSwapNotifier*>(reference);
    // Other interest messages are ignored. The callback is the last step, so no field is read
    // after it returns.
    if (messageType == kIOMessageServiceIsTerminated && notifier->mNotifyOnRemoval &&
        notifier->mCallback != nullptr)
        notifier->mCallback(kRemoved, notifier->mReference);
}
