// Dropdown menus on the program's stage: the list built from the valid items (with a gap
// for an item without script), opening with the arrow, choosing by press and release,
// closing on a press elsewhere, highlights that do not outlive the open list, and
// Disable, Enable and hiding.
#include "VLDropdownMenu.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PulseTaskTesting.h"
#include "UUPulseTaskManager.h"
#include "WidgetFixture.h"

namespace {

// The current choice at (100, 200), the entries 16 high and 80 wide one step of 20 below
// each other from there; the arrow (16 by 16) at (100, 282). Left columns transparent.
const std::vector<WidgetPicture> cPictures = {
    {"background", 20, 100, 0xFFFFFF}, {"arrow", 16, 16, 0x202020},
    {"item0", 16, 80, 0xC00000},       {"item0 lit", 16, 80, 0xFF6060},
    {"item1", 16, 80, 0x00C000},       {"item1 lit", 16, 80, 0x60FF60},
    {"item2", 16, 80, 0x0000C0},       {"item2 lit", 16, 80, 0x6060FF},
};
// Builds the record of one entry: its number, its layer 20, and its normal and lit pictures.
// ItemRecord(1) names "item1" and "item1 lit", which have to match names in cPictures.
std::string ItemRecord(int item) {
    std::string name = "item" + std::to_string(item);
    return R"([[ { "at": 0, "type": "enum", "value": )" + std::to_string(item) +
           R"( }, { "at": 4, "type": "enum", "value": 20 },
                 { "at": 8, "type": "picture", "value": ")" +
           name + R"(" }, { "at": 12, "type": "picture", "value": ")" + name + R"( lit" } ]])";
}
// The records refer to each other by name: "Dropdown" leads to the arrow, the background and the
// list, and the list to its three items. Points are written horizontal first, so [200, 100] is the
// place the tests call (100, 200). The size [0, 20] is the step from one entry to the next:
// nothing across, 20 down.
const std::vector<WidgetScriptItem> cItems = {
    {"Dropdown", R"([[ { "at": 0, "type": "script", "value": "Arrow" },
                       { "at": 4, "type": "script", "value": "Background" },
                       { "at": 8, "type": "enum", "value": 12 },
                       { "at": 12, "type": "point", "value": [200, 100] },
                       { "at": 16, "type": "size", "value": [0, 20] },
                       { "at": 20, "type": "script", "value": "Items" } ]])"},
    {"Arrow", R"([[ { "at": 0, "type": "enum", "value": 12 },
                    { "at": 4, "type": "point", "value": [282, 100] },
                    { "at": 8, "type": "picture", "value": "arrow" },
                    { "at": 12, "type": "picture", "value": "arrow" },
                    { "at": 16, "type": "picture", "value": "arrow" },
                    { "at": 20, "type": "picture", "value": "arrow" },
                    { "at": 24, "type": "enum", "value": -1 } ]])"},
    {"Background", R"([[ { "at": 0, "type": "picture", "value": "background" },
                         { "at": 4, "type": "point", "value": [198, 98] },
                         { "at": 8, "type": "enum", "value": 10 } ]])"},
    {"Items", R"([ [ { "at": 0, "type": "script", "value": "Item 0" } ],
                   [ { "at": 0, "type": "script", "value": "Item 1" } ],
                   [ { "at": 0, "type": "script", "value": "Item 2" } ] ])"},
    {"Item 0", ItemRecord(0)},
    {"Item 1", ItemRecord(1)},
    {"Item 2", ItemRecord(2)},
};

// The middle of the arrow: half its 16 by 16 size added to its corner at (100, 282).
constexpr int16_t cArrowV = 108, cArrowH = 290;
// Well inside the entries, which span 200 to 280, and clear of their transparent left columns.
constexpr int16_t cEntryH = 220;
// Here k is the position in the list, not the item's number. Position 0 starts at 120, one step
// below the current choice, and its middle is 128; position 2 gives 168.
constexpr int16_t EntryV(int k) {
    return int16_t(108 + (k + 1) * 20); // the middle of the entry at position k
}
constexpr int16_t cAwayV = 400, cAwayH = 700; // the empty stage

// Writes each reported choice to the test's log, which it does not own, so the log has to outlive
// the menu that owns this callback.
class ChoiceLog : public RUOneArgumentCallback<VLDropdownMenuItemEnum> {
public:
    explicit ChoiceLog(CallLog* log) : mLog(log) {}
    void Callback() override { mLog->push_back("chose " + std::to_string(mArgument)); }

private:
    CallLog* mLog;
};

