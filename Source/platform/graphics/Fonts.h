// Stands in for the system's named fonts (NSFont), Quartz text in the Mac Roman encoding
// and the outline metrics of a character: fonts found by name through fontconfig and
// measured and drawn with FreeType through cairo.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"
#include "Quartz2D.h"

struct NSFont;
using NSFontRef = NSFont*;

// The installed font whose family, full name or PostScript name is the ASCII name (case
// ignored) at the point size; null when no installed font has that name or the size is
// not positive. A font is released with NSFontRelease.
NSFontRef NSFontWithName(const char* name, float size);
void NSFontRelease(NSFontRef font);

struct NSFontMetrics {
    float capHeight;
    float ascender;
    float descender; // below the baseline, so negative
    float defaultLineHeight;
};
NSFontMetrics NSFontGetMetrics(NSFontRef font);
float NSFontPointSize(NSFontRef font);

// The advance of length bytes of Mac Roman text, in pixels.
float NSFontGetAdvance(NSFontRef font, const char* text, int32_t length);

// The advance width and left-side bearing of the Mac Roman character, each 16.16 fixed
// point in pixels; paramErr for a null font or a character the font has no glyph for.
OSErr OutlineMetrics(NSFontRef font, uint8_t character, int32_t* advanceWidth,
                     int32_t* leftSideBearing);

// Shows length bytes of Mac Roman text with the font at the context's text position in its
// fill colour (nothing is drawn in kCGTextInvisible mode), inside the context's clip, and
// moves the text position to the end of the text.
void CGContextShowTextWithFont(CGContextRef context, NSFontRef font, const char* text,
                               int32_t length);
