// The image adjustments dialogs: building, first values, requests, Defaults and OK.
#include "VLImageAdjustmentsDialog.h"

#include "RUOneArgumentCallback.h"
#include "RUVideoCaptureControl.h"
#include "UUCallback.h"
#include "VLLiveDialogEvents.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLScene.h"
#include "VLScriptFields.h"

namespace {

// Builds a modeless dialog whose controls forward their changes through mAdjustments, and touches
// the stored preferences only on OK. The base constructor reads defaults and limits and creates
// the common controls; the model constructors add their own controls and then load first values,
// because the preference keys differ by model. Callbacks are bound to member functions with a bare
// dialog pointer, so the dialog must outlive its controls. Defaults refills the controls from
// mDefaults, and OK stores what they show before posting its event. Make also ties the requests
// object's lifetime to the dialog and covers the live preview.
template <class D, class F> UUOwned<RUOneArgumentCallback<long>> ValueCallback(D* dialog, F f) {
    return UUOwned<RUOneArgumentCallback<long>>(
        VLMakeOwned<RUClassOneArgumentCallback<D, long, F>>(dialog, f));
}

// Picks the toggle item for a state, relying on the off item being the enum value right after its
// on item: with an onItem of 3, true gives 3 and false gives 4. Reordering the enum would break
// this.
VLToggleButtonItemEnum Shown(bool on, VLToggleButtonItemEnum onItem) {
    return on ? onItem : VLToggleButtonItemEnum(onItem + 1);
}

} // namespace

// Runs before the model constructor's body, which can therefore rely on mDefaults, the limits and
// the common controls.
VLImageAdjustmentsDialog::VLImageAdjustmentsDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    MMScriptedVLLiveCommonImageAdjustmentsDialogID id, MMFont* font,
    VLImageAdjustmentsRequests& adjustments)
    : VLLiveModelessDialog(scene, preferences), mFont(font), mScript(id),
      mAdjustments(&adjustments) {
    // The records are filled before they are requested, because the controller-backed requests
    // leave them untouched when there is no adjustments object. These starting values then serve
    // as defaults and limits.
    mDefaults = ImageAdjustments();
    mMinimum = ImageAdjustments();
    mMaximum = ImageAdjustments();
    for (ImageAdjustments* record : {&mDefaults, &mMinimum, &mMaximum}) {
        record->mAutomaticExposure = false;
        record->mPowerFrequency = 0;
    }
    mAdjustments->GetDefaults(&mDefaults);
    // Must come before the MakeSlider calls, since a slider receives its limits as constructor
    // arguments.
    mAdjustments->GetMinMaxValues(&mMinimum, &mMaximum);

    using VLScriptFields::ScriptIDAt;
    CreateBackgroundMolecule(ScriptIDAt(mScript, 0, cBackgroundOffset));
    CreateOKButton(ScriptIDAt(mScript, 0, cOKOffset));
    // The handler is pure virtual in this class. The call through the member pointer is resolved
    // at click time, when the model's override answers.
    CreateRolloverButton(ScriptIDAt(mScript, 0, cDefaultsOffset),
                         VLMakeOwned<UUClassCallback<VLImageAdjustmentsDialog>>(
                             this, &VLImageAdjustmentsDialog::OnDefaultsButtonClick));

    typedef VLImageAdjustmentsDialog D;
    mBrightness = MakeSlider(ScriptIDAt(mScript, 0, cBrightnessOffset), mMinimum.mBrightness,
                             mMaximum.mBrightness, &D::OnBrightnessChanged);
    mContrast = MakeSlider(ScriptIDAt(mScript, 0, cContrastOffset), mMinimum.mContrast,
                           mMaximum.mContrast, &D::OnContrastChanged);
    mSaturation = MakeSlider(ScriptIDAt(mScript, 0, cSaturationOffset), mMinimum.mSaturation,
                             mMaximum.mSaturation, &D::OnSaturationChanged);
    mSharpness = MakeSlider(ScriptIDAt(mScript, 0, cSharpnessOffset), mMinimum.mSharpness,
                            mMaximum.mSharpness, &D::OnSharpnessChanged);
    // The base handler is empty; the virtual call through the pointer reaches the model's
    // override, which also moves the gain sliders.
    mWhiteBalance = MakeSlider(ScriptIDAt(mScript, 0, cWhiteBalanceOffset), mMinimum.mWhiteBalance,
                               mMaximum.mWhiteBalance, &D::OnWhiteBalanceChanged);
    mRed = MakeSlider(ScriptIDAt(mScript, 0, cRedOffset), mMinimum.mWhiteBalanceRed,
                      mMaximum.mWhiteBalanceRed, &D::OnWhiteBalanceRedChanged);
    mBlue = MakeSlider(ScriptIDAt(mScript, 0, cBlueOffset), mMinimum.mWhiteBalanceBlue,
                       mMaximum.mWhiteBalanceBlue, &D::OnWhiteBalanceBlueChanged);
    mExposure = MakeSlider(ScriptIDAt(mScript, 0, cExposureOffset), mMinimum.mExposure,
                           mMaximum.mExposure, &D::OnExposureChanged);

    // The pairing is crosswise: releasing the item that shows "on" turns the setting off, so the
    // on item gets the UnChecked handler and the off item the Checked one. The same holds for flip
    // and mirror.
    mAutoExposure =
        MakeToggle(cAutoExposureOffset, cAutoExposureOnItem, &D::OnAutoExposureUnChecked,
                   cAutoExposureOffItem, &D::OnAutoExposureChecked);
    mFlip =
        MakeToggle(cFlipOffset, cFlipOnItem, &D::OnFlipUnChecked, cFlipOffItem, &D::OnFlipChecked);
    mMirror = MakeToggle(cMirrorOffset, cMirrorOnItem, &D::OnMirrorUnChecked, cMirrorOffItem,
                         &D::OnMirrorChecked);
}

