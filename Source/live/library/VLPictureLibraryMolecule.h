// One cell of a library strip: a file's thumbnail with a two-pixel selection frame around
// it, its name without extension in a label, a tooltip with the full name and the date
// that shows once the pointer has rested on the cell for a second, and the name turned
// into a file-name field for renaming in place.
//
// The interpreter serves the thumbnail and the label:
//   event                          not tracking                      tracking
//   press (or held while tracking) thumbnail / name callbacks run     nothing
//                                  (those under the point, thumbnail
//                                  first), a shown tooltip hides,
//                                  tracking
//   other                          the tooltip follows the point      tracking ends
//                                  while its timer is pending
//   pointer comes on               timer due in 1000 ms (group time)
//   pointer leaves                 timer cancelled, tooltip hidden
#pragma once

#include <cstdint>

#include "MMCommand.h"
#include "MMGenericScript.h"
#include "MMMolecule.h"
#include "MMMouseInterpreter.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UURefCount.h"
#include "VL2DLineTextEditMolecule.h"
#include "VLImageInfoMolecule.h"
#include "VLLibraryCellVisuals.h"
#include "VLThumbnailDataManager.h"

class MMFont;
class MMTaskGroup;

class VLPictureLibraryMoleculeInterpreter : public MMMouseInterpreter {
public:
    static constexpr int32_t cTooltipDelay = 1000; // ms

    // The visuals and the tooltip are the cell's, borrowed for the interpreter's life.
    VLPictureLibraryMoleculeInterpreter(MMScene* scene, VLThumbnailVisual* thumbnail,
                                        VLClippedTextVisual* label, VLImageInfoMolecule* tooltip,
                                        UUOwned<UUCallback> thumbnailClick,
                                        UUOwned<UUCallback> nameClick);
    // Cancels a pending timer.
    ~VLPictureLibraryMoleculeInterpreter() override;

    bool ProcessEvent(const MMMouseEvent& event) override;
    void OnActivate() override { ScheduleTooltipTimer(); }
    void OnDeactivate() override;

    void ScheduleTooltipTimer();
    void CancelTooltipTimer();
    void TooltipTimerExpired();
    bool IsTooltipTimerPending() const { return mTimerPending; }

private:
    void StartPress(UUPointBase<> point);

    bool mTracking = false;
    UUOwned<UUCallback> mThumbnailClick;
    UUOwned<UUCallback> mNameClick;
    VLThumbnailVisual* mThumbnail; // borrowed: the cell's
    VLClippedTextVisual* mLabel;   // borrowed: the cell's
    VLImageInfoMolecule* mTooltip; // borrowed: the cell's
    bool mTimerPending = false;
    MMTaskGroup* mTaskGroup; // borrowed: the scene's
    UURefCount<UUCallback> mTimerCallback;
};

class VLPictureLibraryMolecule : public MMMolecule {
public:
    // The frame lies this far outside the thumbnail on every side.
    static constexpr int16_t cFrameMargin = 1;
    static constexpr int32_t cTooltipLayer = 6;

    VLPictureLibraryMolecule(
        MMScene* scene, UUPointBase<> thumbnailCorner, UUPointBase<> labelCorner, MMFont* labelFont,
        MMScriptedVLTextEntryAttributesID attributes, UUPixelFormat_XRGB frameColour,
        MMFont* tooltipFont, UUPixelFormat_XRGB tooltipTextColour,
        UUPixelFormat_XRGB tooltipBoxColour, const UUFixedSizeString<256>& cutMarker,
        int32_t nameLimit, VLImageInfoMolecule::LocationOffset side,
        UUOwned<UUCallback> thumbnailClick, UUOwned<UUCallback> nameClick,
        UUOwned<UUCallback> editDismissed, const VLThumbnailData* data, int32_t layer);
    // Pending runs of the edit field's commands are dropped before anything goes.
    ~VLPictureLibraryMolecule() override;

    // The cell shows the entry: its bitmap, name and tooltip; boxes and frame stay.
    void SetThumbnailData(const VLThumbnailData* data);
    const VLThumbnailData* GetThumbnailData() const { return mData; }
    void ShowFrame();
    void HideFrame();
    bool IsFrameShown() const { return mFrameShown; }
    void HideImageInfoTooltip() { mTooltip->SetVisibility(cInvisible); }

    // The label hides behind a file-name field holding the whole name as it stands (its
    // periods and commas too, and longer than a typed name may be), all selected; the field
    // takes the focus in the next task pass. A name no field can hold whole (a control
    // character in it) is not opened for editing.
    void MakeTextBoxEditable();
    // The field goes without reporting the end of editing; the label shows again.
    void MakeTextBoxUneditable();
    void ResetTextStringInTextBox();
    // Null while the name is not being edited.
    const char* GetEditableText() const;
    void EditableTextBoxDismissed();
    // Puts the whole name back into the field, then reports the end of editing in the next task
    // pass, so that the field is never destroyed inside its own key handling.
    void EditableTextBoxEscapeKey();

    VLThumbnailVisual* GetThumbnailVisual() const { return mThumbnail.Get(); }
    VLFrameVisual* GetFrameVisual() const { return mFrame.Get(); }
    VLClippedTextVisual* GetLabel() const { return mLabel.Get(); }
    VLImageInfoMolecule* GetTooltip() const { return mTooltip.Get(); }
    VLPictureLibraryMoleculeInterpreter* GetInterpreter() const { return mInterpreter.Get(); }
    VL2DFilenameEntryTextEditMolecule* GetEditField() const { return mEditField.Get(); }

protected:
    void ChangeVisibility(MMVisibility visibility) override;

private:
    UUFileSystemString<256> NameWithoutExtension() const;
    // Drops the queued runs of the field's accept, focus and escape commands.
    void UnscheduleFieldCommands();
    void DestroyEditField();

    const VLThumbnailData* mData; // borrowed: the thumbnail list owns the entry
    MMScene* mScene;              // borrowed: the scene owns the strip's library
    UUOwned<VLThumbnailVisual> mThumbnail;
    UUOwned<VLFrameVisual> mFrame;
    UUOwned<VLClippedTextVisual> mLabel;
    UUOwned<VLImageInfoMolecule> mTooltip;
    UUOwned<VLPictureLibraryMoleculeInterpreter> mInterpreter;
    UUOwned<VL2DFilenameEntryTextEditMolecule> mEditField;
    UUOwned<UUCallback> mEditDismissed;
    bool mFrameShown = false;
    MMScriptedVLTextEntryAttributesID mAttributesID;
    MMGenericScript mAttributes;
    MMCommand mAcceptCommand;
    MMCommand mFocusCommand;
    UURefCount<UUCallback> mEscapeDismissal;
};
