// PGStageInput: how the stage host turns the window system's mouse and key events into the
// stage's mouse flags and key events.
#pragma once

#include <cstdint>
#include "EventManager.h"
#include "MMKeyEvent.h"

class PGStageInput {
public:
    // Where the second byte of a two-byte character comes from: the next key-down event.
    using SecondByteSource = uint8_t (*)(void* context);

    // The stage's button and modifier flags for a system event. lastClickTicks is the tick
    // time of the previous mouse down on the stage (0 before the first); a mouse down at
    // most doubleClickTicks after it is a double click.
    static uint32_t MapMouseButtons(const EventRecord& event, uint32_t lastClickTicks,
                                    uint32_t doubleClickTicks);

    // The virtual key, character byte and second byte of a key-down event; the time is left
    // for the caller. secondByte is asked only for the first byte of a two-byte character.
    static MMKeyEvent ConvertKey(const EventRecord& event, SecondByteSource secondByte,
                                 void* context);

    // Virtual keys of the stage.
    enum VirtualKeyEnum : uint16_t {
        cCharacterKey = 0,
        cForwardDeleteKey = 1,
        cShiftTabKey = 4,
        cTabKey = 3,
        cLeftArrowKey = 10,
        cDownArrowKey = 13,
        cSelectAllKey = 100,
        cCutKey = 101,
        cCopyKey = 102,
        cPasteKey = 103,
        cUndoKey = 104,
    };

private:
    static uint16_t ControlCharacterKey(uint8_t c, uint16_t modifiers);
    static uint16_t CommandCharacterKey(uint8_t c, uint16_t modifiers);
    static uint16_t ArrowWithModifiers(uint16_t key, uint16_t modifiers);
};
