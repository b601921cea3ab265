// The HID connection over the registry's "IOHIDDevice" services.
#include "RUHIDUtilities.h"

// Makes one HID connection in two steps: the constructor looks up the matching services, and
// ConnectToDevice tries the first of them. That attempt uses up the iterator whatever its outcome,
// so later calls just report whether an interface is held, and connecting again after CloseDevice
// takes a new object. A failed lookup leaves the iterator at 0, and ConnectToDevice then returns
// false.
RUHIDUtilities::RUHIDUtilities(int productID, int vendorID)
    : mProductID(productID), mVendorID(vendorID) {
    CFMutableDictionaryRef matching = IOServiceMatching("IOHIDDevice");
    CFDictionarySetNumber(matching, "VendorID", vendorID);
    CFDictionarySetNumber(matching, "ProductID", productID);
    if (IOServiceGetMatchingServices(kIOMasterPortDefault, matching, &mMatchingIterator) !=
        KERN_SUCCESS)
        mMatchingIterator = 0;
}

RUHIDUtilities::~RUHIDUtilities() {
    CloseDevice();
    if (mMatchingIterator != 0)
        IOObjectRelease(mMatchingIterator);
}

bool RUHIDUtilities::ConnectToDevice() {
    if (mMatchingIterator != 0) {
        io_service_t service = IOIteratorNext(mMatchingIterator);
        if (service != 0 && mDeviceInterface == nullptr) {
            IOHIDDeviceInterface122* device = nullptr;
            if (IOCreateHIDDeviceInterface(service, &device) == KERN_SUCCESS) {
                if (device->open(0) == kIOReturnSuccess) {
                    // Ownership passes to the member here, and CloseDevice gives it up.
                    mDeviceInterface = device;
                } else {
                    device->close();
                    device->Release();
                }
            }
        }
        // The opened interface does not need the service reference, so it is released on success
        // and failure alike.
        if (service != 0)
            IOObjectRelease(service);
        IOObjectRelease(mMatchingIterator);
        mMatchingIterator = 0;
    }
    return mDeviceInterface != nullptr;
}

bool RUHIDUtilities::CloseDevice() {
    if (mDeviceInterface != nullptr) {
        mDeviceInterface->close();
        mDeviceInterface->Release();
        mDeviceInterface = nullptr;
    }
    return true;
}
