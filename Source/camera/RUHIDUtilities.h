// The HID connection to a camera of a given product and vendor: finds its HID device,
// opens it, and hands its device interface to the button reader and the image adjustments.
#pragma once

#include <cstdint>

#include "HIDDevice.h"

class RUHIDUtilities {
public:
    // Looks up the present HID devices of that product and vendor.
    RUHIDUtilities(int productID, int vendorID);
    virtual ~RUHIDUtilities();
    RUHIDUtilities(const RUHIDUtilities&) = delete;
    RUHIDUtilities& operator=(const RUHIDUtilities&) = delete;

    // Opens the first device found; true when an open interface is held.
    bool ConnectToDevice();
    bool CloseDevice();
    // Null when not connected.
    IOHIDDeviceInterface122* GetDeviceInterface() const { return mDeviceInterface; }

private:
    io_iterator_t mMatchingIterator = 0;
    IOHIDDeviceInterface122* mDeviceInterface = nullptr; // owned
    int mProductID;
    int mVendorID;
};