// The dialog that last claimed the preview through CoverPreview, shared by both models; null when
// that dialog is gone.
VLImageAdjustmentsDialog* VLImageAdjustmentsDialog::sCoveringDialog = nullptr;

// Controls are released here, in the reverse of their creation, and not left to member
// destruction. mOwnedAdjustments is declared after them, so it would otherwise be destroyed first,
// while callbacks that use the requests still existed.
VLImageAdjustmentsDialog::~VLImageAdjustmentsDialog() {
    // A replacement dialog is made before the old one goes. With A open and B made, A's destructor
    // finds B here and leaves the box alone; clearing it would uncover the preview under B's
    // panel. When the test holds, mCoveredPreview is not null, since CoverPreview sets both
    // together.
    if (sCoveringDialog == this) {
        sCoveringDialog = nullptr;
        mCoveredPreview->SetCoveredBox(UUBoxBase<>());
    }
    mMirror = UUOwned<VLToggleButtonMolecule>();
    mFlip = UUOwned<VLToggleButtonMolecule>();
    mAutoExposure = UUOwned<VLToggleButtonMolecule>();
    for (UUOwned<VLSlider>* slider : {&mExposure, &mBlue, &mRed, &mWhiteBalance, &mSharpness,
                                      &mSaturation, &mContrast, &mBrightness})
        *slider = UUOwned<VLSlider>();
}

// Expects mFont and the scene to be set already, which the constructor's initialiser list ensures.
// Because the handler is called through a member pointer, a virtual handler reaches the model's
// override.
UUOwned<VLSlider> VLImageAdjustmentsDialog::MakeSlider(MMScriptID id, long minimum, long maximum,
                                                       ValueHandler handler) {
    VLStateEventScene* scene = GetScene();
    return VLMakeOwned<VLSlider>(scene, mFont, scene->GetSoundManager(), id, minimum, maximum,
                                 ValueCallback(this, handler));
}

