// The numeric up/down control: its pictures, arrows and field from the script, the value
// kept as the field's text, and the arrows' steps.
#include "VLNumericUpDownControl.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "MMCommand.h"
#include "MMPicture.h"
#include "MMScene.h"
#include "MMTaskGroup.h"
#include "UULanguageUtilities.h"
#include "VLMakeOwned.h"
#include "VLScriptValues.h"

namespace {

// Long enough for every 32-bit number with its sign.
constexpr int32_t cLongestNumber = 11;

// The control's field: typing keeps to the look's character limit, while the control
// writes its numbers whole, a minus sign included.
class UpDownTextField : public VL2DNumericLineTextEditMolecule {
public:
    // The look's limit goes two ways: widened into the base class, which then has room for a whole
    // number, and unchanged into mTypingLimit, which FilterKey applies to typed keys. With a limit
    // of 3 the base gets 11, so writing -1000 fits although typing stops at three characters.
    UpDownTextField(MMScene* scene, MM2DLineTextEditInfo info, int32_t typingLimit)
        : VL2DNumericLineTextEditMolecule(scene, Widened(info), UUOwned<UUCallback>()),
          mTypingLimit(typingLimit) {}

    // Selecting everything first makes Insert replace the old number instead of adding to it.
    // mWriting is up only around Insert, so that FilterKey applies its writing rule to these
    // characters and its typing rule to all others.
    void Write(const char* number) {
        mWriting = true;
        SelectAll();
        Insert(number);
        mWriting = false;
    }

protected:
    // While Write runs, plain digits and the minus sign pass without asking the base class or the
    // typing limit; otherwise the base class decides first.
    bool FilterKey(MMKeyEvent* event) override {
        if (mWriting)
            return event->virtualKey == 0 && event->secondByte == 0 &&
                   (event->character == '-' ||
                    (event->character >= '0' && event->character <= '9'));
        if (!VL2DNumericLineTextEditMolecule::FilterKey(event))
            return false;
        // Tested after the base filter, so a key it refuses anyway does not set off
        // OnCharacterLimitReached.
        if (IsAtTypingLimit()) {
            OnCharacterLimitReached();
            return false;
        }
        return true;
    }

private:
    // Raises a smaller limit to 11, the length of -2147483648, and leaves a larger one alone.
    static MM2DLineTextEditInfo Widened(MM2DLineTextEditInfo info) {
        info.characterLimit = std::max(info.characterLimit, cLongestNumber);
        return info;
    }
    bool IsAtTypingLimit() const {
        const char* start = nullptr;
        const char* stop = nullptr;
        GetSelectionStartStop(&start, &stop);
        // With text selected the limit does not apply, because the key replaces the selection: at
        // a limit of 3, a fully selected 100 can still be typed over.
        return start == stop &&
               UULanguageUtilities::CountCharacters(GetTextBuffer()) >= mTypingLimit;
    }

    int32_t mTypingLimit;
    bool mWriting = false;
};

} // namespace

VLNumericUpDownControl::VLNumericUpDownControl(MMScene* scene, VLSoundManager* soundManager,
                                               MMScriptedVLNumericUpDownControlID id, MMFont* font,
                                               MMScriptedVLTextEntryAttributesID attributes) {
    using namespace VLScriptFields;
    MMGenericScript script(id);
    mMinimum = LongAt(script, 0, cMinimumOffset);
    mMaximum = LongAt(script, 0, cMaximumOffset);
    MMGenericScript background(ScriptIDAt(script, 0, cBackgroundOffset));
    mBackground =
        VLMakeOwned<MM2DPictureMolecule>(scene, MMPicture(EnumAt(background, 0, 0)),
                                         PointAt(background, 0, 4), EnumAt(background, 0, 8));
    mUpButton = MakeArrow(scene, soundManager, ScriptIDAt(script, 0, cUpArrowOffset),
                          &VLNumericUpDownControl::OnUpArrowButtonClick);
    mDownButton = MakeArrow(scene, soundManager, ScriptIDAt(script, 0, cDownArrowOffset),
                            &VLNumericUpDownControl::OnDownArrowButtonClick);
    // Layer and location must be set before the field is made, since it takes the info by value.
    // No number is written here; the owner sets the first one with SetValue.
    MM2DLineTextEditInfo info = VLMakeLineTextEditInfo(font, attributes);
    info.layer = cTextFieldLayer;
    info.location = PointAt(script, 0, cTextLocationOffset);
    mTextField = VLMakeOwned<UpDownTextField>(scene, info, info.characterLimit);
    mAcceptCommand = MMCreateClassCommand(scene->GetTaskGroup(), this,
                                          &VLNumericUpDownControl::EditableTextBoxDismissed);
    mTextField->SetAcceptCommand(mAcceptCommand);
}

