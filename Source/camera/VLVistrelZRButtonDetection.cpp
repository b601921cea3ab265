// The ZR button over the camera's HID queue.
#include "VLVistrelZRButtonDetection.h"

#include <cstdio>
#include <vector>

namespace {
// Finds the button's element on the device, has a HID queue collect its events and turns a press
// into a flag. OpenHIDDeviceForRead connects, then looks up the cookie, then builds the queue,
// each step needing the one before. PulseTask has to be called repeatedly, and the flag stays set
// until ResetButtonPressFlag clears it.
constexpr uint32_t cQueueDepth = 50;
}

VLVistrelZRButtonDetection::VLVistrelZRButtonDetection(int productID, int vendorID)
    : mHIDUtilities(new RUHIDUtilities(productID, vendorID)) {}

VLVistrelZRButtonDetection::~VLVistrelZRButtonDetection() {
    // Must come before the delete, since closing goes through mHIDUtilities.
    CloseHIDDevice();
    delete mHIDUtilities;
}

bool VLVistrelZRButtonDetection::OpenHIDDeviceForRead() {
    return mHIDUtilities->ConnectToDevice() && SetupHIDCookies() && SetupHIDQueue();
}

bool VLVistrelZRButtonDetection::SetupHIDCookies() {
    IOHIDDeviceInterface122* device = mHIDUtilities->GetDeviceInterface();
    if (device == nullptr)
        return false;
    std::vector<IOHIDElementInfo> elements;
    if (device->copyMatchingElements(nullptr, &elements) != kIOReturnSuccess)
        return false;
    for (const IOHIDElementInfo& element : elements)
        if (element.usage == cButtonUsage && element.usagePage == cButtonUsagePage)
            mButtonCookie = element.cookie;
    // Zero stands for no match; if several elements match, the last one's cookie is kept.
    return mButtonCookie != 0;
}

bool VLVistrelZRButtonDetection::SetupHIDQueue() {
    IOHIDDeviceInterface122* device = mHIDUtilities->GetDeviceInterface();
    if (mButtonCookie == 0 || device == nullptr)
        return false;
    mQueue = device->allocQueue();
    if (mQueue == nullptr)
        return false;
    return mQueue->create(0, cQueueDepth) == kIOReturnSuccess &&
           mQueue->addElement(mButtonCookie, 0) == kIOReturnSuccess &&
           mQueue->start() == kIOReturnSuccess;
}

void VLVistrelZRButtonDetection::PulseTask() {
    if (mQueue == nullptr)
        return;
    IOHIDEventStruct event;
    // A release is taken off the queue without clearing the flag, so a short press is still seen
    // by a caller that looks later.
    if (mQueue->getNextEvent(&event, 0, 0) != kIOReturnSuccess || event.value != 1)
        return;
    mButtonPressed = true;
    std::printf("queue: event:[%lx] %ld\n", static_cast<unsigned long>(event.elementCookie),
                static_cast<long>(event.value));
}

bool VLVistrelZRButtonDetection::CloseHIDDevice() {
    if (mQueue != nullptr) {
        mQueue->stop();
        mQueue->dispose();
        mQueue->Release();
        mQueue = nullptr;
    }
    return mHIDUtilities->CloseDevice();
}
