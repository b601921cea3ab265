// The program's text fields: how an edit ends, and the numeric and file-name filters.
#include "VL2DLineTextEditMolecule.h"

#include <cstring>

#include "ALMemtools.h"
#include "MMScene.h"
#include "VLAct.h"
#include "VLScriptValues.h"

namespace {

// Runs one-line edits in which the scene's focus is the hub. Gaining focus registers a click
// callback with the act; Return, Enter and that callback only clear the focus, and the resulting
// OnLoseFocus is the one place here that accepts the text. The two subclasses refuse characters in
// FilterKey before the engine's filter sees them, except while SetStartingText is inserting.
template <class T, class... A> T* New(A&&... arguments) {
    return new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
        T(std::forward<A>(arguments)...);
}

constexpr uint16_t cKeyEscape = 5;
constexpr char cDigits[] = "0123456789";
constexpr char cRefusedInFileNames[] = "*?.,:;\"<>\\/|";

bool IsPlainCharacter(const MMKeyEvent& event) {
    return event.virtualKey == 0 && event.secondByte == 0;
}

bool IsASCII(const MMKeyEvent& event) {
    return event.secondByte == 0 && event.character < 128;
}

// strchr also finds the terminating null of the set, so character 0 has to be ruled out first.
bool IsAmong(uint8_t character, const char* set) {
    return character != 0 && std::strchr(set, char(character)) != nullptr;
}

} // namespace

MM2DLineTextEditInfo VLMakeLineTextEditInfo(MMFont* font,
                                            MMScriptedVLTextEntryAttributesID attributes) {
    using Offsets = VLTextEntryAttributesOffsets;
    MMGenericScript look(attributes);
    MM2DLineTextEditInfo info;
    info.font = font;
    // The maximum width is the last of the three fields, two bytes at offset 22, so a record that
    // holds it also holds those at 16 and 20. Otherwise all three keep their defaults.
    if (VLScriptFields::Holds(look, 0, Offsets::cMaximumWidth, 2)) {
        info.characterLimit = look.GetShortAt(0, Offsets::cCharacterLimit);
        info.maximumWidth = look.GetShortAt(0, Offsets::cMaximumWidth);
        info.verticalAlignment =
            MMVerticalTextAlign(look.GetEnumAt(0, Offsets::cVerticalAlignment));
    }
    using VLScriptFields::ColourOf;
    using VLScriptFields::ScriptIDAt;
    info.unselectedTextColor = ColourOf(ScriptIDAt(look, 0, Offsets::cTextColour));
    info.caretColor = ColourOf(ScriptIDAt(look, 0, Offsets::cCaretColour));
    info.selectedTextColor = ColourOf(ScriptIDAt(look, 0, Offsets::cSelectedTextColour));
    info.selectionColor = ColourOf(ScriptIDAt(look, 0, Offsets::cSelectionColour));
    info.horizontalAlignment = cHorizontalAlignLeft;
    info.autoScroll = cAutoScroll;
    info.slant = 0.0f;
    return info;
}

VL2DLineTextEditMolecule::VL2DLineTextEditMolecule(MMScene* scene, const MM2DLineTextEditInfo& info,
                                                   UUOwned<UUCallback> escape)
    : MM2DLineTextEditMolecule(scene, info), mEscapeCallback(escape) {
    // The callback is bound to this field by a bare pointer and must not be run once the field is
    // gone.
    mClickOutsideCallback = UUOwned<UUCallback>(New<UUClassCallback<VL2DLineTextEditMolecule>>(
        this, &VL2DLineTextEditMolecule::ClickOccurredOnOtherArea));
}

VL2DLineTextEditMolecule::~VL2DLineTextEditMolecule() {
    // Must come first: the act is asked about the callback by its address, which is valid only
    // until the owner below lets go.
    DropRegistrations();
    mClickOutsideCallback = UUOwned<UUCallback>();
    mEscapeCallback = UUOwned<UUCallback>();
}

void VL2DLineTextEditMolecule::DropRegistrations() {
    VLAct* act = dynamic_cast<VLAct*>(GetAct());
    if (!act)
        return;
    // Each gain of focus registers again, and Return does not unregister, so the same callback can
    // be held several times.
    while (act->IsRegisteredForNotification(mClickOutsideCallback.Get()))
        act->UnregisterFromNotification(mClickOutsideCallback.Get());
}

void VL2DLineTextEditMolecule::OnGainFocus() {
    MM2DLineTextEditMolecule::OnGainFocus();
    if (VLAct* act = dynamic_cast<VLAct*>(GetAct()))
        act->RegisterForMouseClickNotification(mClickOutsideCallback.Get(), GetMouseInterpreter());
}

void VL2DLineTextEditMolecule::OnLoseFocus() {
    MM2DLineTextEditMolecule::OnLoseFocus();
    OnAcceptLineOfText();
}

void VL2DLineTextEditMolecule::ClickOccurredOnOtherArea() {
    GetScene()->SetFocus(nullptr);
}

void VL2DLineTextEditMolecule::ProcessVirtualKeyEvent(const MMKeyEvent& event) {
    switch (event.virtualKey) {
    case cKeyEscape:
        if (mEscapeCallback)
            mEscapeCallback->Callback();
        break;
    case cKeyReturn:
    case cKeyEnter:
        // The text is not accepted here, since losing the focus does that; a second call would
        // accept it twice.
        GetScene()->SetFocus(nullptr);
        break;
    default:
        MM2DLineTextEditMolecule::ProcessVirtualKeyEvent(event);
    }
}

bool VL2DLineTextEditMolecule::SetStartingText(const char* text) {
    mTakingStartingText = true;
    SelectAll();
    Delete();
    // The flag is set around this call because the inserted characters pass through FilterKey,
    // where a file name such as a.b would lose its period.
    Insert(text);
    mTakingStartingText = false;
    SelectAll();
    // Comparing the buffer with the request reveals whatever the filter or the limit dropped.
    return std::strcmp(GetTextBuffer(), text) == 0;
}

bool VL2DNumericLineTextEditMolecule::FilterKey(MMKeyEvent* event) {
    if (IsTakingStartingText())
        return MM2DLineTextEditMolecule::FilterKey(event);
    // A 7 goes on to the engine; a minus sign, a two-byte character or a virtual key stops here.
    if (!IsPlainCharacter(*event) || !IsAmong(event->character, cDigits))
        return false;
    return MM2DLineTextEditMolecule::FilterKey(event);
}

bool VL2DFilenameEntryTextEditMolecule::FilterKey(MMKeyEvent* event) {
    if (IsTakingStartingText())
        return MM2DLineTextEditMolecule::FilterKey(event);
    // Control characters are below 128 and pass this test, so refusing them is left to the
    // engine's filter.
    if (!IsASCII(*event) || IsAmong(event->character, cRefusedInFileNames))
        return false;
    return MM2DLineTextEditMolecule::FilterKey(event);
}
