// The GTK 3 menu bar that shows the menu model in a window of the GTK desktop. Private to the
// platform layer.
#pragma once

#include <gtk/gtk.h>

// A new menu bar filled from the model, shown or hidden as the model says, that follows the
// model (DrawMenuBar, ShowMenuBar, HideMenuBar) until it is destroyed. A chosen item reaches
// the program through PostMenuChoice. The bar is not shown by gtk_widget_show_all.
GtkWidget* NewMenuBarWidget();
// The height the bar takes above the window's content: 0 while it is hidden.
int MenuBarWidgetHeight(GtkWidget* bar);
