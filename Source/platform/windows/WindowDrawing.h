// Stands in for drawing an offscreen's pixels into a window's port through Quartz 2D
// (QDBeginCGContext, CGContextDrawImage) and for GetDblTime: copies of 32-bit XRGB pixels
// into the window's own pixel surface, shown at once, and GTK's double-click setting.
#pragma once

#include <cstdint>
#include "PlatformTypes.h"
#include "WindowManager.h"

// The pixels of an image: rows of 32-bit XRGB, rowBytes apart, height by width.
struct WindowDrawingImage {
    const uint32_t* pixels;
    int32_t rowBytes;
    int32_t height;
    int32_t width;
};

// Copies the source box of the image so that its top-left lands at destination (window
// coordinates, top-down), clipped to the image and to the window's content, and shows it.
// Returns the number of pixels copied.
int32_t CopyImageToWindow(WindowRef window, const WindowDrawingImage& image, const Rect& source,
                          Point destination);

// The live video box of a window: its image (borrowed, the box's size, kept by the camera's
// preview) is drawn into the box now and again after each CopyImageToWindow that touches
// the box, so that the offscreen's pixels never cover the video. A null image removes it.
void SetWindowVideoBox(WindowRef window, const Rect& box, const WindowDrawingImage* image);
// Draws the window's video box again (a new frame in the image); 0 without one.
int32_t DrawWindowVideoBox(WindowRef window);
// A box of the window (window coordinates) that the video box leaves to the offscreen's
// copies, as a window in front would: a panel over the live picture. An empty box, or one
// that meets no video, leaves the whole video drawn; it stays until it is replaced.
void SetWindowVideoBoxCover(WindowRef window, const Rect& cover);

// Fills a local box of the window with one opaque XRGB colour and shows it.
void FillWindowBox(WindowRef window, const Rect& box, uint32_t colour);

// The double-click time in ticks: GTK's setting, or 500 ms without a desktop.
uint32_t GetDblTime();
