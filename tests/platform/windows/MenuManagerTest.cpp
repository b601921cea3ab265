// The menu model and its key equivalents: menus read from 'MENU' resources (items, marks, keys,
// enable flags, damaged data), the bar's order and visibility, and items inserted with their
// metacharacters, renamed literally and deleted.
#include "MenuManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MenuBarView.h"
#include "ResourceFixture.h"

namespace {

// A Str255 keeps its length in byte 0 and has no terminating NUL, so the string is built from the
// length and the bytes after it. Tests also pass items that don't exist and expect an empty
// string, which needs GetMenuItemText to set the length to 0 for them.
std::string ItemText(MenuRef menu, int16_t item) {
    Str255 text;
    GetMenuItemText(menu, item, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Keeps draws as a count but visibility changes as a list, so a test can check the order of the
// changes as well as their number.
class RecordingObserver : public MenuBarObserver {
public:
    void MenuBarDrawn() override { ++mDrawn; }
    void MenuBarVisibilityChanged(bool visible) override { mChanges.push_back(visible); }

    int mDrawn = 0;
    std::vector<bool> mChanges;
};

// The menu bar, its visibility and its observer outlast a fixture object, so whatever a test
// changes there has to be put back in TearDown for the next test.
class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = mFolder.Build("Menus.rsrc", R"({"resources": [
            {"type": "MENU", "id": 128, "menu": {"title": "File", "items": [
                {"text": "Open…", "key": "O"},
                {"text": "-", "enabled": false},
                {"text": "Quit", "key": "Q", "mark": 18, "style": 1, "icon": 3}]}},
            {"type": "MENU", "id": 129, "menu": {"title": "Edit", "enabled": false,
                "items": []}},
            {"type": "MENU", "id": 130, "bytes": "0082 0000 0000 0000 0000 FFFF FFFF 09 4C"},
            {"type": "MENU", "id": 131, "bytes": "0083 0000 0000 0000 0000 FFFF FFFF 01 41 02 4F 4B"},
            {"type": "MENU", "id": 132, "menu": {"title": "View", "items": [
                {"text": "Zoom", "key": "z"},
                {"text": "Grid", "key": "G", "enabled": false},
                {"text": "Open Again", "key": "O"}]}},
            {"type": "MENU", "id": 133, "menu": {"title": "Off", "enabled": false, "items": [
                {"text": "Hidden", "key": "H"}]}}
        ]})");
        mReference = FSOpenResFile(path.c_str(), fsRdPerm);
        ASSERT_NE(-1, mReference);
        // The earlier observer is kept so that TearDown can restore it before mObserver is
        // destroyed.
        mPrevious = SetMenuBarObserver(&mObserver);
    }
    // The order matters: the observer is restored first, so the clean-up calls don't report to
    // mObserver, and the bar is emptied before the menus it lists are disposed. ShowMenuBar undoes
    // a hide left by a test that stopped early.
    void TearDown() override {
        SetMenuBarObserver(mPrevious);
        ClearMenuBar();
        for (MenuRef menu : mMenus)
            DisposeMenu(menu);
        ShowMenuBar();
        CloseResFile(mReference);
    }
    // Records each menu it gets for disposal in TearDown. A test that disposes of one itself must
    // also take it out of mMenus, or it would be disposed of twice.
    MenuRef Read(int16_t id) {
        MenuRef menu = GetMenu(id);
        if (menu)
            mMenus.push_back(menu);
        return menu;
    }

    ResourceFixtureFolder mFolder;
    int16_t mReference = -1;
    RecordingObserver mObserver;
    MenuBarObserver* mPrevious = nullptr;
    std::vector<MenuRef> mMenus;
};

TEST_F(MenuManagerTest, MenuResourceGivesItsItemsMarksAndEnableFlags) {
    MenuRef file = Read(128);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(128, GetMenuID(file));
    ASSERT_EQ(3, CountMenuItems(file));
    EXPECT_EQ("Open\xC9", ItemText(file, 1)); // Mac Roman ellipsis
    // Item 0 stands for the menu as a whole; items count from 1.
    EXPECT_TRUE(IsMenuItemEnabled(file, 0));
    EXPECT_TRUE(IsMenuItemEnabled(file, 1));
    EXPECT_FALSE(IsMenuItemEnabled(file, 2));
    EXPECT_TRUE(IsMenuItemEnabled(file, 3));
    CharParameter mark = 0;
    GetItemMark(file, 3, &mark);
    EXPECT_EQ(checkMark, mark);
    // The variable still holds the check mark of item 3, so this also shows that an unmarked item
    // overwrites it.
    GetItemMark(file, 1, &mark);
    EXPECT_EQ(noMark, mark);
    MenuRef edit = Read(129);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(0, CountMenuItems(edit));
    EXPECT_FALSE(IsMenuItemEnabled(edit, 0));
}

