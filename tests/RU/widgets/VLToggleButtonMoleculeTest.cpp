// Toggle buttons: the two buttons built from a set script, the swap and release callbacks
// of clicks, hiding and showing that remember the shown item, and the operations that
// leave a hidden or disabled toggle as it is.
#include "VLToggleButtonMolecule.h"

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

// These must equal the enum values "30" and "31" in the scripts of SetUp: a callback set for a
// value of neither item is not taken.
constexpr VLToggleButtonItemEnum cStart = VLToggleButtonItemEnum(30);
constexpr VLToggleButtonItemEnum cStop = VLToggleButtonItemEnum(31);
// The middle of both buttons, which are 20 high and 40 wide with their top left corner at (100,
// 200).
constexpr int16_t cOnV = 110, cOnH = 220;

class VLToggleButtonTest : public WidgetFixture {
protected:
    // Both buttons lie at the same place, so one point on the stage reaches whichever is shown.
    // The order in "Set" decides which is item 0, the one shown at first. The sounds, 7 and 8, and
    // the face names, A and B, tell the two apart in the log. Watching starts last, once the
    // toggle stands, and the click test relies on the log still being empty then.
    void SetUp() override {
        WidgetFixture::SetUp();
        std::vector<WidgetPicture> pictures = ButtonFaces("A", 20, 40, 0xC03030);
        for (const WidgetPicture& picture : ButtonFaces("B", 20, 40, 0x30C030))
            pictures.push_back(picture);
        ASSERT_TRUE(LoadWidgets(
            pictures,
            {{"Set", Records({{{0, "script", Quoted("Start")}, {4, "script", Quoted("Stop")}}})},
             {"Start", Records({{{0, "enum", "30"}, {4, "script", Quoted("A button")}}})},
             {"Stop", Records({{{0, "enum", "31"}, {4, "script", Quoted("B button")}}})},
             {"A button", ButtonRecords("A", 10, 100, 200, 7)},
             {"B button", ButtonRecords("B", 10, 100, 200, 8)}}));
        toggle = UUOwned<VLToggleButtonMolecule>(
            NewObject<VLToggleButtonMolecule>(scene, sounds.get(), Script("Set")));
        toggle->SetButtonReleaseCallback(cStart, Logged("start released", &log));
        toggle->SetButtonReleaseCallback(cStop, Logged("stop released", &log));
        Watch("first", toggle->GetButton(0)->GetVisual());
        Watch("second", toggle->GetButton(1)->GetVisual());
    }
    // Watching ends first because the watched visuals belong to the toggle's buttons.
    void DestroyWidgets() override {
        StopWatching();
        toggle = UUOwned<VLToggleButtonMolecule>();
    }
    // The Move comes first so that the shown button lights up before it is pressed; the expected
    // logs count on that step.
    void Click() { Run({Move(cOnV, cOnH), Press(cOnV, cOnH), Release(cOnV, cOnH)}); }

    UUOwned<VLToggleButtonMolecule> toggle;
};

TEST_F(VLToggleButtonTest, ShowsTheFirstItemsButtonAtFirst) {
    EXPECT_EQ(cStart, toggle->GetItem(0));
    EXPECT_EQ(cStop, toggle->GetItem(1));
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    EXPECT_EQ("A", Shown(toggle->GetButton(0)->GetVisual()));
    EXPECT_EQ("hidden", Shown(toggle->GetButton(1)->GetVisual()));
}

// Each click swaps the buttons and runs the clicked item's callback before its sound; the
// button that went leaves its highlight when the pointer moves onto the other one.
TEST_F(VLToggleButtonTest, ClicksSwapTheButtonsAndReportTheClickedItem) {
    Click();
    EXPECT_EQ(cStop, toggle->GetActiveToggleButton());
    Click();
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    // The buttons are updated in item order whichever was clicked: the first swap hides before it
    // shows, the second shows before it hides. The first button comes back as plain "A", not lit.
    EXPECT_EQ((CallLog{"first A lit", "first A pressed", "start released", "sound 7",
                       "first hidden", "second B", "second B lit", "second B pressed",
                       "stop released", "sound 8", "first A", "second hidden"}),
              log);
}

