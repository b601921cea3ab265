// MMFont: the engine's text interface as the visuals use it, with the alignments and the
// attributes of a text to draw. Only what the visuals call is declared here; metrics,
// advances and drawing join it with the fonts themselves.
#pragma once

#include <cstdint>

#include "UUGeometry.h"
#include "UUImageDescription.h"

class MMFont;
class MMFontSupport;

// Where the reference x lies on the text: its left edge, its centre or its right edge.
enum MMHorizontalTextAlign : int32_t {
    cHorizontalAlignLeft = 0,
    cHorizontalAlignCenter = 1,
    cHorizontalAlignRight = 2,
};

// Where the reference y lies: the baseline, the middle of the capitals or their top.
enum MMVerticalTextAlign : int32_t {
    cVerticalAlignBaseline = 0,
    cVerticalAlignMiddle = 1,
    cVerticalAlignTop = 2,
};

struct MMTextAttributes {
    MMFont* font = nullptr; // borrowed: the font outlives the texts drawn with it
    UUPixelFormat_XRGB colour{0};
    MMHorizontalTextAlign horizontalAlign = cHorizontalAlignLeft;
    MMVerticalTextAlign verticalAlign = cVerticalAlignBaseline;
};

class MMFont {
public:
    MMFont() = default;
    MMFont(MMFont const&) = delete;
    MMFont& operator=(MMFont const&) = delete;
    virtual ~MMFont() = default;

    // Measuring and drawing happen between Open on a surface and Close.
    virtual void Open(MMFontSupport* support) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // The box the text covers when drawn at the point with the attributes' alignments.
    virtual UUBoxBase<> GetExtents(char const* text, UUPointBase<> const& point,
                                   MMTextAttributes const& attributes) const = 0;
};
