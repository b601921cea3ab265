// UUPulseTask: a slice of cooperative background work that a UUPulseTaskManager runs when
// its due time on the application clock has come, and that says in each run when it wants
// its next turn.
#pragma once

#include <cstdint>

class UUPulseTaskManager;

class UUPulseTask {
public:
    // Returned by Run(): no further turn until SetWaitTime is called.
    static constexpr int32_t cNoFurtherTurn = 0x7FFFFFFF;

    UUPulseTask() = default;
    UUPulseTask(UUPulseTask const&) = delete;
    UUPulseTask& operator=(UUPulseTask const&) = delete;
    // Leaves the manager the task is still registered with.
    virtual ~UUPulseTask();
    // One short slice of work; returns the delay in milliseconds until the next turn, or
    // cNoFurtherTurn. The task may remove itself, and may even delete itself, from here:
    // either way its manager stores nothing into it afterwards.
    virtual int32_t Run() = 0;

    // Due at the application time now + delay; wakes a task that returned cNoFurtherTurn.
    void SetWaitTime(int32_t delay);

    UUPulseTaskManager* GetManager() const { return mManager; }
    int32_t GetDueTime() const { return mDueTime; }

    // Whether the application time now has reached due. Times wrap around 32 bits, so they
    // compare by their signed difference: a due time up to 2^31 - 1 ms in the past counts
    // as reached, one in the future does not.
    static bool IsTimeReached(int32_t now, int32_t due) {
        return int32_t(uint32_t(now) - uint32_t(due)) >= 0;
    }
    // time + delay, wrapping around 32 bits as the application clock does.
    static int32_t AddDelay(int32_t time, int32_t delay) {
        return int32_t(uint32_t(time) + uint32_t(delay));
    }

private:
    friend class UUPulseTaskManager;

    enum Schedule : int32_t {
        cDueAtNextPump,  // just added: runs in the next pump whatever the time
        cDueAtTime,      // runs in the first pump whose reading has reached the due time
        cWaitingForWake, // returned cNoFurtherTurn; waits for SetWaitTime
    };

    bool IsDue(int32_t now) const;
    void Reschedule(int32_t now, int32_t delay);

    int32_t mDueTime = 0;
    int32_t mDelay = 0;                     // asked for by the last Run() or SetWaitTime
    UUPulseTaskManager* mManager = nullptr; // the manager whose list holds the task
    Schedule mSchedule = cDueAtNextPump;
};
