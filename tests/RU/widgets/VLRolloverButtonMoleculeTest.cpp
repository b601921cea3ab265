// Rollover buttons driven by mouse sequences through the stage: the faces they show, the
// callbacks they run and the click sounds they play, held repeats on the application
// clock, disabling (also from their own callbacks and during a held press), buttons built
// from damaged scripts, and the button that queues a state-machine event.
#include "VLRolloverButtonMolecule.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

// The button: 20 high, 40 wide at (100, 200), layer 10, click sound 7; its four left
// columns are transparent.
const std::vector<WidgetPicture> cFaces = {
    {"normal", 20, 40, 0x3060C0},
    {"pressed", 20, 40, 0x203080},
    {"highlighted", 20, 40, 0x60A0F0},
    {"disabled", 20, 40, 0x808080},
};
const char* const cButtonRecords = R"([[
    { "at": 0, "type": "enum", "value": 10 }, { "at": 4, "type": "point", "value": [200, 100] },
    { "at": 8, "type": "picture", "value": "normal" },
    { "at": 12, "type": "picture", "value": "pressed" },
    { "at": 16, "type": "picture", "value": "highlighted" },
    { "at": 20, "type": "picture", "value": "disabled" },
    { "at": 24, "type": "enum", "value": 7 } ]])";

constexpr int16_t cOnV = 110, cOnH = 220;       // on the button
constexpr int16_t cClearV = 110, cClearH = 201; // in its box, on a transparent pixel
constexpr int16_t cAwayV = 300, cAwayH = 500;   // on nothing

class VLRolloverButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets(cFaces, {{"Button", cButtonRecords}}));
    }
    // A button with every callback but the repeat logging its name.
    VLRolloverButtonMolecule* MakeButton(std::function<void()> onClick = {}) {
        button = UUOwned<VLRolloverButtonMolecule>(NewObject<VLRolloverButtonMolecule>(
            scene, sounds.get(), Script("Button"), Logged("click", &log, std::move(onClick))));
        typedef VLRolloverButtonMouseInterpreter I;
        const std::pair<I::CallbackKind, const char*> kinds[] = {
            {I::cActivateCallback, "activate"}, {I::cDeactivateCallback, "deactivate"},
            {I::cPressCallback, "press"},       {I::cReleaseOutsideCallback, "outside"},
            {I::cReenterCallback, "re-enter"},  {I::cLeaveCallback, "leave"}};
        for (const auto& kind : kinds)
            button->GetInterpreter()->SetCallback(kind.first, Logged(kind.second, &log));
        Watch("face", button->GetVisual());
        return button.Get();
    }
    void DestroyWidgets() override {
        StopWatching();
        button = UUOwned<VLRolloverButtonMolecule>();
    }

    UUOwned<VLRolloverButtonMolecule> button;
};

TEST_F(VLRolloverButtonTest, IsBuiltFromItsScript) {
    MakeButton();
    MM2DPictureVisual* visual = button->GetVisual();
    EXPECT_EQ(UUPointBase<>(100, 200), visual->GetLocation());
    EXPECT_EQ(10, visual->GetLayer());
    EXPECT_EQ("normal", Face(visual));
    EXPECT_EQ(visual->GetMouseInterpreter(), button->GetInterpreter());
    EXPECT_FALSE(button->IsDisabled());
}

struct MouseCase {
    const char* name;
    std::vector<MouseStep> steps;
    CallLog expected;
};

