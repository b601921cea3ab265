// Menu operations on a bar built from 'MBAR' and 'MENU' resources: visibility changed
// once, counts, marks, enabling that follows the menu title, and literal texts.
#include "MacUUMenuUtilities.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MacUUMenuBarResource.h"
#include "MenuManager.h"
#include "ResourceFileFixture.h"

namespace {

// Exercises the menu utilities on an installed bar with a File and a View menu. The fixture reads
// the bar, loads and inserts its menus, and then registers this observer, which counts redraws and
// records visibility changes. Tests act through the utilities and check the result through them,
// through the Menu Manager itself or through the observer.
class RecordingObserver : public MenuBarObserver {
public:
    void MenuBarDrawn() override { ++mDrawn; }
    void MenuBarVisibilityChanged(bool visible) override { mChanges.push_back(visible); }

    int mDrawn = 0;
    std::vector<bool> mChanges;
};

// These ids must match the MENU entries and the bar's list in SetUp.
constexpr int16_t cFile = 128;
constexpr int16_t cView = 130;

class MacUUMenuUtilitiesTest : public ResourceFileTest {
protected:
    void SetUp() override {
        OpenEntries(R"({"type": "MBAR", "id": 225, "menus": [128, 130]},
            {"type": "MENU", "id": 128, "menu": {"title": "File", "items": [
                {"text": "Open"}, {"text": "-", "enabled": false}, {"text": "Quit"}]}},
            {"type": "MENU", "id": 130, "menu": {"title": "View", "items": [
                {"text": "Full Screen"}, {"text": "Grid", "enabled": false}]}})");
        // The entries must be open before this point, as the bar and the menus are read from them.
        MacUUMenuBarResource bar(225);
        for (int16_t i = 0; i < bar.GetMenuCount(); ++i) {
            MenuRef menu = GetMenu(bar.GetMenuID(i));
            ASSERT_NE(nullptr, menu);
            mMenus.push_back(menu);
            // A beforeID of 0 puts each menu after those already there, so the bar keeps the order
            // of its resource.
            InsertMenu(menu, 0);
        }
        // Registered last, so that building the bar does not count as drawing in the tests.
        mPrevious = SetMenuBarObserver(&mObserver);
    }
    void TearDown() override {
        // The observer is a member of the fixture and must be unhooked before it goes away. Doing
        // this first also keeps the cleanup below from reaching it.
        SetMenuBarObserver(mPrevious);
        for (MenuRef menu : mMenus)
            DisposeMenu(menu);
        // A test may leave the bar hidden, and that state would carry over into the next one.
        ShowMenuBar();
        ResourceFileTest::TearDown();
    }

    std::string Text(int16_t menu, int16_t item) {
        Str255 text;
        GetMenuItemText(GetMenuHandle(menu), item, text);
        // A Str255 holds its length in byte 0 and its characters from byte 1.
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }

    RecordingObserver mObserver;
    MenuBarObserver* mPrevious = nullptr;
    std::vector<MenuRef> mMenus;
};

using U = MacUUMenuUtilities;

TEST_F(MacUUMenuUtilitiesTest, HidingTwiceHidesTheBarOnce) {
    U::SetMenuVisibility(U::cHidden);
    U::SetMenuVisibility(U::cHidden);
    EXPECT_EQ(U::cHidden, U::GetMenuVisibility());
    U::SetMenuVisibility(U::cVisible);
    U::SetMenuVisibility(U::cVisible);
    // Four calls leave two entries, because a call that asks for the present state does not reach
    // the observer.
    EXPECT_EQ((std::vector<bool>{false, true}), mObserver.mChanges);
}

TEST_F(MacUUMenuUtilitiesTest, CountsAndAvailabilityFollowTheInstalledMenus) {
    EXPECT_EQ(3, U::CountMenuItems(cFile));
    EXPECT_EQ(2, U::CountMenuItems(cView));
    EXPECT_EQ(0, U::CountMenuItems(999));
    struct Case {
        // Item 0 stands for the menu title and does not count as an item, and File has three
        // items, so 0 and 4 are the nearest misses on either side.
        int16_t menu, item;
        bool available;
    } cases[] = {
        {cFile, 1, true}, {cFile, 3, true}, {cFile, 0, false}, {cFile, 4, false}, {999, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << " " << c.item);
        EXPECT_EQ(c.available, U::IsMenuItemAvailable(c.menu, c.item));
    }
}

TEST_F(MacUUMenuUtilitiesTest, CheckMarkIsSetAndRead) {
    EXPECT_EQ(0, U::GetMenuItemCheckMark(cView, 2));
    // Item 2 is the disabled Grid item; a mark can be set on it all the same.
    U::SetMenuItemCheckMark(cView, 2, checkMark);
    EXPECT_EQ(checkMark, U::GetMenuItemCheckMark(cView, 2));
    U::SetMenuItemCheckMark(cView, 2, noMark);
    EXPECT_EQ(0, U::GetMenuItemCheckMark(cView, 2));
    EXPECT_EQ(0, U::GetMenuItemCheckMark(999, 1));
}

TEST_F(MacUUMenuUtilitiesTest, DisablingTheOnlyEnabledItemDisablesTheTitleAndEnablingRestoresIt) {
    MenuRef view = GetMenuHandle(cView);
    // Full Screen is the only enabled item in View, so turning it off also turns off the title,
    // item 0, and redraws the bar once.
    U::SetMenuItemEnableness(cView, 1, U::cDisabled);
    EXPECT_EQ(U::cDisabled, U::GetMenuItemEnableness(cView, 1));
    EXPECT_FALSE(IsMenuItemEnabled(view, 0));
    EXPECT_EQ(1, mObserver.mDrawn);
    // Enabling Grid, a different item, is enough to bring the title back, which costs the second
    // redraw.
    U::SetMenuItemEnableness(cView, 2, U::cEnabled);
    EXPECT_EQ(U::cEnabled, U::GetMenuItemEnableness(cView, 2));
    EXPECT_TRUE(IsMenuItemEnabled(view, 0));
    EXPECT_EQ(2, mObserver.mDrawn);
}

TEST_F(MacUUMenuUtilitiesTest, ItemAlreadyInTheWantedStateChangesAndRedrawsNothing) {
    U::SetMenuItemEnableness(cFile, 1, U::cEnabled);
    U::SetMenuItemEnableness(cFile, 2, U::cDisabled);
    // This call does change its item, but the title keeps its state and so the bar is not redrawn.
    U::SetMenuItemEnableness(cFile, 1, U::cDisabled); // Quit stays enabled
    EXPECT_TRUE(IsMenuItemEnabled(GetMenuHandle(cFile), 0));
    // File has no item 9, and the call must pass without effect.
    U::SetMenuItemEnableness(cFile, 9, U::cEnabled);
    EXPECT_EQ(0, mObserver.mDrawn);
}

TEST_F(MacUUMenuUtilitiesTest, InsertedTextWithASemicolonIsOneItemWithThatText) {
    // In Menu Manager item strings a semicolon separates items, a parenthesis disables one and a
    // slash sets a command key. The text must go in literally, as one enabled item. Position 2 is
    // where the new item ends up, so the divider moves to 3.
    U::InsertMenuItem(cFile, 2, "Save; As (copy)/S");
    ASSERT_EQ(4, U::CountMenuItems(cFile));
    EXPECT_EQ("Open", Text(cFile, 1));
    EXPECT_EQ("Save; As (copy)/S", Text(cFile, 2));
    EXPECT_EQ(U::cEnabled, U::GetMenuItemEnableness(cFile, 2));
    EXPECT_EQ("-", Text(cFile, 3));
    // A position past the end appends: the menu has four items, so this becomes the fifth.
    U::InsertMenuItem(cFile, 40, "Last");
    EXPECT_EQ("Last", Text(cFile, 5));
}

TEST_F(MacUUMenuUtilitiesTest, TextIsReplacedAndItemsDeleted) {
    U::SetMenuItemText(cFile, 3, "Quit Vistrel");
    EXPECT_EQ("Quit Vistrel", Text(cFile, 3));
    // Removing the divider moves Quit from position 3 to 2.
    U::DeleteMenuItem(cFile, 2);
    EXPECT_EQ(2, U::CountMenuItems(cFile));
    EXPECT_EQ("Quit Vistrel", Text(cFile, 2));
}

} // namespace
