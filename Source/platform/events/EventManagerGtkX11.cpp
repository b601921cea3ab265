// The X connection under GDK, kept apart because the X headers name types that the layer
// also names (Cursor).
#include "EventManagerGtk.h"

#include <gdk/gdkx.h>

int DisplayConnectionDescriptor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return -1;
    return ConnectionNumber(gdk_x11_display_get_xdisplay(display));
}
