// MMStageServices: what the engine asks of the host that runs its stage: posting a
// callback to the host's event loop, the keyboard focus, the sound manager and the system
// cursor.
#pragma once

#include <cstdint>

#include "UUCallback.h"
#include "UUOwned.h"

class MMSoundManager;

class MMStageServices {
public:
    MMStageServices() = default;
    MMStageServices(MMStageServices const&) = delete;
    MMStageServices& operator=(MMStageServices const&) = delete;
    virtual ~MMStageServices() = default;

    // Takes the callback over and runs it later from the host's event loop, outside any
    // stage pass, then deletes it; act changes are posted this way. The base is for hosts
    // without an event loop: it leaves the callback with its owner, which deletes it
    // unrun.
    virtual void PostCallback(UUOwned<UUCallback> const&) {}
    // Asks the host to give the keyboard focus to the stage's surface; the host reports
    // the change through the stage's OnGainFocus and OnLoseFocus. The base has no focus
    // to give.
    virtual void GrabFocus() {}
    // The one sound manager, which lives as long as the stage; null for a host without
    // sound.
    virtual MMSoundManager* GetSoundManager() const { return nullptr; }
    // Shows the system cursor that the host binds to this number (0 to 3).
    virtual void SetSystemCursor(int32_t number) = 0;
};
