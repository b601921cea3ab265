// The camera settings dialog's model: one setting per V4L2 control of the right kind, each
// change applied at once, and Cancel's restore of the values found.
#include "CameraSettingsDialog.h"

#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "SequenceGrabber.h"
#include "V4L2EmulatedDevice.h"

namespace {

class CameraSettingsModelTest : public testing::Test {
protected:
    // The node has to exist before the channel is made, since the channel's digitizer is what each
    // test hands to the model.
    void SetUp() override {
        EmulatedVideoNode node;
        node.path = "/dev/video0";
        node.card = "Desk Camera";
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", {{320, 240, {30}}}}};
        // The last number of a control is its present value: brightness is found at 5, not at the
        // 0 before it.
        node.controls = {{V4L2_CID_BRIGHTNESS, "Brightness", -64, 64, 1, 0, 5},
                         {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", 0, 1, 1, 1, 1},
                         {V4L2_CID_GAIN, "Gain", 0, 255, 1, 10, 20}};
        mNode = mDevices.AddNode(node);
        ASSERT_EQ(SGInitialize(mGrabber), noErr);
        ASSERT_EQ(SGNewChannel(mGrabber, VideoMediaType, &mChannel), noErr);
    }
    void TearDown() override { CloseComponent(mGrabber); }

    EmulatedVideoDevices mDevices;
    // Declared ahead of mGrabber, whose initializer opens the component, so the emulated devices
    // are already installed by then. TearDown closes the grabber before they are removed.
    ScopedVideoDeviceInterface mScoped{&mDevices};
    EmulatedVideoNode* mNode = nullptr;
    SeqGrabComponent mGrabber = OpenComponent(FindNextComponent(nullptr, []() {
        // Static, because the pointer returned is used after the lambda has ended.
        static ComponentDescription description{SeqGrabComponentType, 0, 0, 0, 0};
        return &description;
    }()));
    SGChannel mChannel = nullptr;
};

TEST_F(CameraSettingsModelTest, SettingsOfTheControls) {
    CameraSettingsModel model(SGGetVideoDigitizerComponent(mChannel));
    const auto& settings = model.GetSettings();
    ASSERT_EQ(settings.size(), 3u);
    EXPECT_EQ(settings[0].kind, CameraSettingsModel::Kind::slider);
    EXPECT_EQ(settings[0].found, 5);
    EXPECT_EQ(settings[1].kind, CameraSettingsModel::Kind::checkBox);
    EXPECT_EQ(settings[2].control.name, "Gain");
}

TEST_F(CameraSettingsModelTest, ChangesApplyAtOnceAndRestorePutsBackWhatWasFound) {
    CameraSettingsModel model(SGGetVideoDigitizerComponent(mChannel));
    EXPECT_EQ(model.Change(0, -30), noErr);
    EXPECT_EQ(model.Change(0, 12), noErr);
    EXPECT_EQ(model.Change(1, 0), noErr);
    EXPECT_NE(model.Change(2, 999), noErr); // out of range: refused by the device
    using Log = std::vector<std::pair<uint32_t, int32_t>>;
    // Both brightness values appear, so changes are not merged or held back until the dialog
    // closes. The refused gain of 999, above its maximum of 255, leaves no entry.
    EXPECT_EQ(mNode->controlLog, (Log{{V4L2_CID_BRIGHTNESS, -30},
                                      {V4L2_CID_BRIGHTNESS, 12},
                                      {V4L2_CID_AUTO_WHITE_BALANCE, 0}}));
    // Emptied so that the next comparison sees only what Restore writes.
    mNode->controlLog.clear();
    EXPECT_EQ(model.Restore(), noErr);
    // Brightness goes straight back to 5 in one write although it changed twice, and gain is not
    // written because its only change failed.
    EXPECT_EQ(mNode->controlLog, (Log{{V4L2_CID_BRIGHTNESS, 5}, {V4L2_CID_AUTO_WHITE_BALANCE, 1}}));
}

} // namespace
