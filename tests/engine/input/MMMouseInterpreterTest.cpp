// Mouse interpreters: the acceptance test, single events, the press-drag-release state
// machine with its highlighting, activation hooks and the standard cursor.
#include "MMMouseInterpreter.h"

#include <gtest/gtest.h>

#include "MM2DVisual.h"
#include "MMTaskGroup.h"
#include "MMTaskManager.h"
#include "StageFixture.h"

namespace {

// A press carries both the pressed and held flags, a drag only held, and a release only released.
constexpr uint32_t cPressed = MMMouseEvent::cButtonPressed | MMMouseEvent::cButtonHeld;
constexpr uint32_t cHeld = MMMouseEvent::cButtonHeld;
constexpr uint32_t cReleased = MMMouseEvent::cButtonReleased;

// A click area that records its highlight changes.
class HighlightBox : public MM2DBoxVisual, public MMHighlightable {
public:
    explicit HighlightBox(UUBoxBase<> const& box) : MM2DBoxVisual(box, 1) {}
    std::vector<int> changes;

protected:
    // Logs the new state before handing it to the base class, so the vector keeps the changes in
    // the order they came.
    void ChangeHighlightness(Highlightness highlightness) override {
        changes.push_back(highlightness);
        MMHighlightable::ChangeHighlightness(highlightness);
    }
};

// Adds a test act to the stage fixture, along with helpers that turn commands into recorded task
// ids.
class Interpreter : public StageFixture {
protected:
    Interpreter() { act = ChangeToTestAct(); }
    // Wraps a task that records the id when it runs. The command belongs to the stage's task
    // group, so tests call RunTasks before they look at the recorded ids.
    MMCommand Command(int32_t id) {
        return MMCommand(stage.GetTaskGroup(), UUOwned<UUCallback>(NewRecordingTask(&tasks, id)));
    }
    // Runs the stage one time unit past the manager's current time, so repeated calls keep moving
    // forward.
    void RunTasks() { stage.RunTasks(stage.GetTaskManager()->GetTime() + 1); }

    TestAct* act;
};

TEST_F(Interpreter, DefaultsAcceptExactlyThePresses) {
    struct Case {
        uint32_t flags;
        bool accepted;
    };
    // Only the pressed flag decides: a modifier key does not spoil a press, while held, released
    // or no flags at all are refused.
    const Case cases[] = {{cHeld, false},
                          {cReleased, false},
                          {MMMouseEvent::cButtonPressed, true},
                          {MMMouseEvent::cButtonPressed | MMMouseEvent::cCommandKey, true},
                          {0, false}};
    MMSingleEventInterpreter interpreter(act);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(c.accepted, interpreter.AcceptEvent(MouseAt(0, 0, c.flags)));
    }
}

TEST_F(Interpreter, SingleEventRunsItsCommandOncePerPressAndNeverKeepsTheMouse) {
    MMSingleEventInterpreter interpreter(act, Command(1), nullptr);
    // ProcessEvent returns whether the interpreter keeps the mouse. It is false even for the press
    // that runs the command, so no drag begins.
    EXPECT_FALSE(interpreter.ProcessEvent(MouseAt(0, 0, cPressed)));
    EXPECT_FALSE(interpreter.ProcessEvent(MouseAt(0, 0, cHeld)));
    EXPECT_FALSE(interpreter.ProcessEvent(MouseAt(0, 0, cReleased)));
    RunTasks();
    EXPECT_EQ((std::vector<int32_t>{1}), tasks.Ids());

    MMSingleEventInterpreter empty(act);
    EXPECT_FALSE(empty.ProcessEvent(MouseAt(0, 0, cPressed)));
    RunTasks();
    // The one run counted here is left over from the first interpreter.
    EXPECT_EQ(1u, tasks.runs.size()) << "an empty command does nothing";
}

