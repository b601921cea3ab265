// The quit watch of a GTK dialog's own loop.
#include "GtkDialogQuitWatch.h"

#include <gtk/gtk.h>

#include "EventManager.h"

namespace {

// Polls for a pending quit from inside the dialog's own GLib loop and answers the dialog as
// cancelled.
constexpr guint cLookMilliseconds = 50;

gboolean CancelOnQuit(gpointer dialog) {
    if (IsQuitPending())
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    // The timeout stays installed after a cancel, because the destructor removes it by id.
    return G_SOURCE_CONTINUE;
}

} // namespace

GtkDialogQuitWatch::GtkDialogQuitWatch(GtkDialog* dialog)
    : mSource(g_timeout_add(cLookMilliseconds, CancelOnQuit, dialog)) {}

GtkDialogQuitWatch::~GtkDialogQuitWatch() {
    g_source_remove(mSource);
}