// The offset is looked up in mScript, the common record, so only toggles listed there can be made
// here. Each of the two items gets its own release callback.
UUOwned<VLToggleButtonMolecule> VLImageAdjustmentsDialog::MakeToggle(
    int16_t offset, VLToggleButtonItemEnum first, void (VLImageAdjustmentsDialog::*onFirst)(),
    VLToggleButtonItemEnum second, void (VLImageAdjustmentsDialog::*onSecond)()) {
    VLStateEventScene* scene = GetScene();
    UUOwned<VLToggleButtonMolecule> toggle = VLMakeOwned<VLToggleButtonMolecule>(
        scene, scene->GetSoundManager(), VLScriptFields::ScriptIDAt(mScript, 0, offset));
    toggle->SetButtonReleaseCallback(
        first, VLMakeOwned<UUClassCallback<VLImageAdjustmentsDialog>>(this, onFirst));
    toggle->SetButtonReleaseCallback(
        second, VLMakeOwned<UUClassCallback<VLImageAdjustmentsDialog>>(this, onSecond));
    return toggle;
}

// Creates the requests, then the dialog, then the cover. The requests come first because the
// dialog's constructor already queries them. A null controller is accepted: the requests then
// answer 1 and no box is covered. modelScript must be the record of the model that zr2 selects, as
// the two lay out their offsets differently.
UUOwned<VLImageAdjustmentsDialog>
VLImageAdjustmentsDialog::Make(VLStateEventScene* scene, VLPreferenceManager* preferences,
                               MMScriptID modelScript, MMFont* font,
                               RUVideoCaptureControl* controller, bool zr2) {
    UUOwned<VLImageAdjustmentsRequests> requests(
        VLMakeOwned<VLControllerImageAdjustments>(controller));
    UUOwned<VLImageAdjustmentsDialog> dialog;
    if (zr2)
        dialog = VLMakeOwned<VLZR2ImageAdjustmentsDialog>(scene, preferences, modelScript, font,
                                                          *requests);
    else
        dialog = VLMakeOwned<VLZRImageAdjustmentsDialog>(scene, preferences, modelScript, font,
                                                         *requests);
    // The constructor kept only a bare pointer to the requests. Handing over the owner keeps them
    // alive after the local owner of this function is gone.
    dialog->mOwnedAdjustments = requests;
    dialog->CoverPreview(controller);
    return dialog;
}

// Takes the cover over from any earlier dialog without telling it; that dialog finds out in its
// destructor. A null controller changes nothing, not even an earlier claim.
void VLImageAdjustmentsDialog::CoverPreview(RUVideoCaptureControl* controller) {
    if (!controller)
        return;
    mCoveredPreview = controller;
    sCoveringDialog = this;
    controller->SetCoveredBox(GetPanelBox());
}

// The dialog keeps ownership of the returned slider. An offset that names no common slider, such
// as cFlipOffset, gives null. The green and LED sliders have their own getters, because their
// offsets belong to the ZR2 record.
VLSlider* VLImageAdjustmentsDialog::GetSlider(Offset offset) const {
    switch (offset) {
    case cBrightnessOffset:
        return mBrightness.Get();
    case cContrastOffset:
        return mContrast.Get();
    case cSaturationOffset:
        return mSaturation.Get();
    case cSharpnessOffset:
        return mSharpness.Get();
    case cWhiteBalanceOffset:
        return mWhiteBalance.Get();
    case cRedOffset:
        return mRed.Get();
    case cBlueOffset:
        return mBlue.Get();
    case cExposureOffset:
        return mExposure.Get();
    default:
        return nullptr;
    }
}

// Gives null for an offset that names no toggle; the dialog keeps ownership of the result.
VLToggleButtonMolecule* VLImageAdjustmentsDialog::GetToggle(Offset offset) const {
    switch (offset) {
    case cAutoExposureOffset:
        return mAutoExposure.Get();
    case cFlipOffset:
        return mFlip.Get();
    case cMirrorOffset:
        return mMirror.Get();
    default:
        return nullptr;
    }
}

// The result of GetNumber decides, not the number itself: a stored 0 is shown as 0 even when the
// fallback is 50.
void VLImageAdjustmentsDialog::SetFirstValue(VLSlider* slider, const char* key, long fallback) {
    int32_t stored = 0;
    slider->SetValue(mPreferences->GetNumber(key, 0, &stored) ? stored : fallback);
}

