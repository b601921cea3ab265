// Tests of the stage host's mouse flags and key conversion.

#include "PGStageInput.h"

#include <gtest/gtest.h>
#include "MMMouseEvent.h"

namespace {

// Checks the mouse and key conversion of PGStageInput with hand-built event records, so no window
// or event loop is needed. Event zeroes a record and fills in four fields; the tables of cases
// then feed such records to MapMouseButtons and ConvertKey and compare the results, with no state
// carried from row to row. In the modifiers a set btnState means the button is up, so a mouse row
// with modifiers 0 describes a button that is held down.
EventRecord Event(EventKind what, uint16_t modifiers, uint32_t when = 0, uintptr_t message = 0) {
    EventRecord event{};
    event.what = what;
    event.modifiers = modifiers;
    event.when = when;
    event.message = message;
    return event;
}

constexpr uint32_t kDoubleClickTicks = 30;

struct MouseCase {
    const char* name;
    EventKind what;
    uint16_t modifiers;
    uint32_t when;
    uint32_t lastClick;
    uint32_t flags;
};

TEST(PGStageInputTest, MouseFlagsFollowTheEventKindButtonAndModifiers) {
    // The double-click limit is inclusive: 1000 - 970 is 30 ticks and gives 130, while 1001 - 970
    // is 31 and gives a plain 2. The wrapped row relies on 32-bit unsigned subtraction: 5 -
    // 0xFFFFFFF0 is 21, which is still within 30. The 1 is added where btnState is clear.
    const MouseCase cases[] = {
        {"press held", mouseDown, 0, 1000, 0, 2 | 1},
        {"press at the double-click limit", mouseDown, 0, 1000, 1000 - kDoubleClickTicks, 130 | 1},
        {"press one tick later", mouseDown, 0, 1001, 1000 - kDoubleClickTicks, 2 | 1},
        {"release", mouseUp, btnState, 1000, 0, 4},
        {"move with the button up", osEvt, btnState, 1000, 0, 0},
        {"drag with the button down", osEvt, 0, 1000, 0, 1},
        {"command option shift", osEvt, btnState | cmdKey | optionKey | shiftKey, 0, 0,
         16 | 32 | 64},
        {"control is not passed on", osEvt, btnState | controlKey, 0, 0, 0},
        {"tick count that wrapped", mouseDown, 0, 5, 0xFFFFFFF0u, 130 | 1},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PGStageInput::MapMouseButtons(Event(c.what, c.modifiers, c.when), c.lastClick,
                                                kDoubleClickTicks),
                  c.flags);
    }
}

// A row expects either a virtual key or a character, never both: the field that does not apply is
// 0.
struct KeyCase {
    const char* name;
    uint8_t character;
    uint16_t modifiers;
    uint16_t virtualKey;
    uint8_t characterByte;
};

TEST(PGStageInputTest, KeysBecomeVirtualKeysOrCharacters) {
    // Modifiers choose between results for the same character. The left arrow, 28, is 10 alone and
    // 26 with command and shift; 'v' is 103 with command alone, but stays a character once shift
    // is added.
    const KeyCase cases[] = {
        {"home", 1, 0, 34, 0},
        {"enter", 3, 0, 7, 0},
        {"return", 13, 0, 6, 0},
        {"escape", 27, 0, 5, 0},
        {"function key", 16, 0, 45, 0},
        {"backspace", 8, 0, 2, 0},
        {"forward delete", 127, 0, 1, 0},
        {"left arrow", 28, 0, 10, 0},
        {"command shift left arrow", 28, cmdKey | shiftKey, 26, 0},
        {"option shift up arrow", 30, optionKey | shiftKey, 32, 0},
        {"control down arrow", 31, controlKey, 21, 0},
        {"command option right arrow", 29, cmdKey | optionKey, 15, 0},
        {"tab", 9, 0, 3, 0},
        {"shift tab", 9, shiftKey, 4, 0},
        {"unlisted control code is a character", 2, 0, 0, 2},
        {"command v", 'v', cmdKey, 103, 0},
        {"command a", 'a', cmdKey, 100, 0},
        {"command z", 'z', cmdKey, 104, 0},
        {"command b is a character", 'b', cmdKey, 0, 'b'},
        {"command shift v is a character", 'v', cmdKey | shiftKey, 0, 'v'},
        {"plain letter", 'q', 0, 0, 'q'},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The character travels in the event's message, so the tick count before it has to be
        // passed as 0 explicitly.
        MMKeyEvent key =
            PGStageInput::ConvertKey(Event(keyDown, c.modifiers, 0, c.character), nullptr, nullptr);
        EXPECT_EQ(key.virtualKey, c.virtualKey);
        EXPECT_EQ(key.character, c.characterByte);
        EXPECT_EQ(key.secondByte, 0);
    }
}

// The context must point to an int, which counts the calls. The returned byte is not zero, so that
// a second byte taken by mistake would also show in the key.
uint8_t CountingSecondByte(void* context) {
    ++*static_cast<int*>(context);
    return 0x42;
}

TEST(PGStageInputTest, SingleByteCharactersNeverTakeASecondKeyEvent) {
    int asked = 0;
    MMKeyEvent key =
        PGStageInput::ConvertKey(Event(keyDown, 0, 0, 'x'), CountingSecondByte, &asked);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(key.secondByte, 0);
    // The count is not reset after the first key, so the check below covers both the letter and
    // the tab.
    key = PGStageInput::ConvertKey(Event(keyDown, 0, 0, 9), CountingSecondByte, &asked);
    EXPECT_EQ(asked, 0);
}

} // namespace
