// The value widgets drawn by the shell's display services into the stage's offscreen with
// an installed font: a dropdown menu with its list open and an entry highlighted, a slider
// at 128 with its value text, a numeric up/down control showing 42 and a focused file-name
// field with its caret. The picture is written as a PNG for a look.
#include <iostream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "MM2DOffscreen.h"
#include "MMSystemFont.h"
#include "OffscreenTesting.h"
#include "StageDisplayRig.h"
#include "VL2DLineTextEditMolecule.h"
#include "VLDropdownMenu.h"
#include "VLNumericUpDownControl.h"
#include "VLSlider.h"
#include "WidgetFixture.h"

namespace {

// Height comes first here, as in UUPointBase<>, Move and UUBoxBase<>.
const UUDeltaBase<> cStage(cAppHeight, cAppWidth);

// Script points are horizontal first, the reverse of UUPointBase<>(v, h). Keep the two orders
// apart when moving a widget: the field's UUPointBase<>(470, 100) would be Point(100, 470) here.
std::string Point(int h, int v) {
    return "[" + std::to_string(h) + ", " + std::to_string(v) + "]";
}
std::string Picture(const std::string& name, int h, int v, int layer) {
    return Records({{{0, "picture", Quoted(name)},
                     {4, "point", Point(h, v)},
                     {8, "enum", std::to_string(layer)}}});
}
// The three channels are single bytes at every other offset: 0, 2 and 4.
std::string Colour(int red, int green, int blue) {
    return Records({{{0, "u8", std::to_string(red)},
                     {2, "u8", std::to_string(green)},
                     {4, "u8", std::to_string(blue)}}});
}

// The dropdown at (100, 100) with its list below; the slider's track at (250, 100) with
// its value at (262, 380); the up/down box at (350, 100); the file-name field at (450, 100).
std::vector<WidgetScriptItem> DrawnItems() {
    std::vector<WidgetScriptItem> items = {
        {"Dropdown", Records({{{0, "script", Quoted("Arrow")},
                               {4, "script", Quoted("Dropdown background")},
                               {8, "enum", "12"},
                               {12, "point", Point(100, 100)},
                               {16, "size", "[0, 22]"},
                               {20, "script", Quoted("Items")}}})},
        {"Arrow", ButtonRecords("arrow", 12, 100, 184, -1)},
        {"Dropdown background", Picture("field", 96, 98, 10)},
        {"Items", Records({{{0, "script", Quoted("Item 0")}},
                           {{0, "script", Quoted("Item 1")}},
                           {{0, "script", Quoted("Item 2")}}})},
        {"Slider", Records({{{0, "script", Quoted("Thumb")},
                             {4, "script", Quoted("Track")},
                             {8, "script", Quoted("Value text")}}})},
        {"Thumb", Picture("thumb", 0, 0, 6)},
        {"Track", Picture("track", 100, 254, 5)},
        {"Value text", Records({{{0, "point", Point(380, 266)},
                                 {4, "script", Quoted("Ink")},
                                 {8, "enum", "0"},
                                 {12, "enum", "7"}}})},
        {"Box", Records({{{0, "script", Quoted("Box background")},
                          {4, "point", Point(106, 368)},
                          {8, "script", Quoted("Up")},
                          {12, "script", Quoted("Down")},
                          {16, "long", "0"},
                          {20, "long", "99"}}})},
        {"Box background", Picture("field", 100, 350, 8)},
        {"Up", ButtonRecords("up", 10, 350, 162, -1)},
        {"Down", ButtonRecords("down", 10, 362, 162, -1)},
        {"Look", Records({{{0, "script", Quoted("Ink")},
                           {4, "script", Quoted("Ink")},
                           {8, "script", Quoted("Paper")},
                           {12, "script", Quoted("Ink")},
                           {16, "enum", "0"},
                           {20, "s16", "20"},
                           {22, "s16", "200"}}})},
        {"Ink", Colour(16, 32, 96)},
        {"Paper", Colour(255, 255, 255)},
    };
    // Adds the three entries that "Items" lists. Each carries its own index as its value, matching
    // ThreeItems, and has a plain and a highlighted picture.
    for (int i = 0; i < 3; ++i) {
        std::string n = std::to_string(i);
        items.push_back({"Item " + n, Records({{{0, "enum", n},
                                                {4, "enum", "20"},
                                                {8, "picture", Quoted("item" + n)},
                                                {12, "picture", Quoted("item" + n + " lit")}}})});
    }
    return items;
}

// Sizes are height, then width. The colours differ from picture to picture, so that a single pixel
// tells which one was drawn. Track and thumb are 266 and 10 wide, which leaves the thumb 256
// pixels of travel.
std::vector<WidgetPicture> DrawnPictures() {
    std::vector<WidgetPicture> pictures = {
        {"field", 24, 80, 0xE8E8E8},     {"track", 8, 266, 0x606060},
        {"thumb", 16, 10, 0x2050D0},     {"item0", 20, 80, 0xC04040},
        {"item0 lit", 20, 80, 0xFF8080}, {"item1", 20, 80, 0x40A040},
        {"item1 lit", 20, 80, 0x80FF80}, {"item2", 20, 80, 0x4040C0},
        {"item2 lit", 20, 80, 0x8080FF},
    };
    for (auto faces : {ButtonFaces("arrow", 20, 20, 0x303030), ButtonFaces("up", 12, 12, 0x3060C0),
                       ButtonFaces("down", 12, 12, 0xC06030)})
        pictures.insert(pictures.end(), faces.begin(), faces.end());
    return pictures;
}

// The values must match the enum at offset 0 of "Item 0" to "Item 2".
UUVector<VLDropdownMenuItemEnum> ThreeItems() {
    UUVector<VLDropdownMenuItemEnum> items;
    for (int32_t value : {0, 1, 2})
        items.Append(VLDropdownMenuItemEnum(value));
    return items;
}

// Whether any pixel of the box is darker than mid-grey: text drawn there.
bool HasInk(MM2DOffscreen& offscreen, UUBoxBase<> box) {
    for (int32_t v = box.top; v < box.bottom; ++v)
        for (int32_t h = box.left; h < box.right; ++h)
            if ((PixelAt(offscreen, h, v) & 0xFF) < 0x80 &&
                (PixelAt(offscreen, h, v) >> 16 & 0xFF) < 0x80)
                return true;
    return false;
}

class VLValueWidgetDrawingTest : public WidgetFixture {
protected:
    // Both pointers come from the rig, so the rig has to stay declared before them: members are
    // initialised in the order of their declaration, not of this list.
    VLValueWidgetDrawingTest() : offscreen(rig.Offscreen()), mServices(rig.Services()) {}
    // The widgets go first, then the stage gives up the display services. Those belong to the rig,
    // a member of this class, and so are gone before the members of the base class are destroyed.
    void DestroyWidgets() override {
        field = UUOwned<VL2DFilenameEntryTextEditMolecule>();
        box.reset();
        slider = UUOwned<VLSlider>();
        menu = UUOwned<VLDropdownMenu>();
        stage->SetDisplayServices(nullptr);
    }

