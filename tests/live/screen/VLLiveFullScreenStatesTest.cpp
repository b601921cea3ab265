// The full-screen states on the live screen with emulated cameras, a fake main display and a
// host that records what the states ask of the application: the order of the window-mode
// switch, the stage size and the offscreen size against the camera going off and on; the
// picture fitted into the display; stepping through the stills past one that cannot be read;
// a camera pulled and plugged in again while the still picture is shown; a camera that does
// not start again.
#include "VLLiveFullScreenStates.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "DisplayManager.h"
#include "LiveMachine.h"
#include "FileManager.h"
#include "FileManagerSeams.h"
#include "UUFileSystem.h"
#include "LiveScreenRig.h"
#include "MacOSXUtils.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "UUBitmapWithPixels.h"
#include "VLImportExportUtilities.h"
#include "VLLiveFullScreenHost.h"
#include "VLLiveModeLibraries.h"
#include "VLLiveScene.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

namespace {

using Handler = void (VLLiveState::*)();

std::string SizeText(UUDeltaBase<> size) {
    return std::to_string(size.h) + "x" + std::to_string(size.v);
}

// Records each request with whether the camera ran at that moment.
class RecordingHost : public VLLiveFullScreenHost {
public:
    void SetWindowModes(WindowMode mode) override {
        Note(mode == cFullScreen ? "modes full screen" : "modes windowed");
    }
    void SetStageSize(UUDeltaBase<> size) override {
        stageSize = size;
        Note("stage " + SizeText(size));
    }
    UUDeltaBase<> GetStageSize() const override { return stageSize; }
    void ChangeOffscreenSize(UUDeltaBase<> size) override {
        stageSize = size;
        Note("offscreen " + SizeText(size));
    }
    std::vector<std::string> Take() { return std::move(calls); }

