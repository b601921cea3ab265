// The shipped data read through the program's own readers: every script record that the
// screens, dialogs and widgets read exists with the fields its layout needs, names
// pictures and sounds that exist, and carries the item numbers the program compares; the
// resource files hold every text, dialog, window, menu and cursor the program asks for.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "MFCursor.h"
#include "MacUUDialogItemListResource.h"
#include "MacUUDialogResource.h"
#include "MacUUMenuBarResource.h"
#include "MacUUWindowResource.h"
#include "MenuManager.h"
#include "ScriptLayouts.h"
#include "ShippedData.h"

namespace {

class DataFilesTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(data.IsLoaded()) << std::getenv("VISTREL_RESOURCES"); }

    ShippedData data{std::getenv("VISTREL_RESOURCES")};
};

// Every script the program reads: its kind, the path the screens follow to it, and the
// item number at offset 0 where the program compares one (-1: none).
struct ScriptRow {
    const char* kind;
    const char* path;
    int32_t item;
};

const ScriptRow cScripts[] = {
    {"Stage", "stage", -1},
    {"StaticPicture", "stage:0", -1},
    {"LiveScene", "stage:2", -1},
    {"PictureLibrary", "stage:3", -1},
    {"ToggleItem", "stage:2/32/0", 6},
    {"ToggleItem", "stage:2/32/4", 7},
    {"RadioItem", "stage:2/44/0#0", 0},
    {"RadioItem", "stage:2/44/0#1", 1},
    {"RadioItem", "stage:2/44/0#2", 2},
    {"ToggleItem", "stage:2/4/8/0", 14},
    {"ToggleItem", "stage:2/4/8/4", 15},
    {"PopupItem", "stage:2/40/4/0#0", 0},
    {"PopupItem", "stage:2/40/4/0#1", 1},
    {"PopupItem", "stage:2/40/4/0#2", 2},
    {"CameraDialog", "stage:2/72/12", -1},
    {"DropdownItem", "stage:2/72/12/4/20/0#0", 0},
    {"DropdownItem", "stage:2/72/12/4/20/0#1", 1},
    {"DropdownItem", "stage:2/72/12/4/20/0#2", 2},
    {"DropdownItem", "stage:2/72/12/4/20/0#3", 3},
    {"DropdownItem", "stage:2/72/12/8/20/0#0", 8},
    {"DropdownItem", "stage:2/72/12/8/20/0#1", 9},
    {"DropdownItem", "stage:2/72/12/8/20/0#2", 10},
    {"DropdownItem", "stage:2/72/12/8/20/0#3", 11},
    {"DropdownItem", "stage:2/72/12/8/20/0#4", 12},
    {"StillDialog", "stage:2/72/16", -1},
    {"RadioItem", "stage:2/72/16/8/0#0", 3},
    {"RadioItem", "stage:2/72/16/8/0#1", 5},
    {"VideoDialog", "stage:2/72/20", -1},
    {"TimeLapseDialog", "stage:2/72/24", -1},
    {"ZRDialog", "stage:2/72/28", -1},
    {"RadioItem", "stage:2/72/28/4/0#0", 6},
    {"RadioItem", "stage:2/72/28/4/0#1", 7},
    {"ToggleItem", "stage:2/72/28/0/44/0", 20},
    {"ToggleItem", "stage:2/72/28/0/44/4", 21},
    {"ToggleItem", "stage:2/72/28/0/48/0", 22},
    {"ToggleItem", "stage:2/72/28/0/48/4", 23},
    {"ToggleItem", "stage:2/72/28/0/52/0", 24},
    {"ToggleItem", "stage:2/72/28/0/52/4", 25},
    {"ZR2Dialog", "stage:2/72/32", -1},
    {"ToggleItem", "stage:2/72/32/0/44/0", 20},
    {"ToggleItem", "stage:2/72/32/0/44/4", 21},
    {"ToggleItem", "stage:2/72/32/0/48/0", 22},
    {"ToggleItem", "stage:2/72/32/0/48/4", 23},
    {"ToggleItem", "stage:2/72/32/0/52/0", 24},
    {"ToggleItem", "stage:2/72/32/0/52/4", 25},
};

TEST_F(DataFilesTest, EveryScriptTheProgramReadsHasItsLayoutItsPicturesAndItsItemNumber) {
    for (const ScriptRow& row : cScripts) {
        SCOPED_TRACE(std::string(row.kind) + " at " + row.path);
        MMScriptID id = ShippedData::Follow(row.path);
        std::vector<std::string> faults;
        CheckScript(id, row.kind, row.path, &faults);
        for (const std::string& fault : faults)
            ADD_FAILURE() << fault;
        if (row.item >= 0 && faults.empty()) {
            EXPECT_EQ(MMGenericScript(id).GetEnumAt(0, 0), row.item);
        }
    }
}

// Every radio item shows the faces of its own toggle: its on and off items are the two
// items of the toggle it names.
TEST_F(DataFilesTest, RadioItemsNameTheirTogglesItems) {
    Visited visited;
    std::vector<std::string> faults;
    CheckScript(ShippedData::Follow("stage:2"), "LiveScene", "live", &faults, &visited);
    int32_t radios = 0;
    for (const auto& [kind, id] : visited) {
        if (kind != "RadioItem")
            continue;
        ++radios;
        MMGenericScript item(id);
        MMGenericScript toggle(item.GetScriptIDAt(0, 4));
        std::set<int32_t> faces = {item.GetEnumAt(0, 8), item.GetEnumAt(0, 12)};
        std::set<int32_t> items = {MMGenericScript(toggle.GetScriptIDAt(0, 0)).GetEnumAt(0, 0),
                                   MMGenericScript(toggle.GetScriptIDAt(0, 4)).GetEnumAt(0, 0)};
        EXPECT_EQ(faces.size(), 2u);
        EXPECT_EQ(faces, items) << "radio item " << item.GetEnumAt(0, 0);
    }
    EXPECT_EQ(radios, 3 + 2 + 2 + 0); // modes, still file types, power-line frequency
}

