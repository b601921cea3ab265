// The camera settings dialog: its two dropdowns, the frame-rate picture and the overlays.
#include "VLCameraSettingsPreferenceDialog.h"

#include "RUOneArgumentCallback.h"
#include "VLLiveDialogEvents.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLScene.h"
#include "VLScriptFields.h"

namespace {

// Fills two dropdowns from the preferences and writes them back only on OK. Both constructors read
// the stored resolution, settle which items to offer and hand over to Build, which makes the menus
// and the frame-rate picture before Initialize adds the background and buttons. The light source
// is a preset from 1 to 5 in the preferences and an item from 8 to 12 in the menu, and two static
// methods convert between them. On OK the choices are compared with the stored values before these
// are overwritten, so that the event can tell what changed.
UUVector<VLDropdownMenuItemEnum> AllResolutions() {
    UUVector<VLDropdownMenuItemEnum> items;
    // Relies on the resolution items having consecutive values, 0 to 3.
    for (int32_t item = cResolution320x240Item; item <= cResolution1600x1200Item; ++item)
        items.Append(VLDropdownMenuItemEnum(item));
    return items;
}

bool Holds(const UUVector<VLDropdownMenuItemEnum>& items, VLDropdownMenuItemEnum item) {
    for (int32_t i = 0; i < items.GetSize(); ++i)
        if (items[i] == item)
            return true;
    return false;
}

} // namespace

VLCameraSettingsPreferenceDialog::VLCameraSettingsPreferenceDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    MMScriptedVLLiveCameraSettingsPreferenceDialogID id, bool zrKeys)
    : VLLiveModelDialog(scene, preferences), mScript(id), mZRKeys(zrKeys) {
    // Set beforehand, so 640x480 stands should the call leave the variable alone.
    VLDropdownMenuItemEnum stored = cResolution640x480Item;
    mPreferences->GetCameraResolution(&stored);
    Build(AllResolutions(), stored);
}

VLCameraSettingsPreferenceDialog::VLCameraSettingsPreferenceDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const UUVector<VLDropdownMenuItemEnum>& resolutions,
    MMScriptedVLLiveCameraSettingsPreferenceDialogID id, bool zrKeys)
    : VLLiveModelDialog(scene, preferences), mScript(id), mZRKeys(zrKeys) {
    VLDropdownMenuItemEnum stored = cResolution640x480Item;
    mPreferences->GetCameraResolution(&stored);
    // A camera that offered none of the items is offered them all, as no camera is: an
    // empty list would store a resolution nobody chose.
    if (resolutions.IsEmpty())
        Build(AllResolutions(), stored);
    else
        Build(resolutions, SelectedResolution(resolutions, stored));
}

VLCameraSettingsPreferenceDialog::~VLCameraSettingsPreferenceDialog() {
    // These members are not in mMolecules. They go here, in the reverse of their declaration,
    // before the base destructor empties that list and asks for the repaint.
    mLightSource = UUOwned<VLDropdownMenu>();
    mFrameratePicture = UUOwned<MMMolecule>();
    mResolution = UUOwned<VLDropdownMenu>();
    mFramerateOverlay = UUOwned<MMMolecule>();
    mLightSourceOverlay = UUOwned<MMMolecule>();
}

VLDropdownMenuItemEnum VLCameraSettingsPreferenceDialog::SelectedResolution(
    const UUVector<VLDropdownMenuItemEnum>& resolutions, VLDropdownMenuItemEnum stored) {
    // With items 2 and 3 offered and 0 stored, neither test holds and the menu opens at 2. The
    // preference keeps 0 until OK, which then reports a changed resolution even if the user
    // touched nothing.
    if (Holds(resolutions, stored))
        return stored;
    if (Holds(resolutions, cResolution640x480Item))
        return cResolution640x480Item;
    return resolutions.GetSize() > 0 ? resolutions[0] : cResolution320x240Item;
}

VLDropdownMenuItemEnum VLCameraSettingsPreferenceDialog::LightSourceItem(int32_t preset) {
    // Preset 3 gives 8 + 3 - 1 = 10. Preset 5 and stray values such as 0 or 9 give 12.
    if (preset >= 1 && preset <= 4)
        return VLDropdownMenuItemEnum(cFirstLightSourceItem + preset - 1);
    return cLastLightSourceItem;
}

int32_t VLCameraSettingsPreferenceDialog::LightSourcePreset(VLDropdownMenuItemEnum item) {
    // Item 10 gives 10 - 8 + 1 = 3. The last item is left out of the range on purpose: it shares
    // the result 5 with every item outside it, so presets 1 to 5 survive the way there and back.
    if (item >= cFirstLightSourceItem && item < cLastLightSourceItem)
        return item - cFirstLightSourceItem + 1;
    return 5;
}

const char* VLCameraSettingsPreferenceDialog::LightSourceKey() const {
    // mZRKeys is set only in the constructors, so Build reads and OK writes the same key.
    return mZRKeys ? VLPreferenceKeys::cZRImageAdjustmentsWhiteBalance.key
                   : VLPreferenceKeys::cZR2ImageAdjustmentsWhiteBalance.key;
}

