// Stand-in for the live states' base until it lands: only the dialog handlers that the
// dialogs' events name, each doing nothing. Replaced by VLLiveState.h.
#pragma once

#include "VLState.h"

class VLLiveState : public VLState {
public:
    explicit VLLiveState(VLStateEventAct* act) : VLState(act) {}
    virtual void HandleCameraSettingsPreferenceDialogOKButtonClick(bool, bool, bool) {}
    virtual void HandleStillImagePreferenceDialogOKButtonClick() {}
    virtual void HandleVideoPreferenceDialogOKButtonClick() {}
    virtual void HandleTimeLapsePreferenceDialogOKButtonClick() {}
    virtual void HandleDialogCancelButtonClick() {}
    virtual void HandleDialogOKButtonClick() {}
};
