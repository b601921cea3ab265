// The preferences' typed access and the default capture folders.
#include "VLPreferenceManager.h"

#include <cstdlib>
#include <cstring>

#include "MacOSXUtils.h"
#include "MacPreferences.h"
#include "UUFileSystem.h"
#include "VLPreferenceKeys.h"
#include "VLString.h"

namespace {

// Translates between stored preferences and the values the interface works with: numbers, text,
// folders, and toggle, radio and menu items. The typed getters and setters go through GetNumber,
// SetNumber, GetString and SetString, which hand over to MacPreferences. Folders travel as path
// text and are checked on disk both when saved and when read. The constructor works out the
// default capture folders once, creating their subfolders where needed.
constexpr int32_t cTextBytes = 256;

bool IsASCII(const char* text) {
    // The cast matters where char is signed: byte 0x80 would be -128 there and pass as ASCII. An
    // empty text passes.
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) > 127)
            return false;
    return true;
}

// The empty file name makes the result name the folder itself, the form ParseFolder recognises by
// its empty name part. On failure path keeps its old content.
bool ColonPathOf(const UUDirectory& folder, UUFixedSizeString<256>* path) {
    UUFileSystemString<256> built;
    if (!UUFileSystem::BuildPathName(&built, folder, ""))
        return false;
    *path = built.GetString();
    return true;
}

} // namespace

VLPreferenceManager::VLPreferenceManager() {
    mDefaultStillFolder = UserFolderPath(MacPreferences::cPicturesFolderKind);
    mDefaultVideoFolder = UserFolderPath(MacPreferences::cMoviesFolderKind);
    UUFileSystemString<256> name(VLString::GetString(cFolderNameStringID).GetString());
    UseSubFolder(&mDefaultStillFolder, name);
    UseSubFolder(&mDefaultVideoFolder, name);
    // Copied only after the subfolder step, so time-lapse captures share the final video folder.
    mDefaultTimeLapseFolder = mDefaultVideoFolder;
}

// Asks the system for the folder of the given kind and falls back to the home directory. Under
// that fallback the still and video defaults start from the same folder.
UUFixedSizeString<256> VLPreferenceManager::UserFolderPath(uint32_t folderKind) {
    UUFixedSizeString<256> path;
    if (MacPreferences::GetUserDirectoryString(
            folderKind, reinterpret_cast<unsigned char*>(path.GetBuffer()), cTextBytes))
        return path;
    int32_t directoryID = 0;
    int16_t volume = 0;
    const char* home = std::getenv("HOME");
    // getenv gives null when HOME is unset, so it is tested before the conversion.
    if (home && MacOSXUtils::GetDirIDAndVolumeID(home, &directoryID, &volume))
        ColonPathOf(UUDirectory(directoryID, volume), &path);
    return path;
}

// Moves path down into the named subfolder. Each failure leaves path as it was, so the parent
// folder remains the default.
void VLPreferenceManager::UseSubFolder(UUFixedSizeString<256>* path,
                                       const UUFileSystemString<256>& name) {
    UUDirectory parent;
    UUFileSystemString<256> ignored;
    // A name left over after parsing means that path does not denote a folder.
    if (!UUFileSystem::ParsePathName(path->GetString(), &parent, &ignored) ||
        ignored.GetString()[0])
        return;
    UUDirectory sub;
    // The lookup comes first, so an existing subfolder is reused and creation is tried only when
    // the lookup fails.
    if (UUFileSystem::GetSubDirectory(parent, name, &sub) ||
        UUFileSystem::CreateDirectory(parent, name, &sub))
        ColonPathOf(sub, path);
}

bool VLPreferenceManager::GetNumber(const char* key, int32_t defaultValue, int32_t* value) const {
    return MacPreferences::ReadNumber(key, defaultValue, value);
}

bool VLPreferenceManager::GetNumber(const VLNumberPreference& preference, int32_t* value) const {
    return GetNumber(preference.key, preference.defaultValue, value);
}

bool VLPreferenceManager::SetNumber(const char* key, int32_t value) {
    return MacPreferences::WriteNumber(key, value);
}

