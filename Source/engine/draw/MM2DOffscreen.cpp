// The offscreen renderer: its pixels, the drawing context and graphics world over them,
// the clip box and origin applied to every drawing, shapes and text.
#include "MM2DOffscreen.h"

#include <cstring>

#include "ALMemtools.h"
#include "Quartz2D.h"

namespace {

// Paints shapes and text into one block of 32-bit pixels and lends those pixels to other drawing
// code. Create makes the pixels, then a drawing context and a graphics world over the same memory,
// and the finished object releases all three. A new clip box or origin only marks the clip as
// pending, and it reaches the context when a caller asks for the context or the world. Shapes and
// text set the clip themselves between BeginDrawing and EndDrawing, which must stay paired.
constexpr int32_t cOffscreenDepth = 32;
constexpr double cFullComponent = 255.0;

// Taken in 32 bits because a box can be wider than a 16-bit number holds: cUnlimitedClip measures
// 65535.
int32_t Width(UUBoxBase<> const& box) {
    return int32_t(box.right) - box.left;
}

int32_t Height(UUBoxBase<> const& box) {
    return int32_t(box.bottom) - box.top;
}

CGRect RectOf(UUBoxBase<> const& box) {
    return {double(box.left), double(box.top), double(Width(box)), double(Height(box))};
}

// Half of a 16-bit sum, truncated towards zero.
int16_t HalfSum(int16_t a, int16_t b) {
    // Division truncates where a shift would round down: a sum of -7 gives -3, not -4.
    return int16_t(int16_t(a + b) / 2);
}

UUPointBase<> Midway(UUPointBase<> a, UUPointBase<> b) {
    return UUPointBase<>(HalfSum(a.v, b.v), HalfSum(a.h, b.h));
}

// Rows are numbered in the bitmap's own coordinates, so the loop starts at its top, which need not
// be 0.
void ClearPixels(UUBitmap const& bitmap) {
    for (int32_t row = bitmap.GetTop(); row < bitmap.GetBottom(); ++row)
        std::memset(bitmap.GetPixelAddress(bitmap.GetLeft(), row), 0,
                    size_t(bitmap.GetWidth()) * size_t(bitmap.GetBytesPerPixel()));
}

} // namespace

UUOwned<MM2DOffscreen> MM2DOffscreen::Create(int32_t depth, UUBoxBase<> const& box,
                                             UUBoxBase<> const&, UUPalette const& palette) {
    if (depth != cOffscreenDepth)
        return UUOwned<MM2DOffscreen>();
    UUOwned<UUBitmapWithPixels> pixels =
        UUBitmapWithPixels::Create(box, cFormatXRGB, cOpaque, ALMemtools::defaultUnsafeAllocator);
    if (!pixels)
        return UUOwned<MM2DOffscreen>();
    ClearPixels(*pixels.Get());
    int32_t width = Width(box);
    int32_t height = Height(box);
    CGContextRef context = CGBitmapContextCreate(pixels.Get()->GetBaseAddress(), width, height,
                                                 pixels.Get()->GetRowBytes());
    if (!context)
        return UUOwned<MM2DOffscreen>();
    // y downwards from the top-left pixel, which has the box's top-left coordinate.
    CGContextTranslateCTM(context, 0, height);
    // The flip makes y grow downwards. With top 10 and height 100, y 10 becomes 0 and then 100,
    // the context's upper edge, while y 110 ends at 0, its lower edge.
    CGContextScaleCTM(context, 1, -1);
    CGContextTranslateCTM(context, -box.left, -box.top);
    CGContextSetAlpha(context, 1.0);
    GWorldPtr world = nullptr;
    // The world counts from 0, 0 whatever the box's corner is, and SetOrigin does not move it.
    Rect worldBounds{0, 0, int16_t(height), int16_t(width)};
    if (QTNewGWorldFromPtr(&world, k32BGRAPixelFormat, &worldBounds, nullptr, nullptr,
                           kNativeEndianPixMap, pixels.Get()->GetBaseAddress(),
                           pixels.Get()->GetRowBytes()) != noErr) {
        // No object owns the context yet, so this path has to release it by hand.
        CGContextRelease(context);
        return UUOwned<MM2DOffscreen>();
    }
    return UUOwned<MM2DOffscreen>(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                      MM2DOffscreen(pixels, palette, context, world));
}