// Called by the model constructors, after the common controls exist and mDefaults is filled. A
// setting with no stored value falls back on its own, so stored and default values can be mixed.
void VLImageAdjustmentsDialog::SetCommonFirstValues(const VLImageAdjustmentKeys& keys) {
    SetFirstValue(mBrightness.Get(), keys.brightness, mDefaults.mBrightness);
    SetFirstValue(mContrast.Get(), keys.contrast, mDefaults.mContrast);
    SetFirstValue(mSaturation.Get(), keys.saturation, mDefaults.mSaturation);
    SetFirstValue(mSharpness.Get(), keys.sharpness, mDefaults.mSharpness);
    // The preset goes before the gains: OnWhiteBalanceChanged writes the red and blue sliders, so
    // the gains set after it are the ones that remain.
    SetFirstValue(mWhiteBalance.Get(), keys.whiteBalance, mDefaults.mWhiteBalance);
    SetFirstValue(mRed.Get(), keys.red, mDefaults.mWhiteBalanceRed);
    SetFirstValue(mBlue.Get(), keys.blue, mDefaults.mWhiteBalanceBlue);
    // One variable serves all three toggles. A failed lookup assigns it from the defaults, so the
    // previous toggle's item is not carried over.
    VLToggleButtonItemEnum item = cAutoExposureOnItem;
    if (!keys.GetAutoExposure(mPreferences, &item))
        item = Shown(mDefaults.mAutomaticExposure, cAutoExposureOnItem);
    mAutoExposure->SetActiveToggleButton(item);
    SetFirstValue(mExposure.Get(), keys.exposure, mDefaults.mExposure);
    if (!keys.GetFlip(mPreferences, &item))
        item = Shown(mDefaults.mFlipped, cFlipOnItem);
    mFlip->SetActiveToggleButton(item);
    if (!keys.GetMirror(mPreferences, &item))
        item = Shown(mDefaults.mMirrored, cMirrorOnItem);
    mMirror->SetActiveToggleButton(item);
}

// Uses mDefaults as read at construction and does not ask the camera again. Preferences stay as
// they are until OK.
void VLImageAdjustmentsDialog::ResetCommonToDefaults() {
    mBrightness->SetValue(mDefaults.mBrightness);
    mContrast->SetValue(mDefaults.mContrast);
    mSaturation->SetValue(mDefaults.mSaturation);
    mSharpness->SetValue(mDefaults.mSharpness);
    mWhiteBalance->SetValue(mDefaults.mWhiteBalance);
    mExposure->SetValue(mDefaults.mExposure);
    mAutoExposure->SetActiveToggleButton(Shown(mDefaults.mAutomaticExposure, cAutoExposureOnItem));
    // The exposure step and the automatic flag travel in one request, as do flip and mirror below.
    // Each pair is sent from mDefaults, so the request does not depend on what the controls report
    // at that moment.
    mAdjustments->SetExposure(mDefaults.mExposure, mDefaults.mAutomaticExposure);
    mFlip->SetActiveToggleButton(Shown(mDefaults.mFlipped, cFlipOnItem));
    mMirror->SetActiveToggleButton(Shown(mDefaults.mMirrored, cMirrorOnItem));
    mAdjustments->SetFlippedAndMirrored(mDefaults.mFlipped, mDefaults.mMirrored);
}

// Stores what the controls show, not what the camera holds. The toggles go through keys, which
// picks the model's setter, because they are kept as toggle items and not as slider numbers.
void VLImageAdjustmentsDialog::StoreCommonValues(const VLImageAdjustmentKeys& keys) {
    mPreferences->SetNumber(keys.brightness, int32_t(mBrightness->GetValue()));
    mPreferences->SetNumber(keys.contrast, int32_t(mContrast->GetValue()));
    mPreferences->SetNumber(keys.saturation, int32_t(mSaturation->GetValue()));
    mPreferences->SetNumber(keys.sharpness, int32_t(mSharpness->GetValue()));
    mPreferences->SetNumber(keys.whiteBalance, int32_t(mWhiteBalance->GetValue()));
    mPreferences->SetNumber(keys.red, int32_t(mRed->GetValue()));
    mPreferences->SetNumber(keys.blue, int32_t(mBlue->GetValue()));
    mPreferences->SetNumber(keys.exposure, int32_t(mExposure->GetValue()));
    keys.SetAutoExposure(mPreferences, mAutoExposure->GetActiveToggleButton());
    keys.SetFlip(mPreferences, mFlip->GetActiveToggleButton());
    keys.SetMirror(mPreferences, mMirror->GetActiveToggleButton());
}

