// Hot plug through the program's own libudev calls, against a umockdev testbed: these run
// under umockdev-run (the camera_tests_udev test) and are skipped elsewhere.
#include "HotSwapNotifier.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <umockdev.h>

namespace {

// One callback call as it came in; the reference is kept so that a test can compare it with the
// address it registered.
struct Event {
    HotSwapNotifier::EventType type;
    void* reference;
};

// Collects what a notifier reports. The callback is a static function, so it finds its recorder
// through the reference, and each test must register the recorder's own address. The tests declare
// the recorder before the notifier, so it is destroyed after it and outlives the watch.
struct Recorder {
    std::vector<Event> events;
    static void Callback(HotSwapNotifier::EventType type, void* reference) {
        static_cast<Recorder*>(reference)->events.push_back({type, reference});
    }
    size_t Count(HotSwapNotifier::EventType type) const {
        size_t count = 0;
        for (const Event& event : events)
            count += event.type == type;
        return count;
    }
};

// Attribute strings as sysfs holds them: vendor, product and class are hexadecimal without a
// prefix, so "19ab" is what a watch for 0x19AB matches. The port becomes devpath.
struct UdevDevice {
    const char* name;
    const char* vendor;
    const char* product;
    const char* deviceClass;
    const char* port;
};

class HotSwapNotifierUdevTest : public testing::Test {
protected:
    void SetUp() override {
        // A skip returns from here with no testbed made. The test body is then passed over, but
        // TearDown still runs, hence its null check.
        if (!umockdev_in_mock_environment())
            GTEST_SKIP() << "needs umockdev-run";
        mTestbed = umockdev_testbed_new();
    }
    void TearDown() override {
        if (mTestbed != nullptr)
            g_object_unref(mTestbed);
    }

    // The variable arguments are two lists, each closed by a nullptr: first the sysfs attributes,
    // then the udev properties. The bus is fixed at 1, so a device's location is USBLocationID(1,
    // port). The returned path is the caller's to free, so it is copied before g_free.
    std::string Add(const UdevDevice& device) {
        gchar* path = umockdev_testbed_add_device(
            mTestbed, "usb", device.name, nullptr, "idVendor", device.vendor, "idProduct",
            device.product, "bDeviceClass", device.deviceClass, "bDeviceSubClass", "02", "busnum",
            "1", "devpath", device.port, nullptr, "DEVTYPE", "usb_device", nullptr);
        std::string syspath = path;
        g_free(path);
        return syspath;
    }
    void Plug(const std::string& syspath) {
        umockdev_testbed_uevent(mTestbed, syspath.c_str(), "add");
    }
    void Unplug(const std::string& syspath) {
        // The event goes out first, while the path still names a device in the testbed.
        umockdev_testbed_uevent(mTestbed, syspath.c_str(), "remove");
        umockdev_testbed_remove_device(mTestbed, syspath.c_str());
    }

    // Pumps the notifier until the recorder holds count events or a second has passed, then
    // a little longer, so that surplus events would show.
    static void PumpUntil(HotSwapNotifier& notifier, const Recorder& recorder, size_t count) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // The count is the recorder's total since it was made, not the number of new events. With
        // a count of 0 this loop ends at once, and only the ten polls below, at least 50 ms, give
        // an unwanted event time to show.
        while (recorder.events.size() < count && std::chrono::steady_clock::now() < deadline) {
            notifier.PollDevice();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (int i = 0; i < 10; ++i) {
            notifier.PollDevice();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    UMockdevTestbed* mTestbed = nullptr;
};

// Watches class 0xEF, subclass 2, vendor 0x19AB and products 0x1000 to 0x1FFF, both ends included.
// The subclass matches the "02" that Add gives its devices.
int WatchZRRange(HotSwapNotifier& notifier, Recorder& recorder) {
    return notifier.SetMultipleUSBDevicesForVendorIDAndProductIDRange(
        0xEF, 2, 0x19AB, 0x1000, 0x1FFF, &Recorder::Callback, &recorder);
}

// The rows try both ends of the product range, then one product past it, another vendor and
// another class. Nothing is plugged or polled here, so an arrival can only come from the set-up
// call itself.
TEST_F(HotSwapNotifierUdevTest, RangeWatchReportsPresentDevicesBeforeReturning) {
    const struct {
        UdevDevice device;
        size_t arrivals;
    } cases[] = {
        {{"1-1", "19ab", "1fff", "ef", "1"}, 1}, {{"1-1", "19ab", "1000", "ef", "1"}, 1},
        {{"1-1", "19ab", "2000", "ef", "1"}, 0}, {{"1-1", "19ac", "1010", "ef", "1"}, 0},
        {{"1-1", "19ab", "1010", "0e", "1"}, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.device.vendor) + ":" + row.device.product + " class " +
                     row.device.deviceClass);
        std::string syspath = Add(row.device);
        Recorder recorder;
        HotSwapNotifier notifier(true, false);
        // Finding no matching device is no failure: the call returns 0 for the rows without
        // arrivals too, and only IsValid tells them apart.
        EXPECT_EQ(WatchZRRange(notifier, recorder), 0);
        EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), row.arrivals);
        EXPECT_EQ(notifier.IsValid(), row.arrivals != 0);
        // The next row adds a device under the same name, 1-1, so this one has to go first.
        umockdev_testbed_remove_device(mTestbed, syspath.c_str());
    }
}

