// Copies and fills of a window's pixel surface, and the double-click time from GTK's
// settings.

#include "WindowDrawing.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <gtk/gtk.h>

namespace {

// Copies and fills 32-bit pixels in a window's surface, clipped to the window, and flushes the box
// that changed. CopyImageToWindow and the video drawing share CopyPixels, which clips, copies row
// by row and flushes. Two maps keyed by window hold the live video box and the cover over it; a
// copy that touches the video box is followed by a redraw of the video outside the cover. Fills go
// straight to the surface and do not bring the video back.
constexpr int32_t kDefaultDoubleClickMilliseconds = 500;
constexpr int32_t kMillisecondsPerSecond = 1000;
constexpr int32_t kTicksPerSecond = 60;

struct Span {
    int32_t from;
    int32_t to;
};

// The part of [from, from + length) at offset that lies inside both [0, limit) of its
// source and [0, targetLimit) of its target.
Span ClipSpan(int32_t from, int32_t to, int32_t limit, int32_t offset, int32_t targetLimit) {
    // Both ends are source coordinates, to being exclusive, and adding offset gives the target
    // coordinate. With 0 to 100, a limit of 100, offset -10 and a target limit of 50, the span is
    // 10 to 60, which lands on 0 to 50.
    Span span{std::max({from, 0, -offset}), std::min({to, limit, targetLimit - offset})};
    // Ranges that do not meet would give a negative length; they collapse to an empty span.
    if (span.to < span.from)
        span.to = span.from;
    return span;
}

// rowBytes counts bytes, so the step is made on a byte pointer before going back to pixels.
uint32_t* WindowRow(uint32_t* pixels, int32_t rowBytes, int32_t v) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<unsigned char*>(pixels) +
                                       intptr_t(v) * rowBytes);
}

const uint32_t* ImageRow(const WindowDrawingImage& image, int32_t v) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const unsigned char*>(image.pixels) +
                                             intptr_t(v) * image.rowBytes);
}

Rect LocalBounds(WindowRef window) {
    Rect bounds{};
    GetWindowPortBounds(window, &bounds);
    return bounds;
}

struct VideoBox {
    Rect box;
    WindowDrawingImage image;
};

// An entry holds a copy of the image's description but only borrows its pixels, so these must stay
// valid until the entry is replaced or removed.
std::map<WindowRef, VideoBox>& VideoBoxes() {
    static std::map<WindowRef, VideoBox> boxes;
    return boxes;
}

std::map<WindowRef, Rect>& VideoCovers() {
    static std::map<WindowRef, Rect> covers;
    return covers;
}

// Edges are exclusive at the right and bottom, so boxes that only share an edge do not touch:
// columns 0 to 10 and 10 to 20 are apart.
bool Touches(const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

int32_t CopyPixels(WindowRef window, const WindowDrawingImage& image, const Rect& source,
                   Point destination);

// The video's image at its box, but for the part under the window's cover: the bands
// above and below the cover and the parts left and right of it.
int32_t CopyVideo(WindowRef window, const VideoBox& video) {
    Rect whole{0, 0, int16_t(video.image.height), int16_t(video.image.width)};
    auto found = VideoCovers().find(window);
    Point at{video.box.top, video.box.left};
    if (found == VideoCovers().end() || !Touches(found->second, video.box))
        return CopyPixels(window, video.image, whole, at);
    // The cover in the image's coordinates, cut to the image.
    const Rect& cover = found->second;
    int16_t top = int16_t(std::max<int32_t>(cover.top - at.v, 0));
    int16_t bottom = int16_t(std::min<int32_t>(cover.bottom - at.v, whole.bottom));
    int16_t left = int16_t(std::max<int32_t>(cover.left - at.h, 0));
    int16_t right = int16_t(std::min<int32_t>(cover.right - at.h, whole.right));
    // The parts do not overlap, so no pixel is copied or counted twice. In a 100 by 100 image, a
    // cover over rows 20 to 60 and columns 30 to 70 leaves 2000, 4000, 1200 and 1200 pixels, 8400
    // in all.
    const Rect parts[] = {{0, 0, top, whole.right},
                          {bottom, 0, whole.bottom, whole.right},
                          {top, 0, bottom, left},
                          {top, right, bottom, whole.right}};
    int32_t copied = 0;
    for (const Rect& part : parts)
        if (part.top < part.bottom && part.left < part.right)
            copied += CopyPixels(window, video.image, part,
                                 {int16_t(at.v + part.top), int16_t(at.h + part.left)});
    return copied;
}

// After a copy over the shown box: the video box's image again where the copy touched it.
void RedrawVideoBoxOver(WindowRef window, const Rect& shown) {
    auto found = VideoBoxes().find(window);
    if (found == VideoBoxes().end() || !Touches(found->second.box, shown))
        return;
    // This goes through CopyPixels and not CopyImageToWindow, which would call back here without
    // end.
    CopyVideo(window, found->second);
}

} // namespace

