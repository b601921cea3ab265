// The events the dialogs queue for the live states, each naming the handler that runs.
#pragma once

#include "RUEvent.h"
#include "UURefCount.h"

namespace VLLiveDialogEvents {

UURefCount<RUEvent> Cancel();
UURefCount<RUEvent> OK();
UURefCount<RUEvent> CameraSettingsOK(bool resolutionChanged, bool second, bool lightSourceChanged);
UURefCount<RUEvent> StillImageOK();
UURefCount<RUEvent> VideoOK();
UURefCount<RUEvent> TimeLapseOK();

} // namespace VLLiveDialogEvents
