/*
 * Checks that an act tells a registered callback when the mouse is pressed outside its widget, and
 * drops the registration as it does so. The fixture loads the collections, starts the stage,
 * changes to a small act and puts two widgets in its scene. Clicks enter through the stage, and
 * the callbacks write to the log that the tests compare.
 */
#include "VLAct.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramStageFixture.h"

namespace {

// Logs first and then runs the test's action, so a test can change the registrations while the act
// is still telling callbacks.
class TellingCallback : public UUCallback {
public:
    TellingCallback(std::string name, CallLog* log) : mName(std::move(name)), mLog(log) {}
    void Callback() override {
        mLog->push_back(mName + " told");
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::string mName;
    CallLog* mLog;
};

class VLActTest : public ProgramStageFixture {
protected:
    // A failed assertion here keeps gtest from running the test body, so the tests use the act and
    // the widgets without checking them.
    void SetUp() override {
        ProgramStageFixture::SetUp();
        ASSERT_TRUE(LoadCollections());
        ASSERT_TRUE(StartStage());
        act = ChangeToLoggingAct();
        ASSERT_NE(nullptr, act);
        // The boxes do not overlap: the point (120, 150) lies in the first alone, and (400, 500)
        // in neither.
        first = AddWidget("first", UUBoxBase<>(100, 100, 150, 200));
        second = AddWidget("second", UUBoxBase<>(200, 100, 250, 200));
    }
    // The molecule owns the interpreter and the scene owns the molecule, so the returned pointer
    // is borrowed and good only while the act lives.
    RecordingInterpreter* AddWidget(const std::string& name, UUBoxBase<> box) {
        RecordingInterpreter* interpreter =
            NewObject<RecordingInterpreter>(act, name, &interpreterLog, true);
        act->Scene()->AddMolecule(UUOwned<MMMolecule>(NewObject<MM2DMouseVisualMolecule>(
            act->Scene(), UUOwned<MMMouseInterpreter>(interpreter), box, 10)));
        return interpreter;
    }

    LoggingStateAct* act = nullptr;
    RecordingInterpreter* first = nullptr;
    RecordingInterpreter* second = nullptr;
    // Separate from the fixture's log, so that what the widgets record does not mix with the
    // "told" lines.
    CallLog interpreterLog;
    // As members, the callbacks outlive the act, which TearDown replaces before the fixture is
    // destroyed; a test may therefore end with some still registered.
    TellingCallback firstCallback{"first", &log};
    TellingCallback secondCallback{"second", &log};
    TellingCallback nullCallback{"null", &log};
};

constexpr uint32_t cPress = MMMouseEvent::cButtonPressed;
constexpr uint32_t cHeld = MMMouseEvent::cButtonHeld;
constexpr uint32_t cRelease = MMMouseEvent::cButtonReleased;

TEST_F(VLActTest, PressesOutsideARegisteredWidgetTellItOnce) {
    struct Event {
        int16_t v, h;
        uint32_t flags;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        CallLog told;
        bool firstStays, secondStays;
    };
    // In the first case the press is inside the first widget, so the second alone is told and
    // dropped. In the second case one press tells both, and the later press finds neither
    // registered. In the third no event is a press, so nobody is told, wherever the mouse is.
    const Case cases[] = {
        {"press on the first widget",
         {{120, 150, cPress}, {120, 150, cRelease}},
         {"second told"},
         true,
         false},
        {"press elsewhere, then again",
         {{400, 500, cPress}, {400, 500, 0}, {400, 500, cPress}},
         {"first told", "second told"},
         false,
         false},
        {"release and move",
         {{400, 500, cRelease}, {400, 500, 0}, {120, 150, cHeld}},
         {},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        act->RegisterForMouseClickNotification(&firstCallback, first);
        act->RegisterForMouseClickNotification(&secondCallback, second);
        // A registration without a widget is not told by any of these presses and stays in place.
        act->RegisterForMouseClickNotification(&nullCallback, nullptr);
        for (const Event& event : c.events)
            Click(event.v, event.h, event.flags);
        EXPECT_EQ(c.told, log);
        EXPECT_EQ(c.firstStays, act->IsRegisteredForNotification(&firstCallback));
        EXPECT_EQ(c.secondStays, act->IsRegisteredForNotification(&secondCallback));
        EXPECT_TRUE(act->IsRegisteredForNotification(&nullCallback));
        // The cases share one act, so what a case leaves registered would be told in the next. The
        // inner loop repeats because a callback can be registered more than once.
        for (UUCallback* callback : {(UUCallback*)&firstCallback, (UUCallback*)&secondCallback,
                                     (UUCallback*)&nullCallback})
            while (act->IsRegisteredForNotification(callback))
                act->UnregisterFromNotification(callback);
    }
}

TEST_F(VLActTest, ACallbackRegisteredTwiceIsToldTwice) {
    act->RegisterForMouseClickNotification(&firstCallback, first);
    act->RegisterForMouseClickNotification(&firstCallback, first);
    Click(400, 500);
    EXPECT_EQ((CallLog{"first told", "first told"}), log);
    // One press uses up both registrations.
    EXPECT_FALSE(act->IsRegisteredForNotification(&firstCallback));
}

// A told widget hides or goes away in its callback; one that another's callback destroyed
// (and so unregistered) is not told.
TEST_F(VLActTest, AWidgetUnregisteredByAnEarlierCallbackIsNotTold) {
    // Deleted by the first callback's action, which must unregister it beforehand so that the act
    // does not call a dead object.
    auto* doomed = NewObject<TellingCallback>("doomed", &log);
    firstCallback.action = [&] {
        act->UnregisterFromNotification(doomed);
        delete doomed;
    };
    act->RegisterForMouseClickNotification(&firstCallback, first);
    act->RegisterForMouseClickNotification(doomed, second);
    act->RegisterForMouseClickNotification(&secondCallback, second);
    // Callbacks are told in the order of registration. The entry after the first vanishes during
    // the round, and the act must neither call it nor skip the one behind it.
    Click(400, 500);
    EXPECT_EQ((CallLog{"first told", "second told"}), log);
}

TEST_F(VLActTest, TheActReachesTheProgramsStageAndPreferences) {
    EXPECT_EQ(stage.Get(), act->GetStage());
    EXPECT_EQ(stage->GetPreferenceManager(), act->GetPreferenceManager());
    EXPECT_EQ(act->Scene(), act->GetScene());
    // The links also run back: the scene leads to the same stage and act that hold it.
    EXPECT_EQ(stage.Get(), act->Scene()->GetStage());
    EXPECT_EQ(act, act->Scene()->GetAct());
}

} // namespace