// mBitmap is declared before mPixels, so it is filled from the parameter before the parameter is
// passed on to mPixels.
MM2DOffscreen::MM2DOffscreen(UUOwned<UUBitmapWithPixels> pixels, UUPalette const& palette,
                             CGContext* context, GWorld* world)
    : mBitmap(*pixels.Get()), mPalette(palette), mPixels(pixels), mContext(context), mWorld(world) {
    // Replaces the unlimited clip box with the bitmap's own and so marks the clip pending for the
    // first caller that asks for the context.
    SetClipping(mBitmap.GetBox());
}

// The world and context go first, because the pixels they address are released only afterwards,
// with the members.
MM2DOffscreen::~MM2DOffscreen() {
    DisposeGWorld(mWorld);
    CGContextRelease(mContext);
}

// mFont is set before Open runs, so the font already finds itself reported by GetFont. Null leaves
// no font open.
void MM2DOffscreen::OpenFont(MMFont* font) {
    mFont = font;
    if (font)
        font->Open(this);
}

void MM2DOffscreen::CloseFont() {
    if (mFont)
        mFont->Close();
    mFont = nullptr;
}

CGContext* MM2DOffscreen::GetCGContextRef() {
    UpdateDrawingWorld();
    return mContext;
}

GWorld* MM2DOffscreen::GetGWorldPtr() {
    UpdateDrawingWorld();
    return mWorld;
}

void MM2DOffscreen::ChangeClipping(UUBoxBase<> const& box) {
    MM2DRenderer::ChangeClipping(box);
    mClipPending = true;
}

void MM2DOffscreen::UpdateDrawingWorld() {
    if (!mClipPending)
        return;
    // Clipping can only shrink the current clip, so without the reset a larger clip box would
    // never take effect.
    CGContextResetClip(mContext);
    ClipToBoundsAndClipBox();
    mClipPending = false;
}

// The two calls intersect: bounds from 0 to 100 and a clip box from 50 to 150 leave 50 to 100.
void MM2DOffscreen::ClipToBoundsAndClipBox() {
    CGContextClipToRect(mContext, RectOf(GetBounds()));
    CGContextClipToRect(mContext, RectOf(GetClipping()));
}

// Renames the coordinates without moving a pixel. Going from left 0 to 100 shifts the context by
// -100, so x 100 now lands where x 0 did. The context's matrix is part of the saved graphics state
// and mBitmap is not, so the two agree after RestoreGraphicsState only if the origin is the same
// as at the save.
void MM2DOffscreen::SetOrigin(UUPointBase<> const& origin) {
    UUBoxBase<> old = GetBounds();
    UUBoxBase<> bounds(origin, old.GetSize());
    mBitmap = UUBitmap(bounds, mBitmap.GetBytesPerPixel(), mBitmap.GetFormat(),
                       mBitmap.GetOpacity(), mBitmap.GetBaseAddress(), mBitmap.GetRowBytes());
    CGContextTranslateCTM(mContext, double(old.left) - origin.h, double(old.top) - origin.v);
    mClipPending = true; // the clip is kept in coordinates, which have moved
}

// Every drawing starts from bounds and clip box alone, whatever clip the context was left
// with by a caller that took it outside a drawing.
void MM2DOffscreen::BeginDrawing() {
    // The save also covers colours and line width, so the drawing methods change them without
    // putting them back.
    CGContextSaveGState(mContext);
    CGContextResetClip(mContext);
    ClipToBoundsAndClipBox();
}

void MM2DOffscreen::EndDrawing() {
    CGContextRestoreGState(mContext);
    mClipPending = true; // a clip set inside the bracket is gone with it
}

// Sets both fill and stroke, so one call serves either kind of shape. A component of 51 becomes
// 0.2 and 255 becomes 1.0.
void MM2DOffscreen::SetColours(UUPixelFormat_XRGB colour) {
    double red = colour.Red() / cFullComponent;
    double green = colour.Green() / cFullComponent;
    double blue = colour.Blue() / cFullComponent;
    CGContextSetRGBFillColor(mContext, red, green, blue, 1.0);
    CGContextSetRGBStrokeColor(mContext, red, green, blue, 1.0);
}