// Keeps the order given and checks nothing, so a test can pass a number that has no script, such
// as 7.
UUVector<VLDropdownMenuItemEnum> Items(std::initializer_list<int32_t> values) {
    UUVector<VLDropdownMenuItemEnum> items;
    for (int32_t value : values)
        items.Append(VLDropdownMenuItemEnum(value));
    return items;
}

// Loads the pictures and script records above for each test and holds the one menu under test. The
// menu is built by Make, not by the set-up, so a test can choose the valid items and the current
// one, or start a pulse task first.
class VLDropdownMenuTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets(cPictures, cItems));
    }
    void DestroyWidgets() override {
        // Watching stops while the menu's visuals still exist. Assigning an empty owner then
        // destroys the menu.
        StopWatching();
        menu = UUOwned<VLDropdownMenu>();
    }

    // By default all three items are valid and item 1 is current. The menu stays owned by the
    // fixture, and the pointer returned is good until DestroyWidgets or the next Make.
    VLDropdownMenu* Make(std::initializer_list<int32_t> valid = {0, 1, 2}, int32_t current = 1) {
        menu = UUOwned<VLDropdownMenu>(NewObject<VLDropdownMenu>(
            scene, Script("Dropdown"), Items(valid), VLDropdownMenuItemEnum(current),
            UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>(NewObject<ChoiceLog>(&log))));
        return menu.Get();
    }
    // The list opens on a full click of the arrow, so both steps are needed.
    void Open() { Run({Press(cArrowV, cArrowH), Release(cArrowV, cArrowH)}); }
    // What each entry shows, "hidden" while the list is closed.
    std::vector<std::string> Entries() const {
        std::vector<std::string> shown;
        for (int32_t i = 0; i < menu->GetEntryCount(); ++i)
            shown.push_back(Shown(menu->GetEntryVisual(i)));
        return shown;
    }

    UUOwned<VLDropdownMenu> menu;
};