TEST_F(VLRolloverButtonTest, MouseSequencesShowFacesRunCallbacksAndPlayTheSound) {
    const MouseCase cases[] = {
        {"hover and leave",
         {Move(cOnV, cOnH), Move(cClearV, cClearH), Move(cOnV, cOnH), Move(cAwayV, cAwayH)},
         {"activate", "face highlighted", "deactivate", "face normal", "activate",
          "face highlighted", "deactivate", "face normal"}},
        {"pointer leaves the stage",
         {Move(cOnV, cOnH), LeaveStage()},
         {"activate", "face highlighted", "deactivate", "face normal"}},
        {"click",
         {Move(cOnV, cOnH), Press(cOnV, cOnH), Release(cOnV, cOnH)},
         {"activate", "face highlighted", "press", "face pressed", "click", "sound 7",
          "face highlighted"}},
        {"drag out and back",
         {Press(cOnV, cOnH), Hold(cOnV, cOnH), Hold(cClearV, cClearH), Hold(cAwayV, cAwayH),
          Hold(cOnV, cOnH), Release(cOnV, cOnH)},
         {"activate", "press", "face pressed", "re-enter", "leave", "face normal", "re-enter",
          "face pressed", "click", "sound 7", "face highlighted"}},
        {"release outside",
         {Press(cOnV, cOnH), Hold(cOnV, cOnH), Hold(cAwayV, cAwayH), Release(cAwayV, cAwayH)},
         {"activate", "press", "face pressed", "re-enter", "leave", "face normal", "outside"}},
        {"press ended without a release",
         {Press(cOnV, cOnH), Move(cOnV, cOnH), Move(cOnV, cOnH)},
         {"activate", "press", "face pressed", "face highlighted"}},
    };
    for (const MouseCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeButton();
        log.clear();
        Run(c.steps);
        EXPECT_EQ(c.expected, log);
        Run({Move(cAwayV, cAwayH)});
        StopWatching();
        button = UUOwned<VLRolloverButtonMolecule>();
        log.clear();
    }
}

// Repeats come with held events on the button more than 300 ms after the press or after
// the end of the previous repeat, which here takes 100 ms itself; none while the pointer
// is off the button, and one at once when it comes back late.
TEST_F(VLRolloverButtonTest, HeldRepeatsFollowTheApplicationClock) {
    MakeButton();
    button->GetInterpreter()->SetMouseDownCallback(
        Logged("repeat", &log, [this] { clock.Advance(100); }));
    Run({Press(cOnV, cOnH), Hold(cOnV, cOnH, 100), Do([this] { log.push_back("at 300"); }),
         Hold(cOnV, cOnH, 200), Do([this] { log.push_back("at 301"); }), Hold(cOnV, cOnH, 1),
         Do([this] { log.push_back("at 651"); }), Hold(cOnV, cOnH, 250),
         Do([this] { log.push_back("at 702"); }), Hold(cOnV, cOnH, 51), Hold(cAwayV, cAwayH, 400),
         Hold(cAwayV, cAwayH, 400), Hold(cOnV, cOnH, 1), Release(cOnV, cOnH)});
    EXPECT_EQ((CallLog{"activate", "press", "face pressed", "re-enter", "at 300", "at 301",
                       "repeat", "at 651", "at 702", "repeat", "leave", "face normal", "re-enter",
                       "repeat", "face pressed", "click", "sound 7", "face highlighted"}),
              log);
}

TEST_F(VLRolloverButtonTest, ADisabledButtonIgnoresTheMouseUntilEnabled) {
    MakeButton();
    button->Disable();
    LogFaces();
    log.clear();
    Run({Move(cOnV, cOnH), Press(cOnV, cOnH), Release(cOnV, cOnH), Move(cAwayV, cAwayH)});
    EXPECT_TRUE(log.empty()) << log.front();
    EXPECT_EQ("disabled", Face(button->GetVisual()));
    EXPECT_TRUE(button->IsDisabled());
    button->Enable();
    EXPECT_EQ("normal", Face(button->GetVisual()));
    Run({Move(cOnV, cOnH), Press(cOnV, cOnH), Release(cOnV, cOnH)});
    EXPECT_EQ((CallLog{"activate", "face highlighted", "press", "face pressed", "click", "sound 7",
                       "face highlighted"}),
              log);
}

