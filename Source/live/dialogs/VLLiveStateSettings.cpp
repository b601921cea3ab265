// The live states' settings handlers: each preference button opens its dialog into the
// state, the camera settings OK applies the light source or the resolution to the camera,
// and the stored image settings and light source are sent to a ZR camera when it starts.
#include <cstdint>

#include "MMGenericScript.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLCameraSettingsPreferenceDialog.h"
#include "VLImageAdjustmentsRequests.h"
#include "VLLiveAct.h"
#include "VLLiveCameraSettings.h"
#include "VLLiveScene.h"
#include "VLLiveState.h"
#include "VLMakeOwned.h"
#include "VLModePreferenceDialog.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLScriptFields.h"
#include "VLVistrelZRUtilities.h"

namespace {

// Offsets of the live dialogs' record and of a text style.
constexpr int16_t cFirstStyleOffset = 0;
// The live dialogs' record holds script IDs four bytes apart: three text styles at 0, 4 and 8,
// then the four dialogs from 12 to 24.
constexpr int16_t cSecondStyleOffset = 4;
constexpr int16_t cThirdStyleOffset = 8;
constexpr int16_t cCameraSettingsOffset = 12;
constexpr int16_t cStillOffset = 16;
constexpr int16_t cVideoOffset = 20;
constexpr int16_t cTimeLapseOffset = 24;
// Counted from the start of a text style's own record, not of the live dialogs' record, so its
// being equal to cSecondStyleOffset means nothing.
constexpr int16_t cStyleAttributesOffset = 4;

// Every view of an item reads it from the file again, and each read runs the pulse tasks
// (a camera frame among them): a handler reads the live dialogs' record once.
MMGenericScript LiveDialogs(const VLLiveScene* scene) {
    return MMGenericScript(
        VLScriptFields::ScriptIDAt(scene->mSceneScript, 0, VLLiveScene::cLiveDialogsOffset));
}

MMScriptID DialogScript(const MMGenericScript& dialogs, int16_t offset) {
    return VLScriptFields::ScriptIDAt(dialogs, 0, offset);
}

// Takes two lookups: the style's ID in the dialogs' record, then the attributes' ID inside that
// style. For the third style it reads the ID at 8, opens that script and reads the ID at 4.
MMScriptedVLTextEntryAttributesID Style(const MMGenericScript& dialogs, int16_t offset) {
    return VLScriptFields::ScriptIDAt(MMGenericScript(DialogScript(dialogs, offset)), 0,
                                      cStyleAttributesOffset);
}

// The current camera's identity; false without a configuration or a current device.
bool CurrentDevice(const VLLiveScene* scene, RUVideoConfiguration::DeviceID* id) {
    // The configuration call requires a size, which is dropped here. Callers may use the identity
    // only when the result is true.
    RUVideoConfiguration::Size size;
    return scene->mVideoConfiguration &&
           scene->mVideoConfiguration->GetCurrentVideoCaptureDevice(*id, size);
}

// Both tests must pass: belonging to the ZR family isn't enough if the device's frame rate and
// light settings can't be configured.
bool IsZRCamera(const RUVideoConfiguration::DeviceID& id) {
    return VLVistrelZRUtilities::IsVistrelZRDevice(id) &&
           VLVistrelZRUtilities::AreFramerateAndLightSettingsConfigurable(id);
}

// Without a current device the answer is cOtherCamera, so callers need no separate check for a
// missing camera.
VLLiveCameraSettings::Model ModelOf(const VLLiveScene* scene) {
    RUVideoConfiguration::DeviceID id;
    return CurrentDevice(scene, &id) ? VLLiveCameraSettings::ModelOf(id)
                                     : VLLiveCameraSettings::cOtherCamera;
}

} // namespace

void VLLiveState::HandleCameraSettingsPreferenceButtonClick() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    if (!scene || !preferences)
        return;
    // True for a ZR1 but also for another camera or none at all, since only the ZR2 has different
    // keys.
    bool zrKeys = ModelOf(scene) != VLLiveCameraSettings::cZR2Camera;
    MMScriptID script = DialogScript(LiveDialogs(scene), cCameraSettingsOffset);
    UUOwned<VLCameraSettingsPreferenceDialog> dialog;
    // The resolution list is passed only while the camera is initialised; otherwise the dialog is
    // built by the constructor that takes no list. The light source and frame rate controls are
    // switched on or off before the dialog is handed to the state.
    if (IsCameraInitialized()) {
        dialog = VLMakeOwned<VLCameraSettingsPreferenceDialog>(
            scene, preferences, scene->mCameraResolutions, script, zrKeys);
        RUVideoConfiguration::DeviceID id;
        if (CurrentDevice(scene, &id) && IsZRCamera(id))
            dialog->EnableLightSourceAndFrameRate();
        else
            dialog->DisableLightSourceAndFrameRate();
    } else {
        dialog = VLMakeOwned<VLCameraSettingsPreferenceDialog>(scene, preferences, script, zrKeys);
    }
    SetPreferenceDialog(UUOwned<MMMolecule>(dialog));
}

