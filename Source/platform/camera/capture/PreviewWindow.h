// The sequence grabber's way into a window's pixels (the window drawing's video box), kept
// apart because the window headers and the capture headers name their graphics worlds
// differently.
#pragma once

#include <cstdint>

struct GrafPort;
struct WindowRecord;

// The window of a port, or null when the port is no window's.
WindowRecord* PreviewWindowOfPort(GrafPort* port);
// Shows width × height XRGB pixels (packed rows, borrowed until the box is removed or shown
// again) with their top-left corner at (top, left) of the window, now and after each copy
// of the offscreen over them.
void ShowPreviewBox(WindowRecord* window, int16_t top, int16_t left, const uint32_t* pixels,
                    int32_t width, int32_t height);
void RedrawPreviewBox(WindowRecord* window);
// A box of the window the preview leaves to the window's other drawing (a panel over the
// live picture); an empty box shows the whole preview again.
void CoverPreviewBox(WindowRecord* window, int16_t top, int16_t left, int16_t bottom,
                     int16_t right);
// Calls the function once, right after the next frame a preview shows in a window; null
// cancels a call not yet made. Lets the layers above time the first frame on the screen.
void CallAfterNextPreviewFrame(void (*function)());
void RemovePreviewBox(WindowRecord* window);

// The window's port, as the sequence grabber takes it (SGSetGWorld).
GrafPort* PreviewPortOfWindow(WindowRecord* window);
