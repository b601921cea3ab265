// The capture preference dialogs: the shared prefix, folder and buttons, and each mode's
// own settings.
#include "VLModePreferenceDialog.h"

#include <cstring>

#include "MM2DTextBasedVisual.h"
#include "MMMolecule.h"
#include "MacOSXUtils.h"
#include "UUDirectory.h"
#include "UUFileSystem.h"
#include "VLDialogPanels.h"
#include "VLLiveDialogEvents.h"
#include "VLMakeOwned.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLScene.h"
#include "VLScriptFields.h"
#include "VLScriptValues.h"

using VLScriptFields::ScriptIDAt;

// Builds what the three dialogs share but leaves the prefix box and the folder unfilled, since
// only the derived classes know their preference keys. Their constructors call ShowPrefix and
// ReadFolder, which need the prefix box made here.
VLModePreferenceDialog::VLModePreferenceDialog(VLStateEventScene* scene,
                                               VLPreferenceManager* preferences,
                                               MMScriptedVLLiveCommonModePreferenceDialogID id,
                                               MMFont* font,
                                               MMScriptedVLTextEntryAttributesID prefixAttributes)
    : VLLiveModelDialog(scene, preferences) {
    MMGenericScript script(id);
    CreateBackgroundMolecule(ScriptIDAt(script, 0, cBackgroundOffset));
    CreateOKButton(ScriptIDAt(script, 0, cOKOffset));
    CreateCancelButton(ScriptIDAt(script, 0, cCancelOffset));
    // The callback holds a pointer to this dialog, so the button must not be clicked after the
    // dialog is gone.
    CreateRolloverButton(ScriptIDAt(script, 0, cBrowseOffset),
                         VLMakeOwned<UUClassCallback<VLModePreferenceDialog>>(
                             this, &VLModePreferenceDialog::OnBrowseButtonClick));
    mPrefixBox = CreateEditableTextbox(VLScriptFields::PointAt(script, 0, cPrefixLocationOffset),
                                       font, prefixAttributes);
}

// The box is released in the destructor's body, and so before the remaining members and the base
// class are destroyed.
VLModePreferenceDialog::~VLModePreferenceDialog() {
    mPrefixBox = UUOwned<VL2DFilenameEntryTextEditMolecule>();
}

// The dialog keeps its folder as an HFS path while the panel works with POSIX paths, so the path
// is converted on the way in and again on the way out. The choice changes only the dialog's copy;
// the preferences get it in StorePrefixAndFolder, so cancelling the dialog discards it.
void VLModePreferenceDialog::OnBrowseButtonClick() {
    UUFileSystemString<256>& folder = GetBrowseDirectory();
    UUFileSystemString<256> start;
    // If the current folder can't be converted, the panel still opens, with an empty starting
    // path.
    if (!MacOSXUtils::ConvertHFSPathToPOSIX(folder, start, true))
        start = "";
    UUFileSystemString<256> chosen = VLDialogPanels::Get()->ChooseFolder(start);
    UUFileSystemString<256> converted;
    // The folder is replaced only after a successful conversion, so a result that can't be
    // converted leaves the earlier choice in place.
    if (MacOSXUtils::ConvertPOSIXPathToHFS(chosen, converted, true))
        folder = converted;
}

// Must run after the base constructor has made the prefix box. The fallback goes to GetString as
// the default for a prefix that isn't stored.
void VLModePreferenceDialog::ShowPrefix(const char* key, const char* fallback) {
    UUFixedSizeString<256> prefix;
    mPreferences->GetString(key, UUFixedSizeString<256>(fallback), prefix);
    mPrefixBox->Insert(prefix.GetString());
}

// Leaves a full path only if the folder was found and its path could be built. In every other case
// the path is empty, which StorePrefixAndFolder later answers with a notice unless the user has
// browsed to a folder meanwhile.
void VLModePreferenceDialog::ReadFolder(const char* key, const UUFileSystemString<256>& fallback) {
    UUDirectory folder;
    UUFileSystemString<256>& path = GetBrowseDirectory();
    path = "";
    // The path is cleared again when building fails, so that a partly written one can't be taken
    // for a folder.
    if (mPreferences->GetFolder(key, fallback, folder) &&
        !UUFileSystem::BuildPathName(&path, folder, UUFileSystemString<256>()))
        path = "";
}

