// The dialog bases on the program's stage: a modal dialog's catcher takes every click below
// layer 8 while its own buttons above it still work, a modeless one leaves the screen
// usable, OK and Cancel only queue their events, and destroying a dialog takes every one
// of its visuals off the stage.
#include "VLBaseDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "MMEnclosure.h"
#include "MMMouseContext.h"
#include "VLLiveDialogEvents.h"
#include "VLRolloverButtonMolecule.h"

namespace {

// A dialog with a background, OK and (modal) Cancel; its OK queues the dialog-OK event.
template <class Base> class TestDialog : public Base {
public:
    // A modeless dialog takes the Cancel script too but ignores it, so both kinds are built with
    // the same arguments.
    TestDialog(VLStateEventScene* scene, MMScriptID panel, MMScriptID ok, MMScriptID cancel)
        : Base(scene) {
        this->CreateBackgroundMolecule(panel);
        this->CreateOKButton(ok);
        // Decided at compile time, so a base that is not modal need not have CreateCancelButton at
        // all.
        if constexpr (std::is_base_of<VLModalDialog, Base>::value)
            this->CreateCancelButton(cancel);
    }
    // The event waits in the queue, so "OK" reaches the log only after DispatchEvents.
    void OnOKButtonClick() override { this->PostEvent(VLLiveDialogEvents::OK()); }
};

class VLBaseDialogTest : public DialogFixture {
protected:
    // Assigning an empty owner destroys the object. The dialog goes before the button that was
    // made ahead of it.
    void DestroyWidgets() override {
        dialog = UUOwned<VLBaseDialog>();
        live = UUOwned<VLRolloverButtonMolecule>();
    }
    // The new dialog is built before the assignment drops an old one, so a test clears the old one
    // first to avoid having both on the stage.
    void Open(bool modal) {
        if (modal)
            dialog = UUOwned<VLBaseDialog>(NewObject<TestDialog<VLModalDialog>>(
                scene, Script("Panel"), Script("OK"), Script("Cancel")));
        else
            dialog = UUOwned<VLBaseDialog>(NewObject<TestDialog<VLModelessDialog>>(
                scene, Script("Panel"), Script("OK"), Script("Cancel")));
    }
    void ClickAt(int16_t v, int16_t h) { Run({Press(v, h, 10), Release(v, h, 10)}); }
    // What the act finds under the point.
    MMMouseContext HitAt(int16_t v, int16_t h) const {
        MMMouseContext context;
        // Two contexts taken at one point can be compared to see whether something now lies over
        // it or has gone.
        scene->GetEnclosure()->GetMouseContext(UUPointBase<>(v, h), &context);
        return context;
    }

    UUOwned<VLRolloverButtonMolecule> live;
    UUOwned<VLBaseDialog> dialog;
};

// The expected list is the whole log after the click; an empty one means the click reached no
// button.
struct ClickCase {
    const char* name;
    bool modal;
    int16_t v, h;
    std::vector<std::string> expected;
};

TEST_F(VLBaseDialogTest, ClicksReachWhatLiesAboveTheCatcherOnly) {
    const ClickCase cases[] = {
        {"live button under a modal dialog", true, 460, 70, {}},
        {"live button beside a modeless dialog", false, 460, 70, {"live"}},
        {"modal OK", true, 310, 620, {"OK"}},
        {"modal Cancel", true, 310, 680, {"cancel"}},
        {"modeless OK", false, 310, 620, {"OK"}},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The live button logs through its own callback, while OK and Cancel need the queue to be
        // dispatched. It is made afresh for each case, before the dialog.
        live = UUOwned<VLRolloverButtonMolecule>(NewObject<VLRolloverButtonMolecule>(
            scene, sounds.get(), Script("Live"), Logged("live", &log)));
        Open(c.modal);
        log.clear();
        ClickAt(c.v, c.h);
        DispatchEvents();
        EXPECT_EQ(c.expected, log);
        EXPECT_NE(nullptr, dialog.Get()) << "a dialog never closes itself";
        dialog = UUOwned<VLBaseDialog>();
        live = UUOwned<VLRolloverButtonMolecule>();
    }
}

TEST_F(VLBaseDialogTest, TheCatcherCoversTheWholeStageAtLayerEight) {
    Open(true);
    // The cast holds only because Open(true) built a modal dialog.
    auto* modal = static_cast<VLModalDialog*>(dialog.Get());
    auto* catcher = static_cast<MMPlanarVisualMolecule*>(modal->GetMouseCatcher());
    ASSERT_NE(nullptr, catcher);
    EXPECT_EQ(8, catcher->GetLayer());
    UUBoxBase<> bounds = static_cast<MM2DVisual*>(catcher->GetVisual())->GetBounds();
    // The whole stage is 537 high and 980 wide.
    EXPECT_EQ(UUBoxBase<>(0, 0, 537, 980), bounds);
}

TEST_F(VLBaseDialogTest, DestroyingADialogTakesEveryVisualOffTheStage) {
    for (bool modal : {true, false}) {
        SCOPED_TRACE(modal ? "modal" : "modeless");
        live = UUOwned<VLRolloverButtonMolecule>(NewObject<VLRolloverButtonMolecule>(
            scene, sounds.get(), Script("Live"), Logged("live", &log)));
        // The points lie on the live button, the OK button, the bare panel and an empty corner.
        const UUPointBase<> points[] = {{460, 70}, {310, 620}, {100, 400}, {5, 5}};
        std::vector<MMMouseContext> before;
        for (UUPointBase<> point : points)
            before.push_back(HitAt(point.v, point.h));
        Open(modal);
        EXPECT_NE(before[1], HitAt(310, 620)) << "the OK button lies over the point";
        // Checks both ways: a modal dialog must change what lies at (5, 5), and a modeless one
        // must not.
        EXPECT_EQ(modal, before[3] != HitAt(5, 5)) << "only the catcher covers the corner";
        dialog = UUOwned<VLBaseDialog>();
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(before[i] == HitAt(points[i].v, points[i].h)) << i;
        log.clear();
        // The second click falls where OK used to be and must log nothing, so "live" is the only
        // entry.
        ClickAt(460, 70);
        ClickAt(310, 620);
        DispatchEvents();
        EXPECT_EQ(std::vector<std::string>{"live"}, log);
        live = UUOwned<VLRolloverButtonMolecule>();
    }
}

// Visibility set on the dialog is not passed on to its molecules, so code that wants the parts
// gone must hide each one or destroy the dialog.
TEST_F(VLBaseDialogTest, HidingADialogHidesNoneOfItsParts) {
    Open(true);
    dialog->SetVisibility(cInvisible);
    for (auto i = dialog->GetMolecules().Begin(); i != dialog->GetMolecules().End(); ++i)
        EXPECT_EQ(cVisible, (*i)->GetVisibility());
}

} // namespace