// The model overrides call this last, so the preferences are already written when the event is
// posted.
void VLImageAdjustmentsDialog::OnOKButtonClick() {
    PostEvent(VLLiveDialogEvents::OK());
}

// Only the on item counts as mirrored; any other active item reads as false. FlipShown follows the
// same rule.
bool VLImageAdjustmentsDialog::MirrorShown() const {
    return mMirror->GetActiveToggleButton() == cMirrorOnItem;
}
bool VLImageAdjustmentsDialog::FlipShown() const {
    return mFlip->GetActiveToggleButton() == cFlipOnItem;
}

// The flag is passed as a constant, so the request does not depend on whether the toggle has
// already switched when its release callback runs. The current exposure step goes along because
// one request carries both.
void VLImageAdjustmentsDialog::OnAutoExposureChecked() {
    mAdjustments->SetExposure(int32_t(mExposure->GetValue()), true);
}
void VLImageAdjustmentsDialog::OnAutoExposureUnChecked() {
    mAdjustments->SetExposure(int32_t(mExposure->GetValue()), false);
}
// One request sets flip and mirror together, so the other setting is read from its toggle and sent
// again: checking flip while mirror is on sends (true, true). The next three handlers work the
// same way.
void VLImageAdjustmentsDialog::OnFlipChecked() {
    mAdjustments->SetFlippedAndMirrored(true, MirrorShown());
}
void VLImageAdjustmentsDialog::OnFlipUnChecked() {
    mAdjustments->SetFlippedAndMirrored(false, MirrorShown());
}
void VLImageAdjustmentsDialog::OnMirrorChecked() {
    mAdjustments->SetFlippedAndMirrored(FlipShown(), true);
}
void VLImageAdjustmentsDialog::OnMirrorUnChecked() {
    mAdjustments->SetFlippedAndMirrored(FlipShown(), false);
}
void VLImageAdjustmentsDialog::OnBrightnessChanged(long value) {
    mAdjustments->SetBrightness(int32_t(value));
}
void VLImageAdjustmentsDialog::OnContrastChanged(long value) {
    mAdjustments->SetContrast(int32_t(value));
}
void VLImageAdjustmentsDialog::OnSaturationChanged(long value) {
    mAdjustments->SetSaturation(int32_t(value));
}
void VLImageAdjustmentsDialog::OnSharpnessChanged(long value) {
    mAdjustments->SetSharpness(int32_t(value));
}
// Red and blue share one request, so the gain that did not move is read from its slider: moving
// red to 80 with blue at 60 sends (80, 60).
void VLImageAdjustmentsDialog::OnWhiteBalanceRedChanged(long value) {
    mAdjustments->SetWhiteBalanceRedBlue(int32_t(value), int32_t(mBlue->GetValue()));
}
void VLImageAdjustmentsDialog::OnWhiteBalanceBlueChanged(long value) {
    mAdjustments->SetWhiteBalanceRedBlue(int32_t(mRed->GetValue()), int32_t(value));
}
// Moving the slider resends the automatic flag as the toggle shows it. Here any item but the off
// item counts as automatic.
void VLImageAdjustmentsDialog::OnExposureChanged(long value) {
    mAdjustments->SetExposure(int32_t(value),
                              mAutoExposure->GetActiveToggleButton() != cAutoExposureOffItem);
}

// ZR1