void VLCameraSettingsPreferenceDialog::Build(const UUVector<VLDropdownMenuItemEnum>& resolutions,
                                             VLDropdownMenuItemEnum selected) {
    using VLScriptFields::ScriptIDAt;
    typedef VLCameraSettingsPreferenceDialog D;
    VLStateEventScene* scene = GetScene();
    mResolution = VLMakeOwned<VLDropdownMenu>(
        scene, ScriptIDAt(mScript, 0, cResolutionOffset), resolutions, selected,
        UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>(
            VLMakeOwned<RUClassOneArgumentCallback<D, VLDropdownMenuItemEnum>>(
                this, &D::OnResolutionChanged)));
    // Sets the picture for the item the menu opens with; later choices come through
    // OnResolutionChanged.
    SetupFramerateStaticText(selected);

    int32_t preset = 1;
    mPreferences->GetNumber(LightSourceKey(), 1, &preset);
    UUVector<VLDropdownMenuItemEnum> lightSources;
    for (int32_t item = cFirstLightSourceItem; item <= cLastLightSourceItem; ++item)
        lightSources.Append(VLDropdownMenuItemEnum(item));
    // The callback is empty because nothing else in the dialog depends on the light source; its
    // item is read at OK.
    mLightSource = VLMakeOwned<VLDropdownMenu>(
        scene, ScriptIDAt(mScript, 0, cLightSourceOffset), lightSources, LightSourceItem(preset),
        UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>());
    Initialize();
}

void VLCameraSettingsPreferenceDialog::Initialize() {
    using VLScriptFields::ScriptIDAt;
    CreateBackgroundMolecule(ScriptIDAt(mScript, 0, cBackgroundOffset));
    CreateOKButton(ScriptIDAt(mScript, 0, cOKOffset));
    CreateCancelButton(ScriptIDAt(mScript, 0, cCancelOffset));
}

void VLCameraSettingsPreferenceDialog::SetupFramerateStaticText(VLDropdownMenuItemEnum item) {
    int16_t offset = item == cResolution320x240Item   ? cFramerate320x240Offset
                     : item == cResolution640x480Item ? cFramerate640x480Offset
                                                      : cFramerateHiResOffset;
    UUOwned<MMMolecule> picture =
        MakePicture(GetScene(), VLScriptFields::ScriptIDAt(mScript, 0, offset));
    // The new picture is made before the old one goes. When its record is too short the result is
    // empty, and the old picture is still removed.
    mFrameratePicture = picture;
}

void VLCameraSettingsPreferenceDialog::OnResolutionChanged(VLDropdownMenuItemEnum item) {
    // The light-source overlay stands for both, as the two are set and cleared together. While it
    // is up, a new resolution brings no frame-rate picture back over the covered area.
    if (mLightSourceOverlay.IsEmpty())
        SetupFramerateStaticText(item);
}

void VLCameraSettingsPreferenceDialog::EnableLightSourceAndFrameRate() {
    mLightSourceOverlay = UUOwned<MMMolecule>();
    mFramerateOverlay = UUOwned<MMMolecule>();
}

void VLCameraSettingsPreferenceDialog::DisableLightSourceAndFrameRate() {
    using VLScriptFields::ScriptIDAt;
    mLightSourceOverlay =
        MakePicture(GetScene(), ScriptIDAt(mScript, 0, cLightSourceOverlayOffset));
    mFramerateOverlay = MakePicture(GetScene(), ScriptIDAt(mScript, 0, cFramerateOverlayOffset));
    mFrameratePicture = UUOwned<MMMolecule>();
    // Disabled and not destroyed, since OnOKButtonClick still reads the menu's current item.
    mLightSource->Disable();
}

void VLCameraSettingsPreferenceDialog::OnOKButtonClick() {
    VLDropdownMenuItemEnum resolution = mResolution->GetCurrentItem();
    VLDropdownMenuItemEnum stored = cResolution640x480Item;
    // The old value must be read before the new one is stored, or the two would compare equal each
    // time.
    mPreferences->GetCameraResolution(&stored);
    bool resolutionChanged = resolution != stored;
    mPreferences->SetCameraResolution(resolution);

    int32_t preset = LightSourcePreset(mLightSource->GetCurrentItem());
    int32_t storedPreset = 1;
    mPreferences->GetNumber(LightSourceKey(), 1, &storedPreset);
    // Compares presets, not items: a stored 9 shows as item 12 and comes back as 5, so OK counts
    // it as a change and stores 5.
    bool lightSourceChanged = preset != storedPreset;
    mPreferences->SetNumber(LightSourceKey(), preset);

    // Posted after both preferences are stored, so whoever handles the event finds the new values
    // there. The second flag is false whatever was chosen.
    PostEvent(VLLiveDialogEvents::CameraSettingsOK(resolutionChanged, false, lightSourceChanged));
}
