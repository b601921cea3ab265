// Every key of the program's preferences with the default its readers pass. Folder keys
// default to the preference manager's default folders, which are worked out at start.
#pragma once

#include <cstdint>

// Fixes the key strings and fallback values with which preferences are read and written. Number
// and text settings carry their default beside the key, while folder keys stand alone because
// their fallback is only known at run time. The strings identify stored values, so changing one
// cuts readers off from what was saved under it, whereas renaming a constant does not. Arrays at
// the end gather the entries by kind, and a new constant has to be added to its array by hand.
struct VLNumberPreference {
    const char* key;
    int32_t defaultValue;
};

// In the entries below both pointers refer to string literals, so copying an entry copies two
// pointers and nothing needs freeing.
struct VLTextPreference {
    const char* key;
    const char* defaultValue;
};

namespace VLPreferenceKeys {

// The preference manager reads 2 as PICT and everything else as JPEG, so the default means JPEG.
constexpr VLNumberPreference cStillImageFileType{"StillImageFileType", 0};
constexpr VLNumberPreference cVideoCaptureMaxRecordingTime{"VideoCaptureMaxRecordingTime", 10};
constexpr VLNumberPreference cTimeLapseRecordingCount{"TimeLapseRecordingCount", 10};
// The hour, minute and second parts are stored separately; their defaults 0, 1 and 0 add up to 60
// seconds.
constexpr VLNumberPreference cTimeLapseHourInterval{"TimeLapseHourInterval", 0};
constexpr VLNumberPreference cTimeLapseMinuteInterval{"TimeLapseMinuteInterval", 1};
constexpr VLNumberPreference cTimeLapseSecondInterval{"TimeLapseSecondInterval", 0};
// Values 1 to 3 are the menu items of the same number, so the default selects item 1.
constexpr VLNumberPreference cCameraResolution{"CameraResolution", 1};
// Stored values run opposite to the menu items: the default 2 selects item 4 + 3 - 2 = 5.
constexpr VLNumberPreference cCameraFramerate{"CameraFramerate", 2};
constexpr VLNumberPreference cZRImageAdjustmentsBrightness{"ZRImageAdjustmentsBrightness", 5};
constexpr VLNumberPreference cZRImageAdjustmentsContrast{"ZRImageAdjustmentsContrast", 2};
constexpr VLNumberPreference cZRImageAdjustmentsSaturation{"ZRImageAdjustmentsSaturation", 20};
constexpr VLNumberPreference cZRImageAdjustmentsSharpness{"ZRImageAdjustmentsSharpness", 32};
constexpr VLNumberPreference cZRImageAdjustmentsWhiteBalance{"ZRImageAdjustmentsWhiteBalance", 1};
constexpr VLNumberPreference cZRImageAdjustmentsWBRed{"ZRImageAdjustmentsWBRed", 10};
constexpr VLNumberPreference cZRImageAdjustmentsWBBlue{"ZRImageAdjustmentsWBBlue", 10};
constexpr VLNumberPreference cZRImageAdjustmentsExposure{"ZRImageAdjustmentsExposure", -1};
// Toggles are read as on for any value but 0, so this one starts on while flip and mirror start
// off.
constexpr VLNumberPreference cZRImageAdjustmentsAutoExposure{"ZRImageAdjustmentsAutoExposure", 1};
constexpr VLNumberPreference cZRImageAdjustmentsFlip{"ZRImageAdjustmentsFlip", 0};
constexpr VLNumberPreference cZRImageAdjustmentsMirror{"ZRImageAdjustmentsMirror", 0};
// A 0 selects the first of the two radio items, any other value the second.
constexpr VLNumberPreference cZRImageAdjustmentsPowerFrequency{"ZRImageAdjustmentsPowerFrequency",
                                                               0};
// The ZR2 keys repeat the ZR settings under their own prefix, so a change to one group leaves the
// other alone. Settings present in both groups have equal defaults.
constexpr VLNumberPreference cZR2ImageAdjustmentsBrightness{"ZR2ImageAdjustmentsBrightness", 5};
constexpr VLNumberPreference cZR2ImageAdjustmentsContrast{"ZR2ImageAdjustmentsContrast", 2};
constexpr VLNumberPreference cZR2ImageAdjustmentsSaturation{"ZR2ImageAdjustmentsSaturation", 20};
constexpr VLNumberPreference cZR2ImageAdjustmentsSharpness{"ZR2ImageAdjustmentsSharpness", 32};
constexpr VLNumberPreference cZR2ImageAdjustmentsWhiteBalance{"ZR2ImageAdjustmentsWhiteBalance", 1};
constexpr VLNumberPreference cZR2ImageAdjustmentsWBRed{"ZR2ImageAdjustmentsWBRed", 10};
// The ZR group has no green counterpart.
constexpr VLNumberPreference cZR2ImageAdjustmentsWBGreen{"ZR2ImageAdjustmentsWBGreen", 10};
constexpr VLNumberPreference cZR2ImageAdjustmentsWBBlue{"ZR2ImageAdjustmentsWBBlue", 10};
constexpr VLNumberPreference cZR2ImageAdjustmentsExposure{"ZR2ImageAdjustmentsExposure", -1};
// This setting, too, exists only in the ZR2 group.
constexpr VLNumberPreference cZR2ImageAdjustmentsLEDIntensity{"ZR2ImageAdjustmentsLEDIntensity",
                                                              10};
constexpr VLNumberPreference cZR2ImageAdjustmentsAutoExposure{"ZR2ImageAdjustmentsAutoExposure", 1};
constexpr VLNumberPreference cZR2ImageAdjustmentsFlip{"ZR2ImageAdjustmentsFlip", 0};
constexpr VLNumberPreference cZR2ImageAdjustmentsMirror{"ZR2ImageAdjustmentsMirror", 0};

// The prefixes are plain ASCII, which SetString also demands of any text stored in their place.
constexpr VLTextPreference cStillImageFilenamePrefix{"StillImageFilenamePrefix", "pic"};
constexpr VLTextPreference cVideoCaptureFilenamePrefix{"VideoCaptureFilenamePrefix", "mov"};
constexpr VLTextPreference cTimeLapseFilenamePrefix{"TimeLapseFilenamePrefix", "tlm"};

// Folder values are stored as path text; whoever calls GetFolder supplies the fallback path.
constexpr const char* cStillImageFolder = "StillImageFolder";
constexpr const char* cVideoImageFolder = "VideoImageFolder";
constexpr const char* cTimeLapseImageFolder = "TimeLapseImageFolder";

// The size follows from the list, so an entry left out still compiles and is simply missed by a
// loop over the array.
constexpr VLNumberPreference cNumbers[] = {
    cStillImageFileType,
    cVideoCaptureMaxRecordingTime,
    cTimeLapseRecordingCount,
    cTimeLapseHourInterval,
    cTimeLapseMinuteInterval,
    cTimeLapseSecondInterval,
    cCameraResolution,
    cCameraFramerate,
    cZRImageAdjustmentsBrightness,
    cZRImageAdjustmentsContrast,
    cZRImageAdjustmentsSaturation,
    cZRImageAdjustmentsSharpness,
    cZRImageAdjustmentsWhiteBalance,
    cZRImageAdjustmentsWBRed,
    cZRImageAdjustmentsWBBlue,
    cZRImageAdjustmentsExposure,
    cZRImageAdjustmentsAutoExposure,
    cZRImageAdjustmentsFlip,
    cZRImageAdjustmentsMirror,
    cZRImageAdjustmentsPowerFrequency,
    cZR2ImageAdjustmentsBrightness,
    cZR2ImageAdjustmentsContrast,
    cZR2ImageAdjustmentsSaturation,
    cZR2ImageAdjustmentsSharpness,
    cZR2ImageAdjustmentsWhiteBalance,
    cZR2ImageAdjustmentsWBRed,
    cZR2ImageAdjustmentsWBGreen,
    cZR2ImageAdjustmentsWBBlue,
    cZR2ImageAdjustmentsExposure,
    cZR2ImageAdjustmentsLEDIntensity,
    cZR2ImageAdjustmentsAutoExposure,
    cZR2ImageAdjustmentsFlip,
    cZR2ImageAdjustmentsMirror,
};
constexpr VLTextPreference cTexts[] = {
    cStillImageFilenamePrefix,
    cVideoCaptureFilenamePrefix,
    cTimeLapseFilenamePrefix,
};
// Bare keys, since there is no constant default to pair them with.
constexpr const char* cFolders[] = {
    cStillImageFolder,
    cVideoImageFolder,
    cTimeLapseImageFolder,
};

} // namespace VLPreferenceKeys
