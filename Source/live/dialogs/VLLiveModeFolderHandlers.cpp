// The live states' capture preference OK handlers: the mode's folder rescanned into the
// stage's thumbnail list of that mode under the wait cursor, then the dialogs closed. Kept
// apart from the camera code, whose platform types the stage's window headers clash with.
#include "MMCursorManager.h"
#include "UUDirectory.h"
#include "VLLiveAct.h"
#include "VLLiveState.h"
#include "VLPreferenceKeys.h"
#include "VLPreferenceManager.h"
#include "VLStage.h"
#include "VLThumbnailDataManager.h"

namespace {

struct ModeFolder {
    const char* key;
    UUFixedSizeString<256> VLPreferenceManager::*defaultFolder;
};

void RescanModeFolder(VLLiveState* state, const ModeFolder& mode,
                      VLThumbnailDataManager* (*list)(VLStage*)) {
    VLLiveAct* act = state->GetAct();
    VLStage* stage = act ? act->GetStage() : nullptr;
    if (!stage || !act->GetPreferenceManager()) {
        state->HandleDialogOKButtonClick();
        return;
    }
    MMCursorManager* cursors = stage->GetCursorManager();
    cursors->IncrementWaitCount();
    VLPreferenceManager* preferences = act->GetPreferenceManager();
    UUDirectory folder;
    preferences->GetFolder(mode.key, (preferences->*mode.defaultFolder).GetString(), folder);
    if (VLThumbnailDataManager* thumbnails = list(stage))
        thumbnails->UpdateThumbnails(folder);
    state->HandleDialogOKButtonClick();
    cursors->DecrementWaitCount();
}

} // namespace

void VLLiveState::HandleStillImagePreferenceDialogOKButtonClick() {
    RescanModeFolder(
        this, {VLPreferenceKeys::cStillImageFolder, &VLPreferenceManager::mDefaultStillFolder},
        [](VLStage* stage) -> VLThumbnailDataManager* {
            return stage->GetStillThumbnailDataManager();
        });
}

void VLLiveState::HandleVideoPreferenceDialogOKButtonClick() {
    RescanModeFolder(
        this, {VLPreferenceKeys::cVideoImageFolder, &VLPreferenceManager::mDefaultVideoFolder},
        [](VLStage* stage) -> VLThumbnailDataManager* {
            return stage->GetVideoThumbnailDataManager();
        });
}

void VLLiveState::HandleTimeLapsePreferenceDialogOKButtonClick() {
    RescanModeFolder(
        this,
        {VLPreferenceKeys::cTimeLapseImageFolder, &VLPreferenceManager::mDefaultTimeLapseFolder},
        [](VLStage* stage) -> VLThumbnailDataManager* {
            return stage->GetTimeLapseThumbnailDataManager();
        });
}