    ScriptedEventSource mSource;
    ScopedEventSource mScoped{&mSource};
    StageDisplayRig rig{cStage};
    MM2DOffscreen* offscreen;       // the rig's
    PG2DDisplayServices* mServices; // the rig's
    // The slider, the number box and the field are all given this font's address, so it is
    // declared before them and outlives them.
    MMSystemFont font{"DejaVu Sans", 14};

    UUOwned<VLDropdownMenu> menu;
    UUOwned<VLSlider> slider;
    std::unique_ptr<VLNumericUpDownControl> box;
    UUOwned<VL2DFilenameEntryTextEditMolecule> field;
};

TEST_F(VLValueWidgetDrawingTest, WidgetsShowTheirValuesOverTheScene) {
    ASSERT_TRUE(font.HasSystemFont()) << "DejaVu Sans is not installed";
    ASSERT_TRUE(LoadWidgets(DrawnPictures(), DrawnItems()));
    stage->SetDisplayServices(mServices);
    // Paints the whole stage white beforehand, so that dark pixels found by HasInk come from the
    // widgets.
    offscreen->DrawRectangle(UUBoxBase<>(UUPointBase<>(), cStage), UUPixelFormat_XRGB{0x00FFFFFF});

    menu = UUOwned<VLDropdownMenu>(NewObject<VLDropdownMenu>(
        scene, Script("Dropdown"), ThreeItems(), VLDropdownMenuItemEnum(2),
        UUOwned<RUOneArgumentCallback<VLDropdownMenuItemEnum>>()));
    // Opens the list directly instead of through a click on the arrow. It must be open before the
    // Move below, which otherwise has no entry to highlight.
    menu->DownArrowReleased();
    Run({Move(154, 120)}); // over the second entry
    slider = UUOwned<VLSlider>(NewObject<VLSlider>(scene, &font, sounds.get(), Script("Slider"), 0,
                                                   255, UUOwned<RUOneArgumentCallback<long>>()));
    slider->SetValue(128);
    box = std::make_unique<VLNumericUpDownControl>(scene, sounds.get(), Script("Box"), &font,
                                                   Script("Look"));
    box->SetValue(42);
    // "Look" gives fonts and colours but no place, so location and layer are filled in here before
    // the field is built from the info.
    MM2DLineTextEditInfo info = VLMakeLineTextEditInfo(&font, Script("Look"));
    info.location = UUPointBase<>(470, 100);
    info.layer = 9;
    field = UUOwned<VL2DFilenameEntryTextEditMolecule>(
        NewObject<VL2DFilenameEntryTextEditMolecule>(scene, info, UUOwned<UUCallback>()));
    field->GrabFocus();
    // The colon and the full stop are there to be refused: the buffer is expected to hold "my
    // photojpg" further down.
    field->Insert("my: photo.jpg");

    // Marks the whole stage as needing to be drawn, so that the update after it covers every
    // widget and not just recently changed parts.
    act->InvalidateOffscreenBox(UUBoxBase<>(UUPointBase<>(), cStage));
    stage->UpdateOffscreen();
    // The seed is 0 unless googletest shuffles the tests, so plain runs write over the same
    // picture.
    std::string written = ::testing::TempDir() + "ValueWidgets-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "widgets drawn to " << written << "\n";

    EXPECT_EQ("my photojpg", std::string(field->GetTextBuffer()));
    // Points are horizontal first here, as PixelAt takes them. Value 2 is the current item, so its
    // colour is expected twice, at the top and as the third entry. The second entry must show its
    // highlighted 0x80FF80, not 0x40A040. The entries are probed 22 rows apart, the height in the
    // dropdown's size. The thumb's left edge is 100 + 129 = 229, and 6 more lands inside it.
    struct Probe {
        const char* what;
        int32_t h, v;
        uint32_t colour;
    } const probes[] = {
        {"the dropdown's current item", 150, 110, 0x4040C0},
        {"the first entry", 150, 130, 0xC04040},
        {"the highlighted second entry", 150, 152, 0x80FF80},
        {"the third entry", 150, 174, 0x4040C0},
        {"the track left of the thumb", 150, 258, 0x606060},
        {"the thumb at 100 + ceil(256 x 128 / 255)", 229 + 6, 258, 0x2050D0},
        {"the up arrow", 170, 356, 0x3060C0},
        {"the down arrow", 170, 368, 0xC06030},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        // The mask drops the top byte, which is no part of the colour.
        EXPECT_EQ(p.colour, PixelAt(*offscreen, p.h, p.v) & 0x00FFFFFF);
    }
    // Each of the three boxes runs from 14 rows above its text's point to 4 below it: 252 to 270
    // around 266 here. This one starts at 380, clear of the dark track, which ends at 366.
    EXPECT_TRUE(HasInk(*offscreen, UUBoxBase<>(252, 380, 270, 420))) << "the value 128";
    EXPECT_TRUE(HasInk(*offscreen, UUBoxBase<>(354, 106, 372, 140))) << "the number 42";
    EXPECT_TRUE(HasInk(*offscreen, UUBoxBase<>(456, 100, 474, 200))) << "the file name";
}

} // namespace
