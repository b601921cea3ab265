// The image adjustments dialogs of both ZR models against a recording camera: the requests
// sent when the dialog opens, when the white-balance preset moves the gain sliders, when
// automatic exposure is switched, on Defaults, the keys OK stores, stored values clamped
// into the camera's ranges, and a dialog whose controller lost its camera.
#include "VLImageAdjustmentsDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "ControllerWithoutCamera.h"
#include "VLPreferenceKeys.h"

namespace {

using Log = std::vector<std::string>;

// The recording camera writes each request as a line into the fixture's log, and the tests compare
// whole lists, so both the requests and their order are checked.
class VLImageAdjustmentsDialogTest : public DialogFixture {
protected:
    void SetUp() override {
        DialogFixture::SetUp();
        ImageAdjustments& d = camera.defaults;
        // Filled by position: brightness, contrast, saturation, sharpness, preset, red, green,
        // blue, exposure, automatic exposure, flip, mirror, LED, power frequency. The numbers
        // differ from one another so that a swapped field shows in the log.
        d = {10, 20, 30, 40, 3, 50, 60, 70, -5, true, false, false, 200, 1};
        // Minimum and maximum use the same positions. They give presets 1 to 5 and exposures -14
        // to -1.
        camera.minimum = {0, 0, 0, 0, 1, 0, 0, 0, -14, true, false, false, 0, 0};
        camera.maximum = {255, 255, 255, 255, 5, 255, 255, 255, -1, false, false, false, 255, 0};
    }
    void DestroyWidgets() override { dialog = UUOwned<VLImageAdjustmentsDialog>(); }
    // The table is set before the dialog is built, because opening already looks up the row of the
    // preset.
    void Open(bool zr2) {
        camera.table = zr2 ? cZR2WhiteBalanceColorTemperatures : cZRWhiteBalanceColorTemperatures;
        if (zr2)
            dialog = UUOwned<VLImageAdjustmentsDialog>(NewObject<VLZR2ImageAdjustmentsDialog>(
                scene, preferences, Script("ZR2"), &font, camera));
        else
            dialog = UUOwned<VLImageAdjustmentsDialog>(NewObject<VLZRImageAdjustmentsDialog>(
                scene, preferences, Script("ZR"), &font, camera));
    }
    VLSlider* Slider(VLImageAdjustmentsDialog::Offset offset) { return dialog->GetSlider(offset); }
    // Empties the log as it reads it, so the next call sees only later requests.
    Log Take() {
        Log taken = log;
        log.clear();
        return taken;
    }

