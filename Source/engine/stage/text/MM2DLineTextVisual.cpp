// The line text's setters, scrolling and selection columns, and its font-drawn form:
// bounds by the alignments, columns and hit characters measured by the font, three runs.
#include "MM2DLineTextVisual.h"

#include <cstring>

#include "MM2DRenderer.h"
#include "UULanguageUtilities.h"

namespace {

// Opens the font on the support for the life of a scope. A font already open there is
// left as it is: the support keeps one font, and closing a nested open would forget the
// caller's.
class OpenedFont {
public:
    // The test runs before OpenFont and its result is kept, because afterwards the destructor
    // could not tell whether this scope opened the font.
    OpenedFont(MMFontSupport* support, MMFont* font)
        : mSupport(support), mOpens(!(support->IsFontOpen() && support->GetFont() == font)) {
        if (mOpens)
            mSupport->OpenFont(font);
    }
    ~OpenedFont() {
        if (mOpens)
            mSupport->CloseFont();
    }
    // A copy would close the same font a second time.
    OpenedFont(OpenedFont const&) = delete;
    OpenedFont& operator=(OpenedFont const&) = delete;

private:
    MMFontSupport* mSupport;
    bool mOpens;
};

int16_t Clamped(int16_t x, int16_t low, int16_t high) {
    return x < low ? low : (x > high ? high : x);
}

// The position must be at a character boundary; starting from the second byte of a double-byte
// character would put all later steps out of line.
char const* NextCharacter(char const* p) {
    return p + UULanguageUtilities::CharacterSize(p);
}

} // namespace

// Nothing is measured here: scrolling needs the derived class's GetBounds and ComputeTextX, which
// cannot be reached while the base is being built.
MM2DLineTextVisual::MM2DLineTextVisual(int32_t layer, UUPointBase<> const& location,
                                       int32_t maximumPixelWidth,
                                       UUPixelFormat_XRGB unselectedColor,
                                       UUPixelFormat_XRGB selectedColor,
                                       MMHorizontalTextAlign horizontal,
                                       MMVerticalTextAlign vertical, MM2DAutoScroll autoScroll)
    : MM2DPointBasedVisual(location, layer), mAutoScroll(autoScroll),
      mMaximumPixelWidth(maximumPixelWidth), mUnselectedColor(unselectedColor),
      mSelectedColor(selectedColor), mHorizontalAlign(horizontal), mVerticalAlign(vertical) {}

// Compares addresses, not contents. After an edit inside the same buffer,
// OnTextBufferContentsChanged must be called instead.
void MM2DLineTextVisual::SetTextBuffer(char const* buffer) {
    if (buffer != mTextBuffer)
        ChangeTextBuffer(buffer);
}

// The order of the two ends matters: scrolling follows the caret, kept as mSelectionEnd, even when
// it precedes the anchor.
void MM2DLineTextVisual::SetSelection(char const* anchor, char const* caret) {
    if (anchor != mSelectionStart || caret != mSelectionEnd)
        ChangeSelection(anchor, caret);
}

void MM2DLineTextVisual::SetMaximumPixelWidth(int32_t width) {
    if (width != mMaximumPixelWidth)
        ChangeMaximumPixelWidth(width);
}

void MM2DLineTextVisual::SetScrollPaddingPercentageOfMaximumPixelWidth(int32_t percentage) {
    if (percentage != mScrollPadding)
        ChangeScrollPaddingPercentageOfMaximumPixelWidth(percentage);
}

void MM2DLineTextVisual::SetUnselectedColor(UUPixelFormat_XRGB color) {
    if (color != mUnselectedColor)
        ChangeUnselectedColor(color);
}

void MM2DLineTextVisual::SetSelectedColor(UUPixelFormat_XRGB color) {
    if (color != mSelectedColor)
        ChangeSelectedColor(color);
}

void MM2DLineTextVisual::SetHorizontalAlignment(MMHorizontalTextAlign align) {
    if (align != mHorizontalAlign)
        ChangeHorizontalAlignment(align);
}

void MM2DLineTextVisual::SetVerticalAlignment(MMVerticalTextAlign align) {
    if (align != mVerticalAlign)
        ChangeVerticalAlignment(align);
}

void MM2DLineTextVisual::SetScrollingOffset(int16_t offset) {
    if (offset != mScrollingOffset)
        ChangeScrollingOffset(offset);
}

