// The preview's video box over the window drawing.
#include "PreviewWindow.h"

#include "WindowDrawing.h"
#include "WindowManager.h"

namespace {

// Places the preview's pixels in a window through its video box and can run a one-shot function
// after a frame is shown. A null window is accepted throughout and makes the call do nothing or
// answer null.
void (*gAfterNextFrame)() = nullptr;

} // namespace

WindowRecord* PreviewWindowOfPort(GrafPort* port) {
    return port == nullptr ? nullptr : GetWindowFromPort(port);
}

void ShowPreviewBox(WindowRecord* window, int16_t top, int16_t left, const uint32_t* pixels,
                    int32_t width, int32_t height) {
    if (window == nullptr)
        return;
    // The image's row length is in bytes, four for each pixel: a 640-pixel row takes 2560.
    WindowDrawingImage image{pixels, width * 4, height, width};
    Rect box{top, left, int16_t(top + height), int16_t(left + width)};
    SetWindowVideoBox(window, box, &image);
    // An empty frame does not count as shown, so the function keeps waiting for a real one.
    if (gAfterNextFrame == nullptr || width <= 0 || height <= 0)
        return;
    void (*function)() = gAfterNextFrame;
    // Cleared before the call so that the function can install a successor for the following
    // frame; clearing afterwards would erase it.
    gAfterNextFrame = nullptr;
    function();
}

void CallAfterNextPreviewFrame(void (*function)()) {
    gAfterNextFrame = function;
}

void RedrawPreviewBox(WindowRecord* window) {
    if (window != nullptr)
        DrawWindowVideoBox(window);
}

void CoverPreviewBox(WindowRecord* window, int16_t top, int16_t left, int16_t bottom,
                     int16_t right) {
    if (window == nullptr)
        return;
    SetWindowVideoBoxCover(window, Rect{top, left, bottom, right});
    DrawWindowVideoBox(window);
}

void RemovePreviewBox(WindowRecord* window) {
    if (window != nullptr)
        SetWindowVideoBox(window, Rect{0, 0, 0, 0}, nullptr);
}

GrafPort* PreviewPortOfWindow(WindowRecord* window) {
    return window == nullptr ? nullptr : GetWindowPort(window);
}
