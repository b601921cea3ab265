// The controller that drives a state machine once per tick: a pending initial state is
// entered and ends the tick; otherwise queued events go, oldest first, to the current state
// until the queue is empty or a handler asks for a change, which is then carried out.
//
//   tick                       initial pending   enter it (sets first), end the tick
//   tick, queue empty          -                 nothing (a pending change waits)
//   tick, no event handler     -                 every queued event released undelivered
//   tick, events               -                 dispatch until a change is asked, change;
//                                                mode 0 ends the tick after one change
#pragma once

#include <cstdint>

class RUEventQueue;
class RUState;
class RUStateManager;

class RUStateEventController {
public:
    // 0: at most one change per tick, the only mode the program uses; any other value goes
    // on dispatching to the new state within the tick.
    typedef int32_t StateChangeMode;
    static constexpr StateChangeMode cOneChangePerTick = 0;

    RUStateEventController(RUStateManager* manager, RUEventQueue* queue, RUState* initial,
                           StateChangeMode mode);
    RUStateEventController(RUStateEventController const&) = delete;
    RUStateEventController& operator=(RUStateEventController const&) = delete;

    void Activate() {}
    void DispatchEventsAndProcessStateChanges();
    // The current state and its sets leave; the machine has no current state afterwards.
    void Terminate();

    RUState* GetPendingInitialState() const { return mInitialState; }

private:
    // Dispatches until the queue is empty or a change is asked; false when the queue was
    // dropped because the current state takes no events.
    bool DispatchToCurrentState();

    RUStateManager* mStateManager; // borrowed: the act's
    RUEventQueue* mEventQueue;     // borrowed: the act's
    RUState* mInitialState;        // borrowed: null once entered
    StateChangeMode mMode;
};
