// Stands in for the Power Manager's user-activity report while the camera previews: the
// freedesktop ScreenSaver interface on the session bus (GLib's GDBus) inhibits the screen
// saver from the preview's start to its stop. Without a session bus nothing is inhibited.
#pragma once

#include <cstdint>

// A cookie for ReleaseScreenSaver, or 0 when nothing was inhibited.
uint32_t InhibitScreenSaver(const char* reason);
void ReleaseScreenSaver(uint32_t cookie);