bool VLPreferenceManager::GetString(const char* key, const UUFixedSizeString<256>& defaultValue,
                                    UUFixedSizeString<256>& value) const {
    // cTextBytes has to match the 256 of the string type, since it tells the reader how much it
    // may write.
    return MacPreferences::ReadString(key, defaultValue.GetString(), value.GetBuffer(), cTextBytes);
}

bool VLPreferenceManager::GetString(const VLTextPreference& preference,
                                    UUFixedSizeString<256>& value) const {
    return GetString(preference.key, preference.defaultValue, value);
}

bool VLPreferenceManager::SetString(const char* key, const UUFixedSizeString<256>& value) {
    return SetString(key, value.GetString());
}

bool VLPreferenceManager::SetString(const char* key, const char* value) {
    // Refused before anything is written. The longest accepted text has 255 characters, which
    // leaves one of the 256 bytes for the terminator.
    if (!value || std::strlen(value) >= size_t(cTextBytes) || !IsASCII(value))
        return false;
    return MacPreferences::WriteString(key, value);
}

// Accepts the path of an existing folder, or of an existing file, in which case folder becomes the
// one that holds the file.
bool VLPreferenceManager::ParseFolder(const UUFileSystemString<256>& text, UUDirectory& folder) {
    UUFileSystemString<256> name;
    if (UUFileSystem::ParsePathName(text, &folder, &name)) {
        if (!name.GetString()[0] ? UUFileSystem::DirectoryExists(folder)
                                 : UUFileSystem::FileExists(folder, name))
            return true;
    }
    // Parsing may already have filled folder, so a failed check must not leave it looking usable.
    folder.SetInvalid();
    return false;
}

bool VLPreferenceManager::GetFolder(const char* key, const UUFileSystemString<256>& defaultValue,
                                    UUDirectory& folder) const {
    UUFixedSizeString<256> text;
    // The result is not needed, because parsing and the disk check decide the outcome. A text that
    // fails them gives false and an invalid folder, without a second try with the default.
    GetString(key, defaultValue.GetString(), text);
    return ParseFolder(text.GetString(), folder);
}

bool VLPreferenceManager::SetFolder(const char* key, const UUDirectory& folder) {
    UUFixedSizeString<256> path;
    // The checks run from cheap to costly and stop at the first failure. SetString can still
    // refuse the path, for example when it holds non-ASCII characters.
    if (!folder.IsValid() || !UUFileSystem::DirectoryExists(folder) || !ColonPathOf(folder, &path))
        return false;
    return SetString(key, path);
}

// Relies on the off item directly following the on item in the enum: if on is 5, a stored 0 gives
// 6 and any other number gives 5. The item is set whatever the return value.
bool VLPreferenceManager::GetToggle(const VLNumberPreference& preference, VLToggleButtonItemEnum on,
                                    VLToggleButtonItemEnum* item) const {
    int32_t value = 0;
    bool present = GetNumber(preference.key, preference.defaultValue, &value);
    *item = value != 0 ? on : VLToggleButtonItemEnum(on + 1);
    return present;
}

bool VLPreferenceManager::SetToggle(const VLNumberPreference& preference, VLToggleButtonItemEnum on,
                                    VLToggleButtonItemEnum item) {
    // Anything other than the on item is stored as 0, which GetToggle turns back into the off
    // item.
    return SetNumber(preference.key, item == on ? 1 : 0);
}

// The ZR and ZR2 accessors share the same toggle items and differ only in the key they pass.
bool VLPreferenceManager::GetZRAutoExposure(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZRImageAdjustmentsAutoExposure, cAutoExposureOnItem, item);
}
bool VLPreferenceManager::GetZRFlip(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZRImageAdjustmentsFlip, cFlipOnItem, item);
}
bool VLPreferenceManager::GetZRMirror(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZRImageAdjustmentsMirror, cMirrorOnItem, item);
}
bool VLPreferenceManager::GetZR2AutoExposure(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsAutoExposure, cAutoExposureOnItem, item);
}
bool VLPreferenceManager::GetZR2Flip(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsFlip, cFlipOnItem, item);
}
bool VLPreferenceManager::GetZR2Mirror(VLToggleButtonItemEnum* item) const {
    return GetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsMirror, cMirrorOnItem, item);
}
bool VLPreferenceManager::SetZRAutoExposure(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZRImageAdjustmentsAutoExposure, cAutoExposureOnItem, item);
}
bool VLPreferenceManager::SetZRFlip(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZRImageAdjustmentsFlip, cFlipOnItem, item);
}
bool VLPreferenceManager::SetZRMirror(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZRImageAdjustmentsMirror, cMirrorOnItem, item);
}
bool VLPreferenceManager::SetZR2AutoExposure(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsAutoExposure, cAutoExposureOnItem, item);
}
bool VLPreferenceManager::SetZR2Flip(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsFlip, cFlipOnItem, item);
}
bool VLPreferenceManager::SetZR2Mirror(VLToggleButtonItemEnum item) {
    return SetToggle(VLPreferenceKeys::cZR2ImageAdjustmentsMirror, cMirrorOnItem, item);
}