// After its callbacks a button that they disabled shows the disabled face, and the
// pointer leaving it does not change that.
TEST_F(VLRolloverButtonTest, AClickThatDisablesItsButtonLeavesTheDisabledFace) {
    MakeButton([this] { button->Disable(); });
    Run({Press(cOnV, cOnH), Release(cOnV, cOnH), Move(cAwayV, cAwayH)});
    EXPECT_EQ((CallLog{"activate", "press", "face pressed", "click", "sound 7", "face disabled"}),
              log);
}

// A repeat that disables its button (an arrow at its limit) ends the press: no more
// repeats, and the release is no click.
TEST_F(VLRolloverButtonTest, ARepeatThatDisablesItsButtonEndsThePress) {
    MakeButton();
    button->GetInterpreter()->SetMouseDownCallback(
        Logged("repeat", &log, [this] { button->Disable(); }));
    Run({Press(cOnV, cOnH), Hold(cOnV, cOnH, 301), Hold(cOnV, cOnH, 301), Release(cOnV, cOnH)});
    EXPECT_EQ((CallLog{"activate", "press", "face pressed", "re-enter", "repeat", "face disabled"}),
              log);
    EXPECT_FALSE(button->GetInterpreter()->IsPressed());
}

// Disabling during a held press ends it: the first press after enabling is a new one, with
// its face and callback, and repeats only 300 ms later.
TEST_F(VLRolloverButtonTest, DisablingDuringAHeldPressEndsIt) {
    MakeButton();
    button->GetInterpreter()->SetMouseDownCallback(Logged("repeat", &log));
    Run({Press(cOnV, cOnH), Hold(cOnV, cOnH, 100), Do([this] { button->Disable(); }),
         Hold(cOnV, cOnH, 100), Release(cOnV, cOnH), Do([this] { button->Enable(); }),
         Press(cOnV, cOnH, 1000), Hold(cOnV, cOnH, 100), Hold(cOnV, cOnH, 201),
         Release(cOnV, cOnH)});
    EXPECT_EQ(
        (CallLog{"activate", "press", "face pressed", "re-enter", "face disabled", "face normal",
                 "press", "face pressed", "repeat", "click", "sound 7", "face highlighted"}),
        log);
}

TEST_F(VLRolloverButtonTest, ADestroyedButtonLeavesNothingToHit) {
    MakeButton();
    Run({Move(cOnV, cOnH)});
    DestroyWidgets();
    log.clear();
    Send(Press(cOnV, cOnH));
    Send(Release(cOnV, cOnH));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(nullptr, act->GetActiveMouseContext().GetInterpreter());
}

// A missing item, or one too short for its fields, makes a button without faces or
// sound, which the pointer cannot hit.
TEST_F(VLRolloverButtonTest, ADamagedScriptMakesAnInertButton) {
    for (MMScriptID id : {cNoScriptID, Script("Button") + 40}) {
        SCOPED_TRACE(id);
        VLRolloverButtonMolecule inert(scene, sounds.get(), id, Logged("click", &log));
        EXPECT_EQ("none", Face(inert.GetVisual()));
        Send(Press(0, 0));
        Send(Release(0, 0));
        EXPECT_TRUE(log.empty());
    }
}

TEST_F(VLRolloverButtonTest, TheStateEventSceneButtonQueuesItsEventOnEveryClick) {
    act->SetInitialState(act->GetState(0));
    Pass();
    log.clear();
    UUOwned<VLRolloverButtonMolecule> queued =
        scene->CreateRolloverButton(Script("Button"), LoggedEvent(5));
    ASSERT_TRUE(queued);
    for (int click = 0; click < 2; ++click)
        Run({Press(cOnV, cOnH), Release(cOnV, cOnH)});
    EXPECT_EQ(2, act->GetEventQueue()->GetCount());
    Pass();
    EXPECT_EQ((CallLog{"S0 handle 5", "S0 handle 5"}), log);
}

} // namespace
