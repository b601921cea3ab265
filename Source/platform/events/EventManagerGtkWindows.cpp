// Stands in for the Mac's Window Manager and cursors on the GTK 3 desktop: our windows as GTK
// windows that paint their pixel surfaces through cairo, placed, titled and made full screen
// over GDK's monitors, and the current cursor as a GDK cursor.
#include "EventManagerGtk.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <string>

#include "Cursors.h"
#include "EventManagerGtkInternal.h"
#include "MenuBarViewGtk.h"
#include "TextUtilities.h"
#include "WindowManager.h"

using namespace EventManagerGtkInternal;

namespace {

// Window definitions without a title bar: the plain, shadowed and dialog boxes.
bool HasTitleBar(int16_t procID) {
    int16_t variation = int16_t(procID & 0x0F);
    return procID >= 16 || (variation != 1 && variation != 2 && variation != 3);
}

bool RectContains(const Rect& outer, const GdkRectangle& inner) {
    return outer.left <= inner.x && outer.top <= inner.y && outer.right >= inner.x + inner.width &&
           outer.bottom >= inner.y + inner.height;
}

// The monitor that the bounds cover whole, the largest when they cover several; -1 when they
// cover none.
int CoveredMonitor(const Rect& bounds) {
    GdkDisplay* display = gdk_display_get_default();
    int best = -1;
    int64_t bestArea = 0;
    for (int i = 0; display && i < gdk_display_get_n_monitors(display); ++i) {
        GdkRectangle g;
        gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &g);
        int64_t area = int64_t(g.width) * g.height;
        if (RectContains(bounds, g) && area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

// One pixel of a monochrome face: black where data and mask are set, white where only the
// mask is, clear elsewhere.
uint32_t FacePixel(const Cursor& face, int row, int column) {
    uint16_t bit = uint16_t(0x8000u >> column);
    if (!(face.mask[row] & bit))
        return 0;
    return (face.data[row] & bit) ? 0xFF000000 : 0xFFFFFFFF;
}

} // namespace

gboolean GtkDesktop::OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
    WindowRef window = static_cast<Shown*>(data)->window;
    Rect bounds;
    GetWindowPortBounds(window, &bounds);
    int32_t rowBytes = 0;
    uint32_t* pixels = GetWindowPixels(window, &rowBytes);
    if (!pixels)
        return TRUE;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, bounds.right, bounds.bottom,
        rowBytes);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(surface);
    return TRUE;
}

gboolean GtkDesktop::OnConfigure(GtkWidget*, GdkEvent*, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    GdkWindow* gdkWindow = gtk_widget_get_window(shown->area);
    if (!gdkWindow)
        return FALSE;
    int x = 0, y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    int width = gtk_widget_get_allocated_width(shown->area);
    int height = gtk_widget_get_allocated_height(shown->area);
    SetWindowContentBoundsFromSystem(
        shown->window, Rect{Clamp16(y), Clamp16(x), Clamp16(y + height), Clamp16(x + width)});
    return FALSE;
}

// The content also moves inside its window when the menu bar above it comes or goes.
void GtkDesktop::OnAllocate(GtkWidget* widget, GdkRectangle*, gpointer data) {
    OnConfigure(widget, nullptr, data);
}

// The content stays where the program put it: the window grows or shrinks above it. It is
// placed from the content's bounds, which hold also while a window manager has not yet
// placed a new window (GTK then knows no position of it).
void GtkDesktop::OnBarVisibility(GtkWidget*, GParamSpec*, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    Rect bounds;
    GetWindowContentBounds(shown->window, &bounds);
    gDesktop->Place(shown, bounds);
}

