// MM2DTextMouseInterpreter, the mouse interpreter of the engine's text field: it shows the
// stage's text cursor and turns presses, drags, releases and double clicks into the field's
// selection calls.
#pragma once

#include "MMMouseInterpreter.h"

class MM2DLineTextEditMolecule;
class MMAct;
class MMCursor;
struct MMMouseEvent;

// Keeps the mouse from an accepted press to the release:
//
//   event              not tracking                        tracking
//   double click       MouseDoubleClicked                  MouseDoubleClicked
//   press              tracking; MousePressed, or          (as held)
//                      MouseDragged with Option
//   held               nothing                             MouseDragged
//   release            nothing                             MouseReleased; not tracking
class MM2DTextMouseInterpreter : public MMMouseInterpreter {
public:
    // Whatever cursor is given, the interpreter shows the stage's text cursor.
    MM2DTextMouseInterpreter(MMAct* act, MMCursor* cursor);

    bool ProcessEvent(MMMouseEvent const& event) override;
    void OnActivate() override;
    void OnDeactivate() override;

    void SetLineTextEditMolecule(MM2DLineTextEditMolecule* molecule) { mMolecule = molecule; }
    bool IsTracking() const { return mTracking; }

private:
    MM2DLineTextEditMolecule* mMolecule = nullptr; // borrowed: the field that owns us
    bool mTracking = false;
};
