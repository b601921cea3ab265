// Stands in for NSFont, Quartz text and OutlineMetrics: fontconfig finds a font file by
// name, cairo's FreeType backend measures and draws its glyphs; Mac Roman bytes become
// Unicode through the layer's own table.
#include "Fonts.h"

#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>
#include <vector>

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include "TextUtilities.h"

// Turns a font name and size into an object that can measure and draw Mac Roman text.
// NSFontWithName finds the file through fontconfig, builds cairo's face and scaled font from it
// and reads the metrics once, so a font that is returned is known to be scalable. Measuring and
// drawing share LayOutGlyphs, so a measured width agrees with what is drawn. The struct owns one
// reference to each cairo object, and NSFontRelease gives both back.
struct NSFont {
    cairo_font_face_t* face;
    cairo_scaled_font_t* scaled;
    float size;
    NSFontMetrics metrics;
};

namespace {

constexpr double cFixedOne = 65536.0;

bool PatternHasName(FcPattern* pattern, const char* object, const char* name) {
    FcChar8* value = nullptr;
    // A font can list several names under one property, for instance in different languages, so
    // each is compared, ignoring ASCII case, until the index runs out.
    for (int index = 0; FcPatternGetString(pattern, object, index, &value) == FcResultMatch;
         ++index)
        if (strcasecmp(reinterpret_cast<const char*>(value), name) == 0)
            return true;
    return false;
}

// fontconfig always answers with some font; only one that carries the name counts.
FcPattern* MatchNamedFont(const char* name) {
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(""));
    if (!wanted)
        return nullptr;
    // Added as a plain string rather than parsed, so a hyphen or colon in the name is not taken
    // for fontconfig's pattern syntax.
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
    // FcFontMatch expects both substitutions to have been applied to the pattern first.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (found && !PatternHasName(found, FC_FAMILY, name) &&
        !PatternHasName(found, FC_FULLNAME, name) &&
        !PatternHasName(found, FC_POSTSCRIPT_NAME, name)) {
        FcPatternDestroy(found);
        found = nullptr;
    }
    return found;
}

cairo_scaled_font_t* ScaledFont(cairo_font_face_t* face, double size) {
    cairo_matrix_t matrix, identity;
    // The size sits in the font matrix and the other matrix is the identity, so extents come back
    // in units of the point size. With hinting off, advances are not rounded to whole pixels and
    // grow in proportion to the size.
    cairo_matrix_init_scale(&matrix, size, size);
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &matrix, &identity, options);
    cairo_font_options_destroy(options);
    return scaled;
}

double FontUnits(FT_Face face, double size, double units) {
    // For example, 700 units in a font of 1000 units per em at size 12 are 700 × 12 / 1000 = 8.4.
    return units * size / face->units_per_EM;
}

// The cap height from the OS/2 table where it has one, else the top of the capital H.
double CapHeight(FT_Face face, double size) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The OS/2 table has the cap height field only from version 2 on; zero means the font does not
    // state one.
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        return FontUnits(face, size, os2->sCapHeight);
    FT_UInt glyph = FT_Get_Char_Index(face, 'H');
    // Unscaled loading gives font units, as FontUnits expects; horiBearingY is the height of the
    // glyph's top above the baseline. Glyph 0 means the font has no H, and the ascender then
    // serves instead.
    if (glyph && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0)
        return FontUnits(face, size, face->glyph->metrics.horiBearingY);
    return FontUnits(face, size, face->ascender);
}

bool ReadMetrics(NSFont* font) {
    // Each successful lock of the face needs its unlock, so the result is kept in a variable and
    // returned after the unlock.
    FT_Face face = cairo_ft_scaled_font_lock_face(font->scaled);
    if (!face)
        return false;
    // FontUnits divides by units_per_EM. Refusing such fonts here makes NSFontWithName fail, so
    // later calls need not check again.
    bool scalable = FT_IS_SCALABLE(face) && face->units_per_EM > 0;
    if (scalable) {
        font->metrics.capHeight = float(CapHeight(face, font->size));
        font->metrics.ascender = float(FontUnits(face, font->size, face->ascender));
        font->metrics.descender = float(FontUnits(face, font->size, face->descender));
        font->metrics.defaultLineHeight = float(FontUnits(face, font->size, face->height));
    }
    cairo_ft_scaled_font_unlock_face(font->scaled);
    return scalable;
}

unsigned long GlyphOf(FT_Face face, uint8_t character) {
    return FT_Get_Char_Index(face, MacRomanToUnicode(character));
}

