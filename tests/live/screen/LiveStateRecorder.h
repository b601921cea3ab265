// A live state that records which handler an event reached, for the tests of what the live
// screen queues.
#pragma once

#include <string>

#include "RUEvent.h"
#include "VLLiveState.h"

class LiveStateRecorder : public VLLiveState {
public:
    using VLLiveState::VLLiveState;

    // The handler the queue's next event reaches ("" for one not recorded); "none" when the
    // queue is empty.
    std::string Next(RUEventQueue* queue) {
        if (queue->IsEmpty())
            return "none";
        handled.clear();
        queue->DispatchNextEvent(this);
        return handled;
    }

    void HandleDeleteKeyPressed() override { handled = "delete"; }
    void HandleEscapeKeyPressed() override { handled = "escape"; }
    void HandleF8KeyPressed() override { handled = "f8"; }
    void HandleUpArrowKeyPressed() override { handled = "up"; }
    void HandleDownArrowKeyPressed() override { handled = "down"; }
    void HandleLeftArrowKeyPressed() override { handled = "left"; }
    void HandleRightArrowKeyPressed() override { handled = "right"; }
    void HandleFileMenuRenameSelected() override { handled = "rename"; }
    void HandleFileMenuDeleteSelected() override { handled = "delete item"; }
    void HandleFileMenuSaveAsSelected() override { handled = "save as"; }
    void HandleBackgroundPictureClicked() override { handled = "background"; }
    void HandleSnapshotButtonClick() override { handled = "snapshot"; }

    std::string handled;
};
