/*
 * Tests the snapshot button from two sides: the reader that turns key levels into presses, and the
 * driver wrappers it shares its parameters with. For the reader, an emulated camera is tied to an
 * input node through the fake USB registry, and a scripted backend supplies the level of each
 * read. For the wrappers, a dispatcher put in place for the scope records the call blocks, while
 * the last test lets the real dispatch answer. The backend has to be installed before a reader is
 * made, because the constructor already takes a level.
 */
#include "RUTamberUSBShotButtonDetection.h"

#include <cerrno>
#include <functional>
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
    // Stays empty until a key is read, so it also shows that no read took place.
    std::string lastNode;
    std::unique_ptr<HIDConnection> Open(const std::string&, int* error) override {
        *error = -ENOENT;
        return nullptr;
    }
    // Each call uses up one level, and negative levels stand for failed reads. Once the script has
    // run out the key reads as released.
    int ReadKey(const std::string& devnode, int) override {
        lastNode = devnode;
        if (levels.empty())
            return 0;
        int level = levels.front();
        levels.erase(levels.begin());
        return level;
    }
};

// A press is counted when a level of 1 follows one that was not 1. A failed read counts as not
// pressed: in FailingReads the constructor takes 0, -EIO gives nothing, 1 is a press, -ENODEV
// gives nothing and the last 1 is a second press. A key already held when the reader is made gives
// none until it has been let go.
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
        // Ties the key to the camera's USB device by syspath. The device record exists only
        // because AddCamera was given a vendor.
        rig.usb.keyInputs.push_back({rig.usb.devices[0].syspath, "/dev/input/event7"});
        ScriptedKey key;
        key.levels = row.levels;
        ScopedHIDBackend scopedKey(&key);
        RUVideoConfiguration configuration(false);
        // The size is height first, unlike the width-first sizes given to AddCamera. The name
        // differs from the node's card, "UVC Camera", so it cannot have been taken from there.
        ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name("Tamber USB Microscope"), {480, 640}));
        RUTamberUSBShotButtonDetection reader(
            SGGetVideoDigitizerComponent(configuration.GetVideoChannel()));
        int presses = 0;
        // Starts at 1 because the constructor used up level 0; each remaining level gets one call.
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
    // The stronger of the two checks: a script of nothing but 1s would give no press even if it
    // were read, but the empty node shows that it never was.
    EXPECT_EQ(key.lastNode, "");
}

// Each driver wrapper's component call: the selector, the parameters' byte count, the
// parameters from the last to the first, then the digitizer.
TEST(RUTamberUSBShotButtonDetectionTest, DriverWrappersBuildTheirCallBlocks) {
    // A made-up address, never followed: the dispatcher below answers in place of the digitizer,
    // and the value only has to turn up in the last slot.
    auto* digitizer = reinterpret_cast<VideoDigitizerComponent>(intptr_t(0x1000));
    uint16_t value = 0;
    uint32_t list = 0;
    int32_t count = 0;
    UserData userData = nullptr;
    unsigned char name[256];
    auto slot = [](const void* pointer) { return reinterpret_cast<intptr_t>(pointer); };
    const struct {
        const char* name;
        std::function<ComponentResult()> call;
        int16_t selector;
        std::vector<intptr_t> slots; // the parameters, last first, then the instance
    } cases[] = {
        {"GetVideoParamValue",
         [&] { return RUVDGetVideoParamValue(digitizer, kButtonLevelParameter, &value); },
         801,
         {slot(&value), kButtonLevelParameter, 0x1000}},
        {"SetVideoParamValue",
         [&] { return RUVDSetVideoParamValue(digitizer, kSnapshotParameter, &value); },
         802,
         {slot(&value), kSnapshotParameter, 0x1000}},
        {"GetVideoParamList",
         [&] { return RUVDGetVideoParamList(digitizer, 7, &list, &count); },
         803,
         {slot(&count), slot(&list), 7, 0x1000}},
        {"SaveSettingsToUserData",
         [&] { return RUVDSaveSettingsToUserData(digitizer, &userData, 3); },
         804,
         {3, slot(&userData), 0x1000}},
        {"RestoreSettingsFromUserData",
         [&] { return RUVDRestoreSettingsFromUserData(digitizer, &userData, -1); },
         805,
         {-1, slot(&userData), 0x1000}},
        {"GetVideoParamDefault",
         [&] { return RUVDGetVideoParamDefault(digitizer, kSnapshotParameter, &value); },
         806,
         {slot(&value), kSnapshotParameter, 0x1000}},
        {"GetVideoParamName",
         [&] { return RUVDGetVideoParamName(digitizer, kButtonLevelParameter, name); },
         807,
         {slot(name), kButtonLevelParameter, 0x1000}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        std::vector<ComponentParameters> calls;
        // Copies the block, since the pointer is only at hand during the call, and answers with
        // the selector, so that the check on the return value shows the wrapper passes the
        // dispatcher's result on.
        ScopedComponentDispatcher scoped([&](ComponentParameters* call) {
            calls.push_back(*call);
            return ComponentResult(row.selector);
        });
        EXPECT_EQ(row.call(), row.selector);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].flags, 0);
        EXPECT_EQ(calls[0].what, row.selector);
        // The size counts 4 bytes for each parameter, whatever the width of a slot, and leaves out
        // the instance. GetVideoParamList has four slots, so three parameters and 12 bytes; the
        // other wrappers have three slots and 8 bytes.
        EXPECT_EQ(calls[0].paramSize, (row.slots.size() - 1) * 4);
        EXPECT_EQ(std::vector<intptr_t>(calls[0].params, calls[0].params + row.slots.size()),
                  row.slots);
    }
}

// The layer's own dispatch carries out 801 and 802 on the digitizer and knows no others.
TEST(RUTamberUSBShotButtonDetectionTest, OnlyTheParameterValueSelectorsAreCarriedOut) {
    CameraRig rig;
    rig.AddCamera(0, "UVC Camera", {{640, 480}}, 0x06A5, 0xD001);
    rig.usb.keyInputs.push_back({rig.usb.devices[0].syspath, "/dev/input/event7"});
    ScriptedKey key;
    // One level is enough: no reader is made here, so the first read is the one made by the get
    // call below.
    key.levels = {1};
    ScopedHIDBackend scopedKey(&key);
    RUVideoConfiguration configuration(false);
    VideoDigitizerComponent digitizer =
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel());
    uint16_t value = 0;
    EXPECT_EQ(RUVDGetVideoParamValue(digitizer, kButtonLevelParameter, &value), noErr);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(RUVDSetVideoParamValue(digitizer, kSnapshotParameter, &value), noErr);
    EXPECT_EQ(RUVDGetVideoParamDefault(digitizer, kSnapshotParameter, &value),
              badComponentSelector);
    uint32_t list = 0;
    int32_t count = 0;
    EXPECT_EQ(RUVDGetVideoParamList(digitizer, 0, &list, &count), badComponentSelector);
    // A null digitizer is told apart from an unknown selector: 801 is carried out above, yet here
    // it fails because of the instance.
    EXPECT_EQ(RUVDGetVideoParamValue(nullptr, kButtonLevelParameter, &value), badComponentInstance);
}

} // namespace
