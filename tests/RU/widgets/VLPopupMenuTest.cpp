// Popup menus built from a menu script: the choice made by a press, a drag and a release
// on the items, releases off the items, hiding by a mouse-down outside the items or on the
// menu's background, highlights with the mouse up, the highlight a reopened menu shows,
// and the click-outside registrations a menu leaves with its act.
#include "VLPopupMenu.h"

#include <memory>

#include <gtest/gtest.h>

#include "WidgetFixture.h"

namespace {

// The background, 100 high and 60 wide at (200, 300), layer 20; item k, 20 high, at
// (205 + 30 k, 300), layer 21; the background shows between the items.
std::vector<WidgetScriptItem> MenuItems() {
    std::vector<WidgetScriptItem> items = {
        {"Menu", Records({{{0, "script", Quoted("Back")}, {4, "script", Quoted("List")}}})},
        {"Back",
         Records(
             {{{0, "picture", Quoted("back")}, {4, "point", "[300, 200]"}, {8, "enum", "20"}}})},
        {"List", Records({{{0, "script", Quoted("Rename")}},
                          {{0, "script", Quoted("Delete")}},
                          {{0, "script", Quoted("Save as")}}})}};
    const char* names[] = {"Rename", "Delete", "Save as"};
    for (int k = 0; k < 3; ++k)
        items.push_back(
            {names[k], Records({{{0, "enum", std::to_string(k)},
                                 {4, "enum", "21"},
                                 {8, "point", "[300, " + std::to_string(205 + 30 * k) + "]"},
                                 {12, "picture", Quoted("item")},
                                 {16, "picture", Quoted("item lit")}}})});
    return items;
}

constexpr int16_t cH = 330;
int16_t ItemV(int k) {
    return int16_t(215 + 30 * k);
}
constexpr int16_t cGapV = 230;                // on the background between items 0 and 1
constexpr int16_t cAwayV = 450, cAwayH = 700; // off the menu

class ChoiceLog : public RUOneArgumentCallback<VLPopupMenuItemEnum> {
public:
    explicit ChoiceLog(CallLog* log) : mLog(log) {}
    void Callback() override { mLog->push_back("chose " + std::to_string(mArgument)); }

private:
    CallLog* mLog;
};

class VLPopupMenuTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets({{"back", 100, 60, 0x505050},
                                 {"item", 20, 60, 0xE0E0E0},
                                 {"item lit", 20, 60, 0x3070E0}},
                                MenuItems()));
    }
    void DestroyWidgets() override {
        StopWatching();
        menu = UUOwned<VLPopupMenu>();
    }
    // Built, hidden and shown, as its owner does.
    void MakeMenu(bool withChoice = true) {
        UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>> choice;
        if (withChoice)
            choice =
                UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>>(NewObject<ChoiceLog>(&log));
        menu = UUOwned<VLPopupMenu>(NewObject<VLPopupMenu>(scene, Script("Menu"), choice));
        menu->SetVisibility(cInvisible);
        menu->SetVisibility(cVisible);
        const char* labels[] = {"rename", "delete", "save as"};
        for (int k = 0; k < menu->GetItemCount(); ++k)
            Watch(labels[k], menu->GetItemVisual(k));
    }
    bool Registered() const { return act->IsRegisteredForNotification(menu->GetDismissCallback()); }

    UUOwned<VLPopupMenu> menu;
};

TEST_F(VLPopupMenuTest, IsBuiltVisibleFromItsScriptWithoutRegistering) {
    menu = UUOwned<VLPopupMenu>(NewObject<VLPopupMenu>(
        scene, Script("Menu"), UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>>()));
    EXPECT_EQ(cVisible, menu->GetVisibility());
    EXPECT_FALSE(Registered());
    ASSERT_EQ(3, menu->GetItemCount());
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ("item", Face(menu->GetItemVisual(k)));
        EXPECT_EQ(UUPointBase<>(int16_t(205 + 30 * k), 300), menu->GetItemVisual(k)->GetLocation());
        EXPECT_EQ(21, menu->GetItemVisual(k)->GetLayer());
        EXPECT_EQ(VLPopupMenuItemEnum(k), menu->GetItemName(k));
    }
    EXPECT_EQ("back", Face(menu->GetBackgroundVisual()));
    EXPECT_EQ(20, menu->GetBackgroundVisual()->GetLayer());
    EXPECT_EQ(-1, menu->IsOnButton(UUPointBase<>(cGapV, cH)));
    EXPECT_EQ(-1, menu->IsOnButton(UUPointBase<>(ItemV(0), 301))); // transparent column
    EXPECT_EQ(2, menu->IsOnButton(UUPointBase<>(ItemV(2), cH)));
}

