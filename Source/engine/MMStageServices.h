// MMStageServices: what the engine asks of the host that runs its stage. Only the cursor
// service is declared so far; the stage adds focus, posted callbacks and the sound manager.
#pragma once

#include <cstdint>

class MMStageServices {
public:
    virtual ~MMStageServices() = default;
    // Shows the system cursor that the host binds to this number (0 to 3).
    virtual void SetSystemCursor(int32_t number) = 0;
};
