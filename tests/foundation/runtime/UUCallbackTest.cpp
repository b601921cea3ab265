// Bound callbacks: dispatch through the object, stored arguments copied on every run, and
// a counted-reference argument that keeps its object alive as long as someone holds it.
#include "UUCallback.h"

#include <new>
#include <vector>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "LifetimeCounting.h"
#include "UUOwned.h"
#include "UURefCount.h"

namespace {

// Builds callbacks from an object, a member function pointer and up to two stored arguments, runs
// them through the plain UUCallback interface and reads from the target's own log what arrived.
// The targets are declared before the callbacks that point to them, so they outlive them. The last
// test follows a reference count through callback, call and queue instead.
class Component {
public:
    virtual ~Component() = default;
    virtual void Notify() { mLog.push_back(1); }
    std::vector<int32_t> mLog;
};

class Button : public Component {
public:
    void Notify() override { mLog.push_back(2); }
    void Changed(int32_t value) {
        mLog.push_back(value);
        value = -1; // must not reach the stored argument
        (void)value;
    }
    void Pair(int32_t first, bool second) { mPairs.push_back({first, second}); }
    std::vector<std::pair<int32_t, bool>> mPairs;
};

// Queues counted events, as the state machine's event queue does.
class EventQueue {
public:
    void Queue(UURefCount<CountedObject> event) { mEvents.push_back(event); }
    std::vector<UURefCount<CountedObject>> mEvents;
};

// The arguments come by value, so a counted one holds an extra reference during the call; it is
// gone on return, and the caller's count has grown only by the copy stored in the callback.
template <class T, class... Args> UUOwned<UUCallback> NewCallback(Args... args) {
    return UUOwned<UUCallback>(ALNewMustSucceed<T>(args...));
}

TEST(UUClassCallback, ABaseMemberFunctionDispatchesToTheOverride) {
    Button button;
    // The pointer names the base's function, but a call through it is still virtual, so each run
    // logs 2 and not 1.
    UUOwned<UUCallback> callback =
        NewCallback<UUClassCallback<Button, void (Component::*)()>>(&button, &Component::Notify);
    callback->Callback();
    callback->Callback();
    EXPECT_EQ((std::vector<int32_t>{2, 2}), button.mLog);
}

TEST(UUClassCallback1Parameter, PassesTheSameStoredValueOnEveryRun) {
    Button button;
    using Callback = UUClassCallback1Parameter<Button, void (Button::*)(int32_t), int32_t>;
    UUOwned<UUCallback> callback = NewCallback<Callback>(&button, &Button::Changed, 42);
    callback->Callback();
    callback->Callback();
    // Changed overwrites its parameter with -1, so a callback that passed its stored value by
    // reference would log 42, -1.
    EXPECT_EQ((std::vector<int32_t>{42, 42}), button.mLog);
}

TEST(UUClassCallback2Parameters, PassesBothArgumentsInOrder) {
    Button button;
    using Callback =
        UUClassCallback2Parameters<Button, void (Button::*)(int32_t, bool), int32_t, bool>;
    UUOwned<UUCallback> callback = NewCallback<Callback>(&button, &Button::Pair, 3, true);
    callback->Callback();
    ASSERT_EQ(1u, button.mPairs.size());
    EXPECT_EQ(3, button.mPairs[0].first);
    EXPECT_TRUE(button.mPairs[0].second);
}

TEST(UUClassCallback1Parameter, ACountedArgumentLivesAsLongAsAnyHolder) {
    LifetimeCounts counts;
    EventQueue queue;
    using Event = UURefCount<CountedObject>;
    using Callback = UUClassCallback1Parameter<EventQueue, void (EventQueue::*)(Event), Event>;
    {
        Event event(ALNewMustSucceed<CountedObject>(&counts));
        UUOwned<UUCallback> callback = NewCallback<Callback>(&queue, &EventQueue::Queue, event);
        // One reference is the local event, the other the callback's stored argument.
        EXPECT_EQ(2, event.GetCount());
        callback->Callback();
        // The queue's copy; the temporary passed to the call is gone again.
        EXPECT_EQ(3, event.GetCount());
    }
    // Leaving the scope dropped the event and the callback, taking the count from 3 to 1; the
    // queue alone now keeps the object.
    EXPECT_EQ(0, counts.destroyed);
    ASSERT_EQ(1u, queue.mEvents.size());
    EXPECT_EQ(1, queue.mEvents[0].GetCount());
    queue.mEvents.clear();
    EXPECT_EQ(1, counts.destroyed);
}

} // namespace
