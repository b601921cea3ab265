// PGStageInput: mouse flags and key conversion of the stage host.

#include "PGStageInput.h"

#include "MMMouseEvent.h"
#include "UULanguageUtilities.h"

namespace {

// Virtual keys of the control characters 0 to 31; 0 means the code is a plain character.
constexpr uint16_t kControlCharacterKeys[32] = {
    0,  34, 0, 7, 35, 8, 0, 0, 2, 3, 0, 36, 37, 6,  0,  0,
    45, 0,  0, 0, 0,  0, 0, 0, 0, 0, 0, 5,  10, 11, 12, 13,
};

constexpr uint8_t kDeleteCharacter = 127;
constexpr uint8_t kLastControlCharacter = 31;

// Relies on the four arrow keys having consecutive values, 10 to 13.
bool IsArrowKey(uint16_t key) {
    return key >= PGStageInput::cLeftArrowKey && key <= PGStageInput::cDownArrowKey;
}

bool Holds(uint16_t modifiers, uint16_t bits) {
    return (modifiers & bits) != 0;
}

// Unsigned subtraction keeps the interval right when the tick count wraps between the two clicks.
bool IsDoubleClick(uint32_t now, uint32_t lastClick, uint32_t doubleClickTicks) {
    return uint32_t(now - lastClick) <= doubleClickTicks;
}

} // namespace

uint32_t PGStageInput::MapMouseButtons(const EventRecord& event, uint32_t lastClickTicks,
                                       uint32_t doubleClickTicks) {
    uint32_t flags = 0;
    if (event.what == mouseDown) {
        flags = MMMouseEvent::cButtonPressed;
        if (IsDoubleClick(event.when, lastClickTicks, doubleClickTicks))
            flags |= MMMouseEvent::cDoubleClick;
    } else if (event.what == mouseUp) {
        flags = MMMouseEvent::cButtonReleased;
    }
    // The system sets btnState while the button is up, so a clear bit means held. A mouse down
    // therefore normally carries both the pressed and the held flag.
    if (!Holds(event.modifiers, btnState))
        flags |= MMMouseEvent::cButtonHeld;
    if (Holds(event.modifiers, cmdKey))
        flags |= MMMouseEvent::cCommandKey;
    if (Holds(event.modifiers, optionKey))
        flags |= MMMouseEvent::cOptionKey;
    if (Holds(event.modifiers, shiftKey))
        flags |= MMMouseEvent::cShiftKey;
    return flags;
}

// Takes an arrow key from 10 to 13 and moves it to a separate group of four for each combination.
// Command wins over option and control, which share a group; shift adds to either. Left arrow with
// option and shift gives 10 + 8 + 12 = 30, and the highest result is 33.
uint16_t PGStageInput::ArrowWithModifiers(uint16_t key, uint16_t modifiers) {
    if (Holds(modifiers, cmdKey))
        key += 4;
    else if (Holds(modifiers, optionKey | controlKey))
        key += 8;
    if (Holds(modifiers, shiftKey))
        key += 12;
    return key;
}

uint16_t PGStageInput::ControlCharacterKey(uint8_t c, uint16_t modifiers) {
    // The table has 32 entries, so c must not exceed 31; ConvertKey checks this before calling.
    // Codes 28 to 31 yield the arrow keys.
    uint16_t key = kControlCharacterKeys[c];
    if (IsArrowKey(key))
        return ArrowWithModifiers(key, modifiers);
    if (key == cTabKey && Holds(modifiers, shiftKey))
        return cShiftTabKey;
    return key;
}

uint16_t PGStageInput::CommandCharacterKey(uint8_t c, uint16_t modifiers) {
    // Only command on its own makes an editing key; with shift, option or control added, the
    // letter stays a character.
    if (!Holds(modifiers, cmdKey) || Holds(modifiers, shiftKey | optionKey | controlKey))
        return cCharacterKey;
    switch (c) {
    case 'a':
        return cSelectAllKey;
    case 'x':
        return cCutKey;
    case 'c':
        return cCopyKey;
    case 'v':
        return cPasteKey;
    case 'z':
        return cUndoKey;
    default:
        return cCharacterKey;
    }
}

MMKeyEvent PGStageInput::ConvertKey(const EventRecord& event, SecondByteSource secondByte,
                                    void* context) {
    MMKeyEvent key;
    uint8_t c = uint8_t(event.message & charCodeMask);
    if (c <= kLastControlCharacter)
        key.virtualKey = ControlCharacterKey(c, event.modifiers);
    else if (c == kDeleteCharacter)
        key.virtualKey = cForwardDeleteKey;
    else
        key.virtualKey = CommandCharacterKey(c, event.modifiers);
    // A virtual key leaves the character fields at their defaults. Control codes with a 0 in the
    // table go on from here as characters.
    if (key.virtualKey != cCharacterKey)
        return key;
    key.character = c;
    // A null secondByte is allowed: the first byte is then returned without asking for a second.
    if (!UULanguageUtilities::IsSingleByteCharacter(char(c)) && secondByte)
        key.secondByte = secondByte(context);
    return key;
}
