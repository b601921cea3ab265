// MM2DLineTextVisual, one line of single- and double-byte text that the text field owns:
// its selection, colours, alignments and the horizontal scrolling that keeps the caret in
// its box; MM2DFontLineTextVisual measures, draws and hit-tests that line with a font.
#pragma once

#include <cstdint>

#include "MM2DVisual.h"
#include "MMFont.h"

class MMFontSupport;

enum MM2DAutoScroll : int32_t {
    cNoAutoScroll = 0,
    cAutoScroll = 1, // the text scrolls to keep the caret in view; any other value: never
};

// Positions are byte pointers into the field's zero-terminated buffer, which the visual
// borrows. The setters call their changer only on a real change.
class MM2DLineTextVisual : public MM2DPointBasedVisual {
public:
    static constexpr int32_t cDefaultScrollPadding = 25;

    MM2DLineTextVisual(int32_t layer, UUPointBase<> const& location, int32_t maximumPixelWidth,
                       UUPixelFormat_XRGB unselectedColor, UUPixelFormat_XRGB selectedColor,
                       MMHorizontalTextAlign horizontal, MMVerticalTextAlign vertical,
                       MM2DAutoScroll autoScroll);

    virtual int16_t ComputeBaselineY() const = 0;
    // The pixel column of position, a place in text.
    virtual int16_t ComputeTextX(char const* text, char const* position) const = 0;
    // The position closest to the pixel column; null without text buffer.
    virtual char const* ComputeCharacterUnder(int16_t x) const = 0;

    void SetTextBuffer(char const* buffer);
    // Anchor first, caret second.
    void SetSelection(char const* anchor, char const* caret);
    void SetMaximumPixelWidth(int32_t width);
    void SetScrollPaddingPercentageOfMaximumPixelWidth(int32_t percentage);
    void SetUnselectedColor(UUPixelFormat_XRGB color);
    void SetSelectedColor(UUPixelFormat_XRGB color);
    void SetHorizontalAlignment(MMHorizontalTextAlign align);
    void SetVerticalAlignment(MMVerticalTextAlign align);
    void SetScrollingOffset(int16_t offset);

    // The owner edited the buffer in place.
    void OnTextBufferContentsChanged();
    // The lower and the higher of anchor and caret.
    void GetSelectionStartStop(char const** start, char const** stop) const;
    int16_t ComputeScrolledX() const;
    int16_t ComputeTextWidth() const;
    // The columns of anchor and caret, unclamped or clamped into the bounds.
    void ComputeSelectionRange(int16_t* start, int16_t* end) const;
    void ComputeBoundedSelectionRange(int16_t* start, int16_t* end) const;
    void ScrollIfNecessary();

    MM2DAutoScroll GetAutoScroll() const { return mAutoScroll; }
    int32_t GetMaximumPixelWidth() const { return mMaximumPixelWidth; }
    int32_t GetScrollPaddingPercentageOfMaximumPixelWidth() const { return mScrollPadding; }
    char const* GetTextBuffer() const { return mTextBuffer; }
    char const* GetSelectionAnchor() const { return mSelectionStart; }
    char const* GetSelectionCaret() const { return mSelectionEnd; }
    UUPixelFormat_XRGB GetUnselectedColor() const { return mUnselectedColor; }
    UUPixelFormat_XRGB GetSelectedColor() const { return mSelectedColor; }
    MMHorizontalTextAlign GetHorizontalAlignment() const { return mHorizontalAlign; }
    MMVerticalTextAlign GetVerticalAlignment() const { return mVerticalAlign; }
    int16_t GetScrollingOffset() const { return mScrollingOffset; }

protected:
    virtual void ChangeMaximumPixelWidth(int32_t width);
    virtual void ChangeScrollPaddingPercentageOfMaximumPixelWidth(int32_t percentage);
    virtual void ChangeTextBuffer(char const* buffer);
    virtual void ChangeSelection(char const* anchor, char const* caret);
    virtual void ChangeUnselectedColor(UUPixelFormat_XRGB color);
    virtual void ChangeSelectedColor(UUPixelFormat_XRGB color);
    virtual void ChangeHorizontalAlignment(MMHorizontalTextAlign align);
    virtual void ChangeVerticalAlignment(MMVerticalTextAlign align);
    virtual void ChangeScrollingOffset(int16_t offset);

    char const* TextEnd() const;

private:
    int16_t ScrolledOffsetFor(int16_t caretX) const;

    MM2DAutoScroll mAutoScroll;
    int32_t mMaximumPixelWidth;
    char const* mTextBuffer = nullptr;     // borrowed: the field's buffer
    char const* mSelectionStart = nullptr; // anchor, in the buffer
    char const* mSelectionEnd = nullptr;   // caret, in the buffer
    UUPixelFormat_XRGB mUnselectedColor;
    UUPixelFormat_XRGB mSelectedColor;
    MMHorizontalTextAlign mHorizontalAlign;
    MMVerticalTextAlign mVerticalAlign;
    int16_t mScrollingOffset = 0;
    int32_t mScrollPadding = cDefaultScrollPadding;
};

// Measuring and drawing open the font on the font support for the call; the fonts' opens
// nest, so a font the caller already opened stays open.
class MM2DFontLineTextVisual : public MM2DLineTextVisual {
public:
    MM2DFontLineTextVisual(MMFontSupport* support, MMFont* font, int32_t layer,
                           UUPointBase<> const& location, int32_t maximumPixelWidth,
                           UUPixelFormat_XRGB unselectedColor, UUPixelFormat_XRGB selectedColor,
                           MMHorizontalTextAlign horizontal, MMVerticalTextAlign vertical,
                           MM2DAutoScroll autoScroll);

    // The maximum width wide and ascent + descent high, whatever the text.
    UUBoxBase<> GetBounds() const override;
    bool IsOn(UUPointBase<> point) const override;
    int16_t ComputeBaselineY() const override;
    int16_t ComputeTextX(char const* text, char const* position) const override;
    char const* ComputeCharacterUnder(int16_t x) const override;

    int32_t GetMaxAscent() const { return mMaxAscent; }
    int32_t GetMaxDescent() const { return mMaxDescent; }
    int32_t GetCapHeight() const { return mCapHeight; }

protected:
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    // With the font open: where text placed by its alignment at the scrolled x starts.
    int32_t TextLeft(char const* text) const;
    int32_t Advance(char const* text, char const* end) const;
    // Draws one run at the pen x and answers its advance; nothing for an empty run.
    int32_t DrawRun(MM2DRenderer* renderer, char const* from, char const* to, int32_t penX,
                    int16_t baseline, UUPixelFormat_XRGB color) const;
    bool CanMeasure() const { return mFontSupport && mFont; }

    MMFontSupport* mFontSupport; // borrowed: the stage renderer's font interface
    MMFont* mFont;               // borrowed: outlives the visual
    int32_t mMaxAscent = 0;
    int32_t mMaxDescent = 0;
    int32_t mCapHeight = 0;
};