// Unlike the toggles, both items are named here, so their enum values need not be adjacent.
bool VLPreferenceManager::GetZRPowerFrequency(VLRadioGroupItemEnum* item) const {
    int32_t value = 0;
    bool present = GetNumber(VLPreferenceKeys::cZRImageAdjustmentsPowerFrequency, &value);
    *item = value != 0 ? cPowerFrequencySecondItem : cPowerFrequencyFirstItem;
    return present;
}

bool VLPreferenceManager::SetZRPowerFrequency(VLRadioGroupItemEnum item) {
    // The comparison converts to 1 or 0, matching the getter's test against 0.
    return SetNumber(VLPreferenceKeys::cZRImageAdjustmentsPowerFrequency.key,
                     item == cPowerFrequencySecondItem);
}

bool VLPreferenceManager::GetStillImageFileType(VLRadioGroupItemEnum* item) const {
    int32_t value = 0;
    // The result is ignored because every number maps to an item, which is also why the method
    // always returns true.
    GetNumber(VLPreferenceKeys::cStillImageFileType, &value);
    // A stored 1 names the third file type, which writes no format of its own: JPEG.
    *item = value == 2 ? cPICTFileTypeItem : cJPEGFileTypeItem;
    return true;
}

bool VLPreferenceManager::SetStillImageFileType(VLRadioGroupItemEnum item) {
    // PICT is stored as 2 and reads back as PICT; the unexported type is stored as 1 and reads
    // back as JPEG.
    int32_t value = item == cUnexportedFileTypeItem ? 1 : item == cPICTFileTypeItem ? 2 : 0;
    return SetNumber(VLPreferenceKeys::cStillImageFileType.key, value);
}

// Depends on the first three resolution items having the enum values 1 to 3, as the number is cast
// directly. A stored 0 or 7 gives the 320x240 item.
bool VLPreferenceManager::GetCameraResolution(VLDropdownMenuItemEnum* item) const {
    int32_t value = 0;
    GetNumber(VLPreferenceKeys::cCameraResolution, &value);
    *item = value >= 1 && value <= 3 ? VLDropdownMenuItemEnum(value) : cResolution320x240Item;
    return true;
}

bool VLPreferenceManager::SetCameraResolution(VLDropdownMenuItemEnum item) {
    // Items outside 1 to 3 collapse to 0, which the getter maps to 320x240.
    return SetNumber(VLPreferenceKeys::cCameraResolution.key,
                     item >= 1 && item <= 3 ? int32_t(item) : 0);
}

// Stored 3, 2, 1 are the items 4, 5, 6; anything else item 7.
bool VLPreferenceManager::GetCameraFramerate(VLDropdownMenuItemEnum* item) const {
    int32_t value = 0;
    GetNumber(VLPreferenceKeys::cCameraFramerate, &value);
    *item = value >= 1 && value <= 3 ? VLDropdownMenuItemEnum(cFramerateFirstItem + 3 - value)
                                     : cFramerateLastItem;
    return true;
}

bool VLPreferenceManager::SetCameraFramerate(VLDropdownMenuItemEnum item) {
    // The last item is left out on purpose: it is stored as 0 and reads back as the last item.
    // Item 5 is stored as 3 - (5 - 4) = 2, which the getter turns into 4 + 3 - 2 = 5 again.
    bool named = item >= cFramerateFirstItem && item < cFramerateLastItem;
    return SetNumber(VLPreferenceKeys::cCameraFramerate.key,
                     named ? 3 - (item - cFramerateFirstItem) : 0);
}