// The prefix is stored whatever the folder turns out to be. The folder is stored only if the path
// parses and leaves no name over; otherwise a notice appears and the preference keeps its earlier
// folder. Nothing is returned, so the caller goes on to post its OK event in both cases.
void VLModePreferenceDialog::StorePrefixAndFolder(const char* prefixKey, const char* folderKey) {
    UUFixedSizeString<256> prefix(mPrefixBox->GetTextBuffer());
    mPreferences->SetString(prefixKey, prefix);
    UUDirectory folder;
    UUFileSystemString<256> name;
    const UUFileSystemString<256>& path = GetBrowseDirectory();
    // A path naming a missing folder parses as its parent and the folder's name.
    if (path.GetString()[0] != 0 && UUFileSystem::ParsePathName(path, &folder, &name) &&
        name.GetString()[0] == 0)
        mPreferences->SetFolder(folderKey, folder);
    else
        VLDialogPanels::Get()->ShowNotice(cFolderMissingMessage);
}

// Still pictures

VLStillImagePreferenceDialog::VLStillImagePreferenceDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const MMScriptedVLLiveStillImagePreferenceDialog& id, MMFont* font,
    MMScriptedVLTextEntryAttributesID prefixAttributes)
    : VLModePreferenceDialog(scene, preferences, ScriptIDAt(MMGenericScript(id), 0, cCommonOffset),
                             font, prefixAttributes) {
    // The record at cCommonOffset has already gone to the base constructor; only the still image
    // part of the script is read here.
    mFileType = CreateRadioButtonMolecule(ScriptIDAt(MMGenericScript(id), 0, cFileTypeOffset));
    // JPEG is the button shown as selected if the preferences supply no file type.
    VLRadioGroupItemEnum item = cJPEGFileTypeItem;
    mPreferences->GetStillImageFileType(&item);
    mFileType->SetButtonActive(item, false);
    ShowPrefix(VLPreferenceKeys::cStillImageFilenamePrefix.key,
               VLPreferenceKeys::cStillImageFilenamePrefix.defaultValue);
    ReadFolder(VLPreferenceKeys::cStillImageFolder,
               UUFileSystemString<256>(mPreferences->mDefaultStillFolder.GetString()));
}

VLStillImagePreferenceDialog::~VLStillImagePreferenceDialog() {
    mFileType = UUOwned<VLRadioButtonGroup>();
}

// The preferences must be written before the event is posted, because its handler reads the folder
// back from them to rescan the thumbnails. The video and time lapse dialogs depend on the same
// order.
void VLStillImagePreferenceDialog::OnOKButtonClick() {
    mPreferences->SetStillImageFileType(mFileType->GetSelectedItem());
    StorePrefixAndFolder(VLPreferenceKeys::cStillImageFilenamePrefix.key,
                         VLPreferenceKeys::cStillImageFolder);
    PostEvent(VLLiveDialogEvents::StillImageOK());
}

// Video

VLVideoCapturePreferenceDialog::VLVideoCapturePreferenceDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const MMScriptedVLLiveVideoCapturePreferenceDialog& id, MMFont* font,
    MMScriptedVLTextEntryAttributesID prefixAttributes,
    MMScriptedVLTextEntryAttributesID numberAttributes)
    : VLModePreferenceDialog(scene, preferences, ScriptIDAt(MMGenericScript(id), 0, cCommonOffset),
                             font, prefixAttributes) {
    // The 10 is what the control shows if GetNumber leaves the variable alone.
    int32_t limit = 10;
    mPreferences->GetNumber(VLPreferenceKeys::cVideoCaptureMaxRecordingTime, &limit);
    mRecordingTime = VLMakeOwned<VLNumericUpDownControl>(
        scene, scene->GetSoundManager(), ScriptIDAt(MMGenericScript(id), 0, cRecordingTimeOffset),
        font, numberAttributes);
    mRecordingTime->SetValue(limit);
    ShowPrefix(VLPreferenceKeys::cVideoCaptureFilenamePrefix.key,
               VLPreferenceKeys::cVideoCaptureFilenamePrefix.defaultValue);
    ReadFolder(VLPreferenceKeys::cVideoImageFolder,
               UUFileSystemString<256>(mPreferences->mDefaultVideoFolder.GetString()));
}

