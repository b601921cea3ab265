// The modal camera settings dialog: the camera resolution and the light source, each in a
// dropdown menu, and a picture telling the frame rate of the chosen resolution. For a camera
// whose light source and frame rate cannot be set, overlays cover both areas and the
// light-source dropdown is hidden. OK stores both choices and queues the camera-settings
// OK event with what changed.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "UUOwned.h"
#include "UUVector.h"
#include "VLBaseDialog.h"
#include "VLDropdownMenu.h"
#include "VLWidgetItems.h"

// Record 0: background at 0, resolution dropdown at 4, light-source dropdown at 8, the
// light-source and frame-rate overlays at 12 and 16, OK at 20, Cancel at 24, and the
// frame-rate pictures of items 0, 1, and 2 and 3 at 76, 80 and 84.
typedef MMScriptID MMScriptedVLLiveCameraSettingsPreferenceDialogID;

class VLCameraSettingsPreferenceDialog : public VLLiveModelDialog {
public:
    enum Offset : int16_t {
        cBackgroundOffset = 0,
        cResolutionOffset = 4,
        cLightSourceOffset = 8,
        cLightSourceOverlayOffset = 12,
        cFramerateOverlayOffset = 16,
        cOKOffset = 20,
        cCancelOffset = 24,
        cFramerate320x240Offset = 76,
        cFramerate640x480Offset = 80,
        cFramerateHiResOffset = 84,
    };
    static constexpr VLDropdownMenuItemEnum cFirstLightSourceItem = VLDropdownMenuItemEnum(8);
    static constexpr VLDropdownMenuItemEnum cLastLightSourceItem = VLDropdownMenuItemEnum(12);

    // All four resolutions.
    VLCameraSettingsPreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                     MMScriptedVLLiveCameraSettingsPreferenceDialogID id,
                                     bool zrKeys);
    // The given resolution items, in their order.
    VLCameraSettingsPreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                     const UUVector<VLDropdownMenuItemEnum>& resolutions,
                                     MMScriptedVLLiveCameraSettingsPreferenceDialogID id,
                                     bool zrKeys);
    ~VLCameraSettingsPreferenceDialog() override;

    // The item a list offering these resolutions opens with: the stored one when offered,
    // else 640x480 when offered, else the list's first item (320x240 for an empty list).
    static VLDropdownMenuItemEnum
    SelectedResolution(const UUVector<VLDropdownMenuItemEnum>& resolutions,
                       VLDropdownMenuItemEnum stored);
    // Light-source item of a stored preset (1 to 4; anything else is preset 5), and back.
    static VLDropdownMenuItemEnum LightSourceItem(int32_t preset);
    static int32_t LightSourcePreset(VLDropdownMenuItemEnum item);

    void EnableLightSourceAndFrameRate();
    void DisableLightSourceAndFrameRate();
    void OnResolutionChanged(VLDropdownMenuItemEnum item);
    void OnOKButtonClick() override;

    VLDropdownMenu* GetResolutionMenu() const { return mResolution.Get(); }
    VLDropdownMenu* GetLightSourceMenu() const { return mLightSource.Get(); }
    MMMolecule* GetFrameratePicture() const { return mFrameratePicture.Get(); }
    MMMolecule* GetLightSourceOverlay() const { return mLightSourceOverlay.Get(); }
    MMMolecule* GetFramerateOverlay() const { return mFramerateOverlay.Get(); }

protected:
    void Initialize();
    void SetupFramerateStaticText(VLDropdownMenuItemEnum item);

private:
    void Build(const UUVector<VLDropdownMenuItemEnum>& resolutions,
               VLDropdownMenuItemEnum selected);
    const char* LightSourceKey() const;

    MMGenericScript mScript;
    UUOwned<MMMolecule> mLightSourceOverlay;
    UUOwned<MMMolecule> mFramerateOverlay;
    UUOwned<VLDropdownMenu> mResolution;
    UUOwned<MMMolecule> mFrameratePicture;
    UUOwned<VLDropdownMenu> mLightSource;
    bool mZRKeys;
};
