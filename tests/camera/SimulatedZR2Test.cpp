// The camera subsystem against the simulated ZR2: its hot plug, its button and its
// identity reach the subsystem's classes as a real camera's would.
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "HotSwapNotifier.h"
#include "MFApplication.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "RUVideoImageAdjustments.h"
#include "SimulatedCamera.h"
#include "VLVistrelZRButtonDetection.h"
#include "VLVistrelZRUtilities.h"

namespace {

class SimulatedZR2Test : public testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the camera exists before its
    // video, USB and HID backends are handed out and outlives the three scoped objects that hold
    // them. Keep it first.
    SimulatedCamera mCamera{std::string()};
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    ScopedHIDBackend mScopedHID{mCamera.GetHIDBackend(nullptr)};
};

// Callback for the notifiers. The void pointer must be the address of a vector of event types,
// since the cast checks nothing.
void Record(HotSwapNotifier::EventType type, void* events) {
    static_cast<std::vector<HotSwapNotifier::EventType>*>(events)->push_back(type);
}

TEST_F(SimulatedZR2Test, IsSelectedAsAZR2) {
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name(SimulatedCamera::cCardName), {1200, 1600}));
    RUVideoConfiguration::DeviceID id;
    RUVideoConfiguration::Size size;
    configuration.GetCurrentVideoCaptureDevice(id, size);
    // The answer depends on the USB identity held in id: vendor 0x19AB with product 0x1010 counts
    // as a ZR2, while product 0x100F would not.
    EXPECT_TRUE(VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id));
}

TEST_F(SimulatedZR2Test, UnplugAndPlugReachTheNotifiers) {
    // Declared before the notifiers, which keep being handed these addresses, so the lists are
    // destroyed after them.
    std::vector<HotSwapNotifier::EventType> removals, arrivals;
    HotSwapNotifier removal(false, true), arrival(true, false);
    ASSERT_EQ(removal.SetUSBDeviceWithVendorAndProductIDs(0x19AB, 0x1010, &Record, &removals), 0);
    // The arrival notifier watches a range, 0x1000 to 0x1FFF, that takes in the camera's product
    // 0x1010; the removal notifier above names that product exactly.
    ASSERT_EQ(arrival.SetMultipleUSBDevicesForVendorIDAndProductIDRange(0xEF, 2, 0x19AB, 0x1000,
                                                                        0x1FFF, &Record, &arrivals),
              0);
    EXPECT_EQ(arrivals.size(), 1u); // present at set-up
    mCamera.RunCommand("unplug");
    removal.PollDevice();
    arrival.PollDevice();
    EXPECT_EQ(removals, std::vector<HotSwapNotifier::EventType>{HotSwapNotifier::kRemoved});
    mCamera.RunCommand("plug");
    arrival.PollDevice();
    // One arrival from set-up plus one for the plug. A stray arrival during the poll after the
    // unplug would make three and fail here too.
    EXPECT_EQ(arrivals.size(), 2u);
}

TEST_F(SimulatedZR2Test, PressReachesTheButtonReader) {
    // Product comes before vendor here, the reverse of the notifier calls above.
    VLVistrelZRButtonDetection reader(0x1010, 0x19AB);
    ASSERT_TRUE(reader.OpenHIDDeviceForRead());
    mCamera.RunCommand("press");
    mCamera.RunCommand("press");
    int presses = 0;
    // Both presses are made before the first pulse, and a pulse adds at most one to the count, so
    // several pulses are needed. The flag is reset each time, or one press would be counted again
    // on the next pulse.
    for (int pulse = 0; pulse < 6; ++pulse) {
        reader.PulseTask();
        presses += reader.HasButtonPressOccurred();
        reader.ResetButtonPressFlag();
    }
    EXPECT_EQ(presses, 2);
}

// A manual exposure step reaches the camera's exposure time and reads back, through the
// capture controller's image adjustments and the driver's controls.
TEST_F(SimulatedZR2Test, ManualExposureReachesTheCamera) {
    MFApplication application(nullptr, -1);
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name(SimulatedCamera::cCardName), {480, 640}));
    // Initialize gets a non-null window address with no WindowRecord behind it, so code reached
    // from this test must not read through the pointer.
    static int headless;
    RUVideoCaptureControl control;
    RUVideoCaptureControl::Point location(0, 0);
    ASSERT_EQ(
        control.Initialize(reinterpret_cast<WindowRecord*>(&headless), location, configuration), 0);
    RUVideoImageAdjustments* adjustments = control.GetImageAdjustments();
    ASSERT_NE(adjustments, nullptr);
    EXPECT_EQ(adjustments->SetExposure(-12, false), 0);
    // Both start at the opposite of what is expected, so a GetExposure that returned 0 without
    // filling them in would still fail.
    int32_t step = 0;
    bool automatic = true;
    EXPECT_EQ(adjustments->GetExposure(&step, &automatic), 0);
    EXPECT_EQ(step, -12);
    EXPECT_FALSE(automatic);
    auto log = mCamera.GetControlLog();
    ASSERT_FALSE(log.empty());
    // V4L2 counts this control in units of 100 microseconds. Two to the power of -12 seconds is
    // about 244 microseconds, or 2.44 units, which agrees with the whole 2 expected. It must be
    // the last control written, so any other write of the exposure step has to come before it.
    EXPECT_EQ(log.back(), std::make_pair(uint32_t(V4L2_CID_EXPOSURE_ABSOLUTE), 2));
    control.DeInitialize();
}

} // namespace
