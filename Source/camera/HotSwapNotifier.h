// Watches the USB registry for a device, or a family of devices, being plugged in and for
// the watched device being removed, and reports either through a plain callback. The
// notifications arrive when the run loop runs (PollDevice). Main thread only.
//
// States: empty (after construction or RemoveNotification) → registered (port, iterator and
// callback set; the port's source on the run loop) → watching a device (an interest
// notification set; IsValid). Each set-up first returns to empty; a removal changes nothing;
// a new arrival replaces the interest notification.
#pragma once

#include <cstdint>

#include "USBRegistry.h"

class HotSwapNotifier {
public:
    enum EventType { kArrived = 0, kRemoved = 1 };
    using Callback = void (*)(EventType, void*);

    HotSwapNotifier(bool notifyOnArrival, bool notifyOnRemoval);
    ~HotSwapNotifier();
    HotSwapNotifier(const HotSwapNotifier&) = delete;
    HotSwapNotifier& operator=(const HotSwapNotifier&) = delete;

    int SetUSBDeviceWithVendorAndProductIDs(uint32_t vendor, uint32_t product, Callback callback,
                                            void* reference);
    int SetUSBDeviceWithDeviceAndInputIDs(uint32_t locationID, uint32_t inputID, Callback callback,
                                          void* reference);
    int SetMultipleUSBDevicesForVendorIDAndProductIDRange(uint32_t deviceClass,
                                                          uint32_t deviceSubClass, uint32_t vendor,
                                                          uint32_t lowestProduct,
                                                          uint32_t highestProduct,
                                                          Callback callback, void* reference);
    // Registers a first-match notification for the dictionary, which it consumes: 0 success,
    // 1 no dictionary, 3 the registration failed (the notifier is then empty).
    int SetUSBDevice(CFMutableDictionaryRef matching, Callback callback, void* reference);
    // A dictionary matching the vendor, product and location of the device now at that
    // location; null when none is there or the input ID is not 0.
    CFMutableDictionaryRef GetMatchingDictionary(uint32_t locationID, uint32_t inputID);

    bool IsValid() const;
    // Runs the run loop once without waiting when a port is registered (so that an arrival
    // watch that has found nothing yet still hears of arrivals); true when IsValid.
    bool PollDevice();
    kern_return_t RemoveNotification();
    void ReleaseNotificationPort();
    void ReleaseNotification();
    kern_return_t ReleaseIterator();

    static void DeviceMatchNotification(void* reference, io_iterator_t iterator);
    static void DeviceNotification(void* reference, io_service_t service, uint32_t messageType,
                                   void* argument);

private:
    void DeviceAdded(io_iterator_t iterator);
    void MultipleDevicesAdded(io_iterator_t iterator);
    // Reports an arrival of the device and moves the interest notification onto it.
    void WatchDevice(io_service_t device);
    // Reads and releases what is left, unless a callback replaced the watch.
    void DrainIterator(io_iterator_t iterator);
    bool IsInRange(io_service_t device) const;

    IONotificationPortRef mNotificationPort = nullptr;
    io_object_t mInterestNotification = 0;
    io_iterator_t mMatchingIterator = 0;
    Callback mCallback = nullptr;
    void* mReference = nullptr; // the caller's, handed back with each event
    bool mNotifyOnArrival;
    bool mNotifyOnRemoval;
    bool mRangeMode = false;
    uint32_t mVendorID = 0;
    uint32_t mLowestProductID = 0;
    uint32_t mHighestProductID = 0;
};
