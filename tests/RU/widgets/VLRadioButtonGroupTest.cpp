// Radio groups built from a list script: the looks of their items after construction,
// after clicks and after selections from code, the callbacks of clicked items, and the
// selection read back.
#include "VLRadioButtonGroup.h"

#include <memory>

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

// Item i (value i) sits at (400, 100 + 100 i); its toggle's first item, value 200 + i, is
// its off look and its second, 100 + i, its on look.
constexpr int16_t cItemV = 410;
// The middle of the 40 wide button whose left edge is at 100 + 100 i: item 2 gives 320.
int16_t ItemH(int32_t index) {
    return int16_t(120 + 100 * index);
}

// Builds the chain from list to item, toggle, look and button. For i = 1, "Video" has value 1, on
// value 101 and off value 201, and "Video set" names "Video off" (201) before "Video on" (101). As
// the off look comes first, an item shown as on must have been switched by its value.
std::vector<WidgetScriptItem> GroupItems() {
    std::vector<WidgetScriptItem> items;
    std::vector<std::vector<Field>> list;
    const char* names[] = {"Still", "Video", "Lapse"};
    for (int32_t i = 0; i < 3; ++i) {
        std::string name = names[i];
        list.push_back({{0, "script", Quoted(name)}});
        items.push_back({name, Records({{{0, "enum", std::to_string(i)},
                                         {4, "script", Quoted(name + " set")},
                                         {8, "enum", std::to_string(100 + i)},
                                         {12, "enum", std::to_string(200 + i)}}})});
        items.push_back({name + " set", Records({{{0, "script", Quoted(name + " off")},
                                                  {4, "script", Quoted(name + " on")}}})});
        items.push_back({name + " off", Records({{{0, "enum", std::to_string(200 + i)},
                                                  {4, "script", Quoted(name + " off button")}}})});
        items.push_back({name + " on", Records({{{0, "enum", std::to_string(100 + i)},
                                                 {4, "script", Quoted(name + " on button")}}})});
        // Both looks of an item get the same place, layer and sound, so a click lands on whichever
        // is shown.
        items.push_back(
            {name + " off button", ButtonRecords("off", 10, 400, int16_t(100 + 100 * i), 7)});
        items.push_back(
            {name + " on button", ButtonRecords("on", 10, 400, int16_t(100 + 100 * i), 7)});
    }
    // Added last because the list of names is complete only after the loop.
    items.insert(items.begin(), {"Modes", Records(list)});
    return items;
}

class VLRadioButtonGroupTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        std::vector<WidgetPicture> pictures = ButtonFaces("off", 20, 40, 0x404040);
        for (const WidgetPicture& picture : ButtonFaces("on", 20, 40, 0x40C0C0))
            pictures.push_back(picture);
        ASSERT_TRUE(LoadWidgets(pictures, GroupItems()));
    }
    void DestroyWidgets() override { group.reset(); }
    // Item 2 gets no callback on purpose: a case below clicks it and expects the sound alone.
    void MakeGroup() {
        group = std::make_unique<VLRadioButtonGroup>(scene, sounds.get(), Script("Modes"));
        group->SetButtonReleaseCallbackForToggleOnState(VLRadioGroupItemEnum(0),
                                                        Logged("still chosen", &log));
        group->SetButtonReleaseCallbackForToggleOnState(VLRadioGroupItemEnum(1),
                                                        Logged("video chosen", &log));
    }
    // "on" or "off" for each item, by the look its toggle shows.
    std::string Looks() const {
        std::string looks;
        for (int32_t i = 0; i < group->GetItemCount(); ++i) {
            // Takes the index as the item's value, which holds for the "Modes" list but not for a
            // group that starts at "Video". A "?" marks a toggle showing neither of its own two
            // values.
            int32_t shown = group->GetToggle(i)->GetActiveToggleButton();
            looks += std::string(i ? " " : "") + (shown == 100 + i   ? "on"
                                                  : shown == 200 + i ? "off"
                                                                     : "?");
        }
        return looks;
    }
    std::vector<MouseStep> ClickOn(int32_t index) {
        return {Press(cItemV, ItemH(index)), Release(cItemV, ItemH(index))};
    }
    // The call waits until Run reaches this step. The cases are put together before MakeGroup,
    // when group is still null, so the lambda captures this and reads group late.
    MouseStep Select(int32_t item) {
        return Do([this, item] { group->SetButtonActive(VLRadioGroupItemEnum(item), false); });
    }

    std::unique_ptr<VLRadioButtonGroup> group;
};