    // Declared before the dialog, which was given this object, so that it is destroyed after it.
    RecordingAdjustments camera{&log};
    UUOwned<VLImageAdjustmentsDialog> dialog;
};

// One model's full list of requests, in the order they must arrive.
struct ModelCase {
    const char* name;
    bool zr2;
    Log expected;
};

// Each gain slider sends red and blue together with the other's current value. For ZR, preset 3
// moves red to 135 while blue is still 0, then blue to 140. The camera's own 50 and 70 follow one
// at a time, which gives "50 140" and then "50 70". ZR2 also sends green, first 96 from the table
// and at the end 60 from the defaults.
TEST_F(VLImageAdjustmentsDialogTest, OpeningSendsTheDefaultsOfFreshPreferences) {
    const ModelCase cases[] = {
        {"ZR",
         false,
         {"brightness 10", "contrast 20", "saturation 30", "sharpness 40", "preset 3",
          "red-blue 135 0", "red-blue 135 140", "red-blue 50 140", "red-blue 50 70",
          "exposure -5 auto"}},
        {"ZR2",
         true,
         {"brightness 10", "contrast 20", "saturation 30", "sharpness 40", "preset 3",
          "red-blue 88 0", "green 96", "red-blue 88 100", "red-blue 50 100", "red-blue 50 70",
          "exposure -5 auto", "green 60", "led 200"}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        Open(c.zr2);
        EXPECT_EQ(c.expected, Take());
        EXPECT_EQ(cAutoExposureOnItem,
                  dialog->GetToggle(VLImageAdjustmentsDialog::cAutoExposureOffset)
                      ->GetActiveToggleButton());
        // Freed here so that the next model starts without the old dialog.
        dialog = UUOwned<VLImageAdjustmentsDialog>();
    }
}

TEST_F(VLImageAdjustmentsDialogTest, ThePresetMovesTheGainSlidersToItsTableRow) {
    // The gains stand at 50 and 70 after opening. Red moves first, so its request still carries
    // blue 70, and blue follows with the new red.
    const ModelCase cases[] = {
        {"ZR", false, {"preset 1", "red-blue 125 70", "red-blue 125 140"}},
        {"ZR2", true, {"preset 1", "red-blue 71 70", "green 96", "red-blue 71 78"}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.zr2);
        // Drops the requests of the opening.
        log.clear();
        // Setting the slider from code is enough to send the preset and move the gains.
        Slider(VLImageAdjustmentsDialog::cWhiteBalanceOffset)->SetValue(1);
        EXPECT_EQ(c.expected, Take());
        dialog = UUOwned<VLImageAdjustmentsDialog>();
    }
}

TEST_F(VLImageAdjustmentsDialogTest, TogglesSendWhatTheyTurnOnOrOff) {
    Open(false);
    auto toggle = [&](VLImageAdjustmentsDialog::Offset offset) {
        return dialog->GetToggle(offset);
    };
    // The rows run in order on one dialog and build on each other: flip, turned on in the third,
    // is still on when the fourth turns mirror on.
    struct Click {
        VLImageAdjustmentsDialog::Offset toggle;
        // The button showing before the click. Releasing the "on" button switches the setting off,
        // and the other way round.
        VLToggleButtonItemEnum face;
        const char* expected;
    } clicks[] = {
        {VLImageAdjustmentsDialog::cAutoExposureOffset, cAutoExposureOnItem, "exposure -5 manual"},
        {VLImageAdjustmentsDialog::cAutoExposureOffset, cAutoExposureOffItem, "exposure -5 auto"},
        {VLImageAdjustmentsDialog::cFlipOffset, cFlipOffItem, "flip on mirror off"},
        {VLImageAdjustmentsDialog::cMirrorOffset, cMirrorOffItem, "flip on mirror on"},
        {VLImageAdjustmentsDialog::cFlipOffset, cFlipOnItem, "flip off mirror on"},
    };
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.expected);
        log.clear();
        // Checks the starting state first, since releasing a button that is not showing would test
        // something else.
        ASSERT_EQ(click.face, toggle(click.toggle)->GetActiveToggleButton());
        toggle(click.toggle)->ButtonReleased(click.face);
        EXPECT_EQ(Log{click.expected}, Take());
    }
    // The exposure slider sends with the state the toggle shows.
    toggle(VLImageAdjustmentsDialog::cAutoExposureOffset)->ButtonReleased(cAutoExposureOnItem);
    // Switching to manual sent a request of its own, which is dropped so that only the slider's
    // remains.
    log.clear();
    Slider(VLImageAdjustmentsDialog::cExposureOffset)->SetValue(-9);
    EXPECT_EQ(Log{"exposure -9 manual"}, Take());
}

