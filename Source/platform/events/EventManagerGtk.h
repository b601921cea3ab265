// The GTK 3 desktop behind the Event Manager, the Window Manager and the cursors: GDK input
// becomes event records with Mac key codes and modifiers (Ctrl as Command, Alt as Option),
// our windows become GTK windows that paint their pixel surfaces, and the current cursor a
// GDK cursor. Chosen at start by StartDesktop.
#pragma once

#include <cstdint>

// Makes GDK try X11 before any other backend, so that on a Wayland desktop XWayland serves
// us: the shell places windows at global positions and reads the pointer globally, which
// only X offers. Called before the display is opened; GDK_BACKEND still decides when set.
void PreferX11Display();

// Opens the display and installs the GTK event source, window system and cursor view when
// a display can be opened; otherwise the layer keeps its idle source and recording window
// system. True when the desktop is GTK.
bool StartDesktop();
// Puts back the idle source and the recording system.
void StopDesktop();

// The Mac key code and character of an X key symbol; false for a key with neither.
bool MacKeyForKeySymbol(uint32_t keySymbol, uint8_t* keyCode, uint8_t* character);

// The file descriptor of the X display's connection; -1 when the desktop is not X.
int DisplayConnectionDescriptor();

// The GTK top-level window (a GtkWindow*) that shows a window of ours; null when none does.
struct WindowRecord;
void* TopLevelOfWindow(WindowRecord* window);