TEST_F(Interpreter, PushButtonRunsItsCommandOnlyWhenReleasedOverIt) {
    // Only h varies, as v stays at 5. The button's box spans 0 to 10, so 5 and 6 lie over it and
    // 50 lies off it.
    struct Step {
        int16_t h;
        uint32_t flags;
        bool keeps;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        size_t commands;
        std::vector<int> highlights;
    };
    // Highlight 1 is on and 0 is off. In the second case the press at 5 gives 1, dragging to 50
    // gives 0, returning to 6 gives 1, and the release there gives 0 and runs the command. In the
    // first case the highlight is already off at the release, so no second 0 is logged. An event
    // without button flags ends the drag without the command, even over the button.
    const Case cases[] = {
        {"press, drag off, release off",
         {{5, cPressed, true}, {50, cHeld, true}, {50, cReleased, false}},
         0,
         {1, 0}},
        {"press, drag off and back, release on",
         {{5, cPressed, true}, {50, cHeld, true}, {6, cHeld, true}, {6, cReleased, false}},
         1,
         {1, 0, 1, 0}},
        {"the button went up unseen", {{5, cPressed, true}, {6, 0, false}}, 0, {1, 0}},
        {"held without a press first", {{5, cHeld, false}}, 0, {}},
        {"release without a press first", {{5, cReleased, false}}, 0, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The task record belongs to the fixture and would otherwise carry runs over from the case
        // before.
        tasks.runs.clear();
        HighlightBox visual(UUBoxBase<>(0, 0, 10, 10));
        MM2DPushButtonInterpreter button(act, Command(2), &visual, nullptr);
        for (Step const& step : c.steps)
            EXPECT_EQ(step.keeps, button.ProcessEvent(MouseAt(5, step.h, step.flags)));
        RunTasks();
        EXPECT_EQ(c.commands, tasks.runs.size());
        EXPECT_EQ(c.highlights, visual.changes);
        EXPECT_FALSE(button.IsDragging());
    }
}

TEST_F(Interpreter, DeactivatingWhileDraggingCancelsWithoutTheCommand) {
    HighlightBox visual(UUBoxBase<>(0, 0, 10, 10));
    MM2DPushButtonInterpreter button(act, Command(3), &visual, nullptr);
    EXPECT_TRUE(button.ProcessEvent(MouseAt(5, 5, cPressed)));
    // Deactivation ends the drag and restores the normal look. The release that follows is over
    // the box but no longer belongs to a press, so it runs nothing.
    button.OnDeactivate();
    EXPECT_FALSE(button.IsDragging());
    EXPECT_EQ(MMHighlightable::cNormal, visual.GetHighlightness());
    EXPECT_FALSE(button.ProcessEvent(MouseAt(5, 5, cReleased)));
    RunTasks();
    EXPECT_TRUE(tasks.runs.empty());
}

// Highlighting is optional: with a visual that is not MMHighlightable, the press still keeps the
// mouse and the release still runs the command.
TEST_F(Interpreter, PushButtonOverAVisualThatCannotHighlightStillTracks) {
    MM2DBoxVisual plain(UUBoxBase<>(0, 0, 10, 10), 1);
    MM2DPushButtonInterpreter button(act, Command(4), &plain, nullptr);
    EXPECT_TRUE(button.ProcessEvent(MouseAt(5, 5, cPressed)));
    EXPECT_FALSE(button.ProcessEvent(MouseAt(5, 5, cReleased)));
    RunTasks();
    EXPECT_EQ(1u, tasks.runs.size());
}

TEST_F(Interpreter, ActivationHooksHighlightAndRunTheirCommands) {
    HighlightBox visual(UUBoxBase<>(0, 0, 10, 10));
    MMHighlightInterpreter highlight(act, &visual, MMCommand(), nullptr);
    highlight.OnActivate();
    EXPECT_EQ(MMHighlightable::cHighlighted, visual.GetHighlightness());
    highlight.OnDeactivate();
    EXPECT_EQ(MMHighlightable::cNormal, visual.GetHighlightness());

    MMTrackActivationInterpreter tracker(act, MMCommand(), nullptr);
    // The activation command is still empty here, so this call adds no run; the ids 5 and 6 come
    // only from the later pair of calls.
    tracker.OnActivate();
    tracker.SetActivationCommand(Command(5));
    tracker.SetDeactivationCommand(Command(6));
    tracker.OnActivate();
    tracker.OnDeactivate();
    RunTasks();
    EXPECT_EQ((std::vector<int32_t>{5, 6}), tasks.Ids());
}

TEST_F(Interpreter, WithoutACursorTheStandardArrowIsUsed) {
    MMSingleEventInterpreter interpreter(act);
    // With no cursor given, the interpreter answers with cursor 0 of its stage's set; a cursor
    // that is given comes back unchanged.
    EXPECT_EQ(stage.GetCursorSet().GetCursor(0), interpreter.GetCursor());
    MMSingleEventInterpreter hand(act, MMCommand(), stage.GetCursorSet().GetCursor(1));
    EXPECT_EQ(stage.GetCursorSet().GetCursor(1), hand.GetCursor());
    EXPECT_EQ(&stage, hand.GetStage());
}

} // namespace