// Releases the control before the base destructor releases the prefix box.
VLVideoCapturePreferenceDialog::~VLVideoCapturePreferenceDialog() {
    mRecordingTime = UUOwned<VLNumericUpDownControl>();
}

void VLVideoCapturePreferenceDialog::OnOKButtonClick() {
    mPreferences->SetNumber(VLPreferenceKeys::cVideoCaptureMaxRecordingTime.key,
                            int32_t(mRecordingTime->GetValue()));
    StorePrefixAndFolder(VLPreferenceKeys::cVideoCaptureFilenamePrefix.key,
                         VLPreferenceKeys::cVideoImageFolder);
    PostEvent(VLLiveDialogEvents::VideoOK());
}

// Time lapse

VLTimeLapsePreferenceDialog::VLTimeLapsePreferenceDialog(
    VLStateEventScene* scene, VLPreferenceManager* preferences,
    const MMScriptedVLLiveTimeLapsePreferenceDialog& id, MMFont* font,
    MMScriptedVLTextEntryAttributesID prefixAttributes,
    MMScriptedVLTextEntryAttributesID intervalAttributes,
    MMScriptedVLTextEntryAttributesID countAttributes)
    : VLModePreferenceDialog(scene, preferences, ScriptIDAt(MMGenericScript(id), 0, cCommonOffset),
                             font, prefixAttributes) {
    MMGenericScript script(id);
    using namespace VLPreferenceKeys;
    // All four controls and the total time text have to be made before DisplayRecordingTime runs,
    // as it uses each of them without a null check.
    mCount = MakeControl(ScriptIDAt(script, 0, cCountOffset), countAttributes,
                         cTimeLapseRecordingCount.key, 10, font);
    mHours = MakeControl(ScriptIDAt(script, 0, cHoursOffset), intervalAttributes,
                         cTimeLapseHourInterval.key, 0, font);
    mMinutes = MakeControl(ScriptIDAt(script, 0, cMinutesOffset), intervalAttributes,
                           cTimeLapseMinuteInterval.key, 1, font);
    mSeconds = MakeControl(ScriptIDAt(script, 0, cSecondsOffset), intervalAttributes,
                           cTimeLapseSecondInterval.key, 0, font);
    MakeTotalTimeText(ScriptIDAt(script, 0, cTotalTimeOffset), font);
    ShowPrefix(cTimeLapseFilenamePrefix.key, cTimeLapseFilenamePrefix.defaultValue);
    ReadFolder(cTimeLapseImageFolder,
               UUFileSystemString<256>(mPreferences->mDefaultTimeLapseFolder.GetString()));
    // Fills in the total for the first time, since setting the controls' values didn't. With
    // nothing stored, 10 pictures at 0 hours, 1 minute and 0 seconds make 600 seconds, shown as
    // 0:10:00.
    DisplayRecordingTime();
}

// The text pointer is cleared together with the molecule that owns the text, so it never dangles.
// The controls go next, while the dialog their callbacks point to still exists.
VLTimeLapsePreferenceDialog::~VLTimeLapsePreferenceDialog() {
    mTotalTime = UUOwned<MMPlanarVisualMolecule>();
    mTotalTimeText = nullptr;
    mSeconds = UUOwned<VLNumericUpDownControl>();
    mMinutes = UUOwned<VLNumericUpDownControl>();
    mHours = UUOwned<VLNumericUpDownControl>();
    mCount = UUOwned<VLNumericUpDownControl>();
}

// Makes one number control showing the stored value, or the fallback if there is none, and ties it
// to the total time display. Used for the count and for the three parts of the interval.
UUOwned<VLNumericUpDownControl>
VLTimeLapsePreferenceDialog::MakeControl(MMScriptID id,
                                         MMScriptedVLTextEntryAttributesID attributes,
                                         const char* key, int32_t fallback, MMFont* font) {
    VLStateEventScene* scene = GetScene();
    int32_t value = fallback;
    mPreferences->GetNumber(key, fallback, &value);
    UUOwned<VLNumericUpDownControl> control =
        VLMakeOwned<VLNumericUpDownControl>(scene, scene->GetSoundManager(), id, font, attributes);
    control->SetValue(value);
    // Set after SetValue on purpose: during construction the later controls and the text are still
    // null, and a callback from the first value would make DisplayRecordingTime use them.
    control->SetValueCommittedCallback(VLMakeOwned<UUClassCallback<VLTimeLapsePreferenceDialog>>(
        this, &VLTimeLapsePreferenceDialog::DisplayRecordingTime));
    return control;
}

