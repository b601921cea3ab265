/*
 * Runs the video configuration against emulated video nodes and a fake USB registry, so no camera
 * is needed. A test fills a CameraRig, or installs its own emulated devices through the scoped
 * setters, then builds a configuration and compares what it reports with what was plugged in. The
 * cameras have to be in place before the configuration is built, because it looks for its video
 * channel early on. Failures are injected through a node's open error or its fault callback, which
 * sees the request code and returns an errno value, or 0 to let the request through.
 */
#include "RUVideoConfiguration.h"

#include <cerrno>
#include <memory>

#include <gtest/gtest.h>

#include "CameraRig.h"

namespace {

using DeviceID = RUVideoConfiguration::DeviceID;
using Name = RUVideoConfiguration::Name;
using Size = RUVideoConfiguration::Size;

// Width comes first here, while Size takes the height first: {640, 480} is the same picture as
// Size(480, 640). The third entry exceeds 640x480, which is what gives the native size query
// something to add.
const std::vector<CameraSize> cLargeSizes = {{320, 240}, {640, 480}, {1280, 1024}};

// The product comes first here, whereas AddCamera takes the vendor first. A camera added with
// 0x19AB, 0x1010 is therefore expected as ID(0x1010, 0x19AB).
DeviceID ID(uint32_t product, uint32_t vendor) {
    return DeviceID{product, vendor};
}

// The expectation on the listing call doesn't stop the helper, so a failed call marks the test as
// failed and still returns whatever was collected. An empty result without a failure means that
// the listing succeeded and found no device.
std::vector<std::string> Names(const RUVideoConfiguration& configuration) {
    UUVector<Name> names;
    EXPECT_TRUE(configuration.GetVideoCaptureDevices(names));
    std::vector<std::string> result;
    for (int32_t i = 0; i < names.GetSize(); ++i)
        result.push_back(names[i].GetString());
    return result;
}

// The unique device ID of the input the channel has selected now.
uint64_t SelectedLocation(const RUVideoConfiguration& configuration) {
    // Both start at zero, so a query that writes nothing yields 0 instead of an indeterminate
    // value.
    uint64_t device = 0, input = 0;
    VDGetUniqueIDs(SGGetVideoDigitizerComponent(configuration.GetVideoChannel()), &device, &input);
    return device;
}

// One camera setup and one name to select. An expected ID of (0, 0) also means that the selection
// itself must fail, so there is no separate flag for it.
struct InputCase {
    const char* name;
    void (*build)(CameraRig&);
    const char* input;
    DeviceID expected;
    uint64_t expectedUniqueID;
};

// The input name need not be the card name: "UVC Camera" is found as "Tamber USB Microscope"
// through vendor 0x06A5 and product 0xD001. The same name without a USB identity still gets that
// device ID, but its unique ID is 0. Other cameras off USB get 0xECEC for the vendor, product and
// unique ID.
const InputCase cInputCases[] = {
    {"ZRCameraAtItsLocation",
     [](CameraRig& rig) { rig.AddCamera(0, "Vistrel ZR2", cLargeSizes, 0x19AB, 0x1010); },
     "Vistrel ZR2", ID(0x1010, 0x19AB), CameraRig::LocationOf(0)},
    {"OlderCameraByUSBIdentity",
     [](CameraRig& rig) { rig.AddCamera(0, "UVC Camera", cLargeSizes, 0x06A5, 0xD001); },
     "Tamber USB Microscope", ID(0xD001, 0x06A5), CameraRig::LocationOf(0)},
    // A card name holds 31 characters, so only the first of the older camera's names fits.
    {"OlderCameraByNameOffUSB",
     [](CameraRig& rig) { rig.AddCamera(0, "Tamber USB Microscope", cLargeSizes); },
     "Tamber USB Microscope", ID(0xD001, 0x06A5), 0},
    {"CameraNotOnUSB", [](CameraRig& rig) { rig.AddCamera(0, "Integrated Camera", cLargeSizes); },
     "Integrated Camera", ID(0xECEC, 0xECEC), 0xECEC},
    {"DuplicateNamesTakeTheFirst",
     [](CameraRig& rig) {
         // The two cameras differ in slot and product ID, so the expected product 0x0001 and the
         // location of slot 0 show which one was taken.
         rig.AddCamera(0, "Same Camera", cLargeSizes, 0x1234, 0x0001);
         rig.AddCamera(1, "Same Camera", cLargeSizes, 0x1234, 0x0002);
     },
     "Same Camera", ID(0x0001, 0x1234), CameraRig::LocationOf(0)},
    {"UnknownNameSelectsNothing",
     [](CameraRig& rig) { rig.AddCamera(0, "Vistrel ZR2", cLargeSizes, 0x19AB, 0x1010); },
     "No Such Camera", ID(0, 0), 0},
};

TEST(RUVideoConfigurationTest, InputsGetTheirUSBIdentity) {
    for (const InputCase& row : cInputCases) {
        SCOPED_TRACE(row.name);
        CameraRig rig;
        row.build(rig);
        RUVideoConfiguration configuration(false);
        bool selected = configuration.SetCurrentVideoCaptureDevice(Name(row.input), Size(480, 640));
        // The result has to agree with the state read back below: after a failed selection the IDs
        // are zero, the name is empty and no current device is reported.
        EXPECT_EQ(selected, row.expected != ID(0, 0));
        DeviceID current;
        Size size;
        configuration.GetCurrentVideoCaptureDevice(current, size);
        EXPECT_EQ(current.mProductID, row.expected.mProductID);
        EXPECT_EQ(current.mVendorID, row.expected.mVendorID);
        EXPECT_EQ(configuration.GetDeviceUniqueID(), row.expectedUniqueID);
        EXPECT_EQ(configuration.HasCurrentCaptureDevice(), selected);
        Name currentName;
        configuration.GetCurrentVideoCaptureDevice(currentName, size);
        EXPECT_STREQ(currentName.GetString(), selected ? row.input : "");
    }
}

TEST(RUVideoConfigurationTest, UnavailableDevicesAreNotListed) {
    CameraRig rig;
    // The open error is set before the configuration exists, so the node is already busy at its
    // first look. The camera is left out of the list, yet the listing still succeeds for the other
    // one.
    rig.AddCamera(0, "Busy Camera", cLargeSizes)->openError = EBUSY;
    rig.AddCamera(1, "Free Camera", cLargeSizes);
    RUVideoConfiguration configuration(false);
    EXPECT_EQ(Names(configuration), std::vector<std::string>{"Free Camera"});
}

TEST(RUVideoConfigurationTest, DeviceIDsFollowTheNames) {
    CameraRig rig;
    rig.AddCamera(0, "Vistrel ZR1", cLargeSizes, 0x19AB, 0x1000);
    rig.AddCamera(1, "Laptop Camera", cLargeSizes);
    RUVideoConfiguration configuration(false);
    // IDs come back in the order of the cameras' slots. The shared 0xECEC pair is a usable key as
    // well: selecting by it finds the camera without a USB identity, as the name read back
    // confirms.
    UUVector<DeviceID> ids;
    ASSERT_TRUE(configuration.GetVideoCaptureDevices(ids));
    ASSERT_EQ(ids.GetSize(), 2);
    EXPECT_EQ(ids[0], ID(0x1000, 0x19AB));
    EXPECT_EQ(ids[1], ID(0xECEC, 0xECEC));
    EXPECT_TRUE(configuration.SetCurrentVideoCaptureDevice(ID(0xECEC, 0xECEC), Size(480, 640)));
    Name name;
    Size size;
    configuration.GetCurrentVideoCaptureDevice(name, size);
    EXPECT_STREQ(name.GetString(), "Laptop Camera");
}

// The expected sizes are compared even when the query fails, because the sizes gathered before the
// failure stay in the list.
struct SizeCase {
    const char* name;
    std::vector<CameraSize> sizes;
    unsigned long failingRequest; // answered EIO; 0 for none
    bool expectedResult;
    std::vector<Size> expected;
};

TEST(RUVideoConfigurationTest, NativeSizesAddTheDigitizerSize) {
    // The list begins with 240x320 and 480x640, and the digitizer's own size follows if it is new.
    // The large camera thus gains 1024x1280, while for the VGA camera 480x640 is already there and
    // isn't repeated. When setting or reading the format fails, the call returns false with the
    // first two sizes kept.
    const SizeCase cases[] = {
        {"LargeCamera", cLargeSizes, 0, true, {Size(240, 320), Size(480, 640), Size(1024, 1280)}},
        {"VGACamera", {{320, 240}, {640, 480}}, 0, true, {Size(240, 320), Size(480, 640)}},
        {"ProbeFails", cLargeSizes, VIDIOC_S_FMT, false, {Size(240, 320), Size(480, 640)}},
        {"DescriptionFails", cLargeSizes, VIDIOC_G_FMT, false, {Size(240, 320), Size(480, 640)}},
    };
    for (const SizeCase& row : cases) {
        SCOPED_TRACE(row.name);
        CameraRig rig;
        EmulatedVideoNode* node = rig.AddCamera(0, "Camera", row.sizes, 0x19AB, 0x1010);
        RUVideoConfiguration configuration(false);
        unsigned long failing = row.failingRequest;
        // The fault is installed after the configuration is built, so the failure hits the size
        // query and not the search for the channel. With 0 as the failing request no request
        // matches, and everything goes through.
        node->fault = [failing](unsigned long request) { return request == failing ? EIO : 0; };
        UUVector<Size> sizes;
        EXPECT_EQ(configuration.GetNativeCameraVideoSizes(Name("Camera"), sizes),
                  row.expectedResult);
        // A wrong count ends the test here, since the loop below indexes the list by the expected
        // length.
        ASSERT_EQ(sizes.GetSize(), int32_t(row.expected.size()));
        for (size_t i = 0; i < row.expected.size(); ++i)
            EXPECT_EQ(sizes[int32_t(i)], row.expected[i]) << i;
    }
}

TEST(RUVideoConfigurationTest, UnknownCameraHasNoSizes) {
    CameraRig rig;
    rig.AddCamera(0, "Camera", cLargeSizes);
    RUVideoConfiguration configuration(false);
    UUVector<Size> sizes;
    EXPECT_FALSE(configuration.GetNativeCameraVideoSizes(Name("Other"), sizes));
    EXPECT_EQ(sizes.GetSize(), 0);
}

TEST(RUVideoConfigurationTest, LookupsSelectTheCurrentInputAgain) {
    CameraRig rig;
    rig.AddCamera(0, "First", cLargeSizes, 0x19AB, 0x1010);
    rig.AddCamera(1, "Second", cLargeSizes, 0x19AB, 0x1000);
    RUVideoConfiguration configuration(false);
    // Asking about "Second" means selecting its input for a while. Each lookup must then put
    // "First" back, or the channel would go on with a different camera than the one chosen. The
    // location is checked after both kinds of lookup, as each has to restore it.
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(Name("First"), Size(480, 640)));
    UUVector<Size> sizes;
    EXPECT_TRUE(configuration.GetNativeCameraVideoSizes(Name("Second"), sizes));
    EXPECT_EQ(SelectedLocation(configuration), CameraRig::LocationOf(0));
    EXPECT_EQ(configuration.GetDeviceID(Name("Second")), ID(0x1000, 0x19AB));
    EXPECT_EQ(SelectedLocation(configuration), CameraRig::LocationOf(0));
}

