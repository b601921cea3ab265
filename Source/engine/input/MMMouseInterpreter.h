// Mouse interpreters, which turn the mouse events that reach a visual into actions:
// MMMouseInterpreter, the base the act activates, deactivates and hands events to;
// MMStandardMouseInterpreter with its acceptance test and command; and its kinds: single
// event, modal press-drag-release, highlighting modal, push button, highlight and
// activation tracking. MMHighlightable is the highlight state some of them drive.
#pragma once

#include <cstdint>

#include "MMCommand.h"
#include "MMMouseEvent.h"
#include "UUGeometry.h"

class MM2DVisual;
class MMAct;
class MMCursor;
class MMStage;

class MMHighlightable {
public:
    enum Highlightness : int32_t {
        cNormal = 0,
        cHighlighted = 1,
    };

    MMHighlightable() = default;
    virtual ~MMHighlightable() = default;

    void SetHighlightness(Highlightness highlightness) {
        if (highlightness != mHighlightness)
            ChangeHighlightness(highlightness);
    }
    Highlightness GetHighlightness() const { return mHighlightness; }

protected:
    virtual void ChangeHighlightness(Highlightness highlightness) {
        mHighlightness = highlightness;
    }

private:
    Highlightness mHighlightness = cNormal;
};

class MMMouseInterpreter {
public:
    // A null cursor is the stage's standard arrow, stage cursor 0.
    MMMouseInterpreter(MMAct* act, MMCursor* cursor);
    MMMouseInterpreter(MMMouseInterpreter const&) = delete;
    MMMouseInterpreter& operator=(MMMouseInterpreter const&) = delete;
    virtual ~MMMouseInterpreter() = default;

    // Owners release interpreters through UUOwned, so that none stays active.
    virtual void Finalize() { DeactivateIfActive(); }
    // The point is in local coordinates; true keeps the mouse with this interpreter.
    virtual bool ProcessEvent(MMMouseEvent const& event) = 0;
    virtual void OnActivate() {}
    virtual void OnDeactivate() {}

    // When the act's active context names this interpreter, the act's context is emptied.
    void DeactivateIfActive();

    MMAct* GetAct() const { return mAct; }
    MMStage* GetStage() const;
    MMCursor* GetCursor() const { return mCursor; }

private:
    MMAct* mAct;       // borrowed: the act outlives its interpreters
    MMCursor* mCursor; // borrowed from the stage's cursor set
};

class MMStandardMouseInterpreter : public MMMouseInterpreter {
public:
    // Copied into every new interpreter; with these an interpreter accepts presses.
    static uint32_t defaultButtonMask;
    static uint32_t defaultButtonValue;

    MMStandardMouseInterpreter(MMAct* act, MMCommand const& command, MMCursor* cursor);

    // The event's flags, masked, equal the value.
    virtual bool AcceptEvent(MMMouseEvent const& event);
    // Runs the command in the next task pass; an empty command does nothing.
    virtual void Execute();

    void SetButtonMask(uint32_t mask) { mButtonMask = mask; }
    void SetButtonValue(uint32_t value) { mButtonValue = value; }
    MMCommand const& GetCommand() const { return mCommand; }

private:
    uint32_t mButtonMask;
    uint32_t mButtonValue;
    MMCommand mCommand;
};

// Executes on every accepted event and never keeps the mouse.
class MMSingleEventInterpreter : public MMStandardMouseInterpreter {
public:
    explicit MMSingleEventInterpreter(MMAct* act);
    MMSingleEventInterpreter(MMAct* act, MMCommand const& command, MMCursor* cursor)
        : MMStandardMouseInterpreter(act, command, cursor) {}

    bool ProcessEvent(MMMouseEvent const& event) override;
};

// Press, drag and release:
//
//   state     accepted press / held event   release, Drag true   other event / deactivate
//   idle      dragging, Drag                idle                 idle
//   dragging  dragging, Drag                idle, Execute        idle, CancelDrag
//
// The mouse is kept while dragging; every way out of dragging cancels the drag.
class MMModalInterpreter : public MMStandardMouseInterpreter {
public:
    explicit MMModalInterpreter(MMAct* act);
    MMModalInterpreter(MMAct* act, MMCommand const& command, MMCursor* cursor)
        : MMStandardMouseInterpreter(act, command, cursor) {}

    bool ProcessEvent(MMMouseEvent const& event) override;
    void OnDeactivate() override;

    bool IsDragging() const { return mDragging; }

protected:
    // True when the event's point is on target.
    virtual bool Drag(MMMouseEvent const& event) = 0;
    virtual void CancelDrag() = 0;

private:
    bool mDragging = false;
};

// Highlights its highlightable while the pointer is on target during a drag.
class MMHighlightModalInterpreter : public MMModalInterpreter {
public:
    MMHighlightModalInterpreter(MMAct* act, MMCommand const& command,
                                MMHighlightable* highlightable, MMCursor* cursor)
        : MMModalInterpreter(act, command, cursor), mHighlightable(highlightable) {}

    virtual bool IsOn(UUPointBase<> const& point) const = 0;

protected:
    bool Drag(MMMouseEvent const& event) override;
    void CancelDrag() override;
    void SetHighlightable(MMHighlightable* highlightable) { mHighlightable = highlightable; }

private:
    MMHighlightable* mHighlightable; // borrowed: the visual's highlight state, or null
};

// A highlighting modal interpreter whose target is a highlightable visual.
class MM2DPushButtonInterpreter : public MMHighlightModalInterpreter {
public:
    MM2DPushButtonInterpreter(MMAct* act, MMCommand const& command, MM2DVisual* visual,
                              MMCursor* cursor);
    MM2DPushButtonInterpreter(MMAct* act, MM2DVisual* visual);

    bool IsOn(UUPointBase<> const& point) const override;
    void SetVisual(MM2DVisual* visual);

private:
    MM2DVisual* mVisual; // borrowed: the button's visual
};

// Highlighted while active; executes on every accepted event.
class MMHighlightInterpreter : public MMSingleEventInterpreter {
public:
    MMHighlightInterpreter(MMAct* act, MMHighlightable* highlightable, MMCommand const& command,
                           MMCursor* cursor)
        : MMSingleEventInterpreter(act, command, cursor), mHighlightable(highlightable) {}

    void OnActivate() override;
    void OnDeactivate() override;

private:
    MMHighlightable* mHighlightable; // borrowed
};

// Executes its activation and deactivation commands as the pointer enters and leaves.
class MMTrackActivationInterpreter : public MMSingleEventInterpreter {
public:
    MMTrackActivationInterpreter(MMAct* act, MMCommand const& command, MMCursor* cursor)
        : MMSingleEventInterpreter(act, command, cursor) {}

    void OnActivate() override { mActivationCommand.Execute(); }
    void OnDeactivate() override { mDeactivationCommand.Execute(); }

    void SetActivationCommand(MMCommand const& command) { mActivationCommand = command; }
    void SetDeactivationCommand(MMCommand const& command) { mDeactivationCommand = command; }

private:
    MMCommand mActivationCommand;
    MMCommand mDeactivationCommand;
};
