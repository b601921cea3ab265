// The modeless image adjustments dialogs of the ZR cameras: sliders for brightness,
// contrast, saturation, sharpness, the white-balance preset, the red and blue gains and
// exposure, toggles for automatic exposure, flip and mirror (VLImageAdjustmentsDialog);
// the 50/60 Hz choice of a ZR1 (VLZRImageAdjustmentsDialog); the green gain and LED
// intensity of a ZR2 (VLZR2ImageAdjustmentsDialog). Every change goes to the camera at
// once, Defaults puts the camera's own values back, OK stores every value under the
// model's keys and queues the dialog-OK event.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "RUVideoImageAdjustments.h"
#include "UUOwned.h"
#include "VLBaseDialog.h"
#include "VLImageAdjustmentsRequests.h"
#include "VLRadioButtonGroup.h"
#include "VLSlider.h"
#include "VLToggleButtonMolecule.h"

class MMFont;
class RUVideoCaptureControl;

// Record 0 of the common part: background, OK, Defaults, the eight sliders, three toggles.
typedef MMScriptID MMScriptedVLLiveCommonImageAdjustmentsDialogID;
// Record 0: the common part at 0, the power-frequency radio group at 4.
typedef MMScriptID MMScriptedVLLiveZRImageAdjustmentsDialog;
// Record 0: the common part at 0, the green slider at 4, the LED-intensity slider at 8.
typedef MMScriptID MMScriptedVLLiveZR2ImageAdjustmentsDialog;

class VLImageAdjustmentsDialog : public VLLiveModelessDialog {
public:
    enum Offset : int16_t {
        cBackgroundOffset = 0,
        cOKOffset = 4,
        cDefaultsOffset = 8,
        cBrightnessOffset = 12,
        cContrastOffset = 16,
        cSaturationOffset = 20,
        cSharpnessOffset = 24,
        cWhiteBalanceOffset = 28,
        cRedOffset = 32,
        cBlueOffset = 36,
        cExposureOffset = 40,
        cAutoExposureOffset = 44,
        cFlipOffset = 48,
        cMirrorOffset = 52,
    };

    // The requests object is borrowed and must outlive the dialog.
    VLImageAdjustmentsDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                             MMScriptedVLLiveCommonImageAdjustmentsDialogID id, MMFont* font,
                             VLImageAdjustmentsRequests& adjustments);
    ~VLImageAdjustmentsDialog() override;

    // Queues the dialog-OK event.
    void OnOKButtonClick() override;
    virtual void OnAutoExposureChecked();
    virtual void OnAutoExposureUnChecked();
    virtual void OnFlipChecked();
    virtual void OnFlipUnChecked();
    virtual void OnMirrorChecked();
    virtual void OnMirrorUnChecked();
    virtual void OnBrightnessChanged(long value);
    virtual void OnContrastChanged(long value);
    virtual void OnSaturationChanged(long value);
    virtual void OnSharpnessChanged(long value);
    virtual void OnWhiteBalanceChanged(long) {}
    virtual void OnWhiteBalanceRedChanged(long value);
    virtual void OnWhiteBalanceBlueChanged(long value);
    virtual void OnExposureChanged(long value);
    virtual void OnDefaultsButtonClick() = 0;

    // The dialog of the camera model, on requests that go to the controller's adjustments
    // object of the moment (so nothing is sent once the controller lost its camera); the
    // dialog owns those requests.
    static UUOwned<VLImageAdjustmentsDialog> Make(VLStateEventScene* scene,
                                                  VLPreferenceManager* preferences,
                                                  MMScriptID modelScript, MMFont* font,
                                                  RUVideoCaptureControl* controller, bool zr2);

    // The live picture leaves the panel's box to the stage while this dialog is the
    // newest one (a dialog made again is made before the old one goes); null: nothing.
    void CoverPreview(RUVideoCaptureControl* controller);

    VLSlider* GetSlider(Offset offset) const;
    VLToggleButtonMolecule* GetToggle(Offset offset) const;
    const ImageAdjustments& GetDefaults() const { return mDefaults; }
    const ImageAdjustments& GetMinimum() const { return mMinimum; }
    const ImageAdjustments& GetMaximum() const { return mMaximum; }

