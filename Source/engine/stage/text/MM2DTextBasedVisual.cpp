// Text visuals: the owned text copy, the attributes and the extents measured through the
// stage's font support.
#include "MM2DTextBasedVisual.h"

#include <cstring>

#include "ALMemtools.h"
#include "MM2DDisplayServices.h"
#include "MM2DRenderer.h"
#include "MMEnclosure.h"
#include "MMStage.h"

namespace {

// The bytes of the text to copy: at most the length asked for, never past its end.
int32_t AvailableLength(char const* text, int32_t length) {
    if (!text)
        return 0;
    // The length is only an upper limit: for a text of five bytes a length of 3 gives 3, a length
    // of 10 gives 5, and 0 or less gives the full 5.
    if (length < 1)
        return int32_t(std::strlen(text));
    int32_t available = 0;
    // The limit is tested before the byte is read, so a text of exactly length bytes needs no
    // terminator.
    while (available < length && text[available] != 0)
        ++available;
    return available;
}

// Null when the heap cannot give the bytes: the visual is then left without text.
char* CopyText(char const* text, int32_t length) {
    // The extra byte holds the terminator written below, which memcpy does not bring along when
    // the text was cut short.
    char* copy = ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), uint32_t(length) + 1,
                                            ALMemtools::defaultSafeAllocator, ALMemtools::cMayFail);
    if (!copy)
        return nullptr;
    std::memcpy(copy, text, std::size_t(length));
    copy[length] = 0;
    return copy;
}

// The enclosure must not be null; a missing stage or 2D display gives null.
MMFontSupport* StageFontSupport(MMEnclosure* enclosure) {
    MMStage* stage = enclosure->GetStage();
    MM2DDisplayServices* display = stage ? stage->Get2DDisplayServices() : nullptr;
    return display ? display->GetFontSupport() : nullptr;
}

} // namespace

MM2DTextBasedVisual::MM2DTextBasedVisual(char const* text, int32_t layer) : MM2DVisual(layer) {
    ReplaceText(text, AvailableLength(text, 0));
}

MM2DTextBasedVisual::~MM2DTextBasedVisual() {
    ALMemtoolsTemplateDeleteArray(mText);
}

void MM2DTextBasedVisual::ReplaceText(char const* text, int32_t length) {
    ALMemtoolsTemplateDeleteArray(mText);
    // A null or empty text arrives here with length 0 and becomes a null mText, so CopyText is not
    // called for it.
    mText = length > 0 ? CopyText(text, length) : nullptr;
    mExtentsValid = false;
}

void MM2DTextBasedVisual::SetText(char const* text, int32_t length) {
    // Invalidated once with the old text and once with the new, because the covered area depends
    // on the text.
    Invalidate();
    ReplaceText(text, AvailableLength(text, length));
    Invalidate();
}

template <class F> void MM2DTextBasedVisual::ChangeAttributes(F change) {
    Invalidate();
    change(mAttributes);
    // The flag must fall before the second Invalidate, or the new area would come from extents
    // measured with the old attributes.
    mExtentsValid = false;
    Invalidate();
}

void MM2DTextBasedVisual::SetAttributes(MMFont* font, UUPixelFormat_XRGB colour,
                                        MMVerticalTextAlign vertical,
                                        MMHorizontalTextAlign horizontal) {
    // All four values go into one change, so there is a single pair of invalidations.
    ChangeAttributes([&](MMTextAttributes& a) {
        a.font = font;
        a.colour = colour;
        a.verticalAlign = vertical;
        a.horizontalAlign = horizontal;
    });
}

void MM2DTextBasedVisual::SetAttributes(MMTextAttributes& attributes) {
    ChangeAttributes([&](MMTextAttributes& a) { a = attributes; });
}

void MM2DTextBasedVisual::SetFont(MMFont* font) {
    ChangeAttributes([&](MMTextAttributes& a) { a.font = font; });
}

void MM2DTextBasedVisual::SetVerticalAlign(MMVerticalTextAlign align) {
    ChangeAttributes([&](MMTextAttributes& a) { a.verticalAlign = align; });
}

void MM2DTextBasedVisual::SetHorizontalAlign(MMHorizontalTextAlign align) {
    ChangeAttributes([&](MMTextAttributes& a) { a.horizontalAlign = align; });
}

UUBoxBase<> MM2DTextBasedVisual::GetTextExtents() const {
    if (!GetEnclosure() || !mAttributes.font)
        return UUBoxBase<>();
    if (mExtentsValid)
        return mExtents;
    MMFontSupport* support = StageFontSupport(GetEnclosure());
    // The zero box is not cached, so a later call measures once font support is there.
    if (!support)
        return UUBoxBase<>();
    support->OpenFont(mAttributes.font);
    // Measured from the origin, so the cached box stays good when a derived visual moves.
    mExtents = mAttributes.font->GetExtents(mText, UUPointBase<>(), mAttributes);
    support->CloseFont();
    mExtentsValid = true;
    return mExtents;
}

// Each enclosure's stage measures the text with its own font support.
void MM2DTextBasedVisual::ChangeEnclosure(MMEnclosure* enclosure) {
    mExtentsValid = false;
    Invalidate();
    MMVisual::ChangeEnclosure(enclosure);
    // Invalidating above can measure through the old enclosure and set the flag again, so it is
    // cleared once more before the new enclosure's area is needed.
    mExtentsValid = false;
    Invalidate();
}

UUBoxBase<> MM2DPointTextVisual::GetBounds() const {
    UUBoxBase<> bounds = GetTextExtents();
    // Subtracting the origin turns the location into a distance: extents with top -10 at a
    // location with v 50 give a top of 40.
    return bounds.Offset(mLocation - UUPointBase<>());
}

void MM2DPointTextVisual::DoDraw(MM2DRenderer* renderer) const {
    if (GetText())
        renderer->DrawText(GetText(), mLocation, GetAttributes());
}
