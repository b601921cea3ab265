// MMFont: the engine's text interface: metrics, advances, pen positions, bearings, a text
// cursor and drawing in a colour, with the alignment arithmetic that turns a reference
// point into the place where text starts, and the attributes of a text to draw.
#pragma once

#include <cstdint>

#include "UUGeometry.h"
#include "UUImageDescription.h"

class MMFont;
class MMFontSupport;
class MM2DRenderer;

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

// Measuring and drawing happen between Open on a surface and Close; opens nest. A length
// of 0 means the text up to its terminating zero. The operations other than opening have
// plain defaults (no size, nothing drawn) for fonts that need only some of them.
class MMFont {
public:
    MMFont() = default;
    MMFont(MMFont const&) = delete;
    MMFont& operator=(MMFont const&) = delete;
    virtual ~MMFont() = default;

    virtual void Open(MMFontSupport* support) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual int32_t GetCapHeight() const { return 0; }
    virtual int32_t GetMaxAscent() const { return 0; }
    // A positive distance below the baseline.
    virtual int32_t GetMaxDescent() const { return 0; }
    virtual int32_t GetLineSpacing() const { return 0; }
    virtual int32_t GetAdvance(char const* /*text*/, int32_t /*length*/) const { return 0; }
    // Fills length + 1 pen positions: 0, then the advance of each first k characters.
    virtual void GetPositions(int16_t* /*positions*/, char const* /*text*/,
                              int32_t /*length*/) const {}
    virtual int16_t GetLeftBearing(char const* /*character*/) const { return 0; }
    virtual int16_t GetRightBearing(char const* /*character*/) const { return 0; }
    virtual void SetCursor(UUPointBase<> const& /*point*/) {}
    virtual UUPointBase<> GetCursor() const { return UUPointBase<>(); }
    // Draws at the cursor and moves it past the text.
    virtual void Draw(MM2DRenderer* /*renderer*/, UUPixelFormat_XRGB /*colour*/,
                      char const* /*text*/, int32_t /*length*/) {}

    // The box the text covers when drawn at the point with the attributes' alignments.
    virtual UUBoxBase<> GetExtents(char const* text, UUPointBase<> const& point,
                                   MMTextAttributes const& attributes) const;

    // The baseline (to = 0) for a reference y given with the alignment from.
    int32_t GetVerticalAdjust(int32_t y, MMVerticalTextAlign from, MMVerticalTextAlign to) const;
    int32_t GetHorizontalAdjust(int32_t x, MMHorizontalTextAlign from, MMHorizontalTextAlign to,
                                int32_t width) const;
    // The text is measured only when the alignments differ.
    int32_t GetHorizontalAdjust(int32_t x, MMHorizontalTextAlign from, MMHorizontalTextAlign to,
                                char const* text, int32_t length) const;

    // to - from for alignments 0 to 2; 0 for any other value.
    static int32_t GetAdjust(int32_t from, int32_t to);
};