// The list follows the order of the valid items, not their numbers: {2, 0} puts item 2 on top. In
// {0, 7, 2} the 7 has no script, so no entry is made for it, but its place at 140 stays free and
// item 2 lands at 160. A current item off the list is still reported as current, though it has no
// picture to show.
TEST_F(VLDropdownMenuTest, BuildsTheListOfTheValidItemsClosed) {
    struct Case {
        const char* name;
        std::initializer_list<int32_t> valid;
        int32_t current;
        std::vector<UUPointBase<>> places;
        std::vector<std::string> pictures;
        const char* currentPicture;
    } const cases[] = {
        {"three items",
         {0, 1, 2},
         1,
         {{120, 200}, {140, 200}, {160, 200}},
         {"item0", "item1", "item2"},
         "item1"},
        {"an item without script keeps its place",
         {0, 7, 2},
         2,
         {{120, 200}, {160, 200}},
         {"item0", "item2"},
         "item2"},
        {"a current item off the list",
         {2, 0},
         1,
         {{120, 200}, {140, 200}},
         {"item2", "item0"},
         "none"},
        {"no items", {}, 0, {}, {}, "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.valid, c.current);
        // The count has to match before the loop, which uses it to index the expected places and
        // pictures.
        ASSERT_EQ(int32_t(c.places.size()), menu->GetEntryCount());
        for (int32_t i = 0; i < menu->GetEntryCount(); ++i) {
            MM2DPictureVisual* entry = menu->GetEntryVisual(i);
            EXPECT_EQ(c.places[size_t(i)], entry->GetLocation());
            EXPECT_EQ(c.pictures[size_t(i)], Face(entry));
            EXPECT_EQ(20, entry->GetLayer());
            EXPECT_FALSE(entry->IsVisible());
            // All entries share the menu's one interpreter, which is how a press on one entry can
            // end as a choice of another.
            EXPECT_EQ(menu->GetInterpreter(), entry->GetMouseInterpreter());
        }
        EXPECT_EQ(c.currentPicture, Face(menu->GetCurrentItemVisual()));
        EXPECT_EQ(UUPointBase<>(100, 200), menu->GetCurrentItemVisual()->GetLocation());
        EXPECT_EQ(c.current, menu->GetCurrentItem());
        EXPECT_FALSE(menu->IsOpen());
        // The arrow's hit threshold is set on its visual by the menu's construction, so it is
        // checked before any mouse step.
        EXPECT_EQ(255, menu->GetArrowButton()->GetVisual()->GetMouseHitThreshold());
        DestroyWidgets();
    }
}

// The entry under the release is chosen, not the one pressed. A press that began on an entry and
// ends off the list chooses nothing and leaves the list open, while a press that begins elsewhere
// closes it. Column 201 falls in an entry's transparent edge, so a press there counts as
// elsewhere.
TEST_F(VLDropdownMenuTest, MouseSequencesOpenChooseAndClose) {
    struct Case {
        const char* name;
        std::vector<MouseStep> steps;
        CallLog reports;
        bool open;
        const char* current;
    } const cases[] = {
        {"arrow opens", {}, {}, true, "item1"},
        {"press and release on an entry",
         {Press(EntryV(2), cEntryH), Release(EntryV(2), cEntryH)},
         {"chose 2"},
         false,
         "item2"},
        {"press on one entry, release on another",
         {Press(EntryV(2), cEntryH), Hold(EntryV(0), cEntryH), Release(EntryV(0), cEntryH)},
         {"chose 0"},
         false,
         "item0"},
        {"release off the entries",
         {Press(EntryV(2), cEntryH), Hold(cAwayV, cAwayH), Release(cAwayV, cAwayH)},
         {},
         true,
         "item1"},
        {"press on the empty stage",
         {Press(cAwayV, cAwayH), Release(cAwayV, cAwayH)},
         {},
         false,
         "item1"},
        {"press on an entry's transparent edge",
         {Press(EntryV(0), 201), Release(EntryV(0), 201)},
         {},
         false,
         "item1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        Open();
        EXPECT_EQ((std::vector<std::string>{"item0", "item1", "item2"}), Entries());
        Run(c.steps);
        // A press elsewhere closes the list only in the next task pass, so the state is read after
        // one.
        Pass();
        EXPECT_EQ(c.reports, log);
        EXPECT_EQ(c.open, menu->IsOpen());
        EXPECT_EQ(c.current, Face(menu->GetCurrentItemVisual()));
        const std::vector<std::string> shown = {"item0", "item1", "item2"};
        const std::vector<std::string> hidden(3, "hidden");
        EXPECT_EQ(c.open ? shown : hidden, Entries());
        // The item's number and the picture shown have to change together. This compares them
        // through the picture's name.
        EXPECT_EQ(c.current, "item" + std::to_string(menu->GetCurrentItem()));
        log.clear();
        DestroyWidgets();
    }
}

// Hovering highlights the entry under the pointer; closing forgets the highlight, so a
// reopened list shows every entry normal.
TEST_F(VLDropdownMenuTest, AReopenedListShowsNoHighlight) {
    Make();
    Open();
    // Moving from the first entry to the second has to light the one and return the other to
    // normal.
    Run({Move(EntryV(0), cEntryH), Move(EntryV(1), cEntryH)});
    EXPECT_EQ((std::vector<std::string>{"item0", "item1 lit", "item2"}), Entries());
    EXPECT_EQ(1, menu->GetInterpreter()->GetHighlightedIndex());
    // The chosen entry is also the lit one, so a highlight kept past the close would show when the
    // list opens again.
    Run({Press(EntryV(1), cEntryH), Release(EntryV(1), cEntryH)});
    EXPECT_EQ(-1, menu->GetInterpreter()->GetHighlightedIndex());
    Open();
    EXPECT_EQ((std::vector<std::string>{"item0", "item1", "item2"}), Entries());
    // The press starts on the last entry and is dragged to the middle one, so the highlight has to
    // follow the held pointer.
    Run({Press(EntryV(2), cEntryH), Hold(EntryV(1), cEntryH)});
    EXPECT_EQ((std::vector<std::string>{"item0", "item1 lit", "item2"}), Entries())
        << "the entry under a held press lights up again";
}

// Every script view made from an id reads the item again and runs the pulse tasks first
// (where the camera takes its frames): the menu reads each of its items once, and hovering
// over the open list reads none (the stage passes pump once each).
TEST_F(VLDropdownMenuTest, ReadsEachScriptItemOnce) {
    std::vector<std::string> pumps;
    // Adds a line to pumps on each run, so the size of the vector counts how often the pulse tasks
    // ran.
    ScriptedTask counter("pump", &pumps);
    UUPulseTaskManager manager;
    manager.Start();
    manager.AddTask(&counter);
    // The counter is already running when the menu is built, so the reads made by its constructor
    // are counted.
    Make();
    // The menu, its background, arrow, item list and three items.
    EXPECT_EQ(7u, pumps.size());
    Open();
    // Forgets the passes that opened the list, leaving only those of the three moves to count.
    pumps.clear();
    Run({Move(EntryV(0), cEntryH), Move(EntryV(1), cEntryH), Move(EntryV(2), cEntryH)});
    EXPECT_EQ((std::vector<std::string>{"item0", "item1", "item2 lit"}), Entries());
    EXPECT_EQ(3u, pumps.size()) << "one pump for each stage pass, none for reading";
    // The manager holds only a pointer to this local task, so the task is taken out before it
    // goes.
    manager.RemoveTask(&counter);
}

TEST_F(VLDropdownMenuTest, DisableAndHidingHideTheMenuAndCloseTheList) {
    struct Case {
        const char* name;
        bool open;
        bool byVisibility;
    } const cases[] = {
        {"Disable, closed", false, false},
        {"Disable, open", true, false},
        {"hide, closed", false, true},
        {"hide, open", true, true},
    };
    // Both ways of hiding must have the same effect, whether the list was open or closed, so one
    // set of checks serves all four cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make();
        if (c.open)
            Open();
        if (c.byVisibility)
            menu->SetVisibility(cInvisible);
        else
            menu->Disable();
        EXPECT_FALSE(menu->GetCurrentItemVisual()->IsVisible());
        EXPECT_FALSE(menu->GetBackgroundVisual()->IsVisible());
        EXPECT_FALSE(menu->GetArrowButton()->GetVisual()->IsVisible());
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_EQ(std::vector<std::string>(3, "hidden"), Entries());
        // Clicks where the arrow was, to show that a hidden arrow takes no mouse input.
        Run({Press(cArrowV, cArrowH), Release(cArrowV, cArrowH)});
        EXPECT_FALSE(menu->IsOpen()) << "a hidden arrow opens nothing";
        if (c.byVisibility)
            menu->SetVisibility(cVisible);
        else
            menu->Enable();
        EXPECT_TRUE(menu->GetCurrentItemVisual()->IsVisible());
        EXPECT_TRUE(menu->GetBackgroundVisual()->IsVisible());
        EXPECT_TRUE(menu->GetArrowButton()->GetVisual()->IsVisible());
        EXPECT_EQ("item1", Face(menu->GetCurrentItemVisual()));
        // The menu comes back closed even when it was open before. Hiding an open list counts as
        // no choice, so item 1 stays current and the log stays empty.
        EXPECT_FALSE(menu->IsOpen());
        EXPECT_TRUE(log.empty());
        DestroyWidgets();
    }
}

// The catcher's press closes the list in the next task pass, after the menu went.
TEST_F(VLDropdownMenuTest, AMenuDestroyedBeforeItsCatcherRunsIsLeftAlone) {
    Make();
    Open();
    // Only the press is sent: it queues the closing of the list, which has not run yet.
    Run({Press(cAwayV, cAwayH)});
    DestroyWidgets();
    // The queued closing comes up here with its menu already gone. The test has no expectation of
    // its own and passes if this pass does not touch the destroyed menu.
    Pass();
}

TEST_F(VLDropdownMenuTest, WithoutItsScriptTheMenuIsEmptyAndInert) {
    // Built by hand because Make always uses the "Dropdown" script. The items are passed all the
    // same, so the empty list comes from the missing script alone.
    menu = UUOwned<VLDropdownMenu>(NewObject<VLDropdownMenu>(
        scene, cNoScriptID, Items({0, 1}), VLDropdownMenuItemEnum(1),
        UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>(NewObject<ChoiceLog>(&log))));
    EXPECT_EQ(0, menu->GetEntryCount());
    // Called directly, since without the script that places it there is no arrow to click.
    menu->DownArrowReleased();
    Run({Press(cAwayV, cAwayH), Release(cAwayV, cAwayH)});
    Pass();
    EXPECT_FALSE(menu->IsOpen());
    EXPECT_TRUE(log.empty());
}

} // namespace
