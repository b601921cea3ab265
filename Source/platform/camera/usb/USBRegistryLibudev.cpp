// The USB registry's libudev backend, which the IOKit registry stand-in reads the machine's
// devices through: USB devices and their identity from sysfs attributes, the USB parents of
// video, hidraw and input nodes, and the hot-plug monitor read without blocking.
#include "USBRegistry.h"

#include <cstdlib>
#include <cstring>

#include <libudev.h>

// Answers questions about USB hardware through libudev and watches for hot-plug events. The list
// and find calls each open a context of their own and pass a visitor to Enumerate, which walks one
// subsystem and releases every device after its visit. Video, hidraw and input nodes are traced up
// to their USB device by USBParent, and RecordOf reads that device's identity, with the bus and
// port chain packed into one location number. The monitor builds its arrivals with RecordOf too,
// so a device looks the same whether it was listed or announced.
uint32_t USBLocationID(uint32_t busnum, const std::string& devpath) {
    // The bus fills the top byte and each port on the way down takes the next four bits. Bus 3
    // with path "1.4.2" gives 0x03000000, then 0x00100000, 0x00040000 and 0x00002000, together
    // 0x03142000.
    uint32_t location = (busnum & 0xFF) << 24;
    int shift = 20;
    const char* at = devpath.c_str();
    // The shift runs 20, 16, 12, 8, 4, 0, so there is room for six ports; deeper ones are left
    // out.
    while (*at != 0 && shift >= 0) {
        char* end = nullptr;
        unsigned long port = std::strtoul(at, &end, 10);
        // Where no number can be read the walk ends, and the ports found so far stay in the
        // result.
        if (end == at)
            break;
        location |= uint32_t(port & 0xF) << shift;
        shift -= 4;
        at = *end == '.' ? end + 1 : end;
    }
    return location;
}

namespace {

// sysfs writes these identifiers as hexadecimal digits without a prefix, so the base must be
// given: "0012" is 18, not 12. A missing attribute reads as 0.
uint32_t HexAttribute(udev_device* device, const char* name) {
    const char* text = udev_device_get_sysattr_value(device, name);
    return text ? uint32_t(std::strtoul(text, nullptr, 16)) : 0;
}

// The usb subsystem also holds the interfaces of each device, which have another devtype and must
// not be taken for devices.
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
    // Unlike the identifiers above, the bus number and port path are decimal. Both are needed for
    // a location; if one is missing, the record keeps its default.
    const char* bus = udev_device_get_sysattr_value(device, "busnum");
    const char* path = udev_device_get_sysattr_value(device, "devpath");
    if (bus && path)
        record.locationID = USBLocationID(uint32_t(std::atoi(bus)), path);
    return record;
}

// libudev lends the parent out as part of the child: it must not be released, and it is gone once
// the child is.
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
        // A device can be unplugged between the scan and this lookup, so a null is skipped and the
        // walk goes on.
        if (device == nullptr)
            continue;
        // The visitor returns false to stop. Its answer is kept until the device has been
        // released, so that stopping early leaks nothing.
        bool more = visit(device);
        udev_device_unref(device);
        if (!more)
            break;
    }
    udev_enumerate_unref(enumerate);
}

class LibudevMonitor : public USBMonitor {
public:
    LibudevMonitor() {
        mContext = udev_new();
        if (mContext == nullptr)
            return;
        // The "udev" source announces a device after the udev daemon has handled it, when its
        // nodes and permissions have been set up.
        mMonitor = udev_monitor_new_from_netlink(mContext, "udev");
        if (mMonitor == nullptr)
            return;
        udev_monitor_filter_add_match_subsystem_devtype(mMonitor, "usb", "usb_device");
        // Without a receiving socket the monitor is dropped, which turns Read into a call that
        // reports nothing.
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
            if (action && IsUSBDevice(device)) {
                // A removed device's sysfs attributes are gone, so a removal carries only the
                // syspath, which is what identifies the device to the reader.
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

bool LibudevRegistry::FindUSBParent(const std::string& devnode, USBDeviceRecord* record) {
    UdevContext udev;
    if (udev.context == nullptr)
        return false;
    bool found = false;
    Enumerate(udev.context, "video4linux", [&](udev_device* device) {
        const char* node = udev_device_get_devnode(device);
        // True means keep looking. Once the node is found the walk stops even if it has no USB
        // parent, and then the record stays untouched and the result is false.
        if (node == nullptr || devnode != node)
            return true;
        if (udev_device* parent = USBParent(device)) {
            *record = RecordOf(parent);
            found = true;
        }
        return false;
    });
    return found;
}

void LibudevRegistry::ListHIDNodes(std::vector<HIDNodeRecord>& nodes) {
    UdevContext udev;
    if (udev.context == nullptr)
        return;
    Enumerate(udev.context, "hidraw", [&](udev_device* device) {
        udev_device* parent = USBParent(device);
        const char* devnode = udev_device_get_devnode(device);
        // A device with several HID interfaces adds one entry per hidraw node, all with the same
        // syspath.
        if (parent != nullptr && devnode != nullptr) {
            USBDeviceRecord usb = RecordOf(parent);
            nodes.push_back({devnode, usb.syspath, usb.vendor, usb.product});
        }
        return true;
    });
}

bool LibudevRegistry::FindKeyInput(const std::string& usbSyspath, std::string* devnode) {
    UdevContext udev;
    if (udev.context == nullptr)
        return false;
    bool found = false;
    Enumerate(udev.context, "input", [&](udev_device* device) {
        udev_device* parent = USBParent(device);
        const char* node = udev_device_get_devnode(device);
        const char* name = udev_device_get_sysname(device);
        // The input subsystem also lists nodes such as mouse0 and parents without a node; only the
        // event ones qualify, and the first under the device wins.
        if (parent && node && name && std::strncmp(name, "event", 5) == 0 &&
            usbSyspath == udev_device_get_syspath(parent)) {
            *devnode = node;
            found = true;
        }
        return !found;
    });
    return found;
}

std::unique_ptr<USBMonitor> LibudevRegistry::OpenMonitor() {
    return std::make_unique<LibudevMonitor>();
}
