// Ends a GTK dialog run in its own loop (gtk_dialog_run) as cancelled once a quit is pending
// (SIGTERM at logout or shutdown, the window manager's quit): the dialog's loop does not
// dispatch Apple events, so without it the program would wait for someone to answer. The
// quit itself stays queued for the program's loop. For the life of a scope; main thread.
#pragma once

typedef struct _GtkDialog GtkDialog;

class GtkDialogQuitWatch {
public:
    explicit GtkDialogQuitWatch(GtkDialog* dialog);
    ~GtkDialogQuitWatch();
    GtkDialogQuitWatch(const GtkDialogQuitWatch&) = delete;
    GtkDialogQuitWatch& operator=(const GtkDialogQuitWatch&) = delete;

private:
    unsigned mSource; // the GLib timeout that looks for the quit
};