TEST_F(VLRadioButtonGroupTest, ClicksAndSelectionsShowTheLooksAndRunTheCallbacks) {
    struct Case {
        const char* name;
        std::vector<MouseStep> steps;
        std::string looks;
        int32_t selected;
        CallLog log;
    };
    // Despite its name it also shows the toggles again, depending on the argument. It changes the
    // toggles one by one, not the group.
    auto hideAll = [this](MMVisibility visibility) {
        return Do([this, visibility] {
            for (int32_t i = 0; i < group->GetItemCount(); ++i)
                group->GetToggle(i)->SetVisibility(visibility);
        });
    };
    // A click runs the callback before the sound, also on the item already selected. Selecting 9,
    // which no item has, turns all looks off and still reads back as 9. A selection made while the
    // toggles are hidden changes the value read back to 1, but the looks stay "on off off" after
    // they are shown again.
    const Case cases[] = {
        {"after construction", {}, "on off off", 0, {}},
        {"click another item", ClickOn(1), "off on off", 1, {"video chosen", "sound 7"}},
        {"click the selected item again", ClickOn(0), "on off off", 0, {"still chosen", "sound 7"}},
        {"an item without callback", ClickOn(2), "off off on", 2, {"sound 7"}},
        {"select from code", {Select(2)}, "off off on", 2, {}},
        {"select an unknown value", {Select(9)}, "off off off", 9, {}},
        {"select while hidden",
         {hideAll(cInvisible), Select(1), hideAll(cVisible)},
         "on off off",
         1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new group for each case, so that each starts with item 0 selected.
        MakeGroup();
        Run(c.steps);
        EXPECT_EQ(c.looks, Looks());
        EXPECT_EQ(c.selected, group->GetSelectedItem());
        EXPECT_EQ(c.log, log);
        // Takes the pointer off the items while the group still exists; the log is cleared only
        // afterwards, so nothing from this move reaches the next case.
        Run({Move(300, 900)});
        group.reset();
        log.clear();
    }
}

TEST_F(VLRadioButtonGroupTest, ACallbackForNoItemIsNotTaken) {
    MakeGroup();
    // No item has the value 7, so clicking all three must never log "stray"; item 2 still gives
    // only its sound.
    group->SetButtonReleaseCallbackForToggleOnState(VLRadioGroupItemEnum(7), Logged("stray", &log));
    for (int32_t i = 0; i < 3; ++i)
        Run(ClickOn(i));
    EXPECT_EQ((CallLog{"still chosen", "sound 7", "video chosen", "sound 7", "sound 7"}), log);
}

TEST_F(VLRadioButtonGroupTest, AGroupFromAVectorOfItemsIsTheSame) {
    UUVector<MMScriptedVLRadioGroupItemID> items;
    items.Append(Script("Video"));
    items.Append(Script("Lapse"));
    group = std::make_unique<VLRadioButtonGroup>(scene, sounds.get(), items);
    EXPECT_EQ(2, group->GetItemCount());
    // The first item is selected at the start, and what is read back is its value, 1 for "Video",
    // not its index 0.
    EXPECT_EQ(1, group->GetSelectedItem());
    // "Lapse" is at index 1 in this group, but its place comes from its own script, so the click
    // goes to column 320, that of item 2.
    Run(ClickOn(2));
    EXPECT_EQ(2, group->GetSelectedItem());
}

} // namespace
