// The text field: set-up of its buffer, visuals and interpreter, the key table, typing
// within the character and width limits, words, the clipboard, mouse selection with
// drag scrolling, focus and the caret's blink.
#include "MM2DLineTextEditMolecule.h"

#include <cstring>
#include <new>

#include "ALMemtools.h"
#include "MM2DDisplayServices.h"
#include "MM2DTextClipboardServices.h"
#include "MMAct.h"
#include "MMEnclosure.h"
#include "MMScene.h"
#include "MMStage.h"
#include "MMTaskGroup.h"
#include "UULanguageUtilities.h"

namespace {

// Null when the stage has no 2D display services; NewTextVisual passes that null on to the text
// visual.
MMFontSupport* FontSupportOf(MMScene* scene) {
    MM2DDisplayServices* display = scene->GetStage()->Get2DDisplayServices();
    return display ? display->GetFontSupport() : nullptr;
}

// The right edge is outside the box, so the last usable column is right - 1. With left 10 and
// right 50, column 5 becomes 10 and column 60 becomes 49.
int16_t ClampedColumn(int16_t h, UUBoxBase<> const& bounds) {
    if (h < bounds.left)
        return bounds.left;
    return h > bounds.right - 1 ? int16_t(bounds.right - 1) : h;
}

MM2DFontLineTextVisual* NewTextVisual(MMScene* scene, MM2DLineTextEditInfo const& info) {
    return ALNewMustSucceed<MM2DFontLineTextVisual>(
        FontSupportOf(scene), info.font, info.layer, info.location, info.maximumWidth,
        info.unselectedTextColor, info.selectedTextColor, info.horizontalAlignment,
        info.verticalAlignment, info.autoScroll);
}

} // namespace

MM2DLineTextEditMolecule::MM2DLineTextEditMolecule(MMScene* scene, MM2DLineTextEditInfo const& info)
    : MMMolecule(scene), mCharacterLimit(info.characterLimit) {
    // The text visual comes first because the selection and caret visuals take their height from
    // its ascent and descent. The raw pointer stays usable after the owner takes the visual over.
    MM2DFontLineTextVisual* text = NewTextVisual(scene, info);
    mTextVisual = UUOwned<MM2DLineTextVisual>(text);
    mSelectionVisual = UUOwned<MM2DLineTextSelectionVisual>(
        ALNewMustSucceed<MM2DFilledAreaLineTextSelectionVisual>(
            text->GetMaxAscent(), text->GetMaxDescent(), info.layer + 1, info.selectionColor,
            info.slant));
    mCaretVisual = UUOwned<MM2DTextCaretVisual>(ALNewMustSucceed<MM2DFilledAreaTextCaretVisual>(
        text->GetMaxAscent(), text->GetMaxDescent(), info.layer + 2, info.caretColor,
        cCaretThickness, info.slant));
    // An empty owner makes SetUp create the standard interpreter.
    SetUp(UUOwned<MM2DTextMouseInterpreter>());
}

MM2DLineTextEditMolecule::MM2DLineTextEditMolecule(
    MMScene* scene, int32_t characterLimit, UUOwned<MM2DLineTextVisual> const& textVisual,
    UUOwned<MM2DLineTextSelectionVisual> const& selectionVisual,
    UUOwned<MM2DTextCaretVisual> const& caretVisual,
    UUOwned<MM2DTextMouseInterpreter> const& interpreter)
    : MMMolecule(scene), mCharacterLimit(characterLimit), mTextVisual(textVisual),
      mSelectionVisual(selectionVisual), mCaretVisual(caretVisual) {
    SetUp(interpreter);
}

