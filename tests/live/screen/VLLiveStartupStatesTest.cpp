// Start-up and camera initialisation on emulated cameras: the camera and size chosen, the
// resolution items offered, the stored settings a ZR camera is sent, the notices without a
// camera or when it fails to start, and a camera that arrives later starting by itself.
#include "VLLiveStartupStates.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveMachine.h"
#include "LiveScreenRig.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLCameraSettingsPreferenceDialog.h"
#include "VLImageAdjustmentsRequests.h"
#include "VLLiveScene.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

namespace {

// Width comes before height in each size, and vendor before product in each camera;
// RUVideoConfiguration::DeviceID is brace-initialised the other way round, product first, as in
// the last test of these.
struct Camera {
    std::string card;
    std::vector<LiveCameraSize> sizes;
    uint16_t vendor;
    uint16_t product;
};

// The sizes listed are what the emulated camera reports, and the expected items are not a copy of
// them: a ZR camera is offered four items though only three sizes stand here, and 1280 × 1024 can
// be captured without being listed.
const Camera cZR1{"ZR", {{320, 240}, {640, 480}, {1600, 1200}}, 0x19AB, 0x1000};
const Camera cOlder{"Older", {{320, 240}, {640, 480}}, 0x06A5, 0xD001};
const Camera cOther{"USB Camera", {{320, 240}, {640, 480}, {800, 600}}, 0x1234, 0x0001};

// A ZR camera's settings as the live states send them: the light source and the whole record
// logged as text; every stored value from 0 to 100 is in range.
class RecordingRequests : public VLImageAdjustmentsRequests {
public:
    // Entries stand in call order and the tests compare the whole list, so one call more, one less
    // or two swapped fail a test.
    std::vector<std::string> log;

