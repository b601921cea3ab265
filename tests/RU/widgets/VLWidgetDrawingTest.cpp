// The widgets drawn by the shell's display services into the stage's offscreen: buttons
// showing each of their faces, a toggle, a radio group, a shown popup menu with one item
// highlighted and a bitmap visual; transparent pixels of the faces let the scene show
// through. The picture is written as a PNG for a look.
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "MM2DOffscreen.h"
#include "MMEnclosure.h"
#include "OffscreenTesting.h"
#include "StageDisplayRig.h"
#include "VLBitmapVisual.h"
#include "VLPopupMenu.h"
#include "VLRadioButtonGroup.h"
#include "VLRolloverButtonMolecule.h"
#include "VLToggleButtonMolecule.h"
#include "WidgetFixture.h"

namespace {

// Draws one still scene of shell widgets and compares single pixels of it with expected colours.
// DrawnItems describes the widgets as script records that refer to each other and to pictures by
// name; LoadWidgets builds them, and Script turns a name into the id a widget is made from. The
// test puts each widget into a state, invalidates the whole stage, lets it draw once into the
// rig's offscreen, then reads the probes. The widgets borrow the scene, so DestroyWidgets releases
// them before the fixture takes the scene down.
const UUDeltaBase<> cStage(cAppHeight, cAppWidth);

// Buttons 30 high and 80 wide in a row at v 100: h 100, 200, 300, 400.
std::vector<WidgetScriptItem> DrawnItems() {
    // An item's place in this list becomes the low half of its script id, but links go by name, so
    // an item may name one pushed later, as "Set" does with "First".
    std::vector<WidgetScriptItem> items;
    for (int i = 0; i < 4; ++i)
        items.push_back({"Button " + std::to_string(i),
                         ButtonRecords("blue", 10, 100, int16_t(100 + 100 * i), -1)});
    items.push_back(
        {"Set", Records({{{0, "script", Quoted("First")}, {4, "script", Quoted("Second")}}})});
    // The enum at 0 is the value the test selects by: 31 picks "Second" and so the green button.
    items.push_back({"First", Records({{{0, "enum", "30"}, {4, "script", Quoted("Red")}}})});
    items.push_back({"Second", Records({{{0, "enum", "31"}, {4, "script", Quoted("Green")}}})});
    // Both buttons of the toggle lie at h 100, v 200, so the pixel there tells which of them is
    // shown.
    items.push_back({"Red", ButtonRecords("red", 10, 200, 100, -1)});
    items.push_back({"Green", ButtonRecords("green", 10, 200, 100, -1)});
    std::vector<std::vector<Field>> list;
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        list.push_back({{0, "script", Quoted("Item " + n)}});
        // The 11 and 10 at offsets 8 and 12 repeat the values of this item's "On" and "Off"
        // records; keep them in step.
        items.push_back({"Item " + n, Records({{{0, "enum", n},
                                                {4, "script", Quoted("Item set " + n)},
                                                {8, "enum", "11"},
                                                {12, "enum", "10"}}})});
        items.push_back({"Item set " + n, Records({{{0, "script", Quoted("Off " + n)},
                                                    {4, "script", Quoted("On " + n)}}})});
        items.push_back(
            {"On " + n, Records({{{0, "enum", "11"}, {4, "script", Quoted("On button " + n)}}})});
        items.push_back(
            {"On button " + n, ButtonRecords("green", 10, 200, int16_t(300 + 100 * i), -1)});
        items.push_back(
            {"Off button " + n, ButtonRecords("red", 10, 200, int16_t(300 + 100 * i), -1)});
    }
    // One record per radio item, unlike "Set", which holds both of its buttons in a single record.
    items.push_back({"List", Records(list)});
    // Item i's toggle: "Off i" (value 10) first, "On i" (value 11) second.
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        items.push_back(
            {"Off " + n, Records({{{0, "enum", "10"}, {4, "script", Quoted("Off button " + n)}}})});
    }
    items.push_back(
        {"Menu", Records({{{0, "script", Quoted("Back")}, {4, "script", Quoted("Menu list")}}})});
    items.push_back({"Back", Records({{{0, "picture", Quoted("back")},
                                       {4, "point", "[600, 300]"},
                                       {8, "enum", "20"}}})});
    items.push_back({"Menu list", Records({{{0, "script", Quoted("Rename")}},
                                           {{0, "script", Quoted("Delete")}}})});
    // Points are written h first. The items start at v 305 and 335 and are 25 high, which leaves
    // the background bare at v 300 to 304, where a probe reads it.
    for (int k = 0; k < 2; ++k)
        items.push_back({k ? "Delete" : "Rename",
                         Records({{{0, "enum", std::to_string(k)},
                                   {4, "enum", "21"},
                                   {8, "point", "[605, " + std::to_string(305 + 30 * k) + "]"},
                                   {12, "picture", Quoted("item")},
                                   {16, "picture", Quoted("item lit")}}})});
    return items;
}