// The width sets the box and the scroll limits, so the offset is recomputed between marking the
// old and the new area.
void MM2DLineTextVisual::ChangeMaximumPixelWidth(int32_t width) {
    Invalidate();
    mMaximumPixelWidth = width;
    ScrollIfNecessary();
    Invalidate();
}

// Takes effect the next time the caret leaves the box; the present offset is kept.
void MM2DLineTextVisual::ChangeScrollPaddingPercentageOfMaximumPixelWidth(int32_t percentage) {
    mScrollPadding = percentage;
}

// The buffer is replaced first because changing the selection measures the caret from the start of
// mTextBuffer. Collapsing the selection to the new start drops the pointers into the old buffer.
void MM2DLineTextVisual::ChangeTextBuffer(char const* buffer) {
    mTextBuffer = buffer;
    SetSelection(buffer, buffer);
    Invalidate();
}

void MM2DLineTextVisual::ChangeSelection(char const* anchor, char const* caret) {
    // Moving a caret without a selection changes no text colours, so nothing is repainted here. If
    // the move scrolls the text, ChangeScrollingOffset asks for the repaint itself.
    bool bothEmpty = mSelectionStart == mSelectionEnd && anchor == caret;
    if (!bothEmpty)
        Invalidate();
    mSelectionStart = anchor;
    mSelectionEnd = caret;
    ScrollIfNecessary();
}

void MM2DLineTextVisual::ChangeUnselectedColor(UUPixelFormat_XRGB color) {
    mUnselectedColor = color;
    Invalidate();
}

void MM2DLineTextVisual::ChangeSelectedColor(UUPixelFormat_XRGB color) {
    mSelectedColor = color;
    Invalidate();
}

void MM2DLineTextVisual::ChangeHorizontalAlignment(MMHorizontalTextAlign align) {
    Invalidate();
    mHorizontalAlign = align;
    ScrollIfNecessary();
    Invalidate();
}

// No scrolling is needed, as the columns do not depend on the vertical alignment.
void MM2DLineTextVisual::ChangeVerticalAlignment(MMVerticalTextAlign align) {
    Invalidate();
    mVerticalAlign = align;
    Invalidate();
}

void MM2DLineTextVisual::ChangeScrollingOffset(int16_t offset) {
    mScrollingOffset = offset;
    Invalidate();
}

// To be called after the buffer was edited in place. The selection must already point into the new
// text, since the caret's column is measured here.
void MM2DLineTextVisual::OnTextBufferContentsChanged() {
    ScrollIfNecessary();
    Invalidate();
}

// Comparing the pointers gives text order because both ends lie in the same buffer.
void MM2DLineTextVisual::GetSelectionStartStop(char const** start, char const** stop) const {
    bool ordered = mSelectionStart <= mSelectionEnd;
    *start = ordered ? mSelectionStart : mSelectionEnd;
    *stop = ordered ? mSelectionEnd : mSelectionStart;
}

int16_t MM2DLineTextVisual::ComputeScrolledX() const {
    return int16_t(GetLocation().h + mScrollingOffset);
}

char const* MM2DLineTextVisual::TextEnd() const {
    return mTextBuffer ? mTextBuffer + std::strlen(mTextBuffer) : nullptr;
}

// Subtracting two columns cancels the alignment and the scrolling offset, leaving the pure width.
int16_t MM2DLineTextVisual::ComputeTextWidth() const {
    return int16_t(ComputeTextX(mTextBuffer, TextEnd()) - ComputeTextX(mTextBuffer, mTextBuffer));
}

// The columns stay in anchor and caret order, so start can be greater than end.
void MM2DLineTextVisual::ComputeSelectionRange(int16_t* start, int16_t* end) const {
    *start = ComputeTextX(mTextBuffer, mSelectionStart);
    *end = ComputeTextX(mTextBuffer, mSelectionEnd);
}

// Keeps the highlight inside the text box when scrolling has moved an end of the selection out of
// it.
void MM2DLineTextVisual::ComputeBoundedSelectionRange(int16_t* start, int16_t* end) const {
    ComputeSelectionRange(start, end);
    UUBoxBase<> bounds = GetBounds();
    *start = Clamped(*start, bounds.left, bounds.right);
    *end = Clamped(*end, bounds.left, bounds.right);
}