    // The record handed back is a default-constructed one. StoreSettings keeps no contrast, and
    // the record expected in cStoredSettings carries contrast 0 beside the stored brightness 40.
    int32_t GetDefaults(ImageAdjustments* record) override {
        *record = ImageAdjustments();
        return 0;
    }
    int32_t GetMinMaxValues(ImageAdjustments* minimum, ImageAdjustments* maximum) override {
        *minimum = ImageAdjustments();
        // Brightness and contrast alone are raised to 100; the other fields of the maximum stay as
        // the caller passed them, while the minimum is overwritten whole.
        maximum->mBrightness = maximum->mContrast = 100;
        return 0;
    }
    WhiteBalanceColorTemperatureData GetWhiteBalanceColorTemperatureData(int32_t) override {
        // The answer is the same for each argument, and none of its numbers is 60 or 70, so
        // "red-blue 60 70" in the log can only come from the stored values.
        return {1, 71, 96, 78};
    }
    // The setters that just return 0 leave no trace, so no test here notices whether they are
    // called; brightness reaches the log through Set alone.
    int32_t SetBrightness(int32_t) override { return 0; }
    int32_t SetContrast(int32_t) override { return 0; }
    int32_t SetSaturation(int32_t) override { return 0; }
    int32_t SetSharpness(int32_t) override { return 0; }
    int32_t SetWhiteBalance(int32_t preset) override { return Log("preset " + S(preset)); }
    int32_t SetWhiteBalanceRedBlue(int32_t red, int32_t blue) override {
        return Log("red-blue " + S(red) + " " + S(blue));
    }
    int32_t SetWhiteBalanceGreen(int32_t green) override { return Log("green " + S(green)); }
    int32_t SetExposure(int32_t, bool) override { return 0; }
    int32_t SetFlippedAndMirrored(bool, bool) override { return 0; }
    int32_t SetPowerFrequency(PowerFrequencyImageAdjustment) override { return 0; }
    int32_t SetLEDIntensity(int32_t) override { return 0; }
    // Just two fields go into the text. A change to how another field of the record is filled
    // passes these tests unless it is added here and to cStoredSettings.
    int32_t Set(ImageAdjustments& record) override {
        return Log("set brightness " + S(record.mBrightness) + " contrast " + S(record.mContrast));
    }

private:
    static std::string S(int32_t value) { return std::to_string(value); }
    // Returning 0 lets each logging setter record its call and answer its caller in one
    // expression.
    int32_t Log(const std::string& entry) {
        log.push_back(entry);
        return 0;
    }
};

// What a ZR1 camera is sent with the settings StoreSettings keeps.
const std::vector<std::string> cStoredSettings{"preset 3", "red-blue 60 70",
                                               "set brightness 40 contrast 0"};

class StartupFixture : public testing::Test {
protected:
    // A skip raised in SetUp also keeps the test body from running, so the tests may use the rig
    // without asking again whether the data is there.
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
    }
    // Cameras are numbered from 0 in the order they are plugged, over the whole test.
    // SetPlugged(0, ...) in the tests therefore means the first camera given to the first Plug
    // call.
    void Plug(const std::vector<Camera>& cameras) {
        for (const Camera& camera : cameras)
            rig.AddCamera(next++, camera.card, camera.sizes, camera.vendor, camera.product);
    }
    // Everything a state may need is put in place before the first pass: the machine is in no
    // state until then, so window, request recorder and stored settings are there when the
    // start-up state is entered. A null window is passed on as it is and makes the camera's start
    // fail. The result is a bool so that callers can stop with ASSERT_TRUE before they use act or
    // scene.
    bool Start(WindowRecord* window = HeadlessPreviewWindow()) {
        act = rig.Start();
        if (!act)
            return false;
        scene = act->GetScene();
        scene->SetPreviewWindow(window);
        scene->SetCameraRequests(&requests);
        StoreSettings();
        return true;
    }
    // The settings are stored whichever cameras are plugged in. An empty log for another camera
    // thus shows that they were not sent, not that there was nothing to send.
    void StoreSettings() {
        const VLImageAdjustmentKeys& keys = VLImageAdjustmentKeys::ZR();
        rig.Preferences()->SetNumber(keys.whiteBalance, 3);
        rig.Preferences()->SetNumber(keys.red, 60);
        rig.Preferences()->SetNumber(keys.blue, 70);
        rig.Preferences()->SetNumber(keys.brightness, 40);
    }
    // What the camera's hot-plug watch reports when a camera comes or goes.
    void HotPlug() {
        // The same event type is passed for an arrival and for a removal, so the report does not
        // tell which it was. A test has to change the rig's cameras first and call this
        // afterwards; it also needs scene, hence a successful Start.
        RUVideoCaptureControl::HotSwapCallback(HotSwapNotifier::EventType(0),
                                               scene->mVideoCaptureControl.Get());
    }
    // One query fills both results: the device is returned and its size written through the
    // pointer, with h the width and v the height.
    RUVideoConfiguration::DeviceID CurrentDevice(RUVideoConfiguration::Size* size) {
        RUVideoConfiguration::DeviceID id;
        scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(id, *size);
        return id;
    }
    // Copied into a standard vector so that a whole list can be compared at once, order included,
    // and printed when it differs.
    std::vector<int32_t> Items() const {
        std::vector<int32_t> items;
        for (int32_t i = 0; i < scene->mCameraResolutions.GetSize(); ++i)
            items.push_back(scene->mCameraResolutions[i]);
        return items;
    }
    // Looks for the words anywhere in any notice shown since the rig was made, so it cannot tell
    // when the notice came or whether it came twice.
    bool NoticeShown(const char* words) const {
        for (const std::string& text : rig.Notices())
            if (text.find(words) != std::string::npos)
                return true;
        return false;
    }

    LiveScreenRig rig;
    RecordingRequests requests;
    // Both pointers are null until Start succeeds, and the fixture deletes neither.
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
    int next = 0;
};

TEST_F(StartupFixture, MachineIsInNoStateUntilItsFirstTick) {
    Plug({cZR1});
    ASSERT_TRUE(Start());
    // Start relies on this: what it sets up would come too late if the machine entered its first
    // state before the first pass.
    EXPECT_EQ(-1, CurrentKey(act));
    rig.Pass();
    EXPECT_EQ(cStartupState, CurrentKey(act));
}

struct ChoiceCase {
    const char* name;
    std::vector<Camera> cameras;
    int32_t preference; // -1: not stored
    uint16_t product;
    std::vector<int32_t> items;
    LiveCameraSize capture;
    bool zr; // sent the stored settings
};

