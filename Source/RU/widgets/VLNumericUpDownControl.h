// VLNumericUpDownControl, a box for a whole number within a range: a numeric text field
// on a background picture, with an up and a down arrow button that step the value by one
// and repeat while held. The value is the field's text, clamped whenever it is read or
// written; the owner hears of every committed change.
#pragma once

#include <cstdint>

#include "MM2DPictureMolecule.h"
#include "MMCommand.h"
#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "VL2DLineTextEditMolecule.h"
#include "VLRolloverButtonMolecule.h"

class MMFont;
class MMScene;
class VLSoundManager;

// Record 0: the background picture's item (picture id, location, layer), the text field's
// location, the up and down arrows' button items, the minimum and the maximum.
typedef MMScriptID MMScriptedVLNumericUpDownControlID;

// A value is committed, and the committed callback run, by every arrow step (also at the
// minimum and the maximum) and by every end of an edit of the text (Return, Enter, a press
// outside the field), one task pass after the edit ended. SetValue commits nothing.
class VLNumericUpDownControl {
public:
    static constexpr int16_t cBackgroundOffset = 0;
    static constexpr int16_t cTextLocationOffset = 4;
    static constexpr int16_t cUpArrowOffset = 8;
    static constexpr int16_t cDownArrowOffset = 12;
    static constexpr int16_t cMinimumOffset = 16;
    static constexpr int16_t cMaximumOffset = 20;
    static constexpr int32_t cTextFieldLayer = 9;

    // The field takes the look's character limit for typing only: a number set is always
    // shown whole.
    VLNumericUpDownControl(MMScene* scene, VLSoundManager* soundManager,
                           MMScriptedVLNumericUpDownControlID id, MMFont* font,
                           MMScriptedVLTextEntryAttributesID attributes);
    VLNumericUpDownControl(const VLNumericUpDownControl&) = delete;
    VLNumericUpDownControl& operator=(const VLNumericUpDownControl&) = delete;
    // The field's accept command goes first, with a run still pending from an edit that
    // ended in this pass, so that nothing is committed into a deleted control.
    ~VLNumericUpDownControl();

    // The minimum below it, else at most the maximum.
    long ValidateNumber(long value) const;
    // The clamped number the field shows; the minimum while it shows none.
    long GetValue() const;
    // Shows the clamped value, its sign included; commits nothing.
    void SetValue(long value);
    void OnUpArrowButtonClick();
    void OnDownArrowButtonClick();
    // The field's accept command: the typed text becomes the clamped number, committed.
    void EditableTextBoxDismissed();
    void SetValueCommittedCallback(UUOwned<UUCallback> callback) { mCommitted = callback; }

    long GetMinimum() const { return mMinimum; }
    long GetMaximum() const { return mMaximum; }
    VLRolloverButtonMolecule* GetUpButton() const { return mUpButton.Get(); }
    VLRolloverButtonMolecule* GetDownButton() const { return mDownButton.Get(); }
    MM2DPictureMolecule* GetBackground() const { return mBackground.Get(); }
    VL2DNumericLineTextEditMolecule* GetTextField() const { return mTextField.Get(); }

private:
    typedef void (VLNumericUpDownControl::*Step)();
    UUOwned<VLRolloverButtonMolecule> MakeArrow(MMScene* scene, VLSoundManager* soundManager,
                                                MMScriptID arrow, Step step);
    void Commit();

    UUOwned<UUCallback> mCommitted;
    UUOwned<VLRolloverButtonMolecule> mUpButton;
    UUOwned<VLRolloverButtonMolecule> mDownButton;
    UUOwned<MM2DPictureMolecule> mBackground;
    UUOwned<VL2DNumericLineTextEditMolecule> mTextField;
    MMCommand mAcceptCommand; // the field's, kept to drop its pending runs at the end
    long mMinimum = 0;
    long mMaximum = 0;
};