TEST(RUVideoConfigurationTest, FailedSelectionClearsTheUniqueIDs) {
    CameraRig rig;
    EmulatedVideoNode* node = rig.AddCamera(0, "Camera", cLargeSizes, 0x19AB, 0x1010);
    RUVideoConfiguration configuration(false);
    int selections = 0;
    // The identity lookup selects the input; every selection after it fails.
    node->fault = [&selections](unsigned long request) {
        // The counter moves only for input selections, because the left side is tested first. The
        // first selection compares 1 > 1 and passes, the second compares 2 > 1 and gets EBUSY.
        return request == VIDIOC_S_INPUT && ++selections > 1 ? EBUSY : 0;
    };
    EXPECT_FALSE(configuration.SetCurrentVideoCaptureDevice(Name("Camera"), Size(480, 640)));
    EXPECT_FALSE(configuration.HasCurrentCaptureDevice());
    EXPECT_EQ(configuration.GetDeviceUniqueID(), 0u);
    EXPECT_EQ(configuration.GetInputUniqueID(), 0u);
}

TEST(RUVideoConfigurationTest, DeviceVanishingMidQueryFailsCleanly) {
    CameraRig rig;
    EmulatedVideoNode* node = rig.AddCamera(0, "Camera", cLargeSizes, 0x19AB, 0x1010);
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(Name("Camera"), Size(1024, 1280)));
    // The format request pulls the plug but is not itself refused, so the query has to notice that
    // the node has gone. The two sizes already listed remain. Afterwards the lookup gives a zero
    // ID, and the listing succeeds with no names.
    node->fault = [&rig](unsigned long request) {
        if (request == VIDIOC_S_FMT)
            rig.devices.SetPlugged("/dev/video0", false);
        return 0;
    };
    UUVector<Size> sizes;
    EXPECT_FALSE(configuration.GetNativeCameraVideoSizes(Name("Camera"), sizes));
    EXPECT_EQ(sizes.GetSize(), 2);
    EXPECT_EQ(configuration.GetDeviceID(Name("Camera")), ID(0, 0));
    EXPECT_TRUE(Names(configuration).empty());
}