// The offset that brings a caret that left the box back inside it by the padding.
int16_t MM2DLineTextVisual::ScrolledOffsetFor(int16_t caretX) const {
    UUBoxBase<> bounds = GetBounds();
    int32_t padding = mScrollPadding * mMaximumPixelWidth / 100;
    // With a box from 0 to 100, padding 25 and offset -30, a caret at -10 gives 0 + 10 - 30 + 25 =
    // 5, which moves it to column 25.
    if (caretX < bounds.left)
        return int16_t(bounds.left - caretX + mScrollingOffset + padding);
    // The right edge is outside the box, hence the extra 1. In the same box with offset 0, a caret
    // at 120 gives 100 - 120 - 1 - 25 = -46 and lands at 74, 25 columns before the last.
    if (caretX >= bounds.right)
        return int16_t(mScrollingOffset + bounds.right - caretX - 1 - padding);
    return mScrollingOffset;
}

void MM2DLineTextVisual::ScrollIfNecessary() {
    if (mAutoScroll != cAutoScroll)
        return;
    int16_t x0 = ComputeTextX(mTextBuffer, mTextBuffer);
    int16_t xEnd = ComputeTextX(mTextBuffer, TextEnd());
    // Strictly less, because the caret after the last character needs a column too: a text exactly
    // as wide as the box would put it on the excluded right edge.
    if (xEnd - x0 < mMaximumPixelWidth) {
        SetScrollingOffset(0);
        return;
    }
    UUBoxBase<> bounds = GetBounds();
    int16_t offset = mScrollingOffset;
    // The measured columns already contain the old offset, so the tests below subtract it before
    // adding the new one.
    int16_t next = ScrolledOffsetFor(ComputeTextX(mTextBuffer, mSelectionEnd));
    // Avoids a gap before the text. With the box at 0, x0 and offset both -30 and a proposed 5,
    // the text would start at 5; the result becomes 0 + 30 - 30 = 0.
    if (bounds.left < x0 - offset + next) // the text's left end would leave the left edge
        next = int16_t(bounds.left - x0 + offset);
    // Avoids a gap after the text: for xEnd 120, offset 0 and a proposed -46, the result is -21,
    // which puts the end on column 99. The text is at least as wide as the maximum width here, so
    // this cannot reopen a gap on the left.
    if (xEnd - offset + next < bounds.right - 1) // its right end would leave the right edge
        next = int16_t(bounds.right - xEnd + offset - 1);
    SetScrollingOffset(next);
}

MM2DFontLineTextVisual::MM2DFontLineTextVisual(
    MMFontSupport* support, MMFont* font, int32_t layer, UUPointBase<> const& location,
    int32_t maximumPixelWidth, UUPixelFormat_XRGB unselectedColor, UUPixelFormat_XRGB selectedColor,
    MMHorizontalTextAlign horizontal, MMVerticalTextAlign vertical, MM2DAutoScroll autoScroll)
    : MM2DLineTextVisual(layer, location, maximumPixelWidth, unselectedColor, selectedColor,
                         horizontal, vertical, autoScroll),
      mFontSupport(support), mFont(font) {
    if (!CanMeasure())
        return;
    // The metrics are read once with the font open; GetBounds and ComputeBaselineY then work from
    // the stored values without opening it.
    OpenedFont opened(mFontSupport, mFont);
    mMaxAscent = mFont->GetMaxAscent();
    mMaxDescent = mFont->GetMaxDescent();
    mCapHeight = mFont->GetCapHeight();
}

// The box has the maximum width whatever the text's length, so typing and scrolling do not move
// it.
UUBoxBase<> MM2DFontLineTextVisual::GetBounds() const {
    UUPointBase<> location = GetLocation();
    int32_t width = GetMaximumPixelWidth();
    int32_t left = 0;
    switch (GetHorizontalAlignment()) {
    case cHorizontalAlignLeft:
        left = location.h;
        break;
    case cHorizontalAlignCenter:
        // An odd width puts the extra column on the right: 101 gives 50 columns left of the
        // location and 51 from it on.
        left = location.h - width / 2;
        break;
    case cHorizontalAlignRight:
        left = location.h - width;
        break;
    }
    int32_t top = 0;
    // Each case finds the baseline, then goes up by the ascent. With v 50, ascent 12, descent 4
    // and cap height 9, the rows are 38 to 54 for baseline, 42 to 58 for middle and 47 to 63 for
    // top.
    switch (GetVerticalAlignment()) {
    case cVerticalAlignBaseline:
        top = location.v - mMaxAscent;
        break;
    case cVerticalAlignMiddle:
        top = location.v + mCapHeight / 2 - mMaxAscent;
        break;
    case cVerticalAlignTop:
        top = location.v + mCapHeight - mMaxAscent;
        break;
    }
    return UUBoxBase<>(int16_t(top), int16_t(left), int16_t(top + mMaxAscent + mMaxDescent),
                       int16_t(left + width));
}