// Shared by both constructors. The three visuals must exist already, since the buffer's allocation
// asks the text visual about auto-scroll and the interpreter is handed to each visual.
void MM2DLineTextEditMolecule::SetUp(UUOwned<MM2DTextMouseInterpreter> const& interpreter) {
    mBlinkCallback =
        UURefCount<UUCallback>(ALNewMustSucceed<UUClassCallback<MM2DLineTextEditMolecule>>(
            this, &MM2DLineTextEditMolecule::BlinkCaret));
    mClipboard = UURefCount<MM2DTextClipboardServices>(ALNewMustSucceed<MM2DLocalTextClipboard>());
    AllocateBuffers();
    // Both ends of the selection must point into the buffer before any method compares or measures
    // them.
    mAnchor = mCaret = mTextBuffer;
    mTextVisual->SetTextBuffer(mTextBuffer);
    mInterpreter = interpreter;
    if (!mInterpreter)
        mInterpreter = UUOwned<MM2DTextMouseInterpreter>(
            ALNewMustSucceed<MM2DTextMouseInterpreter>(GetAct(), nullptr));
    mInterpreter->SetLineTextEditMolecule(this);
    mSelectionVisual->SetMouseInterpreter(mInterpreter.Get());
    mTextVisual->SetMouseInterpreter(mInterpreter.Get());
    mCaretVisual->SetMouseInterpreter(mInterpreter.Get());
    // The field starts without the focus, so both stay hidden until OnGainFocus.
    ShowSelectionAndCaret(cInvisible);
    // The selection visual's own layer becomes the base, and the text and caret are restacked
    // above it whatever layers they were made with.
    SetLayerOffset(mSelectionVisual->GetLayer());
    GetEnclosure()->AddVisual(mSelectionVisual.Get());
    GetEnclosure()->AddVisual(mTextVisual.Get());
    GetEnclosure()->AddVisual(mCaretVisual.Get());
}

// Without the bytes the field holds no text and takes no characters.
void MM2DLineTextEditMolecule::AllocateBuffers() {
    if (mCharacterLimit < 0)
        mCharacterLimit = 0;
    // Room for two bytes per character plus the terminator: a limit of 20 characters gives 41
    // bytes. AddCharacter relies on this size and makes no check of its own.
    uint32_t size = uint32_t(mCharacterLimit) * 2 + 1;
    mTextBuffer = ALMemtoolsTemplateNewArray(
        static_cast<char*>(nullptr), size, ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    // A field that does not scroll must keep its text within the maximum width. The backup lets
    // AddCharacter take back a character that turns out too wide, and its presence is also the
    // flag that the width is limited.
    if (mTextVisual->GetAutoScroll() != cAutoScroll && mTextBuffer) {
        mBackupBuffer =
            ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), size,
                                       ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
        // Without a backup the width limit could not be kept, so the text buffer is given up too
        // and the field falls back to holding no text.
        if (!mBackupBuffer) {
            ALMemtoolsTemplateDeleteArray(mTextBuffer);
            mTextBuffer = nullptr;
        }
    }
    // The member mNoText stands in for the buffer, so the other methods need no null checks. With
    // a limit of 0, ProcessNonVirtualKeyEvent refuses each character before anything is written.
    if (!mTextBuffer) {
        mTextBuffer = mNoText;
        mCharacterLimit = 0;
    }
    mTextBuffer[0] = 0;
}

MM2DLineTextEditMolecule::~MM2DLineTextEditMolecule() {
    GetEnclosure()->RemoveVisual(mSelectionVisual.Get());
    GetEnclosure()->RemoveVisual(mTextVisual.Get());
    GetEnclosure()->RemoveVisual(mCaretVisual.Get());
    // A blink period set while unfocused schedules the blink too.
    GetTaskGroup()->Unschedule(mBlinkCallback.Get());
    mInterpreter = UUOwned<MM2DTextMouseInterpreter>();
    // mNoText did not come from the allocator and must not be given to it.
    if (mTextBuffer != mNoText)
        ALMemtoolsTemplateDeleteArray(mTextBuffer);
    ALMemtoolsTemplateDeleteArray(mBackupBuffer);
}

