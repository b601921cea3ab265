// Reads a ZR camera's snapshot button through a HID element queue: the element of usage
// page 0xFFA1, usage 3; an event of value 1 is a press, the release (0) is dropped.
#pragma once

#include "HIDDevice.h"
#include "RUHIDUtilities.h"

class VLVistrelZRButtonDetection {
public:
    static constexpr uint32_t cButtonUsagePage = 0xFFA1;
    static constexpr uint32_t cButtonUsage = 3;

    VLVistrelZRButtonDetection(int productID, int vendorID);
    virtual ~VLVistrelZRButtonDetection();
    VLVistrelZRButtonDetection(const VLVistrelZRButtonDetection&) = delete;
    VLVistrelZRButtonDetection& operator=(const VLVistrelZRButtonDetection&) = delete;

    bool OpenHIDDeviceForRead();
    bool SetupHIDCookies();
    bool SetupHIDQueue();
    // Takes at most one event from the queue.
    void PulseTask();
    bool HasButtonPressOccurred() const { return mButtonPressed; }
    void ResetButtonPressFlag() { mButtonPressed = false; }
    void SetButtonPressOccurred() { mButtonPressed = true; }
    bool CloseHIDDevice();

    bool EnableButtonPressDetection() { return true; }
    bool DisableButtonPressDetection() { return false; }
    bool IsButtonPressDetectionEnabled() { return true; }

private:
    IOHIDQueueInterface* mQueue = nullptr; // owned
    IOHIDElementCookie mButtonCookie = 0;
    bool mButtonPressed = false;
    RUHIDUtilities* mHIDUtilities; // owned
};
