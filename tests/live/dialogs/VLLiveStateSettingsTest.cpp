// The live states' settings on the live screen with an emulated ZR camera: each preference
// button opens its dialog over the screen, the camera settings OK stores the light source's
// gains or restarts the camera for a new resolution, and an open image adjustments dialog
// survives its controller losing the camera.
#include "VLLiveState.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "MediaTesting.h"
#include "FileManager.h"
#include "LiveMachine.h"
#include "LiveScreenRig.h"
#include "RUVideoCaptureControl.h"
#include "UUBitmap.h"
#include "VLImportExportUtilities.h"
#include "VLPictureLibrary.h"
#include "VLPictureLibraryUI.h"
#include "VLCameraSettingsPreferenceDialog.h"
#include "VLImageAdjustmentsDialog.h"
#include "VLLiveScene.h"
#include "VLModePreferenceDialog.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"

namespace {

class VLLiveStateSettingsTest : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        rig.AddCamera(0, "ZR", {{640, 480}, {1280, 1024}}, 0x19AB, 0x1000);
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
        scene->SetPreviewWindow(HeadlessPreviewWindow());
        ASSERT_TRUE(RunUntil(rig, act, cStillImageModeWaitForInputState));
        state = static_cast<VLLiveState*>(act->GetState(cStillImageModeWaitForInputState));
    }
    std::string Stored(const char* key) const {
        int32_t value = 0;
        return rig.Preferences()->GetNumber(key, 0, &value) ? std::to_string(value) : "absent";
    }

    LiveScreenRig rig;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
    VLLiveState* state = nullptr;
};