// The visuals hold plain pointers to the interpreter, so they let go of it before it is destroyed.
// From here on mInterpreter is empty, which is why ChangeVisibility tests it.
void MM2DLineTextEditMolecule::Finalize() {
    mSelectionVisual->SetMouseInterpreter(nullptr);
    mTextVisual->SetMouseInterpreter(nullptr);
    mCaretVisual->SetMouseInterpreter(nullptr);
    mInterpreter = UUOwned<MM2DTextMouseInterpreter>();
    MMMolecule::Finalize();
}

void MM2DLineTextEditMolecule::OnGainFocus() {
    MMMolecule::OnGainFocus();
    ShowSelectionAndCaret(cVisible);
    UpdateSelectionAndCaret();
    // Scheduled for the current time, so the first toggle is due at once; BlinkCaret then keeps
    // itself going.
    GetTaskGroup()->ScheduleByTime(mBlinkCallback, GetTaskGroup()->GetTime());
}

void MM2DLineTextEditMolecule::OnLoseFocus() {
    FilterText();
    GetTaskGroup()->Unschedule(mBlinkCallback.Get());
    ShowSelectionAndCaret(cInvisible);
    // Only the text visual's selection is emptied. mAnchor and mCaret keep their places, so
    // OnGainFocus brings the old selection back.
    mTextVisual->SetSelection(mTextBuffer, mTextBuffer);
    MMMolecule::OnLoseFocus();
}

// A field being hidden first ends any mouse action under way and gives up the focus, so that an
// invisible field does not go on taking keys.
void MM2DLineTextEditMolecule::ChangeVisibility(MMVisibility visibility) {
    if (visibility == cInvisible) {
        if (mInterpreter)
            mInterpreter->DeactivateIfActive();
        if (HasFocus())
            GetScene()->SetFocus(nullptr);
    }
    MMMolecule::ChangeVisibility(visibility);
    mTextVisual->SetVisibility(visibility);
    // An unfocused field shows neither selection nor caret.
    ShowSelectionAndCaret(HasFocus() ? visibility : cInvisible);
}

void MM2DLineTextEditMolecule::ShowSelectionAndCaret(MMVisibility visibility) {
    mSelectionVisual->SetVisibility(visibility);
    mCaretVisual->SetVisibility(visibility);
}

// A nonzero virtualKey marks an editing key; otherwise the event carries a character. The result
// is true even for keys that have no effect here.
bool MM2DLineTextEditMolecule::ProcessKeyEvent(MMKeyEvent const& event) {
    if (event.virtualKey != 0)
        ProcessVirtualKeyEvent(event);
    else
        ProcessNonVirtualKeyEvent(event);
    return true;
}

// Found by scanning for the terminator, so the pointer is out of date once the text changes.
char* MM2DLineTextEditMolecule::TextEnd() const {
    return mTextBuffer + std::strlen(mTextBuffer);
}

// Stays put on the terminator, so repeated steps cannot run past the end of the text.
char const* MM2DLineTextEditMolecule::NextCharacter(char const* position) const {
    return *position ? position + UULanguageUtilities::CharacterSize(position) : position;
}

// The start of the buffer goes along because the byte before a position may be the second half of
// a two-byte character, which that byte alone does not show.
char const* MM2DLineTextEditMolecule::PreviousCharacter(char const* position) const {
    return UULanguageUtilities::GetPreviousCharacter(mTextBuffer, position);
}

// Caret keys are tried first, then the shifted ones; the switch sees only what both have turned
// down.
void MM2DLineTextEditMolecule::ProcessVirtualKeyEvent(MMKeyEvent const& event) {
    uint16_t key = event.virtualKey;
    if (ProcessCaretKey(key) || ProcessShiftedKey(key))
        return;
    switch (key) {
    case cKeyForwardDelete:
        // With nothing selected, the next character is selected first so that Delete has something
        // to remove. At the end of the text the selection stays empty and Delete does nothing.
        if (IsSelectionEmpty() && *mCaret)
            SetSelection(mCaret, NextCharacter(mCaret));
        Delete();
        break;
    case cKeyBackspace:
        // The mirror of forward delete: the previous character is selected, unless the caret is at
        // the start. Stepping by character removes both bytes of a two-byte one.
        if (IsSelectionEmpty() && mCaret > mTextBuffer)
            SetSelection(mCaret, PreviousCharacter(mCaret));
        Delete();
        break;
    case cKeyReturn:
    case cKeyEnter:
        OnAcceptLineOfText();
        break;
    case cKeySelectAll:
        SelectAll();
        break;
    case cKeyCut:
        Cut();
        break;
    case cKeyCopy:
        Copy();
        break;
    case cKeyPaste:
        Paste();
        break;
    default:
        break;
    }
}