TEST_F(MenuManagerTest, DamagedOrMissingMenuResourceIsRefusedOrReadWithinItsData) {
    // The title's length byte says 9, but a single byte follows it.
    EXPECT_EQ(nullptr, Read(130)); // the title runs past the data
    // After the title "A" come a length of 2 and "OK", and the data ends there, without the bytes
    // that follow an item's text. The menu is still returned, but the incomplete item isn't
    // counted.
    MenuRef cut = Read(131);       // the second item runs past the data
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(0, CountMenuItems(cut));
    EXPECT_EQ(nullptr, Read(999));
}

TEST_F(MenuManagerTest, BarKeepsItsOrderAndFindsMenusById) {
    MenuRef file = Read(128);
    MenuRef edit = Read(129);
    // A second argument of 0 adds the menu at the end of the bar; another value is the ID of the
    // menu to insert before.
    InsertMenu(edit, 0);
    InsertMenu(file, 129);
    InsertMenu(file, 0); // already in the bar
    EXPECT_EQ(file, GetMenuHandle(128));
    EXPECT_EQ(edit, GetMenuHandle(129));
    // One deletion is enough to make the ID unknown, so the repeated insertion left no second
    // entry. The menu itself still exists and stays in mMenus for TearDown.
    DeleteMenu(128);
    EXPECT_EQ(nullptr, GetMenuHandle(128));
    EXPECT_EQ(edit, GetMenuHandle(129));
    DisposeMenu(edit);
    // The menu was the last one read, so it is the last entry; TearDown must not dispose of it
    // again.
    mMenus.pop_back();
    EXPECT_EQ(nullptr, GetMenuHandle(129));
}

TEST_F(MenuManagerTest, VisibilityAndDrawingAreToldToTheObserver) {
    EXPECT_TRUE(IsMenuBarVisible());
    HideMenuBar();
    EXPECT_FALSE(IsMenuBarVisible());
    ShowMenuBar();
    DrawMenuBar();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::vector<bool>{false, true}), mObserver.mChanges);
    EXPECT_EQ(1, mObserver.mDrawn);
}

TEST_F(MenuManagerTest, InsertedDescriptionsApplyTheirMetacharacters) {
    MenuRef menu = Read(128);
    // The length byte 0x14 covers 20 characters describing three items split by semicolons: "("
    // disables Undo, "/Z" gives its key, "!" marks Redo with the character after it, "<B" sets a
    // style and "^2" an icon. Inserted after item 0, they come first in the order written, so Open
    // moves from 1 to 4.
    InsertMenuItem(menu, reinterpret_cast<const unsigned char*>("\x14(Undo/Z;Redo!\x12<B;^2X"), 0);
    ASSERT_EQ(6, CountMenuItems(menu));
    EXPECT_EQ("Undo", ItemText(menu, 1));
    EXPECT_FALSE(IsMenuItemEnabled(menu, 1));
    EXPECT_EQ("Redo", ItemText(menu, 2));
    CharParameter mark = 0;
    GetItemMark(menu, 2, &mark);
    EXPECT_EQ(checkMark, mark);
    EXPECT_EQ("X", ItemText(menu, 3));
    EXPECT_EQ("Open\xC9", ItemText(menu, 4));
    AppendMenu(menu, reinterpret_cast<const unsigned char*>("\x04Last"));
    // A position past the end appends: with seven items already there, Mid becomes item 8 and Last
    // stays at 7.
    InsertMenuItem(menu, reinterpret_cast<const unsigned char*>("\x03Mid"), 1000);
    EXPECT_EQ("Mid", ItemText(menu, CountMenuItems(menu)));
    EXPECT_EQ("Last", ItemText(menu, int16_t(CountMenuItems(menu) - 1)));
}