TEST_F(VLLiveStateSettingsTest, EachPreferenceButtonOpensItsDialog) {
    struct Case {
        const char* name;
        void (VLLiveState::*handler)();
        std::function<bool(MMMolecule*)> is;
    } cases[] = {
        {"camera", &VLLiveState::HandleCameraSettingsPreferenceButtonClick,
         [](MMMolecule* m) { return dynamic_cast<VLCameraSettingsPreferenceDialog*>(m); }},
        {"still", &VLLiveState::HandleStillImagePreferenceButtonClick,
         [](MMMolecule* m) { return dynamic_cast<VLStillImagePreferenceDialog*>(m); }},
        {"video", &VLLiveState::HandleVideoPreferenceButtonClick,
         [](MMMolecule* m) { return dynamic_cast<VLVideoCapturePreferenceDialog*>(m); }},
        {"time lapse", &VLLiveState::HandleTimeLapsePreferenceButtonClick,
         [](MMMolecule* m) { return dynamic_cast<VLTimeLapsePreferenceDialog*>(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (state->*c.handler)();
        ASSERT_TRUE(state->IsDialogOpen());
        EXPECT_TRUE(c.is(state->GetPreferenceDialog()));
        state->HandleDialogCancelButtonClick();
        EXPECT_FALSE(state->IsDialogOpen());
    }
    // A ZR camera's light source can be chosen.
    state->HandleCameraSettingsPreferenceButtonClick();
    auto* camera = static_cast<VLCameraSettingsPreferenceDialog*>(state->GetPreferenceDialog());
    EXPECT_EQ(nullptr, camera->GetLightSourceOverlay());
}

TEST_F(VLLiveStateSettingsTest, ANewLightSourceStoresItsTableGainsAndKeepsTheState) {
    using namespace VLPreferenceKeys;
    rig.Preferences()->SetNumber(cZRImageAdjustmentsWhiteBalance.key, 4);
    state->HandleCameraSettingsPreferenceButtonClick();
    state->HandleCameraSettingsPreferenceDialogOKButtonClick(false, false, true);
    EXPECT_EQ("140", Stored(cZRImageAdjustmentsWBRed.key));
    EXPECT_EQ("130", Stored(cZRImageAdjustmentsWBBlue.key));
    EXPECT_EQ("absent", Stored(cZR2ImageAdjustmentsWBGreen.key));
    EXPECT_EQ(-1, PendingKey(act));
    EXPECT_FALSE(state->IsDialogOpen());
    EXPECT_TRUE(scene->mVideoCaptureControl->IsInitialized());
}

// The camera goes down for the new size, and with it the image adjustments dialog that
// talked to it.
TEST_F(VLLiveStateSettingsTest, ANewResolutionRestartsTheCameraThroughStartUp) {
    scene->CreateImageAdjustmentsDialog();
    ASSERT_TRUE(scene->IsImageAdjustmentsDialogCreated());
    state->HandleCameraSettingsPreferenceButtonClick();
    state->HandleCameraSettingsPreferenceDialogOKButtonClick(true, false, false);
    EXPECT_FALSE(scene->mVideoCaptureControl->IsInitialized());
    EXPECT_EQ(cInitializeVideoControlState, PendingKey(act));
    EXPECT_FALSE(state->IsDialogOpen());
    EXPECT_FALSE(scene->IsImageAdjustmentsDialogCreated());
}

TEST_F(VLLiveStateSettingsTest, TheAdjustmentsDialogOutlivesTheCameraItTalkedTo) {
    scene->CreateImageAdjustmentsDialog();
    ASSERT_TRUE(scene->IsImageAdjustmentsDialogCreated());
    VLImageAdjustmentsDialog* dialog = scene->mImageAdjustmentsDialog.Get();
    scene->mVideoCaptureControl->DeInitialize(false); // as going full screen does
    dialog->GetSlider(VLImageAdjustmentsDialog::cBrightnessOffset)->SetValue(3);
    dialog->GetSlider(VLImageAdjustmentsDialog::cWhiteBalanceOffset)->SetValue(2);
    dialog->OnOKButtonClick();
    // The emulated camera reports no ranges, so every slider holds its empty range's value.
    EXPECT_EQ("0", Stored(VLPreferenceKeys::cZRImageAdjustmentsBrightness.key));
    dialog->OnDefaultsButtonClick();
    scene->DestroyImageAdjustmentsDialog();
}

// OK with a new folder in the still settings, in the still mode's waiting state: the
// library shows the new folder's pictures.
TEST_F(VLLiveStateSettingsTest, ANewStillFolderPointsTheLibraryAtIt) {
    VLPictureLibrary* library = scene->mStillImageLibrary.Get();
    ASSERT_TRUE(library->IsActive());
    // A folder of the test user's, on a volume of its own, that the library does not show.
    std::string home = std::getenv("HOME");
    FakeVolumes volumes{{{"Home", home}}};
    ScopedVolumeSource source{&volumes};
    std::string path = home + "/Elsewhere";
    std::filesystem::create_directories(path);
    UUDirectory folder = FolderAt(path);
    ASSERT_TRUE(folder.IsValid());
    ASSERT_FALSE(library->GetFolder() == folder);
    UUOwned<UUBitmapWithPixels> bitmap = UUBitmapWithPixels::Create(
        UUBox(0, 0, 8, 8), cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
    for (const char* name : {"pic0001.jpg", "pic0002.jpg", "pic0003.jpg"})
        ASSERT_TRUE(VLImportExportUtilities::ExportJPEG(folder, name, *bitmap));

    act->GetEventQueue()->Queue(VLLiveEvent(&VLLiveState::HandleStillImagePreferenceButtonClick));
    rig.Pass();
    ASSERT_TRUE(state->IsDialogOpen());
    rig.Preferences()->SetFolder(VLPreferenceKeys::cStillImageFolder, folder); // as OK does
    act->GetEventQueue()->Queue(
        VLLiveEvent(&VLLiveState::HandleStillImagePreferenceDialogOKButtonClick));
    rig.Pass();
    EXPECT_FALSE(state->IsDialogOpen());
    EXPECT_TRUE(library->GetFolder() == folder);
    ASSERT_NE(nullptr, library->GetStrip());
    EXPECT_EQ(3, library->GetStrip()->GetCellCount());
}

} // namespace
