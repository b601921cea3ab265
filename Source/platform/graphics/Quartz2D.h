// Stands in for Quartz 2D bitmap contexts and the graphics world over the same pixels:
// shapes and paths drawn into 32-bit XRGB pixels that the caller owns (rows top first,
// the caller's row bytes), backed by cairo image surfaces. Like Quartz, a new context has
// y growing upwards from the bottom row; drawing always leaves the pixels' top byte 0.
#pragma once

#include <cstdint>

#include "PlatformTypes.h"

struct CGContext;
using CGContextRef = CGContext*;

struct CGPoint {
    double x;
    double y;
};

struct CGRect {
    double x;
    double y;
    double width;
    double height;
};

// Text drawing modes the layer knows.
enum CGTextDrawingMode : int32_t {
    kCGTextFill = 0,
    kCGTextInvisible = 3,
};

// A context over width × height pixels of 4 bytes at data, rowBytes apart (at least
// 4 × width); null when the sizes are not positive or the surface cannot be made. The
// pixels stay the caller's and must outlive the context.
CGContextRef CGBitmapContextCreate(void* data, int32_t width, int32_t height, int32_t rowBytes);
void CGContextRelease(CGContextRef context);

void CGContextSaveGState(CGContextRef context);
void CGContextRestoreGState(CGContextRef context);
void CGContextTranslateCTM(CGContextRef context, double tx, double ty);
void CGContextScaleCTM(CGContextRef context, double sx, double sy);
// Intersects the clip with the rectangle; CGContextResetClip lifts every clip set since the
// last save.
void CGContextClipToRect(CGContextRef context, CGRect rect);
void CGContextResetClip(CGContextRef context);

// Components from 0 to 1; the alpha is ignored, every drawing is opaque.
void CGContextSetRGBFillColor(CGContextRef context, double red, double green, double blue,
                              double alpha);
void CGContextSetRGBStrokeColor(CGContextRef context, double red, double green, double blue,
                                double alpha);
void CGContextSetLineWidth(CGContextRef context, double width);
void CGContextSetAlpha(CGContextRef context, double alpha);

void CGContextFillRect(CGContextRef context, CGRect rect);
void CGContextStrokeRectWithWidth(CGContextRef context, CGRect rect, double width);

void CGContextBeginPath(CGContextRef context);
void CGContextMoveToPoint(CGContextRef context, double x, double y);
void CGContextAddLineToPoint(CGContextRef context, double x, double y);
void CGContextAddCurveToPoint(CGContextRef context, double cp1x, double cp1y, double cp2x,
                              double cp2y, double x, double y);
// Fill with the non-zero winding rule, and stroke with the line width; both empty the path.
void CGContextFillPath(CGContextRef context);
void CGContextStrokePath(CGContextRef context);

// The text position and drawing mode; they are not part of the saved state.
void CGContextSetTextPosition(CGContextRef context, double x, double y);
CGPoint CGContextGetTextPosition(CGContextRef context);
void CGContextSetTextDrawingMode(CGContextRef context, CGTextDrawingMode mode);
CGTextDrawingMode CGContextGetTextDrawingMode(CGContextRef context);

// Writes the context's pixels as an RGB PNG file; false when it cannot be written.
bool CGBitmapContextWritePNG(CGContextRef context, const char* path);
// Reads a PNG file into 32-bit XRGB pixels (top byte 0), width × height of them, rows
// top first and packed; false, with nothing changed, when it is not a readable PNG or is
// larger than capacity pixels.
bool CGImageReadPNG(const char* path, uint32_t* pixels, int32_t capacity, int32_t* width,
                    int32_t* height);

// The graphics world handed to the camera's grabbers and the movie toolbox: a plain
// description of pixels that another owner keeps.
struct GWorld {
    void* baseAddress;
    int32_t rowBytes;
    Rect bounds;
    uint32_t pixelFormat;
};
using GWorldPtr = GWorld*;

enum : uint32_t {
    k32BGRAPixelFormat = 0x42475241, // 'BGRA'
    kNativeEndianPixMap = 256,
};

// A graphics world over pixels at baseAddress; paramErr for a format other than
// k32BGRAPixelFormat, empty bounds or a null address, memFullErr when it cannot be made.
OSErr QTNewGWorldFromPtr(GWorldPtr* world, uint32_t pixelFormat, Rect const* bounds,
                         void* colorTable, void* device, uint32_t flags, void* baseAddress,
                         int32_t rowBytes);
void DisposeGWorld(GWorldPtr world);

// For the layer's own text service: the cairo context behind a Quartz context, and the
// step that ends every drawing (it clears the top byte of the pixels that the drawing may
// have touched inside the user-space box x1, y1 to x2, y2 and the clip).
struct _cairo;
_cairo* CGContextGetCairo(CGContextRef context);
void CGContextUseFillColor(CGContextRef context); // makes the fill colour cairo's source
void CGContextFinishDrawing(CGContextRef context, double x1, double y1, double x2, double y2);