void MM2DOffscreen::DrawRectangle(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) {
    BeginDrawing();
    SetColours(colour);
    CGContextFillRect(mContext, RectOf(box));
    EndDrawing();
}

void MM2DOffscreen::DrawFrame(UUBoxBase<> const& box, UUPixelFormat_XRGB colour, int32_t width) {
    // Along the inside of the box: the path is inset by half the width, so that a frame of
    // whole pixels stays crisp and two frames of width 1 make one of width 2.
    // A box too small for the frame's inside is covered whole.
    CGRect inside = RectOf(box);
    if (width <= 0)
        return;
    // A 10 by 10 box with width 5 has no inside left, since 10 <= 10, and is filled.
    if (inside.width <= 2.0 * width || inside.height <= 2.0 * width) {
        DrawRectangle(box, colour);
        return;
    }
    // For a 10 by 10 box at 0 and width 2, the path runs from 1 to 9, and the stroke covers 0 to 2
    // and 8 to 10.
    inside.x += width / 2.0;
    inside.y += width / 2.0;
    inside.width -= width;
    inside.height -= width;
    BeginDrawing();
    SetColours(colour);
    CGContextStrokeRectWithWidth(mContext, inside, width);
    EndDrawing();
}

// Each quarter is a cubic curve between two edge midpoints, with control points halfway from each
// midpoint to the corner between them. In a box from 0 to 8, the first curve starts at h 4, v 0,
// has controls at 6, 0 and 8, 2, and ends at 8, 4. This is slightly flatter than a true ellipse.
void MM2DOffscreen::GetOvalPath(UUBoxBase<> const& box, UUPointBase<> path[cOvalPathPoints]) {
    UUPointBase<> const corners[4] = {
        {box.top, box.right}, {box.bottom, box.right}, {box.bottom, box.left}, {box.top, box.left}};
    int16_t middleH = HalfSum(box.left, box.right);
    int16_t middleV = HalfSum(box.top, box.bottom);
    // The first midpoint is repeated at the end so that the fourth curve closes the oval without a
    // wrapped index.
    UUPointBase<> const midpoints[5] = {{box.top, middleH},
                                        {middleV, box.right},
                                        {box.bottom, middleH},
                                        {middleV, box.left},
                                        {box.top, middleH}};
    path[0] = midpoints[0];
    for (int32_t curve = 0; curve < 4; ++curve) {
        // Curve 0 fills entries 1 to 3 and curve 3 fills 10 to 12, which with the start makes 13.
        path[1 + 3 * curve] = Midway(midpoints[curve], corners[curve]);
        path[2 + 3 * curve] = Midway(corners[curve], midpoints[curve + 1]);
        path[3 + 3 * curve] = midpoints[curve + 1];
    }
}

void MM2DOffscreen::AddOvalPath(UUBoxBase<> const& box) {
    UUPointBase<> path[cOvalPathPoints];
    GetOvalPath(box, path);
    // Drops any path left in the context, which would otherwise be painted along with the oval.
    CGContextBeginPath(mContext);
    CGContextMoveToPoint(mContext, path[0].h, path[0].v);
    for (int32_t point = 1; point < cOvalPathPoints; point += 3)
        CGContextAddCurveToPoint(mContext, path[point].h, path[point].v, path[point + 1].h,
                                 path[point + 1].v, path[point + 2].h, path[point + 2].v);
}

void MM2DOffscreen::DrawFramedOval(UUBoxBase<> const& box, UUPixelFormat_XRGB colour,
                                   int32_t width) {
    BeginDrawing();
    SetColours(colour);
    AddOvalPath(box);
    // The stroke is centred on the path, so unlike DrawFrame, half the width falls outside the
    // box.
    CGContextSetLineWidth(mContext, width);
    CGContextStrokePath(mContext);
    EndDrawing();
}

void MM2DOffscreen::DrawFilledOval(UUBoxBase<> const& box, UUPixelFormat_XRGB colour) {
    BeginDrawing();
    SetColours(colour);
    AddOvalPath(box);
    CGContextFillPath(mContext);
    EndDrawing();
}

