// Stands in for Quartz 2D bitmap contexts and QuickTime graphics worlds; cairo image
// surfaces in CAIRO_FORMAT_RGB24 over the caller's pixels back the contexts.
#include "Quartz2D.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <cairo.h>

// Draws rectangles, paths and strokes into the caller's 32-bit pixels through cairo. A drawing
// call builds a cairo path, measures its extents, loads the fill or stroke colour as cairo's
// source, paints, and passes the extents to CGContextFinishDrawing, which zeroes the fourth byte
// of the pixels in that box. The measuring has to come first because painting empties the path.
// Graphics worlds take no part in this: they only describe pixels and never reach cairo.
struct CGContext {
    cairo_surface_t* surface;
    cairo_t* cairo;
    int32_t width;
    int32_t height;
    // Cairo has a single source for painting, so both colours are kept here and one is loaded by
    // UseFill or UseStroke just before each drawing.
    double red, green, blue;                   // fill colour
    double strokeRed, strokeGreen, strokeBlue; // stroke colour
    CGPoint textPosition;
    CGTextDrawingMode textMode;
};

namespace {

constexpr int32_t cBytesPerPixel = 4;

// Pixels in device space as whole columns and rows, limited to the surface.
struct DeviceSpan {
    // Right and bottom are exclusive; a span with left >= right or top >= bottom is empty.
    int32_t left, top, right, bottom;
};

// All four corners are transformed because the matrix may flip or scale the axes, so user-space
// order says nothing about device order. In a new context 100 pixels high, the box (10.5, 20) to
// (30, 40) becomes columns 10 to 30 and rows 60 to 80.
DeviceSpan DeviceBox(CGContextRef context, double x1, double y1, double x2, double y2) {
    double xs[4] = {x1, x2, x1, x2};
    double ys[4] = {y1, y1, y2, y2};
    for (int i = 0; i < 4; ++i)
        cairo_user_to_device(context->cairo, &xs[i], &ys[i]);
    // Rounding outwards takes in the pixels that antialiasing covers only in part.
    auto lowest = [](double* v) { return std::floor(*std::min_element(v, v + 4)); };
    auto highest = [](double* v) { return std::ceil(*std::max_element(v, v + 4)); };
    DeviceSpan span;
    // Each edge is limited on one side only, so a box wholly outside the surface comes out with
    // its edges crossed, which ClearTopBytes treats as empty.
    span.left = int32_t(std::max(0.0, lowest(xs)));
    span.top = int32_t(std::max(0.0, lowest(ys)));
    span.right = int32_t(std::min(double(context->width), highest(xs)));
    span.bottom = int32_t(std::min(double(context->height), highest(ys)));
    return span;
}

// Spans that don't overlap give crossed edges here too; they are left as they are for
// ClearTopBytes to reject.
DeviceSpan Intersect(DeviceSpan a, DeviceSpan b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

void ClearTopBytes(CGContextRef context, DeviceSpan span) {
    if (span.left >= span.right || span.top >= span.bottom)
        return;
    // Cairo may hold pending drawing, which must reach the pixels before they are changed
    // directly.
    cairo_surface_flush(context->surface);
    unsigned char* data = cairo_image_surface_get_data(context->surface);
    int32_t stride = cairo_image_surface_get_stride(context->surface);
    for (int32_t row = span.top; row < span.bottom; ++row) {
        // The offsets are computed in intptr_t so that row times stride cannot overflow 32 bits on
        // a 64-bit build.
        unsigned char* pixel = data + intptr_t(row) * stride + intptr_t(span.left) * cBytesPerPixel;
        for (int32_t column = span.left; column < span.right; ++column, pixel += cBytesPerPixel)
            pixel[3] = 0; // little-endian XRGB: the fourth byte is T
    }
    // Tells cairo that the pixels changed behind its back, so that it drops anything it cached for
    // this area.
    cairo_surface_mark_dirty_rectangle(context->surface, span.left, span.top,
                                       span.right - span.left, span.bottom - span.top);
}

void UseFill(CGContextRef context) {
    cairo_set_source_rgb(context->cairo, context->red, context->green, context->blue);
}

void UseStroke(CGContextRef context) {
    cairo_set_source_rgb(context->cairo, context->strokeRed, context->strokeGreen,
                         context->strokeBlue);
}

double Unit(double component) {
    return std::clamp(component, 0.0, 1.0);
}

} // namespace

CGContextRef CGBitmapContextCreate(void* data, int32_t width, int32_t height, int32_t rowBytes) {
    // Rows must hold whole pixels and be a multiple of 4 bytes: for a width of 10, 40 and 44 pass,
    // while 36 is too short and 42 is uneven.
    if (!data || width <= 0 || height <= 0 || rowBytes < width * cBytesPerPixel ||
        rowBytes % cBytesPerPixel != 0)
        return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(data), CAIRO_FORMAT_RGB24, width, height, rowBytes);
    // Cairo reports failure through an error surface rather than a null pointer, so the status is
    // what counts, and the error surface is still destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_t* cairo = cairo_create(surface);
    CGContext* context = nullptr;
    if (cairo_status(cairo) == CAIRO_STATUS_SUCCESS)
        context = new (std::nothrow)
            CGContext{surface, cairo, width, height, 0, 0, 0, 0, 0, 0, {0, 0}, kCGTextFill};
    // Reached both when cairo_create failed and when the allocation did; either way the two cairo
    // objects are given back here.
    if (!context) {
        cairo_destroy(cairo);
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Quartz's own coordinates: the origin at the bottom-left corner, y upwards.
    cairo_translate(cairo, 0, height);
    // Together with the translation this maps user y to height - y: with a height of 100, y = 0 is
    // the bottom edge and y = 100 the top. The translation must come first, or the flip would put
    // everything off the surface.
    cairo_scale(cairo, 1, -1);
    return context;
}

void CGContextRelease(CGContextRef context) {
    if (!context)
        return;
    cairo_destroy(context->cairo);
    // Finishing makes cairo let go of the caller's pixels even if something else still holds a
    // reference to the surface.
    cairo_surface_finish(context->surface);
    cairo_surface_destroy(context->surface);
    delete context;
}

void CGContextSaveGState(CGContextRef context) {
    cairo_save(context->cairo);
}

// Needs a matching CGContextSaveGState; an unmatched restore puts the cairo context into an error
// state that stops later drawing.
void CGContextRestoreGState(CGContextRef context) {
    cairo_restore(context->cairo);
}

void CGContextTranslateCTM(CGContextRef context, double tx, double ty) {
    cairo_translate(context->cairo, tx, ty);
}

void CGContextScaleCTM(CGContextRef context, double sx, double sy) {
    cairo_scale(context->cairo, sx, sy);
}

void CGContextClipToRect(CGContextRef context, CGRect rect) {
    // Any path under construction is discarded, so that only the rectangle enters the clip. Clip
    // before building a path, not midway.
    cairo_new_path(context->cairo);
    cairo_rectangle(context->cairo, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(context->cairo);
}

void CGContextResetClip(CGContextRef context) {
    cairo_reset_clip(context->cairo);
}

void CGContextSetRGBFillColor(CGContextRef context, double red, double green, double blue, double) {
    context->red = Unit(red);
    context->green = Unit(green);
    context->blue = Unit(blue);
}

void CGContextSetRGBStrokeColor(CGContextRef context, double red, double green, double blue,
                                double) {
    context->strokeRed = Unit(red);
    context->strokeGreen = Unit(green);
    context->strokeBlue = Unit(blue);
}

void CGContextSetLineWidth(CGContextRef context, double width) {
    cairo_set_line_width(context->cairo, width);
}

void CGContextSetAlpha(CGContextRef, double) {
    // Every drawing is opaque already.
}

void CGContextFillRect(CGContextRef context, CGRect rect) {
    CGContextBeginPath(context);
    cairo_rectangle(context->cairo, rect.x, rect.y, rect.width, rect.height);
    CGContextFillPath(context);
}

// The width applies to this rectangle only: the save and restore around the stroke bring back the
// one set by CGContextSetLineWidth. The path survives cairo_save because it is not part of the
// saved state.
void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, double width) {
    CGContextBeginPath(context);
    cairo_rectangle(context->cairo, rect.x, rect.y, rect.width, rect.height);
    cairo_save(context->cairo);
    cairo_set_line_width(context->cairo, width);
    CGContextStrokePath(context);
    cairo_restore(context->cairo);
}

void CGContextBeginPath(CGContextRef context) {
    cairo_new_path(context->cairo);
}

void CGContextMoveToPoint(CGContextRef context, double x, double y) {
    cairo_move_to(context->cairo, x, y);
}

void CGContextAddLineToPoint(CGContextRef context, double x, double y) {
    cairo_line_to(context->cairo, x, y);
}

void CGContextAddCurveToPoint(CGContextRef context, double cp1x, double cp1y, double cp2x,
                              double cp2y, double x, double y) {
    cairo_curve_to(context->cairo, cp1x, cp1y, cp2x, cp2y, x, y);
}

void CGContextFillPath(CGContextRef context) {
    double x1, y1, x2, y2;
    cairo_set_fill_rule(context->cairo, CAIRO_FILL_RULE_WINDING);
    // The extents are in user space and ignore the clip; CGContextFinishDrawing applies the clip
    // afterwards.
    cairo_fill_extents(context->cairo, &x1, &y1, &x2, &y2);
    UseFill(context);
    cairo_fill(context->cairo);
    CGContextFinishDrawing(context, x1, y1, x2, y2);
}

void CGContextStrokePath(CGContextRef context) {
    double x1, y1, x2, y2;
    // Stroke extents include the line width, so the box also covers the half of the line that lies
    // outside the path.
    cairo_stroke_extents(context->cairo, &x1, &y1, &x2, &y2);
    UseStroke(context);
    cairo_stroke(context->cairo);
    CGContextFinishDrawing(context, x1, y1, x2, y2);
}

void CGContextSetTextPosition(CGContextRef context, double x, double y) {
    context->textPosition = {x, y};
}

CGPoint CGContextGetTextPosition(CGContextRef context) {
    return context->textPosition;
}

void CGContextSetTextDrawingMode(CGContextRef context, CGTextDrawingMode mode) {
    context->textMode = mode;
}

CGTextDrawingMode CGContextGetTextDrawingMode(CGContextRef context) {
    return context->textMode;
}

_cairo* CGContextGetCairo(CGContextRef context) {
    return context->cairo;
}

void CGContextUseFillColor(CGContextRef context) {
    UseFill(context);
}

// Both boxes are converted with the current matrix, so this must run before the matrix or the clip
// of the drawing changes. The cleared area is a bounding box and may include pixels that the shape
// did not touch.
void CGContextFinishDrawing(CGContextRef context, double x1, double y1, double x2, double y2) {
    double cx1, cy1, cx2, cy2;
    cairo_clip_extents(context->cairo, &cx1, &cy1, &cx2, &cy2);
    ClearTopBytes(context, Intersect(DeviceBox(context, x1, y1, x2, y2),
                                     DeviceBox(context, cx1, cy1, cx2, cy2)));
}

bool CGBitmapContextWritePNG(CGContextRef context, const char* path) {
    cairo_surface_flush(context->surface);
    return cairo_surface_write_to_png(context->surface, path) == CAIRO_STATUS_SUCCESS;
}

bool CGImageReadPNG(const char* path, uint32_t* pixels, int32_t capacity, int32_t* width,
                    int32_t* height) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(path);
    bool read = cairo_surface_status(image) == CAIRO_STATUS_SUCCESS;
    int32_t w = read ? cairo_image_surface_get_width(image) : 0;
    int32_t h = read ? cairo_image_surface_get_height(image) : 0;
    // The product is taken in 64 bits, since 65536 × 65536 would overflow 32. The outputs are
    // written only once this check has passed.
    read = read && int64_t(w) * h <= capacity;
    if (read) {
        cairo_surface_flush(image);
        unsigned char const* data = cairo_image_surface_get_data(image);
        int32_t stride = cairo_image_surface_get_stride(image);
        for (int32_t row = 0; row < h; ++row) {
            // Source rows are stride bytes apart, while the output is packed at w pixels per row;
            // the mask drops whatever the file's top byte held.
            auto const* line = reinterpret_cast<uint32_t const*>(data + intptr_t(row) * stride);
            for (int32_t column = 0; column < w; ++column)
                pixels[intptr_t(row) * w + column] = line[column] & 0x00FFFFFFu;
        }
        *width = w;
        *height = h;
    }
    // Runs on failure too, because cairo returns an error surface that still has to be destroyed.
    cairo_surface_destroy(image);
    return read;
}

OSErr QTNewGWorldFromPtr(GWorldPtr* world, uint32_t pixelFormat, Rect const* bounds, void*, void*,
                         uint32_t, void* baseAddress, int32_t rowBytes) {
    *world = nullptr;
    if (pixelFormat != k32BGRAPixelFormat || !bounds || !baseAddress ||
        bounds->bottom <= bounds->top || bounds->right <= bounds->left)
        return paramErr;
    *world = new (std::nothrow) GWorld{baseAddress, rowBytes, *bounds, pixelFormat};
    return *world ? noErr : memFullErr;
}

// Frees only the description; the pixels at baseAddress belong to someone else.
void DisposeGWorld(GWorldPtr world) {
    delete world;
}