// The blank part of the box counts as well, so a point beyond the end of the text is still on the
// field.
bool MM2DFontLineTextVisual::IsOn(UUPointBase<> point) const {
    return GetBounds().Contains(point);
}

// Must agree with GetBounds, whose top is this baseline less the ascent; a change to one needs the
// same change in the other.
int16_t MM2DFontLineTextVisual::ComputeBaselineY() const {
    int32_t v = GetLocation().v;
    switch (GetVerticalAlignment()) {
    case cVerticalAlignMiddle:
        return int16_t(v + mCapHeight / 2);
    case cVerticalAlignTop:
        return int16_t(v + mCapHeight);
    default:
        return int16_t(v);
    }
}

// Turns the aligned, scrolled location into the column where the text starts. The callers hold an
// OpenedFont while this and Advance measure.
int32_t MM2DFontLineTextVisual::TextLeft(char const* text) const {
    return mFont->GetHorizontalAdjust(ComputeScrolledX(), GetHorizontalAlignment(),
                                      cHorizontalAlignLeft, text, 0);
}

// The length is passed in bytes, not characters. An end at or before the start measures 0.
int32_t MM2DFontLineTextVisual::Advance(char const* text, char const* end) const {
    return end > text ? mFont->GetAdvance(text, int32_t(end - text)) : 0;
}

int16_t MM2DFontLineTextVisual::ComputeTextX(char const* text, char const* position) const {
    // Without text or a usable font the scrolled location stands in, so the caret still gets a
    // column and the text width comes out as 0.
    if (!text || !CanMeasure())
        return ComputeScrolledX();
    OpenedFont opened(mFontSupport, mFont);
    return int16_t(TextLeft(text) + Advance(text, position));
}

char const* MM2DFontLineTextVisual::ComputeCharacterUnder(int16_t x) const {
    char const* text = GetTextBuffer();
    if (!text || !CanMeasure())
        return text;
    OpenedFont opened(mFontSupport, mFont);
    int32_t left = TextLeft(text);
    int32_t previous = left;
    char const* result = text;
    for (char const* c = text; *c; c = NextCharacter(c)) {
        char const* after = NextCharacter(c);
        // Measures from the start of the text each time rather than adding up single characters,
        // so the columns match those of ComputeTextX.
        int32_t right = left + Advance(text, after);
        // The nearer side of the character wins: for one spanning 20 to 30, x 25 gives the
        // character itself and x 26 the position after it. A point left of the text gives its
        // start.
        if (right > x)
            return x > previous + (right - previous) / 2 ? after : c;
        result = after;
        previous = right;
    }
    // Beyond the last character this is the terminator, and for an empty text its start.
    return result;
}

// Returns the width drawn, which the caller adds to find the next run's column. An empty run draws
// nothing and returns 0.
int32_t MM2DFontLineTextVisual::DrawRun(MM2DRenderer* renderer, char const* from, char const* to,
                                        int32_t penX, int16_t baseline,
                                        UUPixelFormat_XRGB color) const {
    if (to <= from)
        return 0;
    // The point takes the vertical coordinate first.
    mFont->SetCursor(UUPointBase<>(baseline, int16_t(penX)));
    mFont->Draw(renderer, color, from, int32_t(to - from));
    return Advance(from, to);
}

void MM2DFontLineTextVisual::DoDraw(MM2DRenderer* renderer) const {
    char const* text = GetTextBuffer();
    if (!text || !CanMeasure())
        return;
    OpenedFont opened(mFontSupport, mFont);
    int16_t baseline = int16_t(
        mFont->GetVerticalAdjust(GetLocation().v, GetVerticalAlignment(), cVerticalAlignBaseline));
    int32_t x = TextLeft(text);
    char const* start;
    char const* stop;
    // The runs need the ends in text order, also when the caret precedes the anchor. With an empty
    // selection the middle run is empty and the outer two join without a gap.
    GetSelectionStartStop(&start, &stop);
    x += DrawRun(renderer, text, start, x, baseline, GetUnselectedColor());
    x += DrawRun(renderer, start, stop, x, baseline, GetSelectedColor());
    DrawRun(renderer, stop, TextEnd(), x, baseline, GetUnselectedColor());
}