protected:
    typedef void (VLImageAdjustmentsDialog::*ValueHandler)(long);
    UUOwned<VLSlider> MakeSlider(MMScriptID id, long minimum, long maximum, ValueHandler handler);
    // Rows 1 to 11 of the first values: stored when present, else the defaults.
    void SetCommonFirstValues(const VLImageAdjustmentKeys& keys);
    // Defaults steps 1 to 4, common to both models.
    void ResetCommonToDefaults();
    // The stores common to both models, in order.
    void StoreCommonValues(const VLImageAdjustmentKeys& keys);
    // The slider takes the stored number when its key is present, else the fallback.
    void SetFirstValue(VLSlider* slider, const char* key, long fallback);
    bool MirrorShown() const;
    bool FlipShown() const;

    MMFont* mFont; // borrowed: the live scene's
    MMGenericScript mScript;
    UUOwned<VLSlider> mBrightness;
    UUOwned<VLSlider> mContrast;
    UUOwned<VLSlider> mSaturation;
    UUOwned<VLSlider> mSharpness;
    UUOwned<VLSlider> mWhiteBalance;
    UUOwned<VLSlider> mRed;
    UUOwned<VLSlider> mBlue;
    UUOwned<VLSlider> mExposure;
    UUOwned<VLToggleButtonMolecule> mAutoExposure;
    UUOwned<VLToggleButtonMolecule> mFlip;
    UUOwned<VLToggleButtonMolecule> mMirror;
    VLImageAdjustmentsRequests* mAdjustments; // borrowed, or owned by mOwnedAdjustments
    UUOwned<VLImageAdjustmentsRequests> mOwnedAdjustments;
    ImageAdjustments mDefaults;
    ImageAdjustments mMinimum;
    ImageAdjustments mMaximum;
    RUVideoCaptureControl* mCoveredPreview = nullptr; // borrowed: the live scene's

private:
    static VLImageAdjustmentsDialog* sCoveringDialog;

    UUOwned<VLToggleButtonMolecule> MakeToggle(int16_t offset, VLToggleButtonItemEnum first,
                                               void (VLImageAdjustmentsDialog::*onFirst)(),
                                               VLToggleButtonItemEnum second,
                                               void (VLImageAdjustmentsDialog::*onSecond)());
};

class VLZRImageAdjustmentsDialog : public VLImageAdjustmentsDialog {
public:
    static constexpr int16_t cCommonOffset = 0;
    static constexpr int16_t cPowerFrequencyOffset = 4;

    VLZRImageAdjustmentsDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                               const MMScriptedVLLiveZRImageAdjustmentsDialog& id, MMFont* font,
                               VLImageAdjustmentsRequests& adjustments);
    ~VLZRImageAdjustmentsDialog() override;

    void OnOKButtonClick() override;
    void OnWhiteBalanceChanged(long preset) override;
    void OnDefaultsButtonClick() override;
    void OnPowerFrequency50HZ();
    void OnPowerFrequency60HZ();

    VLRadioButtonGroup* GetPowerFrequency() const { return mPowerFrequency.Get(); }

private:
    UUOwned<VLRadioButtonGroup> mPowerFrequency;
};

class VLZR2ImageAdjustmentsDialog : public VLImageAdjustmentsDialog {
public:
    static constexpr int16_t cCommonOffset = 0;
    static constexpr int16_t cGreenOffset = 4;
    static constexpr int16_t cLEDIntensityOffset = 8;

    VLZR2ImageAdjustmentsDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                const MMScriptedVLLiveZR2ImageAdjustmentsDialog& id, MMFont* font,
                                VLImageAdjustmentsRequests& adjustments);
    ~VLZR2ImageAdjustmentsDialog() override;

    void OnOKButtonClick() override;
    void OnWhiteBalanceChanged(long preset) override;
    void OnDefaultsButtonClick() override;
    void OnWhiteBalanceGreenChanged(long value);
    void OnLEDIntensityChanged(long value);

    VLSlider* GetGreen() const { return mGreen.Get(); }
    VLSlider* GetLEDIntensity() const { return mLEDIntensity.Get(); }

private:
    UUOwned<VLSlider> mGreen;
    UUOwned<VLSlider> mLEDIntensity;
};