// Keys that collapse the selection somewhere; false for any other key.
bool MM2DLineTextEditMolecule::ProcessCaretKey(uint16_t key) {
    char const* start;
    char const* stop;
    GetSelectionStartStop(&start, &stop);
    switch (key) {
    case cKeyLeft:
        // An existing selection collapses to its near end without a further step. With "bc"
        // selected in "abcd", left puts the caret before b and right puts it after c.
        CollapseAt(IsSelectionEmpty() ? PreviousCharacter(mCaret) : start);
        return true;
    case cKeyRight:
        CollapseAt(IsSelectionEmpty() ? NextCharacter(mCaret) : stop);
        return true;
    // These numbers act just as Home and Page Up do.
    case 12:
    case 14:
    case 16:
    case 20:
    case cKeyHome:
    case cKeyPageUp:
        CollapseAt(mTextBuffer);
        return true;
    // These numbers act just as End and Page Down do.
    case 13:
    case 15:
    case 17:
    case 21:
    case cKeyEnd:
    case cKeyPageDown:
        CollapseAt(TextEnd());
        return true;
    case 18:
        MoveWordLeft();
        return true;
    case 19:
        MoveWordRight();
        return true;
    default:
        return false;
    }
}

// Shifted keys: the caret moves, the anchor stays.
bool MM2DLineTextEditMolecule::ProcessShiftedKey(uint16_t key) {
    switch (key) {
    // Since only the caret moves, it can cross the anchor; GetSelectionStartStop sorts the two out
    // afterwards.
    case 22:
        SetSelection(mAnchor, PreviousCharacter(mCaret));
        return true;
    case 23:
        SetSelection(mAnchor, NextCharacter(mCaret));
        return true;
    case 24:
    case 26:
    case 28:
    case 32:
        SetSelection(mAnchor, mTextBuffer);
        return true;
    case 25:
    case 27:
    case 29:
    case 33:
        SetSelection(mAnchor, TextEnd());
        return true;
    case 30:
        // At the start of the text there is no word to look for, and the key still counts as
        // handled.
        if (mCaret != mTextBuffer)
            SetSelection(mAnchor, FindWordToLeft(mTextBuffer, mCaret));
        return true;
    case 31:
        if (*mCaret)
            SetSelection(mAnchor, FindWordToRight(mCaret));
        return true;
    default:
        return false;
    }
}

void MM2DLineTextEditMolecule::MoveWordLeft() {
    char const* start;
    char const* stop;
    GetSelectionStartStop(&start, &stop);
    // With a selection, the search begins one character inside it, so that its first word counts.
    // In "one two" with "two" selected, the caret goes to offset 4, the start of "two"; with a
    // bare caret at 4 it goes to 0.
    char const* from = IsSelectionEmpty() ? start : NextCharacter(start);
    if (from != mTextBuffer)
        CollapseAt(FindWordToLeft(mTextBuffer, from));
}

void MM2DLineTextEditMolecule::MoveWordRight() {
    char const* start;
    char const* stop;
    GetSelectionStartStop(&start, &stop);
    // The mirror case: the search begins at the selection's last character. In "one two" with "one
    // " selected, that is the blank at 3 and the caret lands on 4; a bare caret at 4 would go on
    // to 7.
    char const* from = IsSelectionEmpty() ? stop : PreviousCharacter(stop);
    if (*from)
        CollapseAt(FindWordToRight(from));
}