class CameraChoice : public StartupFixture, public testing::WithParamInterface<ChoiceCase> {};

TEST_P(CameraChoice, StartsTheChosenCameraAtItsSize) {
    const ChoiceCase& row = GetParam();
    Plug(row.cameras);
    ASSERT_TRUE(Start());
    // Stored after Start but before RunUntil drives the machine, so it is there when the camera is
    // chosen. With -1 nothing is written, and the rows with -1 then expect 640 × 480.
    if (row.preference >= 0)
        rig.Preferences()->SetCameraResolution(VLDropdownMenuItemEnum(row.preference));
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
    RUVideoConfiguration::Size size;
    EXPECT_EQ(row.product, CurrentDevice(&size).mProductID);
    EXPECT_EQ(int32_t(row.capture.width), size.h);
    EXPECT_EQ(int32_t(row.capture.height), size.v);
    EXPECT_EQ(row.items, Items());
    // The picture may be smaller than the preview area but must not reach beyond any of its edges;
    // touching them is allowed.
    UUBoxBase<> box = scene->mVideoCaptureControl->GetDisplayBox();
    UUBoxBase<> area = scene->GetPreviewArea();
    EXPECT_GE(box.top, area.top);
    EXPECT_GE(box.left, area.left);
    EXPECT_LE(box.bottom, area.bottom);
    EXPECT_LE(box.right, area.right);
    EXPECT_TRUE(rig.Notices().empty());
    // The empty vector is spelled out because both branches of the conditional need the same type.
    EXPECT_EQ(row.zr ? cStoredSettings : std::vector<std::string>(), requests.log);
}

// In both rows with two cameras the expected one is plugged second, so taking the first in the
// listing would fail. Preference 3 is not among the items {0, 1} of the USB camera, so the largest
// area wins: 320 × 240 is 76800 pixels, 640 × 480 is 307200 and 800 × 600 is 480000, though 800 ×
// 600 has no item of its own. The lambda names the cases, so each name has to be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    , CameraChoice,
    testing::Values(
        ChoiceCase{"OneCamera", {cOther}, -1, 0x0001, {0, 1}, {640, 480}, false},
        ChoiceCase{"ZRAmongOthers", {cOlder, cZR1}, -1, 0x1000, {0, 1, 2, 3}, {640, 480}, true},
        ChoiceCase{
            "OlderCameraBeforeAnother", {cOther, cOlder}, -1, 0xD001, {0, 1}, {640, 480}, false},
        ChoiceCase{"HighResInsertedForZR", {cZR1}, 2, 0x1000, {0, 1, 2, 3}, {1280, 1024}, true},
        ChoiceCase{"StoredPreference", {cZR1}, 0, 0x1000, {0, 1, 2, 3}, {320, 240}, true},
        ChoiceCase{
            "LargestAreaWhenPreferenceNotOffered", {cOther}, 3, 0x0001, {0, 1}, {800, 600}, false}),
    [](const testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.name); });

TEST_F(StartupFixture, WithoutCameraShowsTheNoticeAndTheViewerThenStartsOneArriving) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeViewerEnabledState));
    EXPECT_TRUE(NoticeShown("No camera is connected"));
    EXPECT_EQ(scene->mSceneScript.GetEnumAt(0, VLLiveScene::cNoLiveFeedPictureOffset),
              scene->mBackgroundPicture->GetPicture().GetPictureID());
    // Plugging changes only what the rig will list; the report that follows is what takes the
    // machine out of the viewer state.
    Plug({cZR1});
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
}

TEST_F(StartupFixture, CameraThatFailsToStartStartsWhenItArrivesAgain) {
    Plug({cZR1});
    ASSERT_TRUE(Start(nullptr)); // no window: the start fails
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeViewerEnabledState));
    EXPECT_TRUE(NoticeShown("could not be started"));
    EXPECT_FALSE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_TRUE(requests.log.empty()) << "a camera that did not start is sent nothing";
    // The window has to be there before the report, or the second start would fail as the first
    // did. The camera itself was never unplugged: the report alone is enough for another attempt.
    scene->SetPreviewWindow(HeadlessPreviewWindow());
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_EQ(cStoredSettings, requests.log);
}

