// Typed access to the program's preferences and the three default capture folders, which
// are made when missing. VLPreferenceKeys lists every key with its default. Texts are ASCII
// of at most 255 bytes; numbers 32-bit. Every write is saved at once.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "VLPreferenceKeys.h"
#include "VLWidgetItems.h"

class VLPreferenceManager {
public:
    // The 'STR ' text that names the program's sub-folder of the Pictures and Movies folders.
    static constexpr int32_t cFolderNameStringID = 250;

    // Works out the default folders and makes them when missing.
    VLPreferenceManager();
    VLPreferenceManager(VLPreferenceManager const&) = delete;
    VLPreferenceManager& operator=(VLPreferenceManager const&) = delete;

    // True with the stored value; false with the default when the key is absent.
    bool GetNumber(const char* key, int32_t defaultValue, int32_t* value) const;
    // The same with the key's own default.
    bool GetNumber(const VLNumberPreference& preference, int32_t* value) const;
    bool SetNumber(const char* key, int32_t value);
    // True with the stored text, or with the default when the key is absent; false with the
    // default when the stored text is not ASCII or too long.
    bool GetString(const char* key, const UUFixedSizeString<256>& defaultValue,
                   UUFixedSizeString<256>& value) const;
    bool GetString(const VLTextPreference& preference, UUFixedSizeString<256>& value) const;
    // Refuses (false, the stored text kept) a text that is not ASCII or holds 256 bytes or
    // more.
    bool SetString(const char* key, const UUFixedSizeString<256>& value);
    bool SetString(const char* key, const char* value);
    // True with the folder the key's text (or the default) names; a text naming an existing
    // file gives the folder that holds it. A text naming nothing that exists gives false and
    // an invalid folder.
    bool GetFolder(const char* key, const UUFileSystemString<256>& defaultValue,
                   UUDirectory& folder) const;
    // Stores the folder's colon path; refuses a folder whose path cannot be built, keeping
    // the stored value.
    bool SetFolder(const char* key, const UUDirectory& folder);

    bool GetZRAutoExposure(VLToggleButtonItemEnum* item) const;
    bool GetZRFlip(VLToggleButtonItemEnum* item) const;
    bool GetZRMirror(VLToggleButtonItemEnum* item) const;
    bool GetZR2AutoExposure(VLToggleButtonItemEnum* item) const;
    bool GetZR2Flip(VLToggleButtonItemEnum* item) const;
    bool GetZR2Mirror(VLToggleButtonItemEnum* item) const;
    bool SetZRAutoExposure(VLToggleButtonItemEnum item);
    bool SetZRFlip(VLToggleButtonItemEnum item);
    bool SetZRMirror(VLToggleButtonItemEnum item);
    bool SetZR2AutoExposure(VLToggleButtonItemEnum item);
    bool SetZR2Flip(VLToggleButtonItemEnum item);
    bool SetZR2Mirror(VLToggleButtonItemEnum item);

    bool GetZRPowerFrequency(VLRadioGroupItemEnum* item) const;
    bool SetZRPowerFrequency(VLRadioGroupItemEnum item);
    // These getters return true always.
    bool GetStillImageFileType(VLRadioGroupItemEnum* item) const;
    bool SetStillImageFileType(VLRadioGroupItemEnum item);
    bool GetCameraResolution(VLDropdownMenuItemEnum* item) const;
    bool SetCameraResolution(VLDropdownMenuItemEnum item);
    bool GetCameraFramerate(VLDropdownMenuItemEnum* item) const;
    bool SetCameraFramerate(VLDropdownMenuItemEnum item);

    // Colon paths, passed as the defaults of the folder keys.
    UUFixedSizeString<256> mDefaultStillFolder;
    UUFixedSizeString<256> mDefaultVideoFolder;
    UUFixedSizeString<256> mDefaultTimeLapseFolder;

private:
    // The colon path of the user's folder of that kind, else of the home folder.
    static UUFixedSizeString<256> UserFolderPath(uint32_t folderKind);
    // The colon path of parent's sub-folder named name, made when missing; path is kept
    // when the sub-folder can be neither found nor made.
    static void UseSubFolder(UUFixedSizeString<256>* path, const UUFileSystemString<256>& name);
    // The folder that text names, or that holds the file it names; else false and an
    // invalid folder.
    static bool ParseFolder(const UUFileSystemString<256>& text, UUDirectory& folder);
    bool GetToggle(const VLNumberPreference& preference, VLToggleButtonItemEnum on,
                   VLToggleButtonItemEnum* item) const;
    bool SetToggle(const VLNumberPreference& preference, VLToggleButtonItemEnum on,
                   VLToggleButtonItemEnum item);
};