TEST_F(VLPopupMenuTest, MouseSequencesChooseHighlightAndHide) {
    struct Case {
        const char* name;
        std::vector<MouseStep> steps;
        MMVisibility after;
        CallLog log;
    };
    const CallLog allHidden = {"rename hidden", "delete hidden", "save as hidden"};
    auto hidden = [&](CallLog before) {
        before.insert(before.end(), allHidden.begin(), allHidden.end());
        return before;
    };
    const Case cases[] = {
        {"press, drag to another item, release",
         {Press(ItemV(0), cH), Hold(ItemV(1), cH), Release(ItemV(1), cH)},
         cInvisible,
         hidden({"delete item lit", "chose 1"})},
        {"press and release on one item",
         {Press(ItemV(2), cH), Release(ItemV(2), cH)},
         cInvisible,
         hidden({"chose 2"})},
        {"release off the items",
         {Press(ItemV(0), cH), Hold(ItemV(1), cH), Hold(cGapV, cH), Release(cGapV, cH)},
         cVisible,
         {"delete item lit", "delete item"}},
        {"press ended without a release", {Press(ItemV(0), cH), Move(ItemV(0), cH)}, cVisible, {}},
        {"mouse-down outside", {Press(cAwayV, cAwayH)}, cInvisible, allHidden},
        {"mouse-down on the background", {Press(cGapV, cH)}, cInvisible, allHidden},
        {"hover keeps the last highlight",
         {Move(ItemV(0), cH), Move(ItemV(2), cH), Move(cGapV, cH), Move(cAwayV, cAwayH)},
         cVisible,
         {"rename item lit", "rename item", "save as item lit"}},
        {"a hovered item goes normal when dragged off",
         {Move(ItemV(0), cH), Press(ItemV(0), cH), Hold(cGapV, cH)},
         cVisible,
         {"rename item lit", "rename item"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeMenu();
        Run(c.steps);
        EXPECT_EQ(c.after, menu->GetVisibility());
        EXPECT_EQ(c.log, log);
        Run({Release(cAwayV, cAwayH), Move(cAwayV, cAwayH)});
        DestroyWidgets();
        log.clear();
    }
}

TEST_F(VLPopupMenuTest, AMenuWithoutChoiceCallbackStillHides) {
    MakeMenu(false);
    Run({Press(ItemV(1), cH), Release(ItemV(1), cH)});
    EXPECT_EQ(cInvisible, menu->GetVisibility());
    EXPECT_FALSE(Registered());
}

// A reopened menu shows no highlight, and the item under the pressed pointer lights again,
// whether the menu was hidden by a choice or by its owner after a hover.
TEST_F(VLPopupMenuTest, AReopenedMenuStartsWithoutHighlight) {
    MakeMenu();
    Run({Press(ItemV(0), cH), Hold(ItemV(1), cH), Release(ItemV(1), cH)});
    menu->SetVisibility(cVisible);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ("item", Face(menu->GetItemVisual(k))) << k;
    Run({Move(cAwayV, cAwayH)});
    log.clear();
    Run({Press(ItemV(1), cH), Hold(ItemV(1), cH)});
    EXPECT_EQ((CallLog{"delete item lit"}), log);
    Run({Hold(cAwayV, cAwayH), Release(cAwayV, cAwayH), Move(ItemV(2), cH)});
    menu->SetVisibility(cInvisible);
    menu->SetVisibility(cVisible);
    log.clear();
    Run({Press(ItemV(2), cH), Hold(ItemV(2), cH)});
    EXPECT_EQ((CallLog{"save as item", "save as item lit"}), log);
}

// Showing registers; a choice unregisters; an owner's hide leaves the registration, so
// that showing again holds two; a mouse-down outside uses them all, and destruction
// removes those left.
TEST_F(VLPopupMenuTest, ShowingRegistersForTheClickOutsideNotice) {
    MakeMenu();
    EXPECT_TRUE(Registered());
    Run({Press(ItemV(0), cH), Release(ItemV(0), cH)});
    EXPECT_FALSE(Registered());
    menu->SetVisibility(cVisible);
    menu->SetVisibility(cInvisible);
    menu->SetVisibility(cVisible);
    act->UnregisterFromNotification(menu->GetDismissCallback());
    EXPECT_TRUE(Registered());
    menu->SetVisibility(cInvisible);
    menu->SetVisibility(cVisible);
    Run({Press(cAwayV, cAwayH), Release(cAwayV, cAwayH)});
    EXPECT_EQ(cInvisible, menu->GetVisibility());
    EXPECT_FALSE(Registered());

    menu->SetVisibility(cVisible);
    menu->SetVisibility(cInvisible);
    menu->SetVisibility(cVisible);
    UUCallback* dismiss = menu->GetDismissCallback();
    DestroyWidgets();
    EXPECT_FALSE(act->IsRegisteredForNotification(dismiss));
    Run({Press(cAwayV, cAwayH), Release(cAwayV, cAwayH)});
}

} // namespace