    RUVideoCaptureControl* camera = nullptr;
    UUDeltaBase<> stageSize{537, 980};
    std::vector<std::string> calls;

private:
    void Note(const std::string& call) {
        calls.push_back(call +
                        (camera && camera->IsInitialized() ? ", camera on" : ", camera off"));
    }
};

struct Camera {
    const char* card;
    std::vector<LiveCameraSize> sizes;
    uint16_t vendor;
    uint16_t product;
};

const Camera cZR{"ZR", {{320, 240}, {640, 480}, {1600, 1200}}, 0x19AB, 0x1000};

class FullScreenFixture : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        previousHost = VLLiveFullScreenHost::Install(&host);
    }
    void TearDown() override { VLLiveFullScreenHost::Install(previousHost); }

    // The camera at the stored resolution item (-1: none stored), up to the still mode.
    void Start(const Camera& camera = cZR, int32_t resolution = -1) {
        rig.AddCamera(0, camera.card, camera.sizes, camera.vendor, camera.product);
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
        scene->SetPreviewWindow(HeadlessPreviewWindow());
        ASSERT_TRUE(MakeStillFolder());
        host.camera = scene->mVideoCaptureControl.Get();
        if (resolution >= 0)
            rig.Preferences()->SetCameraResolution(VLDropdownMenuItemEnum(resolution));
        ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
        host.Take();
    }
    bool Send(Handler handler, VLStateEnum until) {
        act->GetEventQueue()->Queue(VLLiveEvent(handler));
        rig.Pass();
        return RunUntil(rig, act, until);
    }
    // The still folder: a folder in the test's own home, as the only volume.
    bool MakeStillFolder() {
        std::string home = std::getenv("HOME");
        std::string path = home + "/Stills";
        std::filesystem::create_directories(path);
        volumes.emplace(std::vector<MountedVolume>{{"Home", home}});
        volumesInstalled.emplace(&*volumes);
        int32_t folder = 0;
        int16_t volume = 0;
        if (!MacOSXUtils::GetDirIDAndVolumeID(path.c_str(), &folder, &volume))
            return false;
        stillFolder.SetDirectory(folder, volume);
        return rig.Preferences()->SetFolder(VLPreferenceKeys::cStillImageFolder, stillFolder);
    }
    UUDirectory StillFolder() const { return stillFolder; }
    // Pictures 10 + n pixels wide, 10 high, for the names' numbers n; the list holds the last
    // first.
    void MakePictures(int count) {
        for (int n = 1; n <= count; ++n) {
            UUOwned<UUBitmapWithPixels> bitmap =
                UUBitmapWithPixels::Create(UUBox(0, 0, 10, int16_t(10 + n)), cFormatXRGB, cOpaque,
                                           ALMemtools::defaultUnsafeAllocator);
            std::string name = "pic000" + std::to_string(n) + ".jpg";
            ASSERT_TRUE(VLImportExportUtilities::ExportJPEG(StillFolder(), name.c_str(), *bitmap));
        }
        scene->mStillImageLibrary->Refresh();
    }
    // Keeps the first 20 bytes of the file in the still folder: it stays listed until the
    // next scan, but cannot be shown.
    void Truncate(const std::string& name) {
        UUFileSystemString<256> colon;
        UUFileSystemString<256> posix;
        ASSERT_TRUE(UUFileSystem::BuildPathName(&colon, StillFolder(), name.c_str()));
        ASSERT_TRUE(MacOSXUtils::ConvertHFSPathToPOSIX(colon, posix, false));
        std::filesystem::resize_file(posix.GetString(), 20);
    }
    // The picture the still viewer shows: its width less 10, 0 for none.
    int ShownPicture() const {
        UUBitmapWithPixels* bitmap = scene->mStillImageViewer->GetVisual()->GetBitmap();
        return bitmap ? bitmap->GetBox().GetWidth() - 10 : 0;
    }
    void SelectStill(int32_t index) {
        VLLiveModeLibraries::For(scene)->SetSelection(VLLiveModeLibraries::cStillMode, index);
    }
    // From the still mode to the still viewer on the selected entry, then to state 12.
    void EnterStillFullScreen(int32_t selected) {
        SelectStill(selected);
        ASSERT_TRUE(
            Send(&VLLiveState::HandleCollectionItemClicked, cStillImageModeViewerEnabledState));
        SelectStill(selected);
        host.Take();
        ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStillImageFullScreenState));
    }
    // What the camera's hot-plug watch reports when a camera comes or goes.
    void HotPlug(bool plugged) {
        rig.SetPlugged(0, plugged);
        RUVideoCaptureControl::HotSwapCallback(HotSwapNotifier::EventType(0),
                                               scene->mVideoCaptureControl.Get());
    }
    UUDeltaBase<> CaptureSize() const {
        RUVideoConfiguration::DeviceID id;
        RUVideoConfiguration::Size size;
        scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(id, size);
        return UUDeltaBase<>(size.v, size.h);
    }
    RUVideoCaptureControl* Camera() const { return scene->mVideoCaptureControl.Get(); }
    template <class S> S* State(VLStateEnum key) const {
        return dynamic_cast<S*>(act->GetState(key));
    }

    FakeDisplayBackend display{{0, 0, 1440, 900}, 32};
    ScopedDisplayBackend displayScope{&display};
    RecordingHost host;
    UUDirectory stillFolder;
    LiveScreenRig rig;
    // Installed over the rig's own volumes, and gone before them.
    std::optional<FakeVolumes> volumes;
    std::optional<ScopedVolumeSource> volumesInstalled;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;

private:
    VLLiveFullScreenHost* previousHost = nullptr;
};

// The camera goes off before the window it draws into goes, and comes on in the new one.
TEST_F(FullScreenFixture, LivePictureEntersAndLeavesInOrder) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStreamingLiveFeedFullScreenState));
    EXPECT_EQ(
        (std::vector<std::string>{"stage 1440x900, camera on", "modes full screen, camera off",
                                  "offscreen 1440x900, camera off"}),
        host.Take());
    auto* state = State<VLLiveStreamingLiveFeedFullScreenState>(cStreamingLiveFeedFullScreenState);
    ASSERT_NE(nullptr, state->GetCoverVisual());
    EXPECT_EQ(UUBoxBase<>(0, 0, 900, 1440), state->GetCoverVisual()->GetBounds());
    EXPECT_EQ(VLLiveFullScreenState::cCoverLayer, state->GetCoverVisual()->GetLayer());
    EXPECT_TRUE(Camera()->IsInitialized());

    ASSERT_TRUE(Send(&VLLiveState::HandleEscapeKeyPressed, cStillImageModeWaitForInputState));
    EXPECT_EQ((std::vector<std::string>{"offscreen 980x537, camera off",
                                        "stage 980x537, camera off", "modes windowed, camera off"}),
              host.Take());
    EXPECT_EQ(nullptr, state->GetCoverMolecule());
    ASSERT_TRUE(Camera()->IsInitialized());
    EXPECT_EQ(UUBoxBase<>(12, 12, 492, 652), Camera()->GetDisplayBox());
}