void VLLiveState::HandleStillImagePreferenceButtonClick() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    if (!scene || !preferences)
        return;
    MMGenericScript dialogs = LiveDialogs(scene);
    SetPreferenceDialog(UUOwned<MMMolecule>(VLMakeOwned<VLStillImagePreferenceDialog>(
        scene, preferences, DialogScript(dialogs, cStillOffset), scene->mDialogFont.Get(),
        Style(dialogs, cFirstStyleOffset))));
}

void VLLiveState::HandleVideoPreferenceButtonClick() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    if (!scene || !preferences)
        return;
    MMGenericScript dialogs = LiveDialogs(scene);
    // The first style is for the filename prefix and the third for the recording time's number.
    SetPreferenceDialog(UUOwned<MMMolecule>(VLMakeOwned<VLVideoCapturePreferenceDialog>(
        scene, preferences, DialogScript(dialogs, cVideoOffset), scene->mDialogFont.Get(),
        Style(dialogs, cFirstStyleOffset), Style(dialogs, cThirdStyleOffset))));
}

void VLLiveState::HandleTimeLapsePreferenceButtonClick() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    if (!scene || !preferences)
        return;
    MMGenericScript dialogs = LiveDialogs(scene);
    // Style order matters, as the parameters share one type: the first is for the prefix, the
    // second for the interval's hours, minutes and seconds, the third for the picture count.
    SetPreferenceDialog(UUOwned<MMMolecule>(VLMakeOwned<VLTimeLapsePreferenceDialog>(
        scene, preferences, DialogScript(dialogs, cTimeLapseOffset), scene->mDialogFont.Get(),
        Style(dialogs, cFirstStyleOffset), Style(dialogs, cSecondStyleOffset),
        Style(dialogs, cThirdStyleOffset))));
}

// Ends in one of three ways. Without a scene, preferences or a usable camera it just runs the
// ordinary OK handling. With neither of the first two flags set, the camera keeps running and gets
// at most a new light source. Otherwise the camera is shut down and the state changes to the one
// that initialises it again.
void VLLiveState::HandleCameraSettingsPreferenceDialogOKButtonClick(bool resolutionChanged,
                                                                    bool second,
                                                                    bool lightSourceChanged) {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    RUVideoConfiguration::DeviceID id;
    if (!scene || !preferences || !IsCameraInitialized() || !CurrentDevice(scene, &id)) {
        HandleDialogOKButtonClick();
        return;
    }
    VLLiveCameraSettings::Model model = VLLiveCameraSettings::ModelOf(id);
    bool zr = IsZRCamera(id);
    // The new preset's gains must be stored before anything is sent, because
    // UpdateLightSourceCameraSettings reads them back from the preferences. In the other order the
    // new preset would go out with the old preset's gains.
    if (lightSourceChanged && zr) {
        VLControllerImageAdjustments requests(scene->mVideoCaptureControl.Get());
        VLLiveCameraSettings::StoreLightSourceGains(requests, preferences, model);
    }
    if (!resolutionChanged && !second) {
        // Sent only on this path, where the camera stays up. On the restart path the new values
        // just wait in the preferences, as the controller is about to be shut down.
        if (lightSourceChanged && zr)
            UpdateLightSourceCameraSettings();
        HandleDialogOKButtonClick();
        return;
    }
    // The preview's box is read while the controller is still initialised, and after the shutdown
    // that area is invalidated so that it gets redrawn without the preview.
    UUBoxBase<> preview = scene->mVideoCaptureControl->GetDisplayBox();
    scene->mVideoCaptureControl->DeInitialize(false);
    GetAct()->InvalidateOffscreenBox(preview);
    SetNextState(cInitializeVideoControlState);
    // The qualified name runs VLLiveState's own handler even if a derived state overrides it,
    // unlike the plain calls on the earlier exits.
    VLLiveState::HandleDialogOKButtonClick();
}

// The scene only tells the camera model here. The values go to the object the caller passes, which
// needn't be the scene's own.
void VLLiveState::SetImageAdjustments(VLImageAdjustmentsRequests& adjustments,
                                      VLPreferenceManager* preferences) {
    VLLiveScene* scene = GetScene();
    if (scene && preferences)
        VLLiveCameraSettings::SetImageAdjustments(adjustments, preferences, ModelOf(scene));
}

// Safe to call at any time in a state's life: without a scene, camera requests or preferences it
// returns without sending.
void VLLiveState::UpdateLightSourceCameraSettings() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    VLImageAdjustmentsRequests* requests = scene ? scene->GetCameraRequests() : nullptr;
    if (!requests || !preferences)
        return;
    VLLiveCameraSettings::UpdateLightSourceCameraSettings(*requests, preferences, ModelOf(scene));
}

// The stored light source first, then the whole stored record, so that the record's own
// white balance values are the ones the camera keeps.
void VLLiveState::ApplyStoredCameraSettings() {
    VLLiveScene* scene = GetScene();
    VLPreferenceManager* preferences = GetAct() ? GetAct()->GetPreferenceManager() : nullptr;
    VLImageAdjustmentsRequests* requests = scene ? scene->GetCameraRequests() : nullptr;
    if (!requests || !preferences)
        return;
    // Does nothing when no preset is stored, whereas the record below is still sent, with the
    // camera's defaults in place of missing values.
    UpdateLightSourceCameraSettings();
    SetImageAdjustments(*requests, preferences);
}
