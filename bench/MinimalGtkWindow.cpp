// The launch benchmark's anchor: the least a GTK 3 program does to show a window of the
// program's size (the 980 by 537 stage), with its display opened as the program opens it
// (X11, no OpenGL). Prints "drawn" when GTK first draws the window's content, and ends.
#include <cstdio>
#include <cstdlib>

#include <gtk/gtk.h>

namespace {

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    std::puts("drawn");
    std::fflush(stdout);
    gtk_main_quit();
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    setenv("GDK_GL", "disable", 0);
    gdk_set_allowed_backends("x11,*");
    if (!gtk_init_check(&argc, &argv))
        return 1;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* area = gtk_drawing_area_new();
    gtk_widget_set_size_request(area, 980, 537);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(area, "draw", G_CALLBACK(OnDraw), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
