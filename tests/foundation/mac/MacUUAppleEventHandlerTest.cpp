// Handler objects: installed while they live, routed to the member function with the
// event and reply, and removed on destruction without taking a later object's place.
#include "MacUUAppleEventHandler.h"

#include <gtest/gtest.h>

#include "AppleEvents.h"

namespace {

// Dispatches Apple events to handler objects bound to a member function and checks which object
// was called and what the dispatcher returned. Application records the calls it gets, and the
// fixture owns one open-documents event and its reply, which Dispatch sends. A handler is
// installed for as long as its owner lives, so the tests end or reassign owners and dispatch
// again.
class Application {
public:
    int16_t OpenDocuments(const AEDesc* event, AEDesc* reply) {
        ++mCalls;
        mLastEvent = event;
        mLastReply = reply;
        return mResult;
    }

    int mCalls = 0;
    const AEDesc* mLastEvent = nullptr;
    AEDesc* mLastReply = nullptr;
    int16_t mResult = 0;
};

class MacUUAppleEventHandlerTest : public ::testing::Test {
protected:
    MacUUAppleEventHandlerTest() { AECreateAppleEvent(kCoreEventClass, kAEOpenDocuments, &mEvent); }
    ~MacUUAppleEventHandlerTest() override {
        AEDisposeDesc(&mEvent);
        AEDisposeDesc(&mReply);
    }
    OSErr Dispatch() { return AEDispatchAppleEvent(&mEvent, &mReply); }

    AppleEvent mEvent;
    AppleEvent mReply;
};

TEST_F(MacUUAppleEventHandlerTest, EventReachesTheMemberFunctionUntilTheOwnerIsDestroyed) {
    Application application;
    // A non-zero result shows that the member function's own return value reaches the dispatcher's
    // caller.
    application.mResult = -1709;
    {
        UUOwned<MacUUAppleEventHandler> handler = MacUUCreateClassAppleEventHandler(
            kCoreEventClass, kAEOpenDocuments, &application, &Application::OpenDocuments);
        EXPECT_EQ(-1709, Dispatch());
        EXPECT_EQ(1, application.mCalls);
        EXPECT_EQ(&mEvent, application.mLastEvent);
        EXPECT_EQ(&mReply, application.mLastReply);
    }
    // The block has ended and destroyed the handler, so the event finds none and the call count
    // stays at 1.
    EXPECT_EQ(errAEEventNotHandled, Dispatch());
    EXPECT_EQ(1, application.mCalls);
}

TEST_F(MacUUAppleEventHandlerTest, HandlersOfOtherEventsAreNotCalled) {
    Application opener, quitter;
    UUOwned<MacUUAppleEventHandler> open = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEOpenDocuments, &opener, &Application::OpenDocuments);
    UUOwned<MacUUAppleEventHandler> quit = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEQuitApplication, &quitter, &Application::OpenDocuments);
    // The event sent is the open-documents one, so the quit handler must stay untouched although
    // it shares the event class.
    EXPECT_EQ(0, Dispatch());
    EXPECT_EQ(1, opener.mCalls);
    EXPECT_EQ(0, quitter.mCalls);
}

TEST_F(MacUUAppleEventHandlerTest, DestroyingAReplacedHandlerLeavesTheLaterOneInstalled) {
    Application first, second;
    UUOwned<MacUUAppleEventHandler> older = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEOpenDocuments, &first, &Application::OpenDocuments);
    UUOwned<MacUUAppleEventHandler> newer = MacUUCreateClassAppleEventHandler(
        kCoreEventClass, kAEOpenDocuments, &second, &Application::OpenDocuments);
    // The older handler is destroyed after the newer one took its place. Removing by event class
    // and id alone would take the newer one away too.
    older = UUOwned<MacUUAppleEventHandler>();
    EXPECT_EQ(0, Dispatch());
    EXPECT_EQ(0, first.mCalls);
    EXPECT_EQ(1, second.mCalls);
    newer = UUOwned<MacUUAppleEventHandler>();
    // With the newer handler gone as well, the event is unhandled: the replaced one does not come
    // back.
    EXPECT_EQ(errAEEventNotHandled, Dispatch());
}

} // namespace