class VLWidgetDrawingTest : public WidgetFixture {
protected:
    VLWidgetDrawingTest() : offscreen(rig.Offscreen()), mServices(rig.Services()) {}
    void DestroyWidgets() override {
        // The enclosure was given a bare pointer, so the visual is taken out before it is deleted.
        // It is null when the test stopped before making it.
        if (bitmap)
            scene->GetEnclosure()->RemoveVisual(bitmap.get());
        bitmap.reset();
        menu = UUOwned<VLPopupMenu>();
        group.reset();
        toggle = UUOwned<VLToggleButtonMolecule>();
        for (auto& button : buttons)
            button = UUOwned<VLRolloverButtonMolecule>();
        // The rig is a member of this class and goes before the base fixture's members, so the
        // stage must not keep its services.
        stage->SetDisplayServices(nullptr);
    }

    ScriptedEventSource mSource;
    ScopedEventSource mScoped{&mSource};
    // Declared above the two pointers because members are initialised in this order and both are
    // fetched from the rig.
    StageDisplayRig rig{cStage};
    MM2DOffscreen* offscreen;       // the rig's
    PG2DDisplayServices* mServices; // the rig's

    UUOwned<VLRolloverButtonMolecule> buttons[4];
    UUOwned<VLToggleButtonMolecule> toggle;
    std::unique_ptr<VLRadioButtonGroup> group;
    UUOwned<VLPopupMenu> menu;
    std::unique_ptr<VLBitmapVisual> bitmap;
};

// A 30 by 40 bitmap: red growing down, blue growing right.
UUOwned<UUBitmapWithPixels> Gradient() {
    // The largest values are 29 * 8 = 232 and 39 * 6 = 234, so neither channel overflows its byte.
    UUOwned<UUBitmapWithPixels> made = UUBitmapWithPixels::Create(
        UUBox(0, 0, 30, 40), cFormatXRGB, cOpaque, ALMemtools::defaultSafeAllocator);
    for (int16_t v = 0; v < 30; ++v)
        for (int16_t h = 0; h < 40; ++h)
            UUPixelFormat_XRGB::Store(made->GetPixelAddress(h, v),
                                      UUPixelFormat_XRGB{uint32_t(v * 8) << 16 | uint32_t(h * 6)});
    return made;
}

