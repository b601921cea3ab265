// MM2DLineTextEditMolecule, the engine's editable one-line text field: a text buffer of
// single- and double-byte characters drawn by a selection box, a line of text and a
// blinking caret, edited by keys while it holds its scene's focus and selected with the
// mouse through MM2DTextMouseInterpreter; MM2DLineTextEditInfo configures it.
#pragma once

#include <cstdint>

#include "MM2DLineTextSelectionVisual.h"
#include "MM2DLineTextVisual.h"
#include "MMCommand.h"
#include "MMKeyEvent.h"
#include "MMMolecule.h"
#include "MM2DTextMouseInterpreter.h"
#include "UUCallback.h"
#include "UUOwned.h"
#include "UURefCount.h"

class MM2DLineTextEditMolecule;
class MM2DTextClipboardServices;

struct MM2DLineTextEditInfo {
    MMFont* font = nullptr; // borrowed: outlives the field
    int32_t characterLimit = 256;
    int32_t layer = 32764;
    UUPointBase<> location;
    int32_t maximumWidth = 100;
    UUPixelFormat_XRGB unselectedTextColor{0x00000000};
    UUPixelFormat_XRGB selectedTextColor{0x00FFFFFF};
    UUPixelFormat_XRGB selectionColor{0x00000000};
    UUPixelFormat_XRGB caretColor{0x00000000};
    MMHorizontalTextAlign horizontalAlignment = cHorizontalAlignLeft;
    MMVerticalTextAlign verticalAlignment = cVerticalAlignTop;
    MM2DAutoScroll autoScroll = cAutoScroll;
    float slant = 0.0f; // degrees
};

// Virtual keys of the field (0: the character byte is the key).
enum MM2DLineTextEditKey : uint16_t {
    cKeyForwardDelete = 1,
    cKeyBackspace = 2,
    cKeyReturn = 6,
    cKeyEnter = 7,
    cKeyLeft = 10,
    cKeyRight = 11,
    cKeyHome = 34,
    cKeyEnd = 35,
    cKeyPageUp = 36,
    cKeyPageDown = 37,
    cKeySelectAll = 100,
    cKeyCut = 101,
    cKeyCopy = 102,
    cKeyPaste = 103,
};

// States: unfocused (selection and caret hidden, the text shows no selection, anchor and
// caret kept) and focused (keys edit, the caret blinks on the scene's task group, the
// selection box shows the selection). Positions are pointers into the owned buffer, at
// character boundaries, at most at its terminator.
class MM2DLineTextEditMolecule : public MMMolecule {
public:
    static constexpr int32_t cDefaultCaretBlinkPeriod = 200;
    static constexpr int32_t cDefaultScrollCharacterOnDragPeriod = 100;
    static constexpr int32_t cCaretThickness = 2;

    MM2DLineTextEditMolecule(MMScene* scene, MM2DLineTextEditInfo const& info);
    MM2DLineTextEditMolecule(MMScene* scene, int32_t characterLimit,
                             UUOwned<MM2DLineTextVisual> const& textVisual,
                             UUOwned<MM2DLineTextSelectionVisual> const& selectionVisual,
                             UUOwned<MM2DTextCaretVisual> const& caretVisual,
                             UUOwned<MM2DTextMouseInterpreter> const& interpreter);
    ~MM2DLineTextEditMolecule() override;

    void Finalize() override;
    void OnGainFocus() override;
    void OnLoseFocus() override;
    // Every key is used while the field has the focus.
    bool ProcessKeyEvent(MMKeyEvent const& event) override;
    virtual void ProcessVirtualKeyEvent(MMKeyEvent const& event);
    virtual void ProcessNonVirtualKeyEvent(MMKeyEvent const& event);

    void SetSelection(char const* anchor, char const* caret);
    void GetSelectionStartStop(char const** start, char const** stop) const;
    void SelectAll();
    void PlaceCaretAtBegin();
    void PlaceCaretAtEnd();
    void Delete();
    // Types each character of the zero-terminated text through the key filter and limits.
    void Insert(char const* text);
    void Cut();
    // The selection, or the whole text when the selection is empty.
    void Copy();
    void Paste();

    void SetLocation(UUPointBase<> const& location);
    void SetMaximumPixelWidth(int32_t width);
    void SetHorizontalAlignment(MMHorizontalTextAlign align);
    void SetVerticalAlignment(MMVerticalTextAlign align);
    // Selection at the layer, text one above, caret two above.
    void SetLayerOffset(int32_t layer);
    void SetCaretBlinkPeriod(int32_t period);
    void SetScrollCharacterOnDragPeriod(int32_t period);
    // Executed, in the next task pass, when a line is accepted.
    void SetAcceptCommand(MMCommand const& command) { mAcceptCommand = command; }

