// The message box's loop over the Dialog Manager's events.
#include "RUMessage.h"

#include <cstring>

#include "DialogManager.h"
#include "EventManager.h"
#include "UUFixedSizeString.h"
#include "UUResourceUtilities.h"

namespace {

constexpr int16_t cDefaultItems[RUMessage::cTypeCount] = {1, 1, 0, 2, 2};
constexpr int16_t cCancelItems[RUMessage::cTypeCount] = {4, 4, 0, 3, 4};
constexpr int16_t cDiskInsertedItem = 5;
constexpr RUMessage::MessageType cDiskType = 2;

constexpr uint8_t cEnterCharacter = 3;
constexpr uint8_t cReturnCharacter = 13;
constexpr uint8_t cEscapeCharacter = 27;

// Every event but high-level ones, which wait until the box is closed, and updates: the
// layer answers a pending update before it waits for input, so a dropped one would come back
// at once and keep the user's input out; the windows behind repaint on the desktop's own.
constexpr EventMask cBoxEvents = everyEvent & ~highLevelEventMask & ~updateMask;

bool IsKnownType(RUMessage::MessageType type) {
    return type >= 0 && type < RUMessage::cTypeCount;
}

// The text cut to 255 bytes of whole characters, length-prefixed.
void ToPascal(const char* text, Str255 out) {
    UUFixedSizeString<256> cut(text);
    std::size_t length = std::strlen(cut.GetString());
    out[0] = uint8_t(length);
    std::memcpy(out + 1, cut.GetString(), length);
}

// The item an event ends the box with; 0 when the box goes on.
int16_t ItemOfEvent(RUMessage::MessageType type, const EventRecord& event) {
    if (event.what == diskEvt)
        return type == cDiskType ? cDiskInsertedItem : 0;
    if (event.what == keyDown) {
        uint8_t character = uint8_t(event.message & charCodeMask);
        if (character == cEnterCharacter || character == cReturnCharacter)
            return RUMessage::DefaultItemOf(type);
        if (character == cEscapeCharacter)
            return RUMessage::CancelItemOf(type);
    }
    if (!IsDialogEvent(&event))
        return 0;
    DialogRef dialog = nullptr;
    DialogItemIndex item = 0;
    return DialogSelect(&event, &dialog, &item) ? item : 0;
}

// A quit (logout, shutdown) is nobody's answer: the box closes as cancelled, or with its
// default item when it has no cancel item, and the quit is left to the program's loop.
int16_t QuitAnswerOf(RUMessage::MessageType type) {
    int16_t cancel = RUMessage::CancelItemOf(type);
    return cancel != 0 ? cancel : RUMessage::DefaultItemOf(type);
}

int16_t RunBox(RUMessage::MessageType type) {
    for (;;) {
        if (IsQuitPending())
            return QuitAnswerOf(type);
        EventRecord event;
        if (!WaitNextEvent(cBoxEvents, &event, 1, nullptr))
            continue;
        if (int16_t item = ItemOfEvent(type, event))
            return item;
    }
}

} // namespace

const int16_t RUMessage::TypeToFlag[RUMessage::cTypeCount] = {128, 129, 130, 131, 132};

int16_t RUMessage::DefaultItemOf(MessageType type) {
    return IsKnownType(type) ? cDefaultItems[type] : 0;
}

int16_t RUMessage::CancelItemOf(MessageType type) {
    return IsKnownType(type) ? cCancelItems[type] : 0;
}

int16_t RUMessage::Activate(MessageType type, MessageContext, const char* text, const char* title) {
    if (!IsKnownType(type))
        return 0;
    Str255 parameter;
    ToPascal(text, parameter);
    const unsigned char empty[1] = {0};
    ParamText(parameter, empty, empty, empty);
    DialogRef dialog = GetNewDialog(TypeToFlag[type], nullptr, FrontOfAllWindows());
    int16_t item = 0;
    if (dialog) {
        if (type != cDiskType) {
            SetDialogDefaultItem(dialog, DefaultItemOf(type));
            SetDialogCancelItem(dialog, CancelItemOf(type));
        }
        if (title) {
            Str255 windowTitle;
            ToPascal(title, windowTitle);
            SetWTitle(dialog, windowTitle);
        }
        item = RunBox(type);
        DisposeDialog(dialog);
    }
    ParamText(empty, empty, empty, empty);
    return item;
}

int16_t RUMessage::Activate(PGApplication*, MessageType type, MessageContext context,
                            const char* text, const char* title) {
    return Activate(type, context, text, title);
}

int16_t RUMessage::Activate(MessageType type, MessageContext context, int32_t textId,
                            int32_t titleId) {
    UUFixedSizeString<256> text;
    UUFixedSizeString<256> title;
    UUResourceUtilities::GetString(textId, &text);
    UUResourceUtilities::GetString(titleId, &title);
    return Activate(type, context, text.GetString(), title.GetString());
}

int16_t RUMessage::Activate(PGApplication*, MessageType type, MessageContext context,
                            int32_t textId, int32_t titleId) {
    return Activate(type, context, textId, titleId);
}