TEST_F(MenuManagerTest, ItemTextIsSetLiterallyAndItemsOutOfRangeAreIgnored) {
    MenuRef menu = Read(128);
    SetMenuItemText(menu, 1, reinterpret_cast<const unsigned char*>("\x07(a;b/c!"));
    EXPECT_EQ("(a;b/c!", ItemText(menu, 1));
    // The leading "(" became part of the text and did not disable the item, unlike in an inserted
    // description.
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    // With three items, these are the menu itself, the first number past the end and a negative
    // one.
    for (int16_t item : {0, 4, -1}) {
        SCOPED_TRACE(item);
        SetMenuItemText(menu, item, reinterpret_cast<const unsigned char*>("\x01x"));
        SetItemMark(menu, item, checkMark);
        DeleteMenuItem(menu, item);
        EXPECT_EQ(3, CountMenuItems(menu));
        EXPECT_EQ("", ItemText(menu, item));
    }
    EXPECT_FALSE(IsMenuItemEnabled(menu, 4));
    // Later items move down by one, so the divider becomes item 1.
    DeleteMenuItem(menu, 1);
    ASSERT_EQ(2, CountMenuItems(menu));
    EXPECT_EQ("-", ItemText(menu, 1));
    EXPECT_EQ(0, CountMenuItems(nullptr));
}

} // namespace

TEST_F(MenuManagerTest, BarListsItsMenusWithTitlesAndItemsGiveTheirCommandKeys) {
    MenuRef file = Read(128);
    MenuRef view = Read(132);
    InsertMenu(view, 0);
    InsertMenu(file, 132);
    ASSERT_EQ(2, CountMenusInMenuBar());
    EXPECT_EQ(file, GetIndMenuInMenuBar(1));
    EXPECT_EQ(view, GetIndMenuInMenuBar(2));
    // Positions in the bar count from 1, so with two menus both 0 and 3 are outside it.
    EXPECT_EQ(nullptr, GetIndMenuInMenuBar(0));
    EXPECT_EQ(nullptr, GetIndMenuInMenuBar(3));
    Str255 title;
    GetMenuTitle(view, title);
    EXPECT_EQ("View", std::string(reinterpret_cast<const char*>(title + 1), title[0]));
    // The buffer still holds "View"; a null menu must replace it with an empty title.
    GetMenuTitle(nullptr, title);
    EXPECT_EQ(0, title[0]);
    CharParameter key = -1;
    GetItemCmd(file, 1, &key);
    EXPECT_EQ('O', key);
    GetItemCmd(file, 2, &key);
    EXPECT_EQ(0, key);
    GetItemCmd(file, 9, &key);
    EXPECT_EQ(0, key);
    AppendMenu(view, reinterpret_cast<const unsigned char*>("\x07Print/P"));
    GetItemCmd(view, 4, &key);
    EXPECT_EQ('P', key);
}

TEST_F(MenuManagerTest, MenuKeyFindsTheFirstEnabledItemWithTheKeyInEitherCase) {
    InsertMenu(Read(128), 0);
    InsertMenu(Read(132), 0);
    InsertMenu(Read(133), 0);
    // A choice packs the menu ID in the high 16 bits and the item number in the low ones: File's
    // Open is 128 << 16 | 1, or 8388609. A result of 0 means nothing was chosen. Zoom stores its
    // key as a lowercase "z", so its two rows check that case is ignored on the resource's side
    // too.
    const struct {
        CharParameter character;
        int32_t choice;
    } cases[] = {
        {'o', 128 << 16 | 1}, // the leftmost menu wins over View's "Open Again"
        {'Q', 128 << 16 | 3},
        {'q', 128 << 16 | 3},
        {'Z', 132 << 16 | 1},
        {'z', 132 << 16 | 1},
        {'g', 0}, // the item is disabled
        {'h', 0}, // the menu is disabled
        {'x', 0},
        {0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.character);
        EXPECT_EQ(c.choice, MenuKey(c.character));
    }
    DisableMenuItem(GetMenuHandle(128), 1);
    // A disabled match doesn't end the search: it goes on to the next menu and finds Open Again,
    // item 3 of View.
    EXPECT_EQ(132 << 16 | 3, MenuKey('O'));
    // The menus still exist until TearDown, but keys are looked up just among those in the bar.
    ClearMenuBar();
    EXPECT_EQ(0, MenuKey('Q'));
}