TEST_F(VLToggleButtonTest, HidingAndShowingKeepsTheShownItem) {
    Click();
    toggle->SetVisibility(cInvisible);
    // -1 stands for no item shown. The toggle still remembers Stop, which comes back when it is
    // made visible.
    EXPECT_EQ(VLToggleButtonItemEnum(-1), toggle->GetActiveToggleButton());
    toggle->SetActiveToggleButton(cStart); // hidden: nothing changes
    EXPECT_EQ(VLToggleButtonItemEnum(-1), toggle->GetActiveToggleButton());
    toggle->SetVisibility(cVisible);
    EXPECT_EQ(cStop, toggle->GetActiveToggleButton());
    EXPECT_EQ("hidden", Shown(toggle->GetButton(0)->GetVisual()));
    EXPECT_EQ("B", Shown(toggle->GetButton(1)->GetVisual()));
}

TEST_F(VLToggleButtonTest, ADisabledToggleKeepsItsButtonUntilEnabled) {
    toggle->Disable();
    EXPECT_TRUE(toggle->IsDisabled());
    // Only the shown button is disabled; the hidden one keeps its state, and the toggle as a whole
    // still counts as disabled.
    EXPECT_TRUE(toggle->GetButton(0)->IsDisabled());
    EXPECT_FALSE(toggle->GetButton(1)->IsDisabled());
    // Both ways of changing the button from code are refused while the toggle is disabled, and
    // both are tried again after Enable.
    toggle->SetActiveToggleButton(cStop);
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    toggle->SwitchToggleButton();
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    log.clear();
    Click();
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    // The click brings out the disabled face and nothing else: no highlight, no callback, no sound
    // and no swap.
    EXPECT_EQ(CallLog{"first A disabled"}, log);
    toggle->Enable();
    EXPECT_FALSE(toggle->IsDisabled());
    toggle->SetActiveToggleButton(cStop);
    EXPECT_EQ(cStop, toggle->GetActiveToggleButton());
    toggle->SwitchToggleButton();
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
}

TEST_F(VLToggleButtonTest, AToggleWhoseOwnerHidBothButtonsShowsNoItem) {
    // The button is hidden behind the toggle's back, and the second is hidden from the start. The
    // active item therefore has to follow what the buttons really show, not just a remembered
    // item.
    toggle->GetButton(0)->SetVisibility(cInvisible);
    EXPECT_EQ(VLToggleButtonItemEnum(-1), toggle->GetActiveToggleButton());
    EXPECT_FALSE(toggle->IsDisabled());
}

// Values of neither item change nothing: the callback is not taken, no button shows.
TEST_F(VLToggleButtonTest, ValuesOfNeitherItemChangeNothing) {
    // Had this callback been taken for either item, "stray" would appear in the log of the click
    // below or replace "start released".
    toggle->SetButtonReleaseCallback(VLToggleButtonItemEnum(99), Logged("stray", &log));
    toggle->ShowButtonAndHideTheOther(VLToggleButtonItemEnum(99));
    toggle->ButtonReleased(VLToggleButtonItemEnum(99));
    EXPECT_EQ(cStart, toggle->GetActiveToggleButton());
    // A normal click afterwards shows that the first item's own callback is still in place and
    // that the swap still works.
    Click();
    EXPECT_EQ((CallLog{"first A lit", "first A pressed", "start released", "sound 7",
                       "first hidden", "second B"}),
              log);
}

TEST_F(VLToggleButtonTest, SetLayerMovesBothButtons) {
    // The hidden button has to move too, or the next swap would bring up a button on the old
    // layer.
    toggle->SetLayer(16);
    EXPECT_EQ(16, toggle->GetButton(0)->GetVisual()->GetLayer());
    EXPECT_EQ(16, toggle->GetButton(1)->GetVisual()->GetLayer());
}

} // namespace