VLZRImageAdjustmentsDialog::VLZRImageAdjustmentsDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const MMScriptedVLLiveZRImageAdjustmentsDialog& id, MMFont* font,
    VLImageAdjustmentsRequests& adjustments)
    : VLImageAdjustmentsDialog(scene, preferences,
                               VLScriptFields::ScriptIDAt(MMGenericScript(id), 0, cCommonOffset),
                               font, adjustments) {
    // Looked up from id and not from mScript: offset 4 is the radio group in the model's record
    // but the OK button in the common record.
    mPowerFrequency = CreateRadioButtonMolecule(
        VLScriptFields::ScriptIDAt(MMGenericScript(id), 0, cPowerFrequencyOffset));
    typedef VLZRImageAdjustmentsDialog D;
    mPowerFrequency->SetButtonReleaseCallbackForToggleOnState(
        cPowerFrequencyFirstItem, VLMakeOwned<UUClassCallback<D>>(this, &D::OnPowerFrequency50HZ));
    mPowerFrequency->SetButtonReleaseCallbackForToggleOnState(
        cPowerFrequencySecondItem, VLMakeOwned<UUClassCallback<D>>(this, &D::OnPowerFrequency60HZ));

    // Done here and not in the base constructor because the keys are the model's, and because
    // virtual handlers reach this class only once the base constructor has finished.
    SetCommonFirstValues(VLImageAdjustmentKeys::ZR());
    VLRadioGroupItemEnum item = cPowerFrequencyFirstItem;
    // A stored choice wins over the camera's default. If nothing is stored and the default is
    // neither 50 nor 60 Hz, no button is activated here.
    if (mPreferences->GetZRPowerFrequency(&item))
        mPowerFrequency->SetButtonActive(item, false);
    else if (mDefaults.mPowerFrequency == cPowerFrequency50Hz)
        mPowerFrequency->SetButtonActive(cPowerFrequencyFirstItem, false);
    else if (mDefaults.mPowerFrequency == cPowerFrequency60Hz)
        mPowerFrequency->SetButtonActive(cPowerFrequencySecondItem, false);
}

// Runs before the base destructor, so the radio group goes while the requests its callbacks use
// still exist.
VLZRImageAdjustmentsDialog::~VLZRImageAdjustmentsDialog() {
    mPowerFrequency = UUOwned<VLRadioButtonGroup>();
}

// Sends the preset, then looks up its row and moves the gain sliders to match, so that a later OK
// stores the gains belonging to the preset.
void VLZRImageAdjustmentsDialog::OnWhiteBalanceChanged(long preset) {
    mAdjustments->SetWhiteBalance(int32_t(preset));
    WhiteBalanceColorTemperatureData row =
        mAdjustments->GetWhiteBalanceColorTemperatureData(int32_t(preset));
    mRed->SetValue(row.mRed);
    mBlue->SetValue(row.mBlue);
}

void VLZRImageAdjustmentsDialog::OnDefaultsButtonClick() {
    ResetCommonToDefaults();
    // A default that is neither 50 nor 60 Hz leaves the selection as it is.
    if (mDefaults.mPowerFrequency == cPowerFrequency50Hz)
        mPowerFrequency->SetButtonActive(cPowerFrequencyFirstItem, false);
    else if (mDefaults.mPowerFrequency == cPowerFrequency60Hz)
        mPowerFrequency->SetButtonActive(cPowerFrequencySecondItem, false);
}

// Both stores come before the base call, so a handler of the posted event finds the ZR1
// preferences complete.
void VLZRImageAdjustmentsDialog::OnOKButtonClick() {
    StoreCommonValues(VLImageAdjustmentKeys::ZR());
    mPreferences->SetZRPowerFrequency(mPowerFrequency->GetSelectedItem());
    VLImageAdjustmentsDialog::OnOKButtonClick();
}

// Sent when the button is released; the preference waits for OK, which reads the selected button.
void VLZRImageAdjustmentsDialog::OnPowerFrequency50HZ() {
    mAdjustments->SetPowerFrequency(cPowerFrequency50Hz);
}
void VLZRImageAdjustmentsDialog::OnPowerFrequency60HZ() {
    mAdjustments->SetPowerFrequency(cPowerFrequency60Hz);
}

