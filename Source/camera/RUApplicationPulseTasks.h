// The application's pulse task manager, which runs the capture controller's tasks. Kept in a
// file of its own because the shell's headers and the capture headers name their graphics
// worlds differently.
#pragma once

class UUPulseTaskManager;

// The manager of MFApplication::mApplication; null while there is no application object.
UUPulseTaskManager* RUApplicationPulseTaskManager();