TEST_F(FullScreenFixture, StillPictureEntersAndLeavesInOrder) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(MakePictures(2));
    ASSERT_NO_FATAL_FAILURE(EnterStillFullScreen(1));
    EXPECT_EQ(
        (std::vector<std::string>{"stage 1440x900, camera on", "modes full screen, camera off",
                                  "offscreen 1440x900, camera off"}),
        host.Take());
    EXPECT_FALSE(Camera()->IsInitialized());
    VLStillImageViewer* viewer = scene->mStillImageViewer.Get();
    EXPECT_EQ(VLLiveStillImageFullScreenState::cViewerLayer, viewer->GetVisual()->GetLayer());
    EXPECT_EQ(UUBoxBase<>(0, 0, 900, 1440), viewer->GetBox());
    EXPECT_EQ(1, ShownPicture());
    // Scaled up to fill the display: 11 by 10 becomes 990 by 900.
    EXPECT_EQ(990, viewer->GetVisual()->GetBounds().GetWidth());

    ASSERT_TRUE(Send(&VLLiveState::HandleEscapeKeyPressed, cStillImageModeViewerEnabledState));
    EXPECT_EQ((std::vector<std::string>{"offscreen 980x537, camera off",
                                        "stage 980x537, camera off", "modes windowed, camera off"}),
              host.Take());
    EXPECT_EQ(VLLiveScene::cStillViewerLayer, viewer->GetVisual()->GetLayer());
    EXPECT_EQ(scene->GetPreviewArea(), viewer->GetBox());
    EXPECT_TRUE(Camera()->IsInitialized());
}

// Entering closes the image adjustments dialog, whose camera goes off.
TEST_F(FullScreenFixture, EnteringClosesTheImageAdjustmentsDialog) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(
        Send(&VLLiveState::HandleImageAdjustmentButtonClick, cStillImageModeWaitForInputState));
    rig.Pass();
    ASSERT_TRUE(scene->IsImageAdjustmentsDialogCreated());
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStreamingLiveFeedFullScreenState));
    EXPECT_FALSE(scene->IsImageAdjustmentsDialogCreated());
    ASSERT_TRUE(Send(&VLLiveState::HandleEscapeKeyPressed, cStillImageModeWaitForInputState));
    EXPECT_TRUE(Camera()->IsInitialized());
}

struct FitCase {
    const char* name;
    CGDisplayFrame display;
    int32_t resolution; // the stored resolution item
    UUDeltaBase<> shownCapture;
    UUBoxBase<> preview;
    UUDeltaBase<> windowedCapture;
};

class PictureFit : public FullScreenFixture, public testing::WithParamInterface<FitCase> {};

TEST_P(PictureFit, FillsTheDisplayKeepingItsShape) {
    const FitCase& row = GetParam();
    display = FakeDisplayBackend(row.display, 32);
    ASSERT_NO_FATAL_FAILURE(Start(cZR, row.resolution));
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStreamingLiveFeedFullScreenState));
    EXPECT_EQ(row.shownCapture, CaptureSize());
    EXPECT_EQ(row.preview, Camera()->GetDisplayBox());
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStillImageModeWaitForInputState));
    EXPECT_EQ(row.windowedCapture, CaptureSize());
}

INSTANTIATE_TEST_SUITE_P(
    , PictureFit,
    testing::Values(
        FitCase{
            "VGAOnWideDisplay", {0, 0, 1440, 900}, 1, {480, 640}, {0, 120, 900, 1320}, {480, 640}},
        FitCase{"VGAOnFullHD", {0, 0, 1920, 1080}, 1, {480, 640}, {0, 240, 1080, 1680}, {480, 640}},
        FitCase{"SmallStreamsOneMoreEachWay",
                {0, 0, 1440, 900},
                0,
                {241, 321},
                {0, 121, 899, 1319},
                {240, 320}},
        FitCase{"HighResReducedToFit",
                {0, 0, 1440, 900},
                2,
                {1024, 1280},
                {0, 157, 900, 1282},
                {1024, 1280}}),
    [](const testing::TestParamInfo<FitCase>& param) { return std::string(param.param.name); });

