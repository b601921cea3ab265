// How the live states carry the stored image settings to a ZR camera: the whole stored
// record when the camera starts (each value out of the camera's range replaced by its
// default), the stored light source and colour gains, and the gains of a newly chosen
// light source taken from the camera's colour table into the preferences.
#pragma once

#include "RUVideoConfiguration.h"
#include "VLImageAdjustmentsRequests.h"

class VLPreferenceManager;

class VLLiveCameraSettings {
public:
    enum Model { cOtherCamera, cZR1Camera, cZR2Camera };

    static Model ModelOf(RUVideoConfiguration::DeviceID id);
    // The camera's defaults, each replaced by the model's stored value when present and
    // within the camera's range (toggles and the power frequency when present), sent at once.
    static void SetImageAdjustments(VLImageAdjustmentsRequests& adjustments,
                                    VLPreferenceManager* preferences, Model model);
    // The stored preset, then the stored gains, of the model; nothing for another camera or
    // without a stored preset.
    static void UpdateLightSourceCameraSettings(VLImageAdjustmentsRequests& adjustments,
                                                VLPreferenceManager* preferences, Model model);
    // The stored preset's colour-table gains stored under the model's gain keys.
    static void StoreLightSourceGains(VLImageAdjustmentsRequests& adjustments,
                                      VLPreferenceManager* preferences, Model model);
};