// FilterKey takes its event by pointer and may change it, so it gets a copy, and that copy is what
// is typed.
void MM2DLineTextEditMolecule::ProcessNonVirtualKeyEvent(MMKeyEvent const& event) {
    MMKeyEvent copy = event;
    if (!FilterKey(&copy))
        return;
    // The limit counts characters, not bytes. A selection lets the key through even in a full
    // field, because AddCharacter deletes the selection first and so frees at least one place.
    if (IsSelectionEmpty() &&
        UULanguageUtilities::CountCharacters(mTextBuffer) >= mCharacterLimit) {
        OnCharacterLimitReached();
        return;
    }
    AddCharacter(copy);
}

// Replaces the selection with one character. The caller has checked the character limit, so the
// bytes fit: with a limit of 3 the buffer has 7 bytes, enough for two double-byte characters, a
// third one and the terminator.
void MM2DLineTextEditMolecule::AddCharacter(MMKeyEvent const& event) {
    bool limitWidth = mBackupBuffer != nullptr;
    // The ends are kept as offsets because Delete moves both pointers.
    std::ptrdiff_t anchor = mAnchor - mTextBuffer;
    std::ptrdiff_t caret = mCaret - mTextBuffer;
    // The copy is taken before Delete, so that undoing a refused character also brings back the
    // selected text it would have replaced.
    if (limitWidth)
        std::memcpy(mBackupBuffer, mTextBuffer, std::strlen(mTextBuffer) + 1);
    Delete();
    std::size_t size = event.secondByte ? 2 : 1;
    // Opens a gap at the caret by moving the tail and its terminator. For one byte typed at offset
    // 2 of "abcd", the three bytes of "cd" and its terminator move from 2 to 3.
    std::memmove(mCaret + size, mCaret, std::strlen(mCaret) + 1);
    mCaret[0] = char(event.character);
    if (size == 2)
        mCaret[1] = char(event.secondByte);
    // The width is known only with the character in place, so it is inserted first and taken out
    // again if the line has become too wide.
    if (limitWidth && mTextVisual->ComputeTextWidth() > mTextVisual->GetMaximumPixelWidth()) {
        std::memcpy(mTextBuffer, mBackupBuffer, std::strlen(mBackupBuffer) + 1);
        SetSelection(mTextBuffer + anchor, mTextBuffer + caret);
        OnCharacterLimitReached();
    } else {
        CollapseAt(mCaret + size);
    }
    // Needed on both paths: even a refused character has had the bytes deleted, changed and copied
    // back.
    mTextVisual->OnTextBufferContentsChanged();
    UpdateVisualLocations();
}

// Does nothing without a selection, so callers need not test for one. Afterwards the anchor and
// caret meet where the removed text began.
void MM2DLineTextEditMolecule::Delete() {
    if (IsSelectionEmpty())
        return;
    char const* start;
    char const* stop;
    GetSelectionStartStop(&start, &stop);
    // The selection ends come back as const pointers; the offset gives a writable pointer to the
    // same place.
    char* lower = mTextBuffer + (start - mTextBuffer);
    // Source and target overlap, hence memmove. With "bc" selected in "abcdef", the four bytes of
    // "def" and its terminator move to offset 1.
    std::memmove(lower, stop, std::strlen(stop) + 1);
    CollapseAt(lower);
    mTextVisual->OnTextBufferContentsChanged();
    UpdateVisualLocations();
}

// A lead byte just before the terminator is typed as a one-byte character.
void MM2DLineTextEditMolecule::Insert(char const* text) {
    // Each character goes the way of a typed one, so the filter and both limits apply one by one;
    // the first replaces any selection. A refused character does not end the loop, and the ones
    // after it are still tried.
    for (char const* p = text; *p; p += UULanguageUtilities::CharacterSize(p)) {
        MMKeyEvent event;
        event.character = uint8_t(p[0]);
        event.secondByte = UULanguageUtilities::CharacterSize(p) == 2 ? uint8_t(p[1]) : 0;
        ProcessNonVirtualKeyEvent(event);
    }
}

