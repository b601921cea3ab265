// The program's one-line text fields on the engine's: VL2DLineTextEditMolecule ends an
// edit and accepts its text on Return, Enter or a mouse-down anywhere else, and runs the
// owner's escape callback on Escape; VL2DNumericLineTextEditMolecule takes only digits and
// VL2DFilenameEntryTextEditMolecule only the printable ASCII characters allowed in a file
// name. VLMakeLineTextEditInfo fills a field's settings from an edit-box look record.
#pragma once

#include <cstdint>

#include "MM2DLineTextEditMolecule.h"
#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"

class MMFont;
class MMScene;

// Record 0 of the look: colour records of the text, caret, selected text and selection,
// the vertical alignment, the character limit and the maximum width in pixels.
typedef MMScriptID MMScriptedVLTextEntryAttributesID;

struct VLTextEntryAttributesOffsets {
    static constexpr int16_t cTextColour = 0;
    static constexpr int16_t cCaretColour = 4;
    static constexpr int16_t cSelectedTextColour = 8;
    static constexpr int16_t cSelectionColour = 12;
    static constexpr int16_t cVerticalAlignment = 16;
    static constexpr int16_t cCharacterLimit = 20;
    static constexpr int16_t cMaximumWidth = 22;
};

// The settings every owner starts from: the engine's defaults with the font and the look;
// left alignment, automatic scrolling, no slant. Layer and location stay the owner's.
MM2DLineTextEditInfo VLMakeLineTextEditInfo(MMFont* font,
                                            MMScriptedVLTextEntryAttributesID attributes);

// Editing ends the same way for Return, Enter and a press outside the field: the scene's
// focus becomes nothing, the engine filters the text and hides caret and selection, then
// the text is accepted (the accept command runs in the next task pass). While focused the
// field is registered with a program act for one notice of a press outside it; after
// Return or Enter that registration stays until the next such press or the field goes.
class VL2DLineTextEditMolecule : public MM2DLineTextEditMolecule {
public:
    VL2DLineTextEditMolecule(MMScene* scene, const MM2DLineTextEditInfo& info,
                             UUOwned<UUCallback> escape);
    // Drops every registration the act still holds, then the callbacks.
    ~VL2DLineTextEditMolecule() override;

    void OnGainFocus() override;
    // Every loss of the focus accepts the text once.
    void OnLoseFocus() override;
    // Escape runs the escape callback only; Return and Enter end the edit.
    void ProcessVirtualKeyEvent(const MMKeyEvent& event) override;

    void ClickOccurredOnOtherArea();

    // Replaces the text by the one given, as it stands: the characters that typing may not
    // bring in (a file name's period, a comma) are taken too, and all of it is selected.
    // False when it does not fit the character limit whole or holds a character no field
    // shows (a control character); the field then holds only what fitted.
    bool SetStartingText(const char* text);

protected:
    UUCallback* GetClickOutsideCallback() const { return mClickOutsideCallback.Get(); }
    // While the starting text goes in, the subclasses' own refusals do not apply.
    bool IsTakingStartingText() const { return mTakingStartingText; }

private:
    void DropRegistrations();

    UUOwned<UUCallback> mEscapeCallback;
    UUOwned<UUCallback> mClickOutsideCallback;
    bool mTakingStartingText = false;
};

// Digits only, from typing and pasting alike.
class VL2DNumericLineTextEditMolecule : public VL2DLineTextEditMolecule {
public:
    using VL2DLineTextEditMolecule::VL2DLineTextEditMolecule;

protected:
    bool FilterKey(MMKeyEvent* event) override;
};

// Printable ASCII without * ? . , : ; " < > \ / |: the names the libraries list.
class VL2DFilenameEntryTextEditMolecule : public VL2DLineTextEditMolecule {
public:
    using VL2DLineTextEditMolecule::VL2DLineTextEditMolecule;

protected:
    bool FilterKey(MMKeyEvent* event) override;
};