// ZR2

VLZR2ImageAdjustmentsDialog::VLZR2ImageAdjustmentsDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const MMScriptedVLLiveZR2ImageAdjustmentsDialog& id, MMFont* font,
    VLImageAdjustmentsRequests& adjustments)
    : VLImageAdjustmentsDialog(scene, preferences,
                               VLScriptFields::ScriptIDAt(MMGenericScript(id), 0, cCommonOffset),
                               font, adjustments) {
    // mScript holds only the common record found inside this one, so the two extra sliders need a
    // script made from id.
    MMGenericScript script(id);
    typedef VLZR2ImageAdjustmentsDialog D;
    VLSoundManager* sounds = scene->GetSoundManager();
    // Built directly, because MakeSlider accepts only handlers that are members of the base class.
    mGreen = VLMakeOwned<VLSlider>(scene, mFont, sounds,
                                   VLScriptFields::ScriptIDAt(script, 0, cGreenOffset),
                                   mMinimum.mWhiteBalanceGreen, mMaximum.mWhiteBalanceGreen,
                                   ValueCallback(this, &D::OnWhiteBalanceGreenChanged));
    mLEDIntensity = VLMakeOwned<VLSlider>(
        scene, mFont, sounds, VLScriptFields::ScriptIDAt(script, 0, cLEDIntensityOffset),
        mMinimum.mLEDIntensity, mMaximum.mLEDIntensity,
        ValueCallback(this, &D::OnLEDIntensityChanged));

    const VLImageAdjustmentKeys& keys = VLImageAdjustmentKeys::ZR2();
    SetCommonFirstValues(keys);
    // Set after the common values, since the preset's handler writes the green slider too; the
    // stored green must be the last one written.
    SetFirstValue(mGreen.Get(), keys.green, mDefaults.mWhiteBalanceGreen);
    SetFirstValue(mLEDIntensity.Get(), keys.led, mDefaults.mLEDIntensity);
}

// Releases the two extra sliders, newest first, before the base destructor lets go of the requests
// they call.
VLZR2ImageAdjustmentsDialog::~VLZR2ImageAdjustmentsDialog() {
    mLEDIntensity = UUOwned<VLSlider>();
    mGreen = UUOwned<VLSlider>();
}

// Works like the ZR1 override, but the row's green value is used as well, so three gain sliders
// follow the preset.
void VLZR2ImageAdjustmentsDialog::OnWhiteBalanceChanged(long preset) {
    mAdjustments->SetWhiteBalance(int32_t(preset));
    WhiteBalanceColorTemperatureData row =
        mAdjustments->GetWhiteBalanceColorTemperatureData(int32_t(preset));
    mRed->SetValue(row.mRed);
    mGreen->SetValue(row.mGreen);
    mBlue->SetValue(row.mBlue);
}

void VLZR2ImageAdjustmentsDialog::OnDefaultsButtonClick() {
    ResetCommonToDefaults();
    mLEDIntensity->SetValue(mDefaults.mLEDIntensity);
}

void VLZR2ImageAdjustmentsDialog::OnOKButtonClick() {
    const VLImageAdjustmentKeys& keys = VLImageAdjustmentKeys::ZR2();
    StoreCommonValues(keys);
    // These two stores stay out of StoreCommonValues because the ZR key set holds null for green
    // and LED.
    mPreferences->SetNumber(keys.green, int32_t(mGreen->GetValue()));
    mPreferences->SetNumber(keys.led, int32_t(mLEDIntensity->GetValue()));
    VLImageAdjustmentsDialog::OnOKButtonClick();
}

// Green has a request of its own, so unlike red and blue no other slider has to be read.
void VLZR2ImageAdjustmentsDialog::OnWhiteBalanceGreenChanged(long value) {
    mAdjustments->SetWhiteBalanceGreen(int32_t(value));
}
void VLZR2ImageAdjustmentsDialog::OnLEDIntensityChanged(long value) {
    mAdjustments->SetLEDIntensity(int32_t(value));
}