// Cameras present at set-up are one arrival, as is each one plugged in later.
TEST_F(HotSwapNotifierUdevTest, OneArrivalForThePresentCamerasAndOneForEachLater) {
    Add({"1-1", "19ab", "1000", "ef", "1"});
    Add({"1-2", "19ab", "1010", "ef", "2"});
    Add({"1-3", "19ab", "1fff", "ef", "3"});
    Recorder recorder;
    HotSwapNotifier notifier(true, false);
    ASSERT_EQ(WatchZRRange(notifier, recorder), 0);
    EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), 1u);
    // Add must come before the event, which is sent for the path that it returns. The total to
    // wait for is 2: the one arrival for the three present cameras and this one.
    Plug(Add({"1-4", "19ab", "1001", "ef", "4"}));
    PumpUntil(notifier, recorder, 2);
    EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), 2u);
    Plug(Add({"1-5", "19ab", "1002", "ef", "5"}));
    PumpUntil(notifier, recorder, 3);
    EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), 3u);
}

// A watch set up with no camera there succeeds, reports nothing and stays armed for the first one
// to come.
TEST_F(HotSwapNotifierUdevTest, ArrivalWatchHearsACameraPluggedInLater) {
    Recorder recorder;
    HotSwapNotifier notifier(true, false);
    ASSERT_EQ(WatchZRRange(notifier, recorder), 0);
    EXPECT_TRUE(recorder.events.empty());
    Plug(Add({"1-1", "19ab", "1010", "ef", "1"}));
    PumpUntil(notifier, recorder, 1);
    EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), 1u);
}

TEST_F(HotSwapNotifierUdevTest, UnplugGivesOneRemovalWithTheReference) {
    std::string syspath = Add({"1-1", "19ab", "1010", "ef", "1"});
    Recorder recorder;
    // The first flag asks for arrivals and the second for removals. With only removals wanted, the
    // camera already present makes the watch valid but gives no event.
    HotSwapNotifier notifier(false, true);
    ASSERT_EQ(notifier.SetUSBDeviceWithVendorAndProductIDs(0x19AB, 0x1010, &Recorder::Callback,
                                                           &recorder),
              0);
    EXPECT_TRUE(notifier.IsValid());
    EXPECT_TRUE(recorder.events.empty());
    Unplug(syspath);
    PumpUntil(notifier, recorder, 1);
    // Stops the test on a wrong count, as the next lines index the first event.
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].type, HotSwapNotifier::kRemoved);
    EXPECT_EQ(recorder.events[0].reference, &recorder);
}

// Two cameras of one model: the watch on one's location hears only that one go.
TEST_F(HotSwapNotifierUdevTest, LocationWatchOfOneOfTwoCamerasOfOneModel) {
    // Both numbers index the cameras and locations arrays below. The cameras differ only in port,
    // so a watch that went by vendor and product would fail the two "Other" rows, which expect no
    // removal.
    const struct {
        const char* name;
        int watched;
        int unplugged;
        size_t removals;
    } cases[] = {
        {"WatchedFirstGoes", 0, 0, 1},
        {"WatchedSecondGoes", 1, 1, 1},
        {"OtherOfFirstGoes", 0, 1, 0},
        {"OtherOfSecondGoes", 1, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string cameras[] = {Add({"1-1", "19ab", "1010", "ef", "1"}),
                                       Add({"1-2", "19ab", "1010", "ef", "2"})};
        // Built from the same bus and ports that Add writes, so that each location belongs to the
        // camera at the same index.
        const uint32_t locations[] = {USBLocationID(1, "1"), USBLocationID(1, "2")};
        Recorder recorder;
        HotSwapNotifier notifier(false, true);
        ASSERT_EQ(notifier.SetUSBDeviceWithDeviceAndInputIDs(locations[row.watched], 0,
                                                             &Recorder::Callback, &recorder),
                  0);
        Unplug(cameras[row.unplugged]);
        PumpUntil(notifier, recorder, row.removals);
        EXPECT_EQ(recorder.Count(HotSwapNotifier::kRemoved), row.removals);
        // Ends the watch before the camera left over is taken away, so that clearing up for the
        // next row is not part of what is watched. The index 1 - unplugged picks that camera: 0
        // gives 1, and 1 gives 0.
        notifier.RemoveNotification();
        umockdev_testbed_remove_device(mTestbed, cameras[1 - row.unplugged].c_str());
    }
}

// The one device stays in place for all rows. A location on bus 2 finds nothing, since Add puts
// devices on bus 1, and an input other than 0 is refused even where the device exists. A refusal
// returns 1, reports no arrival and leaves the notifier invalid.
TEST_F(HotSwapNotifierUdevTest, LocationWatchNeedsADeviceThereAndInputZero) {
    Add({"1-3", "19ab", "1010", "ef", "3"});
    const uint32_t location = USBLocationID(1, "3");
    const struct {
        const char* name;
        uint32_t location;
        uint32_t input;
        int result;
    } cases[] = {
        {"DeviceAtLocation", location, 0, 0},
        {"NoDeviceAtLocation", USBLocationID(2, "1"), 0, 1},
        {"NonZeroInput", location, 1, 1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        Recorder recorder;
        HotSwapNotifier notifier(true, true);
        EXPECT_EQ(notifier.SetUSBDeviceWithDeviceAndInputIDs(row.location, row.input,
                                                             &Recorder::Callback, &recorder),
                  row.result);
        EXPECT_EQ(recorder.Count(HotSwapNotifier::kArrived), row.result == 0 ? 1u : 0u);
        EXPECT_EQ(notifier.IsValid(), row.result == 0);
    }
}

} // namespace