// Pressing Defaults sends the preset's table gains and leaves them there: the camera's own 50 and
// 70 do not follow as they do on opening. Exposure goes out twice, first as manual because the
// toggle is still off when the slider is set, then as auto once the toggle is on.
TEST_F(VLImageAdjustmentsDialogTest, DefaultsPutsTheCameraValuesBackWithoutTouchingPreferences) {
    const ModelCase cases[] = {
        {"ZR",
         false,
         {"brightness 10", "contrast 20", "saturation 30", "sharpness 40", "preset 3",
          "red-blue 135 9", "red-blue 135 140", "exposure -5 manual", "exposure -5 auto",
          "flip off mirror off"}},
        {"ZR2",
         true,
         {"brightness 10", "contrast 20", "saturation 30", "sharpness 40", "preset 3",
          "red-blue 88 9", "green 96", "red-blue 88 100", "exposure -5 manual", "exposure -5 auto",
          "flip off mirror off", "led 200"}},
    };
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Open. 0 stands for the first item, so the move to the second item below gives
        // Defaults something to put back.
        camera.defaults.mPowerFrequency = 0;
        Open(c.zr2);
        // Blue 9 is what shows up in the first gain request, "135 9" or "88 9", before blue
        // reaches its table value.
        Slider(VLImageAdjustmentsDialog::cBlueOffset)->SetValue(9);
        dialog->GetToggle(VLImageAdjustmentsDialog::cAutoExposureOffset)
            ->ButtonReleased(cAutoExposureOnItem);
        dialog->GetToggle(VLImageAdjustmentsDialog::cFlipOffset)->ButtonReleased(cFlipOffItem);
        // Only the ZR dialog is asked for this control, and the static cast is valid only for that
        // type.
        if (!c.zr2)
            static_cast<VLZRImageAdjustmentsDialog*>(dialog.Get())
                ->GetPowerFrequency()
                ->SetButtonActive(cPowerFrequencySecondItem, false);
        log.clear();
        dialog->OnDefaultsButtonClick();
        EXPECT_EQ(c.expected, Take());
        if (!c.zr2) {
            EXPECT_EQ(cPowerFrequencyFirstItem,
                      static_cast<VLZRImageAdjustmentsDialog*>(dialog.Get())
                          ->GetPowerFrequency()
                          ->GetSelectedItem());
        }
        // Neither key was ever stored, so "absent" shows that opening the dialog and pressing
        // Defaults both leave the preferences alone.
        EXPECT_EQ("absent", Stored(VLPreferenceKeys::cZRImageAdjustmentsBrightness.key));
        EXPECT_EQ("absent", Stored(VLPreferenceKeys::cZR2ImageAdjustmentsBrightness.key));
        dialog = UUOwned<VLImageAdjustmentsDialog>();
    }
}

// The parameter is true for ZR2 and false for ZR.
class VLImageAdjustmentsOKTest : public VLImageAdjustmentsDialogTest,
                                 public ::testing::WithParamInterface<bool> {};

TEST_P(VLImageAdjustmentsOKTest, OKStoresEveryKeyOfItsModelOnly) {
    using namespace VLPreferenceKeys;
    // Each key carries the text expected under either model. "absent" in one column shows that a
    // dialog leaves the other model's keys alone. Green gain and LED exist only for ZR2, power
    // frequency only for ZR.
    struct Key {
        const char* key;
        const char* zr;  // stored by a ZR dialog
        const char* zr2; // stored by a ZR2 dialog
    } keys[] = {
        {cZRImageAdjustmentsBrightness.key, "10", "absent"},
        {cZRImageAdjustmentsContrast.key, "20", "absent"},
        {cZRImageAdjustmentsSaturation.key, "30", "absent"},
        {cZRImageAdjustmentsSharpness.key, "40", "absent"},
        {cZRImageAdjustmentsWhiteBalance.key, "3", "absent"},
        {cZRImageAdjustmentsWBRed.key, "50", "absent"},
        {cZRImageAdjustmentsWBBlue.key, "70", "absent"},
        {cZRImageAdjustmentsExposure.key, "-5", "absent"},
        {cZRImageAdjustmentsAutoExposure.key, "1", "absent"},
        {cZRImageAdjustmentsFlip.key, "0", "absent"},
        {cZRImageAdjustmentsMirror.key, "0", "absent"},
        {cZRImageAdjustmentsPowerFrequency.key, "1", "absent"},
        {cZR2ImageAdjustmentsBrightness.key, "absent", "10"},
        {cZR2ImageAdjustmentsContrast.key, "absent", "20"},
        {cZR2ImageAdjustmentsSaturation.key, "absent", "30"},
        {cZR2ImageAdjustmentsSharpness.key, "absent", "40"},
        {cZR2ImageAdjustmentsWhiteBalance.key, "absent", "3"},
        {cZR2ImageAdjustmentsWBRed.key, "absent", "50"},
        {cZR2ImageAdjustmentsWBBlue.key, "absent", "70"},
        {cZR2ImageAdjustmentsExposure.key, "absent", "-5"},
        {cZR2ImageAdjustmentsAutoExposure.key, "absent", "1"},
        {cZR2ImageAdjustmentsFlip.key, "absent", "0"},
        {cZR2ImageAdjustmentsMirror.key, "absent", "0"},
        {cZR2ImageAdjustmentsWBGreen.key, "absent", "60"},
        {cZR2ImageAdjustmentsLEDIntensity.key, "absent", "200"},
    };
    bool zr2 = GetParam();
    Open(zr2);
    dialog->OnOKButtonClick();
    // Removes the requests of the opening, so the comparison below sees just the queued event.
    log.clear();
    DispatchEvents();
    EXPECT_EQ(Log{"OK"}, log);
    for (const Key& key : keys)
        EXPECT_EQ(zr2 ? key.zr2 : key.zr, Stored(key.key)) << key.key;
}