// A camera unplugged leaves a listing without devices: no device is chosen, its items go,
// and the viewer's no-live-feed screen shows until it is plugged in again.
TEST_F(StartupFixture, UnplugAndPlugBringThePictureBack) {
    Plug({cZR1});
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    ASSERT_FALSE(Items().empty());
    // Taken while the camera runs, so that the same rectangle can be asked about once the camera
    // is gone.
    UUBoxBase<> preview = scene->mVideoCaptureControl->GetDisplayBox();
    rig.Pass();
    rig.CopiedInto(preview.top, preview.left, preview.bottom, preview.right);
    rig.SetPlugged(0, false);
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeViewerEnabledState));
    EXPECT_TRUE(rig.CopiedInto(preview.top, preview.left, preview.bottom, preview.right))
        << "the screen under the camera's last frame is drawn again";
    EXPECT_FALSE(scene->mVideoConfiguration->HasCurrentCaptureDevice());
    EXPECT_TRUE(Items().empty());
    EXPECT_EQ(scene->mSceneScript.GetEnumAt(0, VLLiveScene::cNoLiveFeedPictureOffset),
              scene->mBackgroundPicture->GetPicture().GetPictureID());
    // The first start has already logged the three stored settings. Without clearing, a correct
    // second start would leave six entries and the comparison below would fail.
    requests.log.clear();
    rig.SetPlugged(0, true);
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_TRUE(scene->mVideoConfiguration->HasCurrentCaptureDevice());
    EXPECT_EQ(cStoredSettings, requests.log) << "the camera plugged in again gets them too";
}

// Gone between start-up and its initialisation: the listing succeeds with no device.
TEST_F(StartupFixture, CameraGoneBeforeItsStartCountsAsNoCamera) {
    Plug({cZR1});
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil(rig, act, cStartupState));
    // No hot-plug report follows, unlike in the other unplug tests, so the missing camera can come
    // to light only through the listing made at initialisation.
    rig.SetPlugged(0, false);
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeViewerEnabledState));
    EXPECT_FALSE(scene->mVideoConfiguration->HasCurrentCaptureDevice());
    EXPECT_FALSE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_TRUE(Items().empty());
    EXPECT_TRUE(requests.log.empty());
}

// Unplugged in each mode: the viewer state without an initialised camera, its capture button
// disabled, and a camera settings dialog offering every resolution, whose OK keeps the stored
// one; plugged in again, the mode's waiting state shows the start face.
struct UnpluggedCase {
    // A row names its mode twice, as the radio item and as the handler that a click on it would
    // reach, and the test uses both; they must belong together, as must the waiting and viewer
    // states. The last field picks the button: the snapshot button for stills, the capture button
    // for the two movie modes.
    const char* name;
    VLRadioGroupItemEnum item;
    void (VLLiveState::*mode)();
    VLStateEnum waiting;
    VLStateEnum viewer;
    bool still;
};

class UnpluggedInMode : public StartupFixture, public testing::WithParamInterface<UnpluggedCase> {
protected:
    // The casts give both branches the common base type, without which the conditional would not
    // compile for two different button types.
    MMMolecule* CaptureButton() const {
        return GetParam().still ? static_cast<MMMolecule*>(scene->mSnapshotButton.Get())
                                : static_cast<MMMolecule*>(scene->mCaptureButton.Get());
    }
    bool CaptureButtonDisabled() const {
        return GetParam().still ? scene->mSnapshotButton->IsDisabled()
                                : scene->mCaptureButton->IsDisabled();
    }
};