void MM2DOffscreen::DrawLine(UUPointBase<> from, UUPointBase<> to, UUPixelFormat_XRGB colour,
                             int32_t width) {
    UUPointBase<> const points[2] = {from, to};
    DrawPolyline(points, 2, colour, width);
}

// Adds one separate outline to the current path, so the caller must have begun the path. It is
// left open: a stroke draws no closing edge, while a fill closes it implicitly.
void MM2DOffscreen::AddPolygonPath(UUPointBase<> const* points, int32_t count) {
    if (count <= 0)
        return;
    CGContextMoveToPoint(mContext, points[0].h, points[0].v);
    for (int32_t point = 1; point < count; ++point)
        CGContextAddLineToPoint(mContext, points[point].h, points[point].v);
}

void MM2DOffscreen::DrawPolyline(UUPointBase<> const* points, int32_t count,
                                 UUPixelFormat_XRGB colour, int32_t width) {
    BeginDrawing();
    SetColours(colour);
    CGContextBeginPath(mContext);
    AddPolygonPath(points, count);
    CGContextSetLineWidth(mContext, width);
    CGContextStrokePath(mContext);
    EndDrawing();
}

void MM2DOffscreen::DrawPolygon(UUPointBase<> const* points, int32_t count,
                                UUPixelFormat_XRGB colour) {
    // The count is passed on in 16 bits, so it must not exceed 32767.
    int16_t const counts[1] = {int16_t(count)};
    DrawPolypolygon(points, counts, 1, colour);
}

void MM2DOffscreen::DrawPolypolygon(UUPointBase<> const* points, int16_t const* counts,
                                    int32_t polygonCount, UUPixelFormat_XRGB colour) {
    BeginDrawing();
    SetColours(colour);
    CGContextBeginPath(mContext);
    // All the outlines go into one path and are filled together, so an inner polygon wound the
    // opposite way leaves a hole.
    for (int32_t polygon = 0; polygon < polygonCount; ++polygon) {
        AddPolygonPath(points, counts[polygon]);
        // Counts of 4, 0 and 3 start the third polygon at point 4; a count of zero or less uses up
        // no points.
        points += counts[polygon] > 0 ? counts[polygon] : 0;
    }
    CGContextFillPath(mContext);
    EndDrawing();
}

void MM2DOffscreen::DrawText(char const* text, UUPointBase<> point,
                             MMTextAttributes const& attributes) {
    MMFont* font = attributes.font;
    if (!font || !text)
        return;
    MMFont* outer = mFont; // a font the caller opened stays open after the text
    OpenFont(font);
    // The point arrives in the caller's alignment and is converted to the left edge and baseline
    // before the cursor is set.
    point.h = int16_t(font->GetHorizontalAdjust(point.h, attributes.horizontalAlign,
                                                cHorizontalAlignLeft, text, 0));
    point.v =
        int16_t(font->GetVerticalAdjust(point.v, attributes.verticalAlign, cVerticalAlignBaseline));
    BeginDrawing();
    font->SetCursor(point);
    font->Draw(this, attributes.colour, text, 0);
    EndDrawing();
    CloseFont();
    // CloseFont has just set mFont to null, so the caller's font is put back here without another
    // Open.
    mFont = outer;
}

bool MM2DOffscreen::FillInClippedBitmap(UUBitmap* bitmap) {
    UUBoxBase<> box = GetBounds();
    box.Clip(GetClipping());
    // The caller's bitmap is left untouched when bounds and clip box do not overlap.
    if (!box.HasArea())
        return false;
    *bitmap = mBitmap.GetClippedBitmap(box);
    return true;
}

// Ignores the clip box, so the caller must keep within it by itself. The pixels still belong to
// the offscreen and go with it.
bool MM2DOffscreen::FillInUnclippedBitmap(UUBitmap* bitmap) {
    *bitmap = mBitmap;
    return true;
}

void MM2DOffscreen::SaveGraphicsState() {
    CGContextSaveGState(mContext);
}

void MM2DOffscreen::RestoreGraphicsState() {
    CGContextRestoreGState(mContext);
    // The context is back to the clip it had at the save, but mClipBox is not part of that state
    // and may have changed since.
    mClipPending = true;
}

bool MM2DOffscreen::WritePNG(char const* path) const {
    return CGBitmapContextWritePNG(mContext, path);
}