void SetWindowVideoBoxCover(WindowRef window, const Rect& cover) {
    // Only the cover is stored here; the window's pixels change with the next copy or video draw.
    if (cover.top < cover.bottom && cover.left < cover.right)
        VideoCovers()[window] = cover;
    else
        VideoCovers().erase(window);
}

void SetWindowVideoBox(WindowRef window, const Rect& box, const WindowDrawingImage* image) {
    if (image == nullptr) {
        // The last frame's pixels stay in the window until something else is drawn there.
        VideoBoxes().erase(window);
        return;
    }
    VideoBoxes()[window] = {box, *image};
    DrawWindowVideoBox(window);
}

int32_t DrawWindowVideoBox(WindowRef window) {
    auto found = VideoBoxes().find(window);
    if (found == VideoBoxes().end())
        return 0;
    return CopyVideo(window, found->second);
}

int32_t CopyImageToWindow(WindowRef window, const WindowDrawingImage& image, const Rect& source,
                          Point destination) {
    int32_t copied = CopyPixels(window, image, source, destination);
    Rect shown{destination.v, destination.h, int16_t(destination.v + source.bottom - source.top),
               int16_t(destination.h + source.right - source.left)};
    // A copy that was clipped away entirely cannot have hidden the video. The count returned
    // leaves out the redrawn video pixels.
    if (copied > 0)
        RedrawVideoBoxOver(window, shown);
    return copied;
}

namespace {

int32_t CopyPixels(WindowRef window, const WindowDrawingImage& image, const Rect& source,
                   Point destination) {
    int32_t rowBytes = 0;
    uint32_t* pixels = window ? GetWindowPixels(window, &rowBytes) : nullptr;
    if (!pixels || !image.pixels)
        return 0;
    Rect port = LocalBounds(window);
    int32_t dv = destination.v - source.top, dh = destination.h - source.left;
    Span rows = ClipSpan(source.top, source.bottom, image.height, dv, port.bottom);
    Span columns = ClipSpan(source.left, source.right, image.width, dh, port.right);
    int32_t width = columns.to - columns.from;
    if (width <= 0 || rows.to <= rows.from)
        return 0;
    for (int32_t v = rows.from; v < rows.to; ++v)
        std::memcpy(WindowRow(pixels, rowBytes, v + dv) + columns.from + dh,
                    ImageRow(image, v) + columns.from, size_t(width) * sizeof(uint32_t));
    // After clipping, this is the box really written, in window coordinates, so nothing outside it
    // is flushed.
    Rect shown{int16_t(rows.from + dv), int16_t(columns.from + dh), int16_t(rows.to + dv),
               int16_t(columns.to + dh)};
    FlushWindowPixels(window, &shown);
    return width * (rows.to - rows.from);
}

} // namespace

void FillWindowBox(WindowRef window, const Rect& box, uint32_t colour) {
    int32_t rowBytes = 0;
    uint32_t* pixels = window ? GetWindowPixels(window, &rowBytes) : nullptr;
    if (!pixels)
        return;
    Rect port = LocalBounds(window);
    Rect clipped{std::max(box.top, port.top), std::max(box.left, port.left),
                 std::min(box.bottom, port.bottom), std::min(box.right, port.right)};
    if (clipped.bottom <= clipped.top || clipped.right <= clipped.left)
        return;
    for (int32_t v = clipped.top; v < clipped.bottom; ++v)
        std::fill(WindowRow(pixels, rowBytes, v) + clipped.left,
                  WindowRow(pixels, rowBytes, v) + clipped.right, colour);
    FlushWindowPixels(window, &clipped);
}

uint32_t GetDblTime() {
    int milliseconds = kDefaultDoubleClickMilliseconds;
    if (GtkSettings* settings = gtk_settings_get_default())
        g_object_get(settings, "gtk-double-click-time", &milliseconds, nullptr);
    // Multiplying before dividing keeps the fraction of a second: 500 ms gives 500 * 60 / 1000 =
    // 30 ticks. A negative setting counts as 0.
    return uint32_t(std::max(milliseconds, 0) * kTicksPerSecond / kMillisecondsPerSecond);
}
