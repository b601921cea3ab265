// The modal preference dialogs of the three capture modes. VLModePreferenceDialog is their
// shared part: the file-name prefix box (with the keyboard focus), Browse for the mode's
// folder, OK and Cancel. VLStillImagePreferenceDialog adds the still file type,
// VLVideoCapturePreferenceDialog the longest recording time, VLTimeLapsePreferenceDialog
// the frame count, the interval and the total time of the series. OK stores every value
// and queues the mode's OK event; the time-lapse OK refuses a zero interval with a notice.
// A folder that no longer resolves at OK is not stored (the folder set before stays) and a
// notice says so.
#pragma once

#include <cstdint>

#include "MMGenericScript.h"
#include "RUEvent.h"
#include "UUFixedSizeString.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VLBaseDialog.h"
#include "VLNumericUpDownControl.h"
#include "VLRadioButtonGroup.h"

class MM2DPointTextVisual;
class MMFont;
class MMPlanarVisualMolecule;

// Record 0: background at 0, the prefix box's location at 4, Browse at 8, OK at 12,
// Cancel at 16.
typedef MMScriptID MMScriptedVLLiveCommonModePreferenceDialogID;
// Record 0: the shared part at 0, the file-type radio group at 8.
typedef MMScriptID MMScriptedVLLiveStillImagePreferenceDialog;
// Record 0: the shared part at 0, the recording-time control at 4.
typedef MMScriptID MMScriptedVLLiveVideoCapturePreferenceDialog;
// Record 0: the shared part at 0, frame count, hours, minutes and seconds controls at 4 to
// 16, the total-time text at 20 (location at 0, colour record at 4, vertical alignment at
// 8, layer at 12).
typedef MMScriptID MMScriptedVLLiveTimeLapsePreferenceDialog;

class VLModePreferenceDialog : public VLLiveModelDialog {
public:
    static constexpr int16_t cBackgroundOffset = 0;
    static constexpr int16_t cPrefixLocationOffset = 4;
    static constexpr int16_t cBrowseOffset = 8;
    static constexpr int16_t cOKOffset = 12;
    static constexpr int16_t cCancelOffset = 16;
    // The notice of a folder that is gone at OK.
    static constexpr int32_t cFolderMissingMessage = 272;

    VLModePreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                           MMScriptedVLLiveCommonModePreferenceDialogID id, MMFont* font,
                           MMScriptedVLTextEntryAttributesID prefixAttributes);
    ~VLModePreferenceDialog() override;

    // The mode's folder as a colon path, which Browse reads and writes.
    virtual UUFileSystemString<256>& GetBrowseDirectory() = 0;
    // The folder chooser starts in the folder shown; a cancelled chooser, or a choice
    // without a colon path, keeps it.
    void OnBrowseButtonClick();

    VL2DFilenameEntryTextEditMolecule* GetPrefixBox() const { return mPrefixBox.Get(); }

protected:
    // The stored prefix typed into the box, so that its filter and limit apply.
    void ShowPrefix(const char* key, const char* fallback);
    // The mode's stored folder as the dialog's path; empty when it does not resolve.
    void ReadFolder(const char* key, const UUFileSystemString<256>& fallback);
    // Stores the box's text and the folder (a folder that no longer resolves is not stored
    // and a notice tells so), then queues the event.
    void StorePrefixAndFolder(const char* prefixKey, const char* folderKey);

    UUOwned<VL2DFilenameEntryTextEditMolecule> mPrefixBox;
};

class VLStillImagePreferenceDialog : public VLModePreferenceDialog {
public:
    static constexpr int16_t cCommonOffset = 0;
    static constexpr int16_t cFileTypeOffset = 8;

    VLStillImagePreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                 const MMScriptedVLLiveStillImagePreferenceDialog& id, MMFont* font,
                                 MMScriptedVLTextEntryAttributesID prefixAttributes);
    ~VLStillImagePreferenceDialog() override;

    UUFileSystemString<256>& GetBrowseDirectory() override { return mFolderPath; }
    void OnOKButtonClick() override;
    VLRadioButtonGroup* GetFileType() const { return mFileType.Get(); }

private:
    UUOwned<VLRadioButtonGroup> mFileType;
    UUFileSystemString<256> mFolderPath;
};

class VLVideoCapturePreferenceDialog : public VLModePreferenceDialog {
public:
    static constexpr int16_t cCommonOffset = 0;
    static constexpr int16_t cRecordingTimeOffset = 4;

    VLVideoCapturePreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                   const MMScriptedVLLiveVideoCapturePreferenceDialog& id,
                                   MMFont* font, MMScriptedVLTextEntryAttributesID prefixAttributes,
                                   MMScriptedVLTextEntryAttributesID numberAttributes);
    ~VLVideoCapturePreferenceDialog() override;

    UUFileSystemString<256>& GetBrowseDirectory() override { return mFolderPath; }
    void OnOKButtonClick() override;
    VLNumericUpDownControl* GetRecordingTime() const { return mRecordingTime.Get(); }

private:
    UUOwned<VLNumericUpDownControl> mRecordingTime;
    UUFileSystemString<256> mFolderPath;
};

class VLTimeLapsePreferenceDialog : public VLModePreferenceDialog {
public:
    static constexpr int16_t cCommonOffset = 0;
    static constexpr int16_t cCountOffset = 4;
    static constexpr int16_t cHoursOffset = 8;
    static constexpr int16_t cMinutesOffset = 12;
    static constexpr int16_t cSecondsOffset = 16;
    static constexpr int16_t cTotalTimeOffset = 20;
    static constexpr int32_t cZeroIntervalMessage = 271;

    VLTimeLapsePreferenceDialog(VLStateEventScene* scene, VLPreferenceManager* preferences,
                                const MMScriptedVLLiveTimeLapsePreferenceDialog& id, MMFont* font,
                                MMScriptedVLTextEntryAttributesID prefixAttributes,
                                MMScriptedVLTextEntryAttributesID intervalAttributes,
                                MMScriptedVLTextEntryAttributesID countAttributes);
    ~VLTimeLapsePreferenceDialog() override;

    // "h:mm:ss" of count times the interval, worked out in 64 bits.
    static UUFixedSizeString<64> FormatTotalTime(long count, long hours, long minutes,
                                                 long seconds);
    void DisplayRecordingTime();
    UUFileSystemString<256>& GetBrowseDirectory() override { return mFolderPath; }
    void OnOKButtonClick() override;

    VLNumericUpDownControl* GetCount() const { return mCount.Get(); }
    VLNumericUpDownControl* GetHours() const { return mHours.Get(); }
    VLNumericUpDownControl* GetMinutes() const { return mMinutes.Get(); }
    VLNumericUpDownControl* GetSeconds() const { return mSeconds.Get(); }
    MM2DPointTextVisual* GetTotalTimeText() const { return mTotalTimeText; }

private:
    UUOwned<VLNumericUpDownControl> MakeControl(MMScriptID id,
                                                MMScriptedVLTextEntryAttributesID attributes,
                                                const char* key, int32_t fallback, MMFont* font);
    void MakeTotalTimeText(MMScriptID id, MMFont* font);

    UUFileSystemString<256> mFolderPath;
    UUOwned<VLNumericUpDownControl> mCount;
    UUOwned<VLNumericUpDownControl> mHours;
    UUOwned<VLNumericUpDownControl> mMinutes;
    UUOwned<VLNumericUpDownControl> mSeconds;
    UUOwned<MMPlanarVisualMolecule> mTotalTime;
    MM2DPointTextVisual* mTotalTimeText = nullptr; // owned by mTotalTime
};