// With nothing selected, Copy takes the whole text while Delete removes nothing.
void MM2DLineTextEditMolecule::Cut() {
    Copy();
    Delete();
}

void MM2DLineTextEditMolecule::Copy() {
    // Data that is locked, as it is during Paste, must not be replaced under its reader.
    if (mClipboard->IsDataLocked())
        return;
    char const* start;
    char const* stop;
    GetSelectionStartStop(&start, &stop);
    // An empty selection stands for the whole text.
    if (start == stop) {
        start = mTextBuffer;
        stop = TextEnd();
    }
    // The size is in bytes and leaves out the terminator.
    mClipboard->ReplaceData(start, uint32_t(stop - start));
}

void MM2DLineTextEditMolecule::Paste() {
    if (!mClipboard->IsDataAvailable())
        return;
    char const* data = nullptr;
    // The lock covers the whole insertion, since Insert reads straight from the clipboard's data.
    // It is released even when no data came back.
    mClipboard->LockData(&data);
    if (data)
        Insert(data);
    mClipboard->UnlockData();
}

// An unchanged selection costs no update of the visuals. Code that changes the text itself must
// therefore refresh them on its own, as AddCharacter and Delete do.
void MM2DLineTextEditMolecule::SetSelection(char const* anchor, char const* caret) {
    if (anchor != mAnchor || caret != mCaret)
        ChangeSelection(anchor, caret);
}

// Both positions must lie in mTextBuffer. They arrive as const pointers and become writable ones
// by way of their offsets.
void MM2DLineTextEditMolecule::ChangeSelection(char const* anchor, char const* caret) {
    mAnchor = mTextBuffer + (anchor - mTextBuffer);
    mCaret = mTextBuffer + (caret - mTextBuffer);
    UpdateSelectionAndCaret();
}

// The anchor is where a selection began and may lie after the caret; this gives the two in text
// order, equal when nothing is selected.
void MM2DLineTextEditMolecule::GetSelectionStartStop(char const** start, char const** stop) const {
    bool ordered = mAnchor <= mCaret;
    *start = ordered ? mAnchor : mCaret;
    *stop = ordered ? mCaret : mAnchor;
}

// The caret ends up at the end of the text, so a shifted key afterwards moves that end.
void MM2DLineTextEditMolecule::SelectAll() {
    SetSelection(mTextBuffer, TextEnd());
}

void MM2DLineTextEditMolecule::PlaceCaretAtBegin() {
    CollapseAt(mTextBuffer);
}

void MM2DLineTextEditMolecule::PlaceCaretAtEnd() {
    CollapseAt(TextEnd());
}

// The text visual must know the new selection before it is asked for the range that places the
// other two visuals.
void MM2DLineTextEditMolecule::UpdateSelectionAndCaret() {
    mTextVisual->SetSelection(mAnchor, mCaret);
    UpdateVisualLocations();
}

// The text visual alone works out the layout; the selection and caret follow its figures. Anything
// that changes the text, its place, width or alignment must end with this call, or they stay where
// the text used to be.
void MM2DLineTextEditMolecule::UpdateVisualLocations() {
    int16_t start;
    int16_t end;
    mTextVisual->ComputeBoundedSelectionRange(&start, &end);
    int16_t baseline = mTextVisual->ComputeBaselineY();
    mSelectionVisual->SetBaselineY(baseline);
    mSelectionVisual->SetSelectionRange(start, end);
    // The point takes the vertical coordinate first.
    mCaretVisual->SetLocation(UUPointBase<>(baseline, end));
}

void MM2DLineTextEditMolecule::SetLocation(UUPointBase<> const& location) {
    mTextVisual->SetLocation(location);
    UpdateVisualLocations();
}

void MM2DLineTextEditMolecule::SetMaximumPixelWidth(int32_t width) {
    mTextVisual->SetMaximumPixelWidth(width);
    UpdateVisualLocations();
}

