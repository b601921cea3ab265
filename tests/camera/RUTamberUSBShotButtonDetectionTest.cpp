#include "RUTamberUSBShotButtonDetection.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraRig.h"
#include "HIDDevice.h"
#include "RUVideoConfiguration.h"

namespace {

// The evdev snapshot key, read level by level from a script.
class ScriptedKey : public HIDBackend {
public:
    std::vector<int> levels;
    std::string lastNode;
    std::unique_ptr<HIDConnection> Open(const std::string&, int* error) override {
        *error = -ENOENT;
        return nullptr;
    }
    int ReadKey(const std::string& devnode, int) override {
        lastNode = devnode;
        if (levels.empty())
            return 0;
        int level = levels.front();
        levels.erase(levels.begin());
        return level;
    }
};

TEST(RUTamberUSBShotButtonDetectionTest, APressIsTheChangeToPressed) {
    const struct {
        const char* name;
        std::vector<int> levels; // the first is read by the constructor
        int presses;
    } cases[] = {
        {"OnePress", {0, 1, 0, 0}, 1},
        {"HeldForManyPulses", {0, 1, 1, 1, 1, 0}, 1},
        {"TwoPresses", {0, 1, 0, 1, 0}, 2},
        {"HeldFromTheStart", {1, 1, 1, 0}, 0},
        {"FailingReads", {0, -EIO, 1, -ENODEV, 1}, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        CameraRig rig;
        rig.AddCamera(0, "UVC Camera", {{640, 480}}, 0x06A5, 0xD001);
        rig.usb.keyInputs.push_back({rig.usb.devices[0].syspath, "/dev/input/event7"});
        ScriptedKey key;
        key.levels = row.levels;
        ScopedHIDBackend scopedKey(&key);
        RUVideoConfiguration configuration(false);
        ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name("Tamber USB Microscope"), {480, 640}));
        RUTamberUSBShotButtonDetection reader(
            SGGetVideoDigitizerComponent(configuration.GetVideoChannel()));
        int presses = 0;
        for (size_t i = 1; i < row.levels.size(); ++i)
            presses += reader.IsButtonPressed();
        EXPECT_EQ(presses, row.presses);
        EXPECT_EQ(key.lastNode, "/dev/input/event7");
        EXPECT_TRUE(reader.EnableSnapshot(false));
    }
}

TEST(RUTamberUSBShotButtonDetectionTest, OtherCamerasHaveNoButtonLevel) {
    CameraRig rig;
    rig.AddCamera(0, "Vistrel ZR2", {{640, 480}}, 0x19AB, 0x1010);
    ScriptedKey key;
    key.levels = {1, 1, 1};
    ScopedHIDBackend scopedKey(&key);
    RUVideoConfiguration configuration(false);
    RUTamberUSBShotButtonDetection reader(
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel()));
    EXPECT_FALSE(reader.IsButtonPressed());
    EXPECT_EQ(key.lastNode, "");
}

} // namespace
