// The GTK 3 dialog system: a dialog becomes a modal GTK window over the window in front,
// laid out by its item boxes with GTK's own buttons, labels and icons; the folder chooser
// and the save panel are GtkFileChooserNative (portal dialogs where a portal serves them).
// Chosen at start by StartDesktop.
#pragma once

// Installs the GTK dialog system; the desktop must be started.
void StartDesktopDialogs();
// Puts back the dialog system without a desktop.
void StopDesktopDialogs();