void MM2DLineTextEditMolecule::SetHorizontalAlignment(MMHorizontalTextAlign align) {
    mTextVisual->SetHorizontalAlignment(align);
    UpdateVisualLocations();
}

void MM2DLineTextEditMolecule::SetVerticalAlignment(MMVerticalTextAlign align) {
    mTextVisual->SetVerticalAlignment(align);
    UpdateVisualLocations();
}

// The selection lies at the given layer, the text over it and the caret on top: a layer of 5 gives
// 5, 6 and 7.
void MM2DLineTextEditMolecule::SetLayerOffset(int32_t layer) {
    mSelectionVisual->SetLayer(layer);
    mTextVisual->SetLayer(layer + 1);
    mCaretVisual->SetLayer(layer + 2);
}

void MM2DLineTextEditMolecule::SetCaretBlinkPeriod(int32_t period) {
    if (period != mCaretBlinkPeriod)
        ChangeCaretBlinkPeriod(period);
}

void MM2DLineTextEditMolecule::ChangeCaretBlinkPeriod(int32_t period) {
    mCaretBlinkPeriod = period;
    // The pending blink is dropped and one is set for now, so the new period takes hold without
    // waiting out the old one.
    GetTaskGroup()->Unschedule(mBlinkCallback.Get());
    GetTaskGroup()->ScheduleByTime(mBlinkCallback, GetTaskGroup()->GetTime());
}

void MM2DLineTextEditMolecule::SetScrollCharacterOnDragPeriod(int32_t period) {
    if (period != mScrollCharacterOnDragPeriod)
        ChangeScrollCharacterOnDragPeriod(period);
}

// Nothing is scheduled for this period; StepWhileDraggingOutside reads it on each drag.
void MM2DLineTextEditMolecule::ChangeScrollCharacterOnDragPeriod(int32_t period) {
    mScrollCharacterOnDragPeriod = period;
}

void MM2DLineTextEditMolecule::BlinkCaret() {
    mCaretVisual->ToggleState();
    // Each blink schedules the next, counted from the current time, so a late blink delays the
    // ones after it instead of making them catch up. Unscheduling the callback ends the chain.
    GetTaskGroup()->ScheduleByTime(mBlinkCallback, GetTaskGroup()->GetTime() + mCaretBlinkPeriod);
}

// Two-byte characters pass. Of the single bytes, those below 32 and 127 are dropped, so a tab (9)
// or a line end (13) in pasted text does not get in.
bool MM2DLineTextEditMolecule::FilterKey(MMKeyEvent* event) {
    if (event->secondByte != 0)
        return true;
    return event->character >= 32 && event->character != 127;
}

// The text is filtered first, so the command finds it in its final form.
void MM2DLineTextEditMolecule::OnAcceptLineOfText() {
    FilterText();
    mAcceptCommand.Execute();
}

// Class 0 is a space or tab and class 1 is everything else, so punctuation and two-byte characters
// count as parts of words.
int32_t MM2DLineTextEditMolecule::GetCharacterClassification(char const* character) const {
    if (!UULanguageUtilities::IsSingleByteCharacter(*character))
        return 1;
    return *character == ' ' || *character == '\t' ? 0 : 1;
}

// Goes back over blanks, then to the first character of the word before them. In "one two  " from
// offset 9, the first loop stops on the o at 6, and the second returns 4 because the character at
// 3 is a blank.
char const* MM2DLineTextEditMolecule::FindWordToLeft(char const* start, char const* from) const {
    char const* p = from;
    while (p > start) { // over the blanks before from
        p = UULanguageUtilities::GetPreviousCharacter(start, p);
        if (GetCharacterClassification(p) != 0)
            break;
    }
    // If only blanks lie before the position, p has reached start by now and start is the result.
    int32_t wordClass = GetCharacterClassification(p);
    while (p > start) {
        char const* previous = UULanguageUtilities::GetPreviousCharacter(start, p);
        if (GetCharacterClassification(previous) != wordClass)
            return p;
        p = previous;
    }
    return p;
}

