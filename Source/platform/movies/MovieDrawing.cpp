// Movie frames into a window's pixels through the window drawing service.
#include "MovieDrawing.h"

#include "WindowDrawing.h"
#include "WindowManager.h"

bool DrawMoviePixelsInWindowPort(GrafPort* port, const uint32_t* pixels, int32_t width,
                                 int32_t height, const Rect& box) {
    WindowRef window = GetWindowFromPort(port);
    if (!window)
        return false;
    WindowDrawingImage image{pixels, width * 4, height, width};
    Rect source{0, 0, int16_t(height), int16_t(width)};
    CopyImageToWindow(window, image, source, Point{box.top, box.left});
    return true;
}
