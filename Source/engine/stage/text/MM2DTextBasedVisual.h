// MM2DTextBasedVisual, a visual that owns a copy of a text and the attributes it is drawn
// with, and keeps the text's extents as measured by its font; MM2DPointTextVisual, a text
// placed by its reference point.
#pragma once

#include "MM2DVisual.h"
#include "MMFont.h"

class MM2DTextBasedVisual : public MM2DVisual {
public:
    explicit MM2DTextBasedVisual(int32_t layer) : MM2DVisual(layer) {}
    // Keeps a copy of a non-empty text.
    MM2DTextBasedVisual(char const* text, int32_t layer);
    ~MM2DTextBasedVisual() override;

    // A length below 1 takes the whole text; a longer length than the text holds takes
    // only what is there. No text at all leaves the visual without text.
    void SetText(char const* text, int32_t length);
    void SetAttributes(MMFont* font, UUPixelFormat_XRGB colour, MMVerticalTextAlign vertical,
                       MMHorizontalTextAlign horizontal);
    void SetAttributes(MMTextAttributes& attributes);
    void SetFont(MMFont* font);
    void SetVerticalAlign(MMVerticalTextAlign align);
    void SetHorizontalAlign(MMHorizontalTextAlign align);

    // Relative to the reference point; the zero box without enclosure, font or 2D display.
    UUBoxBase<> GetTextExtents() const;
    // Null when the visual has no text.
    char const* GetText() const { return mText; }
    MMTextAttributes const& GetAttributes() const { return mAttributes; }

protected:
    void ChangeEnclosure(MMEnclosure* enclosure) override;

private:
    // Invalidates the old area, changes the attributes, invalidates the new area.
    template <class F> void ChangeAttributes(F change);
    void ReplaceText(char const* text, int32_t length);

    char* mText = nullptr; // owned, zero-terminated
    MMTextAttributes mAttributes;
    // A cache of what the font measures.
    mutable bool mExtentsValid = false;
    mutable UUBoxBase<> mExtents;
};

class MM2DPointTextVisual : public MM2DTextBasedVisual {
public:
    MM2DPointTextVisual(UUPointBase<> const& location, int32_t layer)
        : MM2DTextBasedVisual(layer), mLocation(location) {}
    MM2DPointTextVisual(UUPointBase<> const& location, char const* text, int32_t layer)
        : MM2DTextBasedVisual(text, layer), mLocation(location) {}

    // The extents moved to the location.
    UUBoxBase<> GetBounds() const override;
    UUPointBase<> GetLocation() const override { return mLocation; }

protected:
    void ChangeLocation(UUPointBase<> const& location) override { mLocation = location; }
    void DoDraw(MM2DRenderer* renderer) const override;

private:
    UUPointBase<> mLocation;
};
