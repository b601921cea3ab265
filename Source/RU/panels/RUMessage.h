// Message boxes: every notice and yes/no question of the program, a modal dialog of the
// resource files showing one text under a title, run by a loop of its own until the user
// picks an item. The stage, the pulse tasks and posted callbacks wait meanwhile.
//
// Types, their 'DLOG' and the items that keys answer:
//   type  'DLOG'  Return, Enter  Escape
//   0     128     1              4        every notice
//   1     129     1              4
//   2     130     -              -        a disk inserted answers 5
//   3     131     2              3        the yes/no confirmation
//   4     132     2              4
#pragma once

#include <cstdint>

class PGApplication;

class RUMessage {
public:
    using MessageType = int32_t;
    using MessageContext = int32_t; // passed by the callers, not used by the box

    static constexpr int32_t cTypeCount = 5;
    static const int16_t TypeToFlag[cTypeCount];

    // Shows the text (its first 255 characters) and returns the item chosen; a null title
    // keeps the title of the dialog resource. 0 when the type or its dialog does not exist.
    static int16_t Activate(MessageType type, MessageContext context, const char* text,
                            const char* title);
    static int16_t Activate(PGApplication* application, MessageType type, MessageContext context,
                            const char* text, const char* title);
    // The texts of 'STR ' textId and titleId; a missing one is empty, and the title is set
    // even then.
    static int16_t Activate(MessageType type, MessageContext context, int32_t textId,
                            int32_t titleId);
    static int16_t Activate(PGApplication* application, MessageType type, MessageContext context,
                            int32_t textId, int32_t titleId);

    // The items that Return and Enter, and Escape, answer for a type; 0 for none.
    static int16_t DefaultItemOf(MessageType type);
    static int16_t CancelItemOf(MessageType type);
};