// The glyphs of the text placed one after another from (x, y); the total advance.
double LayOutGlyphs(NSFontRef font, const char* text, int32_t length, double x, double y,
                    std::vector<cairo_glyph_t>* glyphs) {
    FT_Face face = cairo_ft_scaled_font_lock_face(font->scaled);
    if (!face)
        return 0;
    // A negative length counts as empty. Each glyph starts zeroed and gets its index while the
    // face is locked, its position afterwards.
    glyphs->resize(size_t(length > 0 ? length : 0));
    for (int32_t i = 0; i < length; ++i)
        (*glyphs)[size_t(i)].index = GlyphOf(face, uint8_t(text[i]));
    // Unlocked before the measuring below, since cairo may need the face itself to work out
    // extents.
    cairo_ft_scaled_font_unlock_face(font->scaled);
    double advance = 0;
    for (cairo_glyph_t& glyph : *glyphs) {
        glyph.x = x + advance;
        glyph.y = y;
        cairo_text_extents_t extents;
        // Glyphs are measured one by one, so no kerning is applied. From x = 100 with advances 7
        // and 5, the glyphs stand at 100 and 107 and the result is 12.
        cairo_scaled_font_glyph_extents(font->scaled, &glyph, 1, &extents);
        advance += extents.x_advance;
    }
    return advance;
}

} // namespace

NSFontRef NSFontWithName(const char* name, float size) {
    // Written as !(size > 0) so that a NaN size is refused along with zero and negative ones.
    if (!name || !(size > 0) || !FcInit())
        return nullptr;
    FcPattern* pattern = MatchNamedFont(name);
    if (!pattern)
        return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    auto* font = new (std::nothrow) NSFont{face, ScaledFont(face, size), size, {0, 0, 0, 0}};
    // cairo reports failure through an object in an error state, not a null pointer, so the status
    // has to be asked. It also covers a face that could not be made.
    if (!font || cairo_scaled_font_status(font->scaled) != CAIRO_STATUS_SUCCESS ||
        !ReadMetrics(font)) {
        // Without a font object no scaled font was created either, and only the face remains to be
        // released.
        if (font)
            cairo_scaled_font_destroy(font->scaled);
        cairo_font_face_destroy(face);
        delete font;
        return nullptr;
    }
    return font;
}

void NSFontRelease(NSFontRef font) {
    if (!font)
        return;
    cairo_scaled_font_destroy(font->scaled);
    cairo_font_face_destroy(font->face);
    delete font;
}

NSFontMetrics NSFontGetMetrics(NSFontRef font) {
    return font->metrics;
}

float NSFontPointSize(NSFontRef font) {
    return font->size;
}

float NSFontGetAdvance(NSFontRef font, const char* text, int32_t length) {
    std::vector<cairo_glyph_t> glyphs;
    // Laid out from the origin, since only the sum of the advances matters here.
    return float(LayOutGlyphs(font, text, length, 0, 0, &glyphs));
}

OSErr OutlineMetrics(NSFontRef font, uint8_t character, int32_t* advanceWidth,
                     int32_t* leftSideBearing) {
    if (!font)
        return paramErr;
    FT_Face face = cairo_ft_scaled_font_lock_face(font->scaled);
    if (!face)
        return paramErr;
    FT_UInt glyph = FT_UInt(GlyphOf(face, character));
    // Unlike drawing, a character without a glyph is an error here, and neither output is written.
    bool loaded = glyph && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0;
    if (loaded) {
        FT_Glyph_Metrics const& metrics = face->glyph->metrics;
        // The results are 16.16 fixed-point numbers: 600 of 1000 units at size 10 are 6.0, stored
        // as 6 × 65536 = 393216.
        if (advanceWidth)
            *advanceWidth =
                int32_t(std::lround(FontUnits(face, font->size, metrics.horiAdvance) * cFixedOne));
        if (leftSideBearing)
            *leftSideBearing =
                int32_t(std::lround(FontUnits(face, font->size, metrics.horiBearingX) * cFixedOne));
    }
    cairo_ft_scaled_font_unlock_face(font->scaled);
    return loaded ? noErr : paramErr;
}

void CGContextShowTextWithFont(CGContextRef context, NSFontRef font, const char* text,
                               int32_t length) {
    if (!font || !text || length <= 0)
        return;
    cairo_t* cairo = CGContextGetCairo(context);
    CGPoint start = CGContextGetTextPosition(context);
    std::vector<cairo_glyph_t> glyphs;
    double advance = LayOutGlyphs(font, text, length, start.x, start.y, &glyphs);
    // The position moves on before the invisible mode is checked, so invisible text still advances
    // it and can be used to measure.
    CGContextSetTextPosition(context, start.x + advance, start.y);
    if (CGContextGetTextDrawingMode(context) == kCGTextInvisible || glyphs.empty())
        return;
    cairo_text_extents_t extents;
    // The bearings are relative to the first glyph's origin, which is start, hence the additions
    // below.
    cairo_scaled_font_glyph_extents(font->scaled, glyphs.data(), int(glyphs.size()), &extents);
    // The save and restore keep the fill colour and the font set here from staying on the context.
    cairo_save(cairo);
    CGContextUseFillColor(context);
    cairo_set_scaled_font(cairo, font->scaled);
    cairo_show_glyphs(cairo, glyphs.data(), int(glyphs.size()));
    cairo_restore(cairo);
    // The drawn area is the ink box widened by one unit on each side, leaving room for smoothed
    // edges: start.x 100, bearing 1 and width 30 give 100 to 132.
    CGContextFinishDrawing(context, start.x + extents.x_bearing - 1,
                           start.y + extents.y_bearing - 1,
                           start.x + extents.x_bearing + extents.width + 1,
                           start.y + extents.y_bearing + extents.height + 1);
}