// Plugs the camera in on a given listing of the nodes, as a driver that becomes ready late.
class LateDevices : public EmulatedVideoDevices {
public:
    explicit LateDevices(int readyOnListing) : mReadyOnListing(readyOnListing) {}
    // The camera is plugged in before the base class lists the nodes, so that same listing already
    // contains it. Testing for equality makes this happen once.
    std::vector<std::string> ListNodes() override {
        if (++mListings == mReadyOnListing)
            SetPlugged("/dev/video0", true);
        return EmulatedVideoDevices::ListNodes();
    }

private:
    int mReadyOnListing;
    int mListings = 0;
};

TEST(RUVideoConfigurationTest, ChannelIsRetriedWhileTheComponentIsMissing) {
    // The two rows pin the limit of the retries: a camera that appears on listing 52 still gives a
    // channel, one that appears on listing 53 comes too late. Without a channel the device query
    // returns false, unlike a query that finds an empty list.
    const struct {
        int readyOnListing;
        bool expectChannel;
    } cases[] = {{52, true}, {53, false}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.readyOnListing);
        LateDevices devices(row.readyOnListing);
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Late Camera";
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", {{640, 480, {30}}}}};
        devices.AddNode(node);
        // The node is registered and then unplugged, so it is known to the emulation but absent
        // until LateDevices plugs it in.
        devices.SetPlugged("/dev/video0", false);
        FakeUSBRegistry usb;
        // The scoped setters come after the objects they point to, so they are destroyed first and
        // the global hooks never outlast their targets.
        ScopedVideoDeviceInterface scopedDevices(&devices);
        ScopedUSBRegistryBackend scopedUSB(&usb);
        RUVideoConfiguration configuration(false);
        EXPECT_EQ(configuration.GetVideoChannel() != nullptr, row.expectChannel);
        UUVector<Name> names;
        EXPECT_EQ(configuration.GetVideoCaptureDevices(names), row.expectChannel);
    }
}