// Names the two runs after the models instead of by index.
INSTANTIATE_TEST_SUITE_P(Models, VLImageAdjustmentsOKTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& model) {
                             return std::string(model.param ? "ZR2" : "ZR");
                         });

TEST_F(VLImageAdjustmentsDialogTest, StoredValuesOutsideTheRangeAreClampedShownAndStored) {
    // Both values lie outside the camera's range, one on each side: 999 is above 255 and -20 is
    // below -14.
    preferences->SetNumber(VLPreferenceKeys::cZRImageAdjustmentsBrightness.key, 999);
    preferences->SetNumber(VLPreferenceKeys::cZRImageAdjustmentsExposure.key, -20);
    Open(false);
    Log sent = Take();
    // Brightness is the first request of an opening and exposure the last one for ZR. A ZR2 dialog
    // would end with the LED.
    EXPECT_EQ("brightness 255", sent.front());
    EXPECT_EQ("exposure -14 auto", sent.back());
    // OK replaces the stored 999 and -20 with the clamped values, though no slider was moved.
    dialog->OnOKButtonClick();
    EXPECT_EQ("255", Stored(VLPreferenceKeys::cZRImageAdjustmentsBrightness.key));
    EXPECT_EQ("-14", Stored(VLPreferenceKeys::cZRImageAdjustmentsExposure.key));
}

TEST_F(VLImageAdjustmentsDialogTest, ADialogWhoseControllerLostItsCameraSendsNothing) {
    auto controller = MakeControllerWithoutCamera();
    // Passes the dialog's requests to the controller in place of the recording camera, so nothing
    // here reaches the log.
    VLControllerImageAdjustments requests(controller.get());
    dialog = UUOwned<VLImageAdjustmentsDialog>(
        NewObject<VLZR2ImageAdjustmentsDialog>(scene, preferences, Script("ZR2"), &font, requests));
    Slider(VLImageAdjustmentsDialog::cBrightnessOffset)->SetValue(7);
    Slider(VLImageAdjustmentsDialog::cWhiteBalanceOffset)->SetValue(2);
    dialog->OnDefaultsButtonClick();
    // A request without a camera returns 1, while the colour temperature lookup still answers from
    // a table.
    EXPECT_EQ(1, requests.SetBrightness(7));
    EXPECT_EQ(71, requests.GetWhiteBalanceColorTemperatureData(2).mRed);
    // The dialog must go before the two locals it depends on, which end with this function and so
    // before the fixture's cleanup.
    dialog = UUOwned<VLImageAdjustmentsDialog>();
}

// The panel (its picture's visible pixels, not the transparent left columns) is left out
// of the live picture while its dialog is the newest: a dialog made again is made before
// the old one goes, and the old one's end does not uncover the new one.
TEST_F(VLImageAdjustmentsDialogTest, ThePanelIsLeftOutOfTheLivePictureWhileOpen) {
    auto controller = MakeControllerWithoutCamera();
    const UUBoxBase<> panel(40, 244, 340, 740);
    // Make takes the controller itself, and its last argument chooses the model: true for ZR2.
    dialog = VLImageAdjustmentsDialog::Make(scene, preferences, Script("ZR2"), &font,
                                            controller.get(), true);
    EXPECT_TRUE(panel == dialog->GetPanelBox());
    EXPECT_TRUE(panel == CoveredBoxOf(controller.get()));
    // Both dialogs are open from here on and cover the same box, so the box alone cannot tell
    // whose cover it is.
    UUOwned<VLImageAdjustmentsDialog> again = VLImageAdjustmentsDialog::Make(
        scene, preferences, Script("ZR"), &font, controller.get(), false);
    dialog = UUOwned<VLImageAdjustmentsDialog>();
    EXPECT_TRUE(panel == CoveredBoxOf(controller.get()));
    // This is the dialog that holds the cover, so its end empties the box.
    again = UUOwned<VLImageAdjustmentsDialog>();
    EXPECT_TRUE(CoveredBoxOf(controller.get()).IsEmpty());
}

} // namespace
