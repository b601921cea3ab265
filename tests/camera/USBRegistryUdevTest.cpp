// The libudev backend of the USB registry against a umockdev testbed: the USB parent of a
// video node, the hidraw nodes of a camera and its key input. Run under umockdev-run.
#include "USBRegistry.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <umockdev.h>

namespace {

class USBRegistryUdevTest : public testing::Test {
protected:
    // A skip here leaves out the test body but TearDown still runs, with mTestbed still null.
    void SetUp() override {
        if (!umockdev_in_mock_environment())
            GTEST_SKIP() << "needs umockdev-run";
        mTestbed = umockdev_testbed_new();
        // Attribute pairs run to the first nullptr after them, property pairs to the last. The
        // location is expected from busnum 3 and devpath 4.2, not from the name 1-4, so a backend
        // that parsed the name would be caught.
        gchar* usb = umockdev_testbed_add_device(mTestbed, "usb", "1-4", nullptr, "idVendor",
                                                 "06a5", "idProduct", "d001", "bDeviceClass", "ef",
                                                 "bDeviceSubClass", "02", "busnum", "3", "devpath",
                                                 "4.2", nullptr, "DEVTYPE", "usb_device", nullptr);
        mUSB = usb;
        g_free(usb);
        Child("video4linux", "video0", "/dev/video0", "81:0");
        Child("hidraw", "hidraw2", "/dev/hidraw2", "241:2");
        Child("input", "event5", "/dev/input/event5", "13:69");
    }
    void TearDown() override {
        if (mTestbed != nullptr)
            g_object_unref(mTestbed);
    }
    // Adds a node directly below the USB device, so mUSB must be set first. The new node's path is
    // returned as an allocated string that nobody needs, hence the g_free.
    void Child(const char* subsystem, const char* name, const char* devnode, const char* dev) {
        g_free(umockdev_testbed_add_device(mTestbed, subsystem, name, mUSB.c_str(), "dev", dev,
                                           nullptr, "DEVNAME", devnode, nullptr));
    }

    UMockdevTestbed* mTestbed = nullptr;
    std::string mUSB;
    // Built before SetUp creates the testbed, so its lookups must see devices added after its
    // construction.
    LibudevRegistry mRegistry;
};

TEST_F(USBRegistryUdevTest, FindsTheUSBDeviceOfAVideoNode) {
    USBDeviceRecord device;
    ASSERT_TRUE(mRegistry.FindUSBParent("/dev/video0", &device));
    EXPECT_EQ(device.syspath, mUSB);
    EXPECT_EQ(device.vendor, 0x06A5);
    EXPECT_EQ(device.product, 0xD001);
    EXPECT_EQ(device.deviceClass, 0xEF);
    EXPECT_EQ(device.deviceSubClass, 2);
    EXPECT_EQ(device.locationID, 0x03420000u);
    // No such node was added to the testbed, so the lookup must report failure.
    EXPECT_FALSE(mRegistry.FindUSBParent("/dev/video9", &device));
}

TEST_F(USBRegistryUdevTest, ListsHIDNodesAndFindsTheKeyInput) {
    std::vector<HIDNodeRecord> nodes;
    mRegistry.ListHIDNodes(nodes);
    // The video and input nodes hang below the same USB device and must not be listed as HID
    // nodes.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].devnode, "/dev/hidraw2");
    EXPECT_EQ(nodes[0].vendor, 0x06A5);
    std::string key;
    ASSERT_TRUE(mRegistry.FindKeyInput(mUSB, &key));
    EXPECT_EQ(key, "/dev/input/event5");
    // A key input exists in the testbed, but not below this path, so the search must keep to the
    // device it is given.
    EXPECT_FALSE(mRegistry.FindKeyInput("/sys/devices/elsewhere", &key));
}

// The bus number fills the top byte and each port takes one hex digit below it, from the left. Bus
// 3 with ports 4.2 gives 03, 4, 2 and then zeros: 0x03420000. Five ports still leave the last
// digit zero, and an empty path leaves the bus alone.
TEST(USBLocationIDTest, BusAndPortsMakeTheLocation) {
    const struct {
        uint32_t bus;
        const char* devpath;
        uint32_t location;
    } cases[] = {{1, "1", 0x01100000},
                 {3, "4.2", 0x03420000},
                 {2, "1.2.3.4.5", 0x02123450},
                 {1, "", 0x01000000}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.devpath);
        EXPECT_EQ(USBLocationID(row.bus, row.devpath), row.location);
    }
}

} // namespace