// Every button lies on the stage and its four faces are one size, so that a mistyped
// position or a face of another button is found here.
TEST_F(DataFilesTest, ButtonsLieOnTheStageWithFacesOfOneSize) {
    Visited visited;
    std::vector<std::string> faults;
    CheckScript(ShippedData::Follow("stage:2"), "LiveScene", "live", &faults, &visited);
    CheckScript(ShippedData::Follow("stage:3"), "PictureLibrary", "library", &faults, &visited);
    ASSERT_TRUE(faults.empty()) << faults.front();
    int32_t buttons = 0;
    for (const auto& [kind, id] : visited) {
        if (kind != "RolloverButton")
            continue;
        ++buttons;
        MMGenericScript button(id);
        UUPointBase<> at = button.GetPointAt(0, 4);
        UUDeltaBase<> size = MMPicture(button.GetEnumAt(0, 8)).GetSize();
        SCOPED_TRACE("button at " + std::to_string(at.h) + ", " + std::to_string(at.v));
        EXPECT_GT(size.h, 0);
        EXPECT_GE(at.h, 0);
        EXPECT_GE(at.v, 0);
        EXPECT_LE(at.h + size.h, 980);
        EXPECT_LE(at.v + size.v, 537);
        for (int16_t face : {12, 16, 20})
            EXPECT_EQ(MMPicture(button.GetEnumAt(0, face)).GetSize(), size) << "face at " << face;
    }
    EXPECT_GT(buttons, 40);
}

// Sizes are stored width first: the preview is 640 wide and 480 high at (12, 12), the
// thumbnails 96 by 72, and the pictures behind the preview fill it exactly.
TEST_F(DataFilesTest, PreviewAndThumbnailSizesAreWidthFirst) {
    MMGenericScript live(ShippedData::Follow("stage:2"));
    MMGenericScript library(ShippedData::Follow("stage:3"));
    ASSERT_FALSE(live.IsEmpty());
    ASSERT_FALSE(library.IsEmpty());
    EXPECT_EQ(live.GetPointAt(0, 8), (UUPointBase<>(12, 12)));
    EXPECT_EQ(live.GetDeltaAt(0, 12), (UUDeltaBase<>(480, 640)));
    EXPECT_EQ(library.GetDeltaAt(0, 8), (UUDeltaBase<>(72, 96)));
    for (int16_t offset : {16, 20, 24})
        EXPECT_EQ(MMPicture(live.GetEnumAt(0, offset)).GetSize(), (UUDeltaBase<>(480, 640)));
    EXPECT_EQ(MMGenericScript(library.GetScriptIDAt(0, 0)).GetRecordCount(), 9);
}

// The resources the shell, the message boxes and the stage ask for.
TEST_F(DataFilesTest, ResourceFilesHoldEveryTextWindowDialogMenuAndCursor) {
    for (int32_t id = 250; id <= 271; ++id) {
        UUFixedSizeString<256> text;
        EXPECT_TRUE(UUResourceUtilities::GetString(id, &text)) << "'STR ' " << id;
        EXPECT_GT(std::strlen(text.GetString()), 0u) << "'STR ' " << id;
    }
    UUFixedSizeString<256> name;
    EXPECT_TRUE(UUResourceUtilities::GetString(227, &name));
    EXPECT_TRUE(UUResourceUtilities::GetString(250, &name));
    EXPECT_STREQ(name.GetString(), "Vistrel ZR");
    for (int16_t window : {200, 201, 202})
        EXPECT_NE(GetResource(MakeResType("WIND"), window), nullptr) << "'WIND' " << window;
    EXPECT_FALSE(MacUUWindowResource(201).IsVisible());

    struct DialogRow {
        int16_t id;
        int32_t item;      // 1-based item number of the named button
        const char* label; // its text
    };
    const DialogRow dialogs[] = {{128, 1, "OK"}, {131, 2, "Yes"}, {131, 3, "No"}};
    for (const DialogRow& row : dialogs) {
        SCOPED_TRACE("'DLOG' " + std::to_string(row.id));
        ASSERT_NE(GetResource(MakeResType("DLOG"), row.id), nullptr);
        MacUUDialogItemListResource items(MacUUDialogResource(row.id).GetItemListID(),
                                          UUDeltaBase<>(0, 0));
        const auto* item = items.GetItem(row.item - 1);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, MacUUDialogItemListResource::cPushButton);
        EXPECT_STREQ(item->text, row.label);
    }

    // The application menu is the second: About is its first item, Quit (Ctrl+Q) its last.
    MacUUMenuBarResource bar(225);
    ASSERT_EQ(bar.GetMenuCount(), 2);
    EXPECT_NE(GetResource(MakeResType("MENU"), bar.GetMenuID(0)), nullptr);
    MenuRef menu = GetMenu(bar.GetMenuID(1));
    ASSERT_NE(menu, nullptr);
    int16_t last = int16_t(CountMenuItems(menu));
    Str255 text;
    GetMenuItemText(menu, 1, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "About Vistrel ZR");
    CharParameter key = 0;
    GetItemCmd(menu, last, &key);
    EXPECT_EQ(key, 'Q');
    DisposeMenu(menu);
    for (int16_t cursor : {1, 4, 200})
        EXPECT_FALSE(MFCursor::CreateCursorFromResource(cursor).IsEmpty()) << "cursor " << cursor;
}

} // namespace