// Five pictures, the list newest first: pictures 5, 4, 3, 2, 1 at indexes 0 to 4; picture 2
// (index 3) is damaged once listed.
TEST_F(FullScreenFixture, ArrowsStepOverAPictureThatCannotBeShown) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(MakePictures(5));
    ASSERT_NO_FATAL_FAILURE(EnterStillFullScreen(2));
    ASSERT_NO_FATAL_FAILURE(Truncate("pic0002.jpg"));
    auto* state = State<VLLiveStillImageFullScreenState>(cStillImageFullScreenState);
    ASSERT_EQ(3, ShownPicture());
    struct Step {
        const char* name;
        Handler key;
        int32_t index;
        int picture;
    };
    const Step steps[] = {
        {"down over the unreadable one", &VLLiveState::HandleDownArrowKeyPressed, 4, 1},
        {"down at the last", &VLLiveState::HandleDownArrowKeyPressed, 4, 1},
        {"up over the unreadable one", &VLLiveState::HandleUpArrowKeyPressed, 2, 3},
        {"up", &VLLiveState::HandleUpArrowKeyPressed, 1, 4},
        {"up to the first", &VLLiveState::HandleUpArrowKeyPressed, 0, 5},
        {"up at the first", &VLLiveState::HandleUpArrowKeyPressed, 0, 5},
        {"down", &VLLiveState::HandleDownArrowKeyPressed, 1, 4},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (state->*step.key)();
        EXPECT_EQ(step.index, state->GetThumbnailIndex());
        EXPECT_EQ(step.picture, ShownPicture());
    }
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStillImageModeViewerEnabledState));
    EXPECT_EQ(1, VLLiveModeLibraries::For(scene)->GetSelection(VLLiveModeLibraries::cStillMode));
}

// The camera is off in state 12, yet its removal is noticed; plugged in again, camera
// initialisation starts it without the failed-start notice.
TEST_F(FullScreenFixture, CameraLostAndFoundInTheStillPictureStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(MakePictures(1));
    ASSERT_NO_FATAL_FAILURE(EnterStillFullScreen(0));
    auto* state = State<VLLiveStillImageFullScreenState>(cStillImageFullScreenState);
    HotPlug(false);
    rig.Pass();
    EXPECT_TRUE(state->IsCameraLost());
    HotPlug(true);
    rig.Pass();
    ASSERT_TRUE(Send(&VLLiveState::HandleEscapeKeyPressed, cInitializeVideoControlState));
    ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
    EXPECT_TRUE(Camera()->IsInitialized());
    EXPECT_TRUE(rig.Notices().empty());
}

// A camera that records the restart's steps; its start fails when asked.
class RecordingRestart : public VLLiveCameraRestart {
public:
    RecordingRestart(bool fails, bool zr) : mFails(fails), mZR(zr) {}
    int32_t Initialize(UUPointBase<> location) override {
        steps.push_back("initialize at " + std::to_string(location.h) + "," +
                        std::to_string(location.v));
        return mFails ? 1 : 0;
    }
    void WireEvents() override { steps.push_back("wire events"); }
    void SetSize(UUDeltaBase<> size) override { steps.push_back("size " + SizeText(size)); }
    void Start() override { steps.push_back("start"); }
    bool IsZRCamera() const override { return mZR; }
    void SendStoredSettings() override { steps.push_back("send settings"); }

    std::vector<std::string> steps;

private:
    bool mFails;
    bool mZR;
};

TEST(CameraRestart, SizesStartsAndSendsSettingsOnlyAfterASuccessfulStart) {
    struct Row {
        const char* name;
        bool fails;
        bool zr;
        bool runs;
        std::vector<std::string> steps;
    };
    const Row rows[] = {
        {"ZR camera",
         false,
         true,
         true,
         {"initialize at 120,0", "wire events", "size 1200x900", "start", "send settings"}},
        {"other camera",
         false,
         false,
         true,
         {"initialize at 120,0", "wire events", "size 1200x900", "start"}},
        {"failed start", true, true, false, {"initialize at 120,0", "wire events"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RecordingRestart camera(row.fails, row.zr);
        EXPECT_EQ(row.runs, VLLiveCameraRestart::Run(camera, UUBoxBase<>(0, 120, 900, 1320)));
        EXPECT_EQ(row.steps, camera.steps);
    }
}

// Without a window the camera cannot start: it stays off and unsized, and its coming and
// going are still watched.
TEST_F(FullScreenFixture, CameraThatDoesNotStartAgainStaysOffAndWatched) {
    ASSERT_NO_FATAL_FAILURE(Start());
    scene->SetPreviewWindow(nullptr);
    ASSERT_TRUE(Send(&VLLiveState::HandleF8KeyPressed, cStreamingLiveFeedFullScreenState));
    EXPECT_FALSE(Camera()->IsInitialized());
    EXPECT_EQ(RUVideoCaptureControl::cStopped, Camera()->GetState());
    EXPECT_EQ(nullptr, Camera()->GetImageAdjustments());
    HotPlug(false);
    ASSERT_TRUE(RunUntil(rig, act, cInitializeVideoControlState));
}

} // namespace