VLNumericUpDownControl::~VLNumericUpDownControl() {
    // The field gets an empty command before the pending run is unscheduled, so it cannot queue
    // another one behind the removal.
    mTextField->SetAcceptCommand(MMCommand());
    if (MMTaskGroup* group = mAcceptCommand.GetGroup())
        group->Unschedule(mAcceptCommand.GetCallback());
    mTextField = UUOwned<VL2DNumericLineTextEditMolecule>();
    mBackground = UUOwned<MM2DPictureMolecule>();
    mDownButton = UUOwned<VLRolloverButtonMolecule>();
    mUpButton = UUOwned<VLRolloverButtonMolecule>();
    mCommitted = UUOwned<UUCallback>();
}

// The click and the repeat while held step alike.
UUOwned<VLRolloverButtonMolecule> VLNumericUpDownControl::MakeArrow(MMScene* scene,
                                                                    VLSoundManager* soundManager,
                                                                    MMScriptID arrow, Step step) {
    // Both callbacks hold the control by plain pointer, so the buttons must not outlive it.
    typedef UUClassCallback<VLNumericUpDownControl> StepCallback;
    UUOwned<VLRolloverButtonMolecule> button = VLMakeOwned<VLRolloverButtonMolecule>(
        scene, soundManager, arrow, VLMakeOwned<StepCallback>(this, step));
    button->GetInterpreter()->SetMouseDownCallback(VLMakeOwned<StepCallback>(this, step));
    return button;
}

// For a range of 1 to 10, 0 gives 1, 7 stays 7 and 15 gives 10.
long VLNumericUpDownControl::ValidateNumber(long value) const {
    return value < mMinimum ? mMinimum : std::min(value, mMaximum);
}

long VLNumericUpDownControl::GetValue() const {
    const char* text = mTextField->GetTextBuffer();
    char* end = nullptr;
    long value = std::strtol(text, &end, 10); // saturates instead of overflowing
    // An unmoved end pointer means no digits were read, as with an empty text or a lone minus
    // sign. Any other number is clamped: 250 with a maximum of 100 reads as 100.
    return end == text ? mMinimum : ValidateNumber(value);
}

void VLNumericUpDownControl::SetValue(long value) {
    // A 64-bit long needs at most 20 characters and the closing zero, so 24 bytes hold any value.
    char number[24];
    std::snprintf(number, sizeof number, "%ld", ValidateNumber(value));
    // The cast holds because the constructor makes the field as an UpDownTextField and nothing
    // replaces it with another kind.
    static_cast<UpDownTextField*>(mTextField.Get())->Write(number);
}

// Callers write the field first, so a callback that asks GetValue gets the new number. Without a
// callback nothing happens.
void VLNumericUpDownControl::Commit() {
    if (mCommitted)
        mCommitted->Callback();
}

void VLNumericUpDownControl::OnUpArrowButtonClick() {
    // The text is clamped before the step as well as after it: with a range of 1 to 100, an empty
    // field steps up to 2.
    SetValue(GetValue() + 1);
    Commit();
}

void VLNumericUpDownControl::OnDownArrowButtonClick() {
    // A typed 250 with a maximum of 100 counts as 100 and steps down to 99.
    SetValue(GetValue() - 1);
    Commit();
}

void VLNumericUpDownControl::EditableTextBoxDismissed() {
    // Reading and writing back looks idle but tidies the text: 007 becomes 7, and a number out of
    // range is replaced by the nearest bound.
    SetValue(GetValue());
    Commit();
}