// Gives the start of the next word, or the end of the text. In "one  two" from offset 0, the first
// loop stops at 3 and the second at 5.
char const* MM2DLineTextEditMolecule::FindWordToRight(char const* from) const {
    char const* p = from;
    if (!*p)
        return p;
    int32_t wordClass = GetCharacterClassification(p);
    while (*p && GetCharacterClassification(p) == wordClass)
        p += UULanguageUtilities::CharacterSize(p);
    // From a position on a blank, the first loop has already passed the blanks and this one does
    // nothing.
    while (*p && GetCharacterClassification(p) == 0)
        p += UULanguageUtilities::CharacterSize(p);
    return p;
}

// The end lies past the blanks that follow the word: in "one two six" with the position on the w
// at 5, the result is 4 to 8.
void MM2DLineTextEditMolecule::FindWordAt(char const* start, char const* position,
                                          char const** wordStart, char const** wordEnd) const {
    *wordStart = FindWordToLeft(start, position);
    *wordEnd = FindWordToRight(position);
}

// Only the column counts, so a point above or below the field still finds a character. Columns
// outside the box are taken as the nearest edge.
char const* MM2DLineTextEditMolecule::CharacterUnder(UUPointBase<> const& point) const {
    return mTextVisual->ComputeCharacterUnder(ClampedColumn(point.h, mTextVisual->GetBounds()));
}

void MM2DLineTextEditMolecule::MousePressed(UUPointBase<> const& point) {
    if (!HasFocus())
        CreateGrabFocusCommand().Execute(); // the focus arrives in the next task pass
    // Puts the anchor under the mouse too; a drag that follows selects from here.
    CollapseAt(CharacterUnder(point));
}

// Outside the box, the position moves one character further each drag period.
char const* MM2DLineTextEditMolecule::StepWhileDraggingOutside(UUPointBase<> const& point,
                                                               char const* position) {
    UUBoxBase<> bounds = mTextVisual->GetBounds();
    bool left = point.h < bounds.left;
    // Back within the columns of the box, the flag is cleared, so the next time outside starts a
    // fresh wait.
    if (!left && point.h < bounds.right) {
        mDraggingOutside = false;
        return position;
    }
    int32_t now = GetTaskGroup()->GetTime();
    // The first call outside starts the clock, so a full period passes before the first step. With
    // a period of 100 and the box left at time 1000, a call at 1100 changes nothing and one at
    // 1101 moves a character.
    if (!mDraggingOutside) {
        mLastDragScrollTime = now;
        mDraggingOutside = true;
    }
    if (now - mLastDragScrollTime <= mScrollCharacterOnDragPeriod)
        return position;
    mLastDragScrollTime = now;
    // The step starts from the character at the box's edge, where CharacterUnder has clamped the
    // column, and so reaches text that is not in view yet.
    return left ? PreviousCharacter(position) : NextCharacter(position);
}

void MM2DLineTextEditMolecule::MouseDragged(UUPointBase<> const& point) {
    char const* position = StepWhileDraggingOutside(point, CharacterUnder(point));
    if (position == mCaret)
        return;
    int32_t padding = mTextVisual->GetScrollPaddingPercentageOfMaximumPixelWidth();
    // Scroll padding is zero while the selection changes, so that the text scrolls no further than
    // the new position needs; the old percentage is put back afterwards.
    mTextVisual->SetScrollPaddingPercentageOfMaximumPixelWidth(0);
    SetSelection(mAnchor, position);
    mTextVisual->SetScrollPaddingPercentageOfMaximumPixelWidth(padding);
}

void MM2DLineTextEditMolecule::MouseDoubleClicked(UUPointBase<> const& point) {
    char const* position = CharacterUnder(point);
    // Past the last character there is no word to pick, and the selection stays as it is.
    if (!*position)
        return;
    char const* start;
    char const* end;
    FindWordAt(mTextBuffer, position, &start, &end);
    // The anchor goes to the word's start and the caret to its end, so shifted keys then extend
    // from the end.
    SetSelection(start, end);
}