TEST(RUVideoConfigurationTest, UpdateReadsTheSelectedDevice) {
    CameraRig rig;
    rig.AddCamera(0, "Camera", cLargeSizes, 0x19AB, 0x1010);
    // Nothing is selected beforehand; Update alone has to fill in the name, size and rate. The
    // size read is the camera's largest, 1280x1024, and not the 640x480 that other tests ask for.
    RUVideoConfiguration configuration(false);
    ASSERT_TRUE(configuration.Update());
    Name name;
    Size size;
    configuration.GetCurrentVideoCaptureDevice(name, size);
    EXPECT_STREQ(name.GetString(), "Camera");
    EXPECT_EQ(size, Size(1024, 1280));
    int32_t rate = 0;
    configuration.GetCurrentCaptureFrameRate(rate);
    EXPECT_EQ(rate, 30);
}

TEST(RUVideoConfigurationTest, MotionJPEGAIsACompressor) {
    CameraRig rig;
    rig.AddCamera(0, "Camera", cLargeSizes);
    RUVideoConfiguration configuration(false);
    UUVector<Name> names;
    ASSERT_TRUE(configuration.GetVideoCompressors(names));
    // Other compressors may be listed too, so the test looks for the name instead of comparing the
    // whole list.
    bool listed = false;
    for (int32_t i = 0; i < names.GetSize(); ++i)
        listed = listed || std::string(names[i].GetString()) == "Motion JPEG A";
    EXPECT_TRUE(listed);
    // Compressor selection returns 0 for success and 1 for an unknown name, the reverse of the
    // bool that device selection returns.
    EXPECT_EQ(configuration.SetCurrentVideoCompressor(Name("Motion JPEG A")), 0);
    uint32_t type = 0;
    EXPECT_TRUE(configuration.GetCurrentVideoCompressor(type));
    EXPECT_EQ(type, kMotionJPEGACodecType);
    EXPECT_EQ(configuration.SetCurrentVideoCompressor(Name("No Such Codec")), 1);
}

TEST(RUVideoConfigurationTest, WithoutCamerasEverythingFails) {
    EmulatedVideoDevices devices;
    FakeUSBRegistry usb;
    ScopedVideoDeviceInterface scopedDevices(&devices);
    ScopedUSBRegistryBackend scopedUSB(&usb);
    // With no nodes at all the constructor still completes, and each call has to cope with a null
    // channel by reporting failure in its own way: a zero ID, false or 1.
    RUVideoConfiguration configuration(false);
    EXPECT_EQ(configuration.GetVideoChannel(), nullptr);
    EXPECT_EQ(configuration.GetDeviceID(Name("Camera")), ID(0, 0));
    EXPECT_FALSE(configuration.SetCurrentVideoCaptureDevice(Name("Camera"), Size(480, 640)));
    EXPECT_EQ(configuration.SetCurrentVideoCompressor(Name("Motion JPEG A")), 1);
}

} // namespace
