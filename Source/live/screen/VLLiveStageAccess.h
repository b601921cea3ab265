// What the live screen reaches of the program's stage and the application: the stage
// script, the three thumbnail lists, the program's stage window for the act's notifications
// and its platform window for the camera's preview. Kept apart because the shell's window
// headers and the camera's headers cannot meet in one file.
#pragma once

#include "MMGenericScript.h"
#include "UUCallback.h"
#include "UUOwned.h"

struct WindowRecord;
class VLAct;
class VLThumbnailDataManager;

// The stage script of the act's stage; the empty script without the program's stage.
MMGenericScript VLLiveStageScript(const VLAct* act);
// The still (0), video (1) or time-lapse (2) list of the act's stage; null without one.
VLThumbnailDataManager* VLLiveThumbnailList(const VLAct* act, int mode);
// The program's stage window takes the callbacks of its video-device and display-change
// notifications, or drops them; false, and nothing taken, without that window.
bool VLLiveRegisterStageWindowCallbacks(UUOwned<UUCallback> videoDevice,
                                        UUOwned<UUCallback> displayChange);
void VLLiveUnregisterStageWindowCallbacks();
// Null when there is no application or no stage window.
WindowRecord* VLLiveStageWindowRecord();