TEST_F(VLWidgetDrawingTest, WidgetsShowTheirFacesOverTheScene) {
    std::vector<WidgetPicture> pictures;
    for (auto faces : {ButtonFaces("blue", 30, 80, 0x3060C0), ButtonFaces("red", 30, 80, 0xC03030),
                       ButtonFaces("green", 30, 80, 0x30A030)})
        pictures.insert(pictures.end(), faces.begin(), faces.end());
    pictures.push_back({"back", 70, 90, 0x505050});
    pictures.push_back({"item", 25, 80, 0xE0E0E0});
    pictures.push_back({"item lit", 25, 80, 0x3070E0});
    // Has to come before any Script call, since it fills the table of names that Script looks up.
    ASSERT_TRUE(LoadWidgets(pictures, DrawnItems()));
    stage->SetDisplayServices(mServices);
    // White is the ground that the probes expect wherever nothing opaque is drawn.
    offscreen->DrawRectangle(UUBoxBase<>(UUPointBase<>(), cStage), UUPixelFormat_XRGB{0x00FFFFFF});

    for (int i = 0; i < 4; ++i)
        buttons[i] = UUOwned<VLRolloverButtonMolecule>(NewObject<VLRolloverButtonMolecule>(
            scene, sounds.get(), Script("Button " + std::to_string(i)), UUOwned<UUCallback>()));
    buttons[3]->Disable();
    // Steps take v first: v 115, h 350 lies in button 2, which covers h 300 to 379 and v 100 to
    // 129.
    Run({Press(115, 350), Hold(115, 350)}); // held down: the pressed face
    buttons[1]->SetState(VLRolloverButtonMolecule::cHighlighted);
    toggle = UUOwned<VLToggleButtonMolecule>(
        NewObject<VLToggleButtonMolecule>(scene, sounds.get(), Script("Set")));
    toggle->ShowButtonAndHideTheOther(VLToggleButtonItemEnum(31));
    group = std::make_unique<VLRadioButtonGroup>(scene, sounds.get(), Script("List"));
    // Item 1 is the middle one, at h 400; the items at 300 and 500 must stay red.
    group->SetButtonActive(VLRadioGroupItemEnum(1), false);
    menu = UUOwned<VLPopupMenu>(NewObject<VLPopupMenu>(
        scene, Script("Menu"), UUOwned<RUOneArgumentCallback<VLPopupMenuItemEnum>>()));
    menu->UpdateButtonStates(1, VLPopupMenu::cHighlighted);
    // The box is 60 high and 80 wide, twice the bitmap each way, so the drawing also has to scale.
    bitmap = std::make_unique<VLBitmapVisual>(Gradient(), UUBoxBase<>(300, 100, 360, 180), 10);
    scene->GetEnclosure()->AddVisual(bitmap.get());

    // Comes after all the state changes, so that the single update below draws every widget in its
    // final state.
    act->InvalidateOffscreenBox(UUBoxBase<>(UUPointBase<>(), cStage));
    stage->UpdateOffscreen();
    std::string written = ::testing::TempDir() + "Widgets-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    // Written ahead of the probes, so the picture is there to look at even when a colour is wrong.
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "widgets drawn to " << written << "\n";

    struct Probe {
        const char* what;
        int32_t h, v;
        uint32_t colour;
    };
    // Face colours repeat the arithmetic of ButtonFaces: for 0x3060C0, lit is 0x7060C0 and pressed
    // 0x183060. The transparent probe at h 101 is column 1 of button 0, within the 4 clear
    // columns. The box's right edge, 180, is exclusive: h 179 shows the bitmap's last column and
    // 181 the ground.
    const Probe probes[] = {
        {"normal face", 140, 115, 0x3060C0},
        {"highlighted face", 240, 115, 0x3060C0 | 0x404040},
        {"pressed face", 340, 115, 0x3060C0 / 2 & 0x7F7F7F},
        {"disabled face", 440, 115, 0x808080},
        {"a face's transparent column", 101, 115, 0xFFFFFF},
        {"the toggle's second button", 140, 215, 0x30A030},
        {"the unselected radio item", 340, 215, 0xC03030},
        {"the selected radio item", 440, 215, 0x30A030},
        {"the last radio item", 540, 215, 0xC03030},
        {"the menu's background", 650, 302, 0x505050},
        {"the menu's first item", 650, 315, 0xE0E0E0},
        {"the menu's highlighted item", 650, 345, 0x3070E0},
        {"the bitmap's top left", 100, 300, 0x000000},
        {"the bitmap's bottom right", 179, 359, uint32_t(29 * 8) << 16 | 39 * 6},
        {"beside the bitmap", 181, 359, 0xFFFFFF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // The top byte carries no colour and is masked off. A mismatch does not end the loop, so
        // one run reports all the wrong probes.
        EXPECT_EQ(p.colour, PixelAt(*offscreen, p.h, p.v) & 0x00FFFFFF);
    }
    // Ends the press begun above, so the button is no longer held when the widgets are destroyed.
    Run({Release(115, 350)});
}

} // namespace