void GtkDesktop::Created(WindowRef window) {
    mNeedsDrain = true;
    auto* shown = new Shown{window, gtk_window_new(GTK_WINDOW_TOPLEVEL), gtk_drawing_area_new(),
                            NewMenuBarWidget(), -1};
    Rect b;
    GetWindowContentBounds(window, &b);
    gtk_widget_set_size_request(shown->area, b.right - b.left, b.bottom - b.top);
    GtkWindow* top = GTK_WINDOW(shown->top);
    gtk_window_set_resizable(top, FALSE);
    // Static gravity: a move places the window itself, not the window manager's frame.
    gtk_window_set_gravity(top, GDK_GRAVITY_STATIC);
    gtk_window_set_decorated(top, HasTitleBar(GetWindowProcID(window)));
    gtk_window_set_deletable(top, HasGoAwayBox(window));
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(column), shown->bar, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(column), shown->area, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(shown->top), column);
    gtk_widget_add_events(shown->area, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                           GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK |
                                           GDK_LEAVE_NOTIFY_MASK);
    gtk_widget_add_events(shown->top, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                          GDK_FOCUS_CHANGE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(shown->area, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(shown->area, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(shown->area, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(shown->area, "enter-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(shown->area, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    // Motion over the menu bar, outside the content.
    g_signal_connect(shown->top, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(shown->top, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(shown->top, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(shown->top, "focus-in-event", G_CALLBACK(OnFocus), shown);
    g_signal_connect(shown->top, "focus-out-event", G_CALLBACK(OnFocus), shown);
    g_signal_connect(shown->top, "delete-event", G_CALLBACK(OnDelete), shown);
    g_signal_connect(shown->top, "configure-event", G_CALLBACK(OnConfigure), shown);
    g_signal_connect(shown->area, "draw", G_CALLBACK(OnDraw), shown);
    g_signal_connect(shown->area, "size-allocate", G_CALLBACK(OnAllocate), shown);
    g_signal_connect(shown->bar, "notify::visible", G_CALLBACK(OnBarVisibility), shown);
    SetWindowSystemData(window, shown);
    mShown.push_back(shown);
    TitleChanged(window);
    BoundsChanged(window);
}

void GtkDesktop::Disposed(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    if (!shown)
        return;
    if (gtk_widget_has_focus(shown->top) || gtk_window_is_active(GTK_WINDOW(shown->top))) {
        mFocusedWindows = std::max(0, mFocusedWindows - 1);
        mKeysDown.clear();
    }
    mShown.erase(std::remove(mShown.begin(), mShown.end(), shown), mShown.end());
    // No focus-out of a window that is going away: its focus was counted off above.
    g_signal_handlers_disconnect_by_data(shown->top, shown);
    g_signal_handlers_disconnect_by_data(shown->top, this);
    g_signal_handlers_disconnect_by_data(shown->area, shown);
    g_signal_handlers_disconnect_by_data(shown->area, this);
    g_signal_handlers_disconnect_by_data(shown->bar, shown);
    gtk_widget_destroy(shown->top);
    SetWindowSystemData(window, nullptr);
    delete shown;
}

void GtkDesktop::VisibilityChanged(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    if (IsWindowVisible(window)) {
        gtk_widget_show_all(shown->top);
        ApplyCursor(shown->area);
    } else {
        gtk_widget_hide(shown->top);
    }
}

void GtkDesktop::Selected(WindowRef window) {
    mNeedsDrain = true;
    if (Shown* shown = ShownOf(window))
        gtk_window_present(GTK_WINDOW(shown->top));
}

void GtkDesktop::BoundsChanged(WindowRef window) {
    mNeedsDrain = true;
    Shown* shown = ShownOf(window);
    Rect b;
    GetWindowContentBounds(window, &b);
    gtk_widget_set_size_request(shown->area, b.right - b.left, b.bottom - b.top);
    Place(shown, b);
    ApplyFullScreen(shown, b);
}

// The window's content at the bounds, the menu bar above it.
void GtkDesktop::Place(Shown* shown, const Rect& bounds) {
    gtk_window_move(GTK_WINDOW(shown->top), bounds.left,
                    bounds.top - MenuBarWidgetHeight(shown->bar));
}

// A window without a title bar that covers a whole monitor is full screen there: above the
// panels, with no frame, on that monitor.
void GtkDesktop::ApplyFullScreen(Shown* shown, const Rect& bounds) {
    GtkWindow* top = GTK_WINDOW(shown->top);
    int monitor = HasTitleBar(GetWindowProcID(shown->window)) ? -1 : CoveredMonitor(bounds);
    if (monitor == shown->fullScreenMonitor)
        return;
    shown->fullScreenMonitor = monitor;
    if (monitor < 0) {
        gtk_window_unfullscreen(top);
        return;
    }
    GdkDisplay* display = gdk_display_get_default();
    gtk_window_fullscreen_on_monitor(top, gdk_display_get_default_screen(display), monitor);
}

void GtkDesktop::TitleChanged(WindowRef window) {
    mNeedsDrain = true;
    Str255 title;
    GetWTitle(window, title);
    std::string text = MacRomanToUTF8(reinterpret_cast<const char*>(title + 1), title[0]);
    gtk_window_set_title(GTK_WINDOW(ShownOf(window)->top), text.c_str());
}

void GtkDesktop::PixelsChanged(WindowRef window, const Rect& box) {
    mNeedsDrain = true;
    if (Shown* shown = ShownOf(window))
        gtk_widget_queue_draw_area(shown->area, box.left, box.top, box.right - box.left,
                                   box.bottom - box.top);
}

GdkCursor* GtkDesktop::MakeCursor() {
    const CursorState& state = GetCursorState();
    GdkDisplay* display = gdk_display_get_default();
    if (state.hidden || state.obscured)
        return gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface));
    int stride = cairo_image_surface_get_stride(surface) / 4;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            uint32_t pixel = FacePixel(state.face, row, column);
            if (state.isColor && pixel)
                pixel = 0xFF000000 | state.color.pixels[row * 16 + column];
            pixels[row * stride + column] = pixel;
        }
    }
    cairo_surface_mark_dirty(surface);
    GdkCursor* cursor =
        gdk_cursor_new_from_surface(display, surface, state.face.hotSpot.h, state.face.hotSpot.v);
    cairo_surface_destroy(surface);
    return cursor;
}

void GtkDesktop::ApplyCursor(GtkWidget* widget) {
    if (!mCursor)
        mCursor = MakeCursor();
    if (GdkWindow* gdkWindow = gtk_widget_get_window(widget))
        gdk_window_set_cursor(gdkWindow, mCursor);
}

void GtkDesktop::CursorChanged() {
    mNeedsDrain = true;
    if (mCursor)
        g_object_unref(mCursor);
    mCursor = nullptr;
    for (Shown* shown : mShown)
        ApplyCursor(shown->area);
}

void* TopLevelOfWindow(WindowRef window) {
    auto* shown = static_cast<GtkDesktop::Shown*>(GetWindowSystemData(window));
    return shown ? shown->top : nullptr;
}