// Reads the text's record by fixed offsets: the position at 0, the colour's script ID at 4, the
// vertical alignment at 8 and the visual's own enum value at 12.
void VLTimeLapsePreferenceDialog::MakeTotalTimeText(MMScriptID id, MMFont* font) {
    MMGenericScript record(id);
    UUOwned<MM2DPointTextVisual> text = VLMakeOwned<MM2DPointTextVisual>(
        VLScriptFields::PointAt(record, 0, 0), VLScriptFields::EnumAt(record, 0, 12, 0));
    text->SetAttributes(font, VLScriptFields::ColourOf(ScriptIDAt(record, 0, 4)),
                        MMVerticalTextAlign(VLScriptFields::EnumAt(record, 0, 8, 0)),
                        cHorizontalAlignLeft);
    // The plain pointer is taken before the text is handed to the molecule. It is borrowed, so it
    // is valid only as long as mTotalTime lives.
    mTotalTimeText = text.Get();
    mTotalTime = VLMakeOwned<MMPlanarVisualMolecule>(GetScene(), UUOwned<MMPlanarVisual>(text));
}

// Multiplies the count by the interval in seconds and splits the product again. For 3 pictures
// every 1:02:05 that is 3 times 3725, or 11175 seconds, which gives 3:06:15. Hours aren't wrapped
// into days: 100 pictures an hour apart show 100:00:00.
UUFixedSizeString<64> VLTimeLapsePreferenceDialog::FormatTotalTime(long count, long hours,
                                                                   long minutes, long seconds) {
    // The operands are widened before multiplying, since long may have only 32 bits: a count of
    // 1,000,000 at one hour is 3,600,000,000 seconds, past the 32-bit limit of 2,147,483,647.
    int64_t total = int64_t(count) * (int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds);
    uint64_t magnitude = uint64_t(total);
    UUFixedSizeString<64> text;
    snprintf(text.GetBuffer(), 64, "%llu:%02llu:%02llu",
             static_cast<unsigned long long>(magnitude / 3600),
             static_cast<unsigned long long>(magnitude / 60 % 60),
             static_cast<unsigned long long>(magnitude % 60));
    return text;
}

// Runs once from the constructor and then whenever a control commits a value. It reads all four
// controls each time, so it needn't know which one changed.
void VLTimeLapsePreferenceDialog::DisplayRecordingTime() {
    UUFixedSizeString<64> text = FormatTotalTime(mCount->GetValue(), mHours->GetValue(),
                                                 mMinutes->GetValue(), mSeconds->GetValue());
    mTotalTimeText->SetText(text.GetString(), int32_t(strlen(text.GetString())));
}

// Refuses an interval of zero before writing any preference: the notice is shown, no event is
// posted, and the dialog stays open with its values for correction.
void VLTimeLapsePreferenceDialog::OnOKButtonClick() {
    long hours = mHours->GetValue();
    long minutes = mMinutes->GetValue();
    long seconds = mSeconds->GetValue();
    if (hours == 0 && minutes == 0 && seconds == 0) {
        VLDialogPanels::Get()->ShowNotice(cZeroIntervalMessage);
        return;
    }
    using namespace VLPreferenceKeys;
    // The interval is stored in its three parts and not as a total, so the dialog can show the
    // same hours, minutes and seconds when it is opened again.
    mPreferences->SetNumber(cTimeLapseRecordingCount.key, int32_t(mCount->GetValue()));
    mPreferences->SetNumber(cTimeLapseHourInterval.key, int32_t(hours));
    mPreferences->SetNumber(cTimeLapseMinuteInterval.key, int32_t(minutes));
    mPreferences->SetNumber(cTimeLapseSecondInterval.key, int32_t(seconds));
    StorePrefixAndFolder(cTimeLapseFilenamePrefix.key, cTimeLapseImageFolder);
    PostEvent(VLLiveDialogEvents::TimeLapseOK());
}
