// The dialogs' events as class events of the live states.
#include "VLLiveDialogEvents.h"

#include "VLLiveState.h"

namespace VLLiveDialogEvents {

namespace {
// Makes the event for a handler without parameters. The handler is only recorded here, and it runs
// when the event is delivered.
UURefCount<RUEvent> Named(void (VLLiveState::*handler)()) {
    return RUMakeEvent<RUClassEvent<VLLiveState>>(handler);
}
} // namespace

UURefCount<RUEvent> Cancel() {
    return Named(&VLLiveState::HandleDialogCancelButtonClick);
}
UURefCount<RUEvent> OK() {
    return Named(&VLLiveState::HandleDialogOKButtonClick);
}
// The three flags need an event type of their own. Their order must match the handler's
// parameters: all are bool, so the compiler wouldn't notice a swap.
UURefCount<RUEvent> CameraSettingsOK(bool resolutionChanged, bool second, bool lightSourceChanged) {
    return RUMakeEvent<RUClassEvent3Parameters<VLLiveState>>(
        &VLLiveState::HandleCameraSettingsPreferenceDialogOKButtonClick, resolutionChanged, second,
        lightSourceChanged);
}
// Differs from the plain OK event because the handler rescans the still image folder before it
// closes the dialogs.
UURefCount<RUEvent> StillImageOK() {
    return Named(&VLLiveState::HandleStillImagePreferenceDialogOKButtonClick);
}
UURefCount<RUEvent> VideoOK() {
    return Named(&VLLiveState::HandleVideoPreferenceDialogOKButtonClick);
}
UURefCount<RUEvent> TimeLapseOK() {
    return Named(&VLLiveState::HandleTimeLapsePreferenceDialogOKButtonClick);
}

} // namespace VLLiveDialogEvents
