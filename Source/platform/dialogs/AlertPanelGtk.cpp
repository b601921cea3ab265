// The alert on the GTK 3 desktop: a GtkMessageDialog with one OK button (the default, so
// Return and Enter dismiss it), modal and centred over its window, run in its own loop.
#include "AlertPanel.h"

#include <gtk/gtk.h>

#include "EventManagerGtk.h"
#include "GtkDialogQuitWatch.h"

namespace {

GtkMessageType MessageTypeOf(AlertStyle style) {
    switch (style) {
    case cWarningAlertStyle:
        return GTK_MESSAGE_WARNING;
    case cCriticalAlertStyle:
        return GTK_MESSAGE_ERROR;
    default:
        return GTK_MESSAGE_INFO;
    }
}

GtkWindow* ParentOf(WindowRef window) {
    return window ? static_cast<GtkWindow*>(TopLevelOfWindow(window)) : nullptr;
}

class GtkAlertSystem : public AlertSystem {
public:
    void RunAlert(const AlertRequest& request) override {
        GtkWindow* parent = ParentOf(request.parent);
        GtkWidget* dialog =
            gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, MessageTypeOf(request.style),
                                   GTK_BUTTONS_OK, "%s", request.message.c_str());
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s",
                                                 request.information.c_str());
        gtk_window_set_title(GTK_WINDOW(dialog), request.message.c_str());
        gtk_window_set_position(GTK_WINDOW(dialog),
                                parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
        {
            GtkDialogQuitWatch quit(GTK_DIALOG(dialog));
            gtk_dialog_run(GTK_DIALOG(dialog));
        }
        gtk_widget_destroy(dialog);
        // The box leaves the screen before the program goes on.
        while (gtk_events_pending())
            gtk_main_iteration_do(FALSE);
        gdk_display_flush(gdk_display_get_default());
    }
};

} // namespace

AlertSystem* DesktopAlertSystem() {
    static GtkAlertSystem system;
    return gdk_display_get_default() ? &system : nullptr;
}
