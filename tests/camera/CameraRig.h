// Emulated capture nodes and a fake USB registry installed for one test: cameras are added
// with their card name, Motion JPEG sizes and optional USB parent.
#pragma once

#include <string>
#include <vector>

#include <linux/videodev2.h>

#include "USBRegistry.h"
#include "V4L2EmulatedDevice.h"

struct CameraSize {
    uint32_t width;
    uint32_t height;
};

class CameraRig {
public:
    EmulatedVideoDevices devices;
    FakeUSBRegistry usb;

    // A capture node at /dev/video<index>; with a vendor it hangs under a USB device at
    // bus 1, port index + 1.
    EmulatedVideoNode* AddCamera(int index, const std::string& card,
                                 const std::vector<CameraSize>& sizes, uint16_t vendor = 0,
                                 uint16_t product = 0) {
        EmulatedVideoNode node;
        node.path = "/dev/video" + std::to_string(index);
        node.card = card;
        EmulatedFormat format{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", {}};
        for (const CameraSize& size : sizes)
            format.sizes.push_back({size.width, size.height, {30, 15}});
        node.formats = {format};
        node.frames = [](uint32_t, uint32_t, uint32_t sequence, std::vector<uint8_t>& bytes) {
            bytes.assign(16, uint8_t(sequence));
        };
        if (vendor != 0) {
            USBDeviceRecord device;
            device.syspath = "/sys/devices/usb1/1-" + std::to_string(index + 1);
            device.vendor = vendor;
            device.product = product;
            device.deviceClass = 0xEF;
            device.deviceSubClass = 2;
            device.locationID = USBLocationID(1, std::to_string(index + 1));
            usb.devices.push_back(device);
            usb.videoParents.push_back({node.path, device.syspath});
        }
        return devices.AddNode(node);
    }

    static uint32_t LocationOf(int index) { return USBLocationID(1, std::to_string(index + 1)); }

private:
    ScopedVideoDeviceInterface mScopedDevices{&devices};
    ScopedUSBRegistryBackend mScopedUSB{&usb};
};