TEST_P(UnpluggedInMode, LeavesTheCameraUninitialisedUntilPluggedIn) {
    const UnpluggedCase& row = GetParam();
    Plug({cZR1});
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    // The item is set by hand and the mode's event queued after it, in place of a click. Both are
    // needed, since the group's item is what the waiting and viewer states are chosen from when
    // the camera goes and comes back.
    scene->mModeRadioGroup->SetButtonActive(row.item, false);
    act->GetEventQueue()->Queue(VLLiveEvent(row.mode));
    ASSERT_TRUE(RunUntil(rig, act, row.waiting));
    rig.SetPlugged(0, false);
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, row.viewer)) << CurrentKey(act);
    EXPECT_FALSE(scene->mVideoCaptureControl->IsInitialized());
    // Shown and disabled at once: the button stays on the screen without a camera instead of being
    // hidden.
    EXPECT_EQ(MMVisibility(1), CaptureButton()->GetVisibility());
    EXPECT_TRUE(CaptureButtonDisabled());

    VLLiveState* viewer = static_cast<VLLiveState*>(act->GetState(row.viewer));
    viewer->HandleCameraSettingsPreferenceButtonClick();
    // The downcast holds only because the settings handler was called just before, so the open
    // dialog is of this type. A null pointer stays null through the cast, which is why the check
    // can follow it.
    auto* dialog = static_cast<VLCameraSettingsPreferenceDialog*>(viewer->GetPreferenceDialog());
    ASSERT_NE(nullptr, dialog);
    dialog->OnOKButtonClick();
    rig.Pass();
    // Starts from a resolution other than the expected one, so the comparison passes only if the
    // stored value was really read. The test itself stores no resolution; 640 × 480 is what the
    // camera was started with.
    VLDropdownMenuItemEnum stored = cResolution1600x1200Item;
    EXPECT_TRUE(rig.Preferences()->GetCameraResolution(&stored));
    EXPECT_EQ(cResolution640x480Item, stored) << "the stored resolution is kept";

    rig.SetPlugged(0, true);
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, row.waiting));
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_FALSE(CaptureButtonDisabled());
    // Only the capture button has a start face to go back to, so the still row skips this.
    if (!row.still) {
        EXPECT_EQ(VLLiveScene::cStartCaptureItem, scene->mCaptureButton->GetActiveToggleButton());
    }
    RUVideoConfiguration::Size size;
    CurrentDevice(&size);
    EXPECT_EQ(640, size.h);
}

INSTANTIATE_TEST_SUITE_P(
    , UnpluggedInMode,
    testing::Values(
        UnpluggedCase{"Still", VLLiveScene::cStillModeItem,
                      &VLLiveState::HandleStillImageModeSelected, cStillImageModeWaitForInputState,
                      cStillImageModeViewerEnabledState, true},
        UnpluggedCase{"Video", VLLiveScene::cVideoModeItem, &VLLiveState::HandleVideoModeSelected,
                      cVideoCaptureModeWaitForInputState, cVideoCaptureModeVideoPlayerEnabledState,
                      false},
        UnpluggedCase{"TimeLapse", VLLiveScene::cTimeLapseModeItem,
                      &VLLiveState::HandleTimeLapseModeSelected, cTimeLapseModeWaitForInputState,
                      cTimeLapseModeVideoPlayerEnabledState, false}),
    [](const testing::TestParamInfo<UnpluggedCase>& param) {
        return std::string(param.param.name);
    });

TEST_F(StartupFixture, FailedSizeQueryLeavesNoItemsOfThePreviousCamera) {
    Plug({cZR1});
    ASSERT_TRUE(Start());
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    // Without this check the empty list at the end would prove nothing, as the items might never
    // have been filled.
    ASSERT_FALSE(Items().empty());
    rig.SetPlugged(0, false);
    // Same vendor and product as the camera just unplugged but no sizes, so the machine finds a ZR
    // camera whose size query fails. It gets the number 1; the unplugged one keeps 0.
    rig.AddCamera(next++, "ZR without sizes", {}, 0x19AB, 0x1000);
    HotPlug();
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeViewerEnabledState));
    UUVector<RUVideoConfiguration::Size> sizes;
    RUVideoConfiguration::DeviceID id{0x1000, 0x19AB};
    // Confirms the cause as well as the effect: the query itself reports failure for this device,
    // and the vector passed in belongs to the test, not to the scene.
    EXPECT_FALSE(scene->mVideoConfiguration->GetNativeCameraVideoSizes(id, sizes));
    EXPECT_TRUE(Items().empty());
}

} // namespace