    MM2DTextMouseInterpreter* GetMouseInterpreter() const { return mInterpreter.Get(); }
    char const* GetTextBuffer() const { return mTextBuffer; }
    char const* GetSelectionAnchor() const { return mAnchor; }
    char const* GetCaret() const { return mCaret; }
    int32_t GetCharacterLimit() const { return mCharacterLimit; }
    int32_t GetCaretBlinkPeriod() const { return mCaretBlinkPeriod; }
    MM2DLineTextVisual* GetTextVisual() const { return mTextVisual.Get(); }
    MM2DLineTextSelectionVisual* GetSelectionVisual() const { return mSelectionVisual.Get(); }
    MM2DTextCaretVisual* GetCaretVisual() const { return mCaretVisual.Get(); }

    // The interpreter's hooks; points are in the field's local coordinates.
    virtual void MouseActivated() {}
    virtual void MousePressed(UUPointBase<> const& point);
    virtual void MouseDragged(UUPointBase<> const& point);
    virtual void MouseReleased(UUPointBase<> const& point) { MouseDragged(point); }
    virtual void MouseDoubleClicked(UUPointBase<> const& point);
    virtual void MouseDeactivated() {}

protected:
    void ChangeVisibility(MMVisibility visibility) override;
    virtual void ChangeCaretBlinkPeriod(int32_t period);
    virtual void ChangeScrollCharacterOnDragPeriod(int32_t period);
    virtual void ChangeSelection(char const* anchor, char const* caret);
    // May change the event; false refuses the character.
    virtual bool FilterKey(MMKeyEvent* event);
    // Rewrites the text when editing ends; nothing by default.
    virtual void FilterText() {}
    // 0 blank (space, tab), 1 word.
    virtual int32_t GetCharacterClassification(char const* character) const;
    virtual char const* FindWordToLeft(char const* start, char const* from) const;
    virtual char const* FindWordToRight(char const* from) const;
    virtual void FindWordAt(char const* start, char const* position, char const** wordStart,
                            char const** wordEnd) const;
    virtual void OnCharacterLimitReached() {}
    virtual void OnAcceptLineOfText();

    void UpdateSelectionAndCaret();
    void UpdateVisualLocations();
    void AddCharacter(MMKeyEvent const& event);
    void BlinkCaret();

private:
    void SetUp(UUOwned<MM2DTextMouseInterpreter> const& interpreter);
    void AllocateBuffers();
    void CollapseAt(char const* position) { SetSelection(position, position); }
    char* TextEnd() const;
    char const* NextCharacter(char const* position) const;
    char const* PreviousCharacter(char const* position) const;
    bool IsSelectionEmpty() const { return mAnchor == mCaret; }
    void MoveWordLeft();
    void MoveWordRight();
    bool ProcessCaretKey(uint16_t key);
    bool ProcessShiftedKey(uint16_t key);
    // The character under the column, clamped into the text visual's box.
    char const* CharacterUnder(UUPointBase<> const& point) const;
    char const* StepWhileDraggingOutside(UUPointBase<> const& point, char const* position);
    void ShowSelectionAndCaret(MMVisibility visibility);

    int32_t mCharacterLimit;
    char* mTextBuffer = nullptr;   // owned: 2 × limit + 1 bytes
    char* mBackupBuffer = nullptr; // owned, same size; only for a text that does not scroll
    char mNoText[1] = {0};         // the buffer when the heap could not give one
    char* mAnchor = nullptr;
    char* mCaret = nullptr;
    UUOwned<MM2DLineTextVisual> mTextVisual;
    UUOwned<MM2DLineTextSelectionVisual> mSelectionVisual;
    UUOwned<MM2DTextCaretVisual> mCaretVisual;
    UUOwned<MM2DTextMouseInterpreter> mInterpreter; // after the visuals: released first
    MMCommand mAcceptCommand;
    int32_t mCaretBlinkPeriod = cDefaultCaretBlinkPeriod;
    UURefCount<UUCallback> mBlinkCallback;
    int32_t mScrollCharacterOnDragPeriod = cDefaultScrollCharacterOnDragPeriod;
    int32_t mLastDragScrollTime = 0;
    bool mDraggingOutside = false;
    UURefCount<MM2DTextClipboardServices> mClipboard;
};
