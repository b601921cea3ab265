// data_screens: draws every scripted screen and dialog of the shipped data into an
// offscreen the size of the stage and writes each as a PNG file, for people to look at.
//   data_screens <output folder>        (the data comes from VISTREL_RESOURCES)
// It reads the records as the screens do, through the engine's script views, and draws
// the pictures, texts and boxes they name in layer order; the widgets themselves are not
// needed. Camera pictures and thumbnails are stand-ins drawn here.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MM2DOffscreen.h"
#include "MMPictureRasterizer.h"
#include "MMSystemFont.h"
#include "ShippedData.h"
#include "UUPalette.h"

namespace {

// Points and boxes in this program put the vertical value first, so the stage box further down is
// written as (0, 0, height, width).
constexpr int16_t cStageWidth = 980;
constexpr int16_t cStageHeight = 537;

// Builds one 32-bit colour from the bytes at offsets 0, 2 and 4 of the record, in the order red,
// green, blue. Bytes 0x12, 0x34 and 0x56 there give 0x00123456; the bytes between them are not
// read.
UUPixelFormat_XRGB ColourOf(MMScriptID id) {
    MMGenericScript colour(id);
    if (colour.IsEmpty())
        return {0x00FF00FF}; // a missing colour shows as magenta
    // The step through uint8_t matters where char is signed: 0xE0 would otherwise widen to
    // 0xFFFFFFE0 and its high bits would spill over the components above it.
    auto byte = [&](int16_t at) { return uint32_t(uint8_t(colour.GetCharAt(0, at))); };
    return {byte(0) << 16 | byte(2) << 8 | byte(4)};
}

// One thing to draw, at its layer; equal layers keep the order they were added in.
struct Drawable {
    int32_t layer = 0;
    // Runs only when the screen is written, long after the function that added it has returned, so
    // it must own copies of what it needs, or point to things that live until then.
    std::function<void(MM2DOffscreen&)> draw;
};

// A list of postponed drawing steps. Composing a screen only fills the list; Write creates the
// surface, sorts the steps and runs them, so callers may add things in whatever order suits them
// as long as the layers are right.
class Screen {
public:
    void Add(int32_t layer, std::function<void(MM2DOffscreen&)> draw) {
        mItems.push_back({layer, std::move(draw)});
    }

    // Draws the whole picture at its own size with its top left corner at the point; the size is
    // asked for when the step runs, so callers need to know only the id and the place.
    void Picture(MMPictureID id, UUPointBase<> at, int32_t layer) {
        Add(layer, [id, at](MM2DOffscreen& surface) {
            MMPicture picture(id);
            UUDeltaBase<> size = picture.GetSize();
            MMPictureRasterizer::Draw(
                &surface, picture, UUBox(0, 0, size.v, size.h),
                UUBox(at.v, at.h, int16_t(at.v + size.v), int16_t(at.h + size.h)), nullptr,
                nullptr);
        });
    }

    // The words are copied into the step but the font is kept as a bare pointer, so the caller
    // must keep the font alive until Write has run.
    void Text(std::string words, UUPointBase<> at, MMFont* font, UUPixelFormat_XRGB colour,
              MMVerticalTextAlign align, int32_t layer) {
        Add(layer, [=](MM2DOffscreen& surface) {
            MMTextAttributes attributes{font, colour, cHorizontalAlignLeft, align};
            surface.DrawText(words.c_str(), at, attributes);
        });
    }

    void Box(UUBoxBase<> box, UUPixelFormat_XRGB colour, int32_t layer) {
        Add(layer, [=](MM2DOffscreen& surface) { surface.DrawRectangle(box, colour); });
    }

    // Returns false when the offscreen cannot be created or the PNG cannot be written; the caller
    // counts that as one failed picture. The steps stay in the list, now in layer order.
    bool Write(const std::string& path) {
        UUBoxBase<> stage(0, 0, cStageHeight, cStageWidth);
        UUOwned<MM2DOffscreen> offscreen = MM2DOffscreen::Create(32, stage, stage, UUPalette());
        if (offscreen.IsEmpty())
            return false;
        // Starts from black, so parts of the stage that no step covers come out black.
        offscreen.Get()->DrawRectangle(stage, {0});
        // The sort has to be stable, because several parts share a layer and rely on the order of
        // adding: a library label is added after its thumbnail, and the frame after both. A plain
        // sort could put the thumbnail on top.
        std::stable_sort(mItems.begin(), mItems.end(),
                         [](const Drawable& a, const Drawable& b) { return a.layer < b.layer; });
        for (const Drawable& item : mItems)
            item.draw(*offscreen.Get());
        return offscreen.Get()->WritePNG(path.c_str());
    }

private:
    std::vector<Drawable> mItems;
};

// The numbers are used in arithmetic by Button, which turns a face into the offset of its picture,
// so they must follow the order of the pictures in the button record.
enum Face { cNormal = 0, cPressed = 1, cHighlighted = 2, cDisabled = 3 };

// The record holds the picture at 0, its point at 4 and its layer at 8. Button records start with
// the layer instead, so the two kinds cannot be swapped.
void StaticPicture(Screen& screen, MMScriptID id) {
    MMGenericScript script(id);
    screen.Picture(script.GetEnumAt(0, 0), script.GetPointAt(0, 4), script.GetEnumAt(0, 8));
}

// The layer is at 0, the point at 4, and four pictures follow from offset 8, one per face.
// cHighlighted, for example, reads offset 8 + 4 * 2 = 16.
void Button(Screen& screen, MMScriptID id, Face face = cNormal) {
    MMGenericScript button(id);
    screen.Picture(button.GetEnumAt(0, int16_t(8 + 4 * face)), button.GetPointAt(0, 4),
                   button.GetEnumAt(0, 0));
}

// The toggle's button whose item is the given one.
void Toggle(Screen& screen, MMScriptID id, int32_t item, Face face = cNormal) {
    MMGenericScript toggle(id);
    // A toggle names two entries, each with its item number at 0 and its button at 4. Only a
    // matching entry is drawn; if neither has the wanted item, nothing appears.
    for (int16_t at : {0, 4}) {
        MMGenericScript entry(toggle.GetScriptIDAt(0, at));
        if (entry.GetEnumAt(0, 0) == item)
            Button(screen, entry.GetScriptIDAt(0, 4), face);
    }
}

// Both selected and hovered are compared with the value stored in the item, not with its row. The
// default of -1 for hovered leaves every item in its normal face as long as no item has that
// value.
void RadioGroup(Screen& screen, MMScriptID id, int32_t selected, int32_t hovered = -1) {
    MMGenericScript list(id);
    for (int32_t r = 0; r < list.GetRecordCount(); ++r) {
        MMGenericScript item(list.GetScriptIDAt(r, 0));
        int32_t value = item.GetEnumAt(0, 0);
        // The item record says which side of its toggle stands for chosen and which for not
        // chosen: the toggle item number at 8 is used for the selected value, the one at 12 for
        // the others.
        Toggle(screen, item.GetScriptIDAt(0, 4), item.GetEnumAt(0, value == selected ? 8 : 12),
               value == hovered ? cHighlighted : cNormal);
    }
}

// Here highlighted is a row number, unlike in RadioGroup and Dropdown, which compare stored
// values. With -1 the menu is drawn with no row highlighted.
void Popup(Screen& screen, MMScriptID id, int32_t highlighted) {
    MMGenericScript popup(id);
    StaticPicture(screen, popup.GetScriptIDAt(0, 0));
    MMGenericScript list(popup.GetScriptIDAt(0, 4));
    for (int32_t r = 0; r < list.GetRecordCount(); ++r) {
        MMGenericScript item(list.GetScriptIDAt(r, 0));
        // Each row carries its own layer at 4 and point at 8, so nothing is computed from the row
        // number; only the choice between the pictures at 12 and 16 depends on it.
        screen.Picture(item.GetEnumAt(0, r == highlighted ? 16 : 12), item.GetPointAt(0, 8),
                       item.GetEnumAt(0, 4));
    }
}

// A dropdown with its current item, and its list when open with one entry highlighted.
void Dropdown(Screen& screen, MMScriptID id, int32_t current, bool open, int32_t highlighted) {
    MMGenericScript menu(id);
    Button(screen, menu.GetScriptIDAt(0, 0), open ? cPressed : cNormal);
    StaticPicture(screen, menu.GetScriptIDAt(0, 4));
    // The base is where the current item sits in the closed control; the step is the distance from
    // one list entry to the next and may have a vertical and a horizontal part.
    UUPointBase<> base = menu.GetPointAt(0, 12);
    UUDeltaBase<> step = menu.GetDeltaAt(0, 16);
    MMGenericScript list(menu.GetScriptIDAt(0, 20));
    for (int32_t r = 0; r < list.GetRecordCount(); ++r) {
        MMGenericScript item(list.GetScriptIDAt(r, 0));
        // The current item is drawn at the base in the menu's own layer, whether the list is open
        // or not. The open list uses the layer of each entry.
        if (item.GetEnumAt(0, 0) == current)
            screen.Picture(item.GetEnumAt(0, 8), base, menu.GetEnumAt(0, 8));
        if (!open)
            continue;
        // The + 1 keeps the first entry clear of the current item. With a base at v = 100 and a
        // step of 20, row 0 lands at 120 and row 1 at 140.
        UUPointBase<> at(int16_t(base.v + (r + 1) * step.v), int16_t(base.h + (r + 1) * step.h));
        screen.Picture(item.GetEnumAt(0, item.GetEnumAt(0, 0) == highlighted ? 12 : 8), at,
                       item.GetEnumAt(0, 4));
    }
}

// A plain cast with no range check, so the number in the record must already be one of the
// alignment values.
MMVerticalTextAlign AlignOf(int32_t value) {
    return MMVerticalTextAlign(value);
}

// Place, colour, alignment and layer come from the record at 0, 4, 8 and 12; only the font and the
// words come from the caller.
void PointText(Screen& screen, MMScriptID id, MMFont* font, const std::string& words) {
    MMGenericScript text(id);
    screen.Text(words, text.GetPointAt(0, 0), font, ColourOf(text.GetScriptIDAt(0, 4)),
                AlignOf(text.GetEnumAt(0, 8)), text.GetEnumAt(0, 12));
}

// The limits come from the caller, not from the record. The maximum must be greater than the
// minimum, since their difference is the divisor below.
void Slider(Screen& screen, MMScriptID id, MMFont* font, long value, long minimum, long maximum) {
    MMGenericScript slider(id);
    MMGenericScript thumb(slider.GetScriptIDAt(0, 0));
    MMGenericScript track(slider.GetScriptIDAt(0, 4));
    UUPointBase<> at = track.GetPointAt(0, 4);
    int32_t trackWidth = MMPicture(track.GetEnumAt(0, 0)).GetSize().h;
    int32_t thumbWidth = MMPicture(thumb.GetEnumAt(0, 0)).GetSize().h;
    // The thumb can travel the track's width less its own, and the division rounds up. With a
    // travel of 90, value 2 in 0 to 7 gives (180 + 6) / 7 = 26, and value 7 gives 636 / 7 = 90,
    // the far end. A negative range works too: -6 in -14 to 0 counts as 8 steps of 14.
    int32_t h = at.h + ((trackWidth - thumbWidth) * (value - minimum) + (maximum - minimum) - 1) /
                           (maximum - minimum);
    StaticPicture(screen, slider.GetScriptIDAt(0, 4));
    // The thumb takes its vertical place from the track's point; the point in its own record is
    // not used.
    screen.Picture(thumb.GetEnumAt(0, 0), UUPointBase<>(at.v, int16_t(h)), thumb.GetEnumAt(0, 8));
    PointText(screen, slider.GetScriptIDAt(0, 8), font, std::to_string(value));
}

// The look of a text field from its attributes record: text at the point, layer 9.
void Field(Screen& screen, MMScriptID attributes, UUPointBase<> at, MMFont* font,
           const std::string& words, bool focused) {
    // The attributes record gives the text colour at 0, the caret colour at 4 and the alignment at
    // 16. The place is passed in because it belongs to the control that owns the field.
    MMGenericScript look(attributes);
    screen.Text(words, at, font, ColourOf(look.GetScriptIDAt(0, 0)), AlignOf(look.GetEnumAt(0, 16)),
                9);
    if (focused) {
        UUPixelFormat_XRGB caret = ColourOf(look.GetScriptIDAt(0, 4));
        // The caret is measured inside the step because the font is opened on the surface, which
        // does not exist before Write.
        screen.Add(9, [=](MM2DOffscreen& surface) {
            surface.OpenFont(font);
            // The caret is one pixel wide and leaves one pixel after the text: text at h = 100
            // with an advance of 20 puts it from 121 to 122.
            int16_t h = int16_t(at.h + font->GetAdvance(words.c_str(), int32_t(words.size())) + 1);
            int16_t height = int16_t(font->GetMaxAscent() + font->GetMaxDescent());
            surface.CloseFont();
            surface.DrawRectangle(UUBoxBase<>(at.v, h, int16_t(at.v + height), int16_t(h + 1)),
                                  caret);
        });
    }
}

// The control's record holds the background at 0, the place of the number at 4 and the two buttons
// at 8 and 12. The look of the number comes from the separate attributes record, and no caret is
// drawn.
void UpDown(Screen& screen, MMScriptID id, MMScriptID attributes, MMFont* font, long value) {
    MMGenericScript control(id);
    StaticPicture(screen, control.GetScriptIDAt(0, 0));
    Button(screen, control.GetScriptIDAt(0, 8));
    Button(screen, control.GetScriptIDAt(0, 12));
    Field(screen, attributes, control.GetPointAt(0, 4), font, std::to_string(value), false);
}

// A stand-in for a camera picture: a stained specimen on a bright field, fitted in a box.
void Specimen(Screen& screen, UUBoxBase<> box, uint32_t seed, int32_t layer) {
    screen.Add(layer, [=](MM2DOffscreen& surface) {
        surface.DrawRectangle(box, {0x00E9E2D4});
        // The state starts from the seed inside the step, so the same seed and box give the same
        // specimen on each run and the written pictures can be compared.
        uint32_t state = seed;
        // A linear congruential generator that relies on unsigned wrap-around. The low 8 bits are
        // dropped because they repeat after short cycles. The result is from 0 to range - 1, so
        // range must be above zero, and hence the box must not be empty.
        auto next = [&state](int32_t range) {
            state = state * 1103515245u + 12345u;
            return int32_t((state >> 8) % uint32_t(range));
        };
        int32_t w = box.right - box.left, h = box.bottom - box.top;
        const uint32_t stains[] = {0x00C27BA0, 0x00A05C8C, 0x00D9A3BF, 0x007A4D8F, 0x00E3B9C9};
        // Wider boxes get more cells: a width of 300 gives 14 + 10 = 24.
        for (int32_t k = 0; k < 14 + w / 30; ++k) {
            // The radius grows with the box: a width of 90 gives 4 to 13. The inner max keeps the
            // spread at 4 or more, so narrow thumbnails get 4 to 7 and the range is never zero.
            int32_t r = 4 + next(std::max(4, w / 9));
            int32_t cx = box.left + next(w), cy = box.top + next(h);
            // Centres lie inside the box but the radius may reach past it, so each side is cut
            // back to the box. A cell at the edge becomes a flatter oval instead of spilling over
            // its surroundings.
            UUBoxBase<> cell(int16_t(std::max<int32_t>(box.top, cy - r)),
                             int16_t(std::max<int32_t>(box.left, cx - r)),
                             int16_t(std::min<int32_t>(box.bottom, cy + r)),
                             int16_t(std::min<int32_t>(box.right, cx + r)));
            surface.DrawFilledOval(cell, {stains[k % 5]});
            // The core is the middle third of the cell each way, taken after the cut: a cell from
            // 10 to 40 has its core from 20 to 30.
            UUBoxBase<> core(int16_t(cell.top + (cell.bottom - cell.top) / 3),
                             int16_t(cell.left + (cell.right - cell.left) / 3),
                             int16_t(cell.bottom - (cell.bottom - cell.top) / 3),
                             int16_t(cell.right - (cell.right - cell.left) / 3));
            surface.DrawFilledOval(core, {0x004A2A66});
        }
    });
}

// The defaults describe still mode with a camera picture, nine files and the popup closed, so each
// picture in main sets only what differs.
struct LiveState {
    int32_t mode = 0;            // radio item 0 still, 1 video, 2 time lapse
    bool camera = true;          // a camera picture in the preview
    bool capturing = false;      // the capture toggle shows its stop face
    bool player = false;         // a movie in the preview with its controls
    int32_t popupHighlight = -2; // -2 closed; else the highlighted item
    // This is a wish; DrawLibrary lowers it to the number of cells the data has.
    int32_t files = 9;           // library cells shown
    bool tooltip = false;
};

class Live {
public:
    // Looks up both records at once, so the data has to be loaded before a Live is made.
    Live() : mScene(ShippedData::Follow("stage:2")), mLibrary(ShippedData::Follow("stage:3")) {}

    MMGenericScript mScene;
    MMGenericScript mLibrary;
    // Shared with Dialogs, whose texts hold a bare pointer to it; it must outlive each screen that
    // uses it.
    MMSystemFont mDialogFont{"DejaVu Sans", 13};

    UUBoxBase<> Preview() const {
        UUPointBase<> at = mScene.GetPointAt(0, 8);
        UUDeltaBase<> size = mScene.GetDeltaAt(0, 12);
        return UUBoxBase<>(at.v, at.h, int16_t(at.v + size.v), int16_t(at.h + size.h));
    }

    // Turns the state into the faces and pictures to show. It only adds steps to the screen, so a
    // dialog composed afterwards lands above it by layer, or by order of adding where layers are
    // equal.
    void Draw(Screen& screen, const LiveState& state) {
        MMGenericScript common(mScene.GetScriptIDAt(0, 0));
        StaticPicture(screen, common.GetScriptIDAt(0, 2));
        UUBoxBase<> preview = Preview();
        // The preview's background is the picture at 20 when something is to be shown in it and
        // the one at 24 when not. It goes on layer 3, so the specimen on layer 4 covers it.
        screen.Picture(mScene.GetEnumAt(0, state.camera || state.player ? 20 : 24),
                       mScene.GetPointAt(0, 8), 3);
        if (state.camera || state.player)
            Specimen(screen, preview, state.player ? 7u : 3u, 4);
        RadioGroup(screen, mScene.GetScriptIDAt(0, 44), state.mode);
        // Still mode has a plain button, while the other modes have a toggle at another offset,
        // where item 7 is the stop face and item 6 the start face.
        if (state.mode == 0)
            Button(screen, mScene.GetScriptIDAt(0, 28), state.camera ? cNormal : cDisabled);
        else
            Toggle(screen, mScene.GetScriptIDAt(0, 32), state.capturing ? 7 : 6,
                   state.camera || state.capturing ? cNormal : cDisabled);
        for (int16_t at : {48, 52, 56, 60})
            Button(screen, mScene.GetScriptIDAt(0, at));
        Button(screen, mScene.GetScriptIDAt(0, 64), state.camera ? cNormal : cDisabled);
        // Unlike the button before it, this one is also disabled while capturing.
        Button(screen, mScene.GetScriptIDAt(0, 68),
               state.camera && !state.capturing ? cNormal : cDisabled);
        // Having no files, or capturing, wins over an open popup: the button then looks disabled
        // even if popupHighlight asks for the menu, which is drawn on its own condition below.
        Button(screen, mScene.GetScriptIDAt(0, 36),
               state.files > 0 && !state.capturing
                   ? (state.popupHighlight >= -1 ? cPressed : cNormal)
                   : cDisabled);
        if (state.popupHighlight >= -1)
            Popup(screen, mScene.GetScriptIDAt(0, 40), state.popupHighlight);
        if (state.player) {
            MMGenericScript controls(mScene.GetScriptIDAt(0, 4));
            Button(screen, controls.GetScriptIDAt(0, 0));
            Button(screen, controls.GetScriptIDAt(0, 4));
            Toggle(screen, controls.GetScriptIDAt(0, 8), 14, cHighlighted);
            Button(screen, controls.GetScriptIDAt(0, 12));
            Button(screen, controls.GetScriptIDAt(0, 16));
        }
        DrawLibrary(screen, state);
    }

private:
    void DrawLibrary(Screen& screen, const LiveState& state) {
        Button(screen, mLibrary.GetScriptIDAt(0, 16), cDisabled);
        Button(screen, mLibrary.GetScriptIDAt(0, 20), state.files > 0 ? cNormal : cDisabled);
        MMGenericScript cells(mLibrary.GetScriptIDAt(0, 0));
        MMGenericScript labels(mLibrary.GetScriptIDAt(0, 24));
        MMGenericScript font(labels.GetScriptIDAt(0, 0));
        MMGenericScript look(labels.GetScriptIDAt(0, 4));
        // The font is made anew on each call and the old one is freed, while texts already added
        // keep bare pointers to it. A screen must therefore be written before the same Live is
        // drawn into another one, as write in main does.
        mLabelFont.reset(new MMSystemFont(font.GetStringAt(0, 0), font.GetShortAt(0, 8)));
        UUDeltaBase<> size = mLibrary.GetDeltaAt(0, 8);
        int32_t layer = mLibrary.GetEnumAt(0, 4);
        const char* prefix = state.mode == 0 ? "pic" : state.mode == 1 ? "mov" : "tlm";
        const char* extension = state.mode == 0 ? ".jpg" : ".mov";
        // Keeps the loop within the cell records, however many files the state asks for.
        int32_t count = std::min(state.files, cells.GetRecordCount());
        for (int32_t k = 0; k < count; ++k) {
            UUPointBase<> at = cells.GetPointAt(k, 0);
            UUBoxBase<> thumb(at.v, at.h, int16_t(at.v + size.v), int16_t(at.h + size.h));
            // The seed mixes cell and mode so that neighbours and modes look different: cell 2 in
            // mode 1 gives 11 + 14 + 101 = 126.
            Specimen(screen, thumb, 11u + uint32_t(k) * 7u + uint32_t(state.mode) * 101u, layer);
            char name[32];
            // Numbers run downwards from 12, as with the newest file first: cell 0 in still mode
            // is pic0012.jpg and cell 8 is pic0004.jpg.
            std::snprintf(name, sizeof name, "%s%04d%s", prefix, 12 - k, extension);
            UUPointBase<> labelAt = cells.GetPointAt(k, 4);
            screen.Text(name, labelAt, mLabelFont.get(), ColourOf(look.GetScriptIDAt(0, 0)),
                        AlignOf(look.GetEnumAt(0, 16)), layer);
            // Only the first cell gets a frame, grown by 2 on each side so that it surrounds the
            // thumbnail.
            if (k == 0) {
                UUPixelFormat_XRGB frame = ColourOf(mLibrary.GetScriptIDAt(0, 12));
                UUBoxBase<> around(int16_t(thumb.top - 2), int16_t(thumb.left - 2),
                                   int16_t(thumb.bottom + 2), int16_t(thumb.right + 2));
                screen.Add(layer, [=](MM2DOffscreen& s) { s.DrawFrame(around, frame, 2); });
            }
        }
        // The tooltip belongs to the fifth cell, so its record is read only when at least five
        // cells are drawn.
        if (state.tooltip && count > 4)
            DrawTooltip(screen, cells.GetPointAt(4, 0), prefix, extension);
    }

    void DrawTooltip(Screen& screen, UUPointBase<> cell, const char* prefix,
                     const char* extension) {
        MMGenericScript tip(mLibrary.GetScriptIDAt(0, 28));
        mTipFont.reset(new MMSystemFont(tip.GetStringAt(0, 0), tip.GetShortAt(0, 8)));
        // The number is fixed at 0008 to agree with the label of cell 4, which is 12 - 4. Changing
        // the numbering or the cell means changing it here too.
        std::string words = std::string(prefix) + "0008" + extension + "   19/12/2026";
        // The box is 170 wide and 20 high, placed relative to the cell: a cell at v = 100, h = 300
        // gives top 140, left 190, bottom 160, right 360.
        UUBoxBase<> box(int16_t(cell.v + 40), int16_t(cell.h - 110), int16_t(cell.v + 60),
                        int16_t(cell.h + 60));
        screen.Box(box, ColourOf(tip.GetScriptIDAt(0, 16)), 6);
        screen.Text(words, UUPointBase<>(int16_t(box.top + 4), int16_t(box.left + 6)),
                    mTipFont.get(), ColourOf(tip.GetScriptIDAt(0, 12)), cVerticalAlignTop, 7);
    }

    // Both fonts are members, not locals, because the texts that use them are drawn after the
    // methods here have returned.
    std::shared_ptr<MMSystemFont> mLabelFont;
    std::shared_ptr<MMSystemFont> mTipFont;
};

// The dialogs, each over the live screen as its live state shows it.
class Dialogs {
public:
    explicit Dialogs(Live& live) : mLive(live), mScripts(live.mScene.GetScriptIDAt(0, 72)) {
        // Collects the attributes of the three text styles in record order, so that the methods
        // below can pick them by index. The styles' own fonts are not used; dialog texts use the
        // font of Live.
        for (int16_t at : {0, 4, 8}) {
            MMGenericScript style(mScripts.GetScriptIDAt(0, at));
            mAttributes.push_back(style.GetScriptIDAt(0, 4));
        }
    }

    // When covered is true, the two pictures at 12 and 16 are shown instead of the one at 80. Only
    // the first dropdown can be open, with item 1 current and item 2 highlighted.
    void Camera(Screen& screen, bool covered, bool open) {
        MMGenericScript dialog(mScripts.GetScriptIDAt(0, 12));
        StaticPicture(screen, dialog.GetScriptIDAt(0, 0));
        Dropdown(screen, dialog.GetScriptIDAt(0, 4), 1, open, 2);
        Dropdown(screen, dialog.GetScriptIDAt(0, 8), 8, false, -1);
        if (covered) {
            StaticPicture(screen, dialog.GetScriptIDAt(0, 12));
            StaticPicture(screen, dialog.GetScriptIDAt(0, 16));
        } else {
            StaticPicture(screen, dialog.GetScriptIDAt(0, 80));
        }
        Button(screen, dialog.GetScriptIDAt(0, 20), cHighlighted);
        Button(screen, dialog.GetScriptIDAt(0, 24));
    }

    // The offset selects the dialog in the scripts record: 16 for still, 20 for video, 24 for time
    // lapse. The part they share is drawn first, with the prefix in a focused field, and then the
    // controls particular to that offset.
    void Mode(Screen& screen, int16_t offset, const char* prefix) {
        MMGenericScript dialog(mScripts.GetScriptIDAt(0, offset));
        MMGenericScript shared(dialog.GetScriptIDAt(0, 0));
        StaticPicture(screen, shared.GetScriptIDAt(0, 0));
        Button(screen, shared.GetScriptIDAt(0, 8));
        Button(screen, shared.GetScriptIDAt(0, 12));
        Button(screen, shared.GetScriptIDAt(0, 16));
        MMFont* font = &mLive.mDialogFont;
        Field(screen, mAttributes[0], shared.GetPointAt(0, 4), font, prefix, true);
        if (offset == 16)
            RadioGroup(screen, dialog.GetScriptIDAt(0, 8), 3, 5);
        if (offset == 20)
            UpDown(screen, dialog.GetScriptIDAt(0, 4), mAttributes[2], font, 10);
        if (offset == 24) {
            UpDown(screen, dialog.GetScriptIDAt(0, 4), mAttributes[2], font, 10);
            UpDown(screen, dialog.GetScriptIDAt(0, 8), mAttributes[1], font, 0);
            UpDown(screen, dialog.GetScriptIDAt(0, 12), mAttributes[1], font, 1);
            UpDown(screen, dialog.GetScriptIDAt(0, 16), mAttributes[1], font, 30);
            // The length is fixed sample text and is not worked out from the numbers above it.
            PointText(screen, dialog.GetScriptIDAt(0, 20), font, "15 min 0 s");
        }
    }

    // Offset 28 is the dialog with a radio list, and the other caller's 32 has two further sliders
    // in its place. Both draw the same common record first.
    void Adjustments(Screen& screen, int16_t offset) {
        MMGenericScript dialog(mScripts.GetScriptIDAt(0, offset));
        MMGenericScript common(dialog.GetScriptIDAt(0, 0));
        MMFont* font = &mLive.mDialogFont;
        StaticPicture(screen, common.GetScriptIDAt(0, 0));
        Button(screen, common.GetScriptIDAt(0, 4));
        Button(screen, common.GetScriptIDAt(0, 8));
        struct Setting {
            int16_t at;
            long value, minimum, maximum;
        };
        // Each row gives the slider's offset in the common record, then a sample value and its
        // limits. The limits are written here and not read from the data, and each maximum exceeds
        // its minimum, as Slider needs.
        const Setting settings[] = {{12, 5, 0, 15},    {16, 2, 0, 7},   {20, 20, 0, 40},
                                    {24, 32, 0, 63},   {28, 1, 1, 5},   {32, 140, 0, 255},
                                    {36, 140, 0, 255}, {40, -6, -14, 0}};
        for (const Setting& s : settings)
            Slider(screen, common.GetScriptIDAt(0, s.at), font, s.value, s.minimum, s.maximum);
        Toggle(screen, common.GetScriptIDAt(0, 44), 20);
        Toggle(screen, common.GetScriptIDAt(0, 48), 23, cHighlighted);
        Toggle(screen, common.GetScriptIDAt(0, 52), 25);
        if (offset == 28)
            RadioGroup(screen, dialog.GetScriptIDAt(0, 4), 6);
        else {
            Slider(screen, dialog.GetScriptIDAt(0, 4), font, 96, 0, 160);
            Slider(screen, dialog.GetScriptIDAt(0, 8), font, 10, 0, 255);
        }
    }

private:
    // Only a reference, so the Live object must outlive the dialogs; main declares it first.
    Live& mLive;
    MMGenericScript mScripts;
    std::vector<MMScriptID> mAttributes;
};

} // namespace

// Exits with 2 for wrong usage, 1 when the data does not load or a picture cannot be written, and
// 0 when each picture was written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: data_screens <output folder>\n");
        return 2;
    }
    // An existing folder is fine; this overload throws if the folder cannot be made.
    std::filesystem::create_directories(argv[1]);
    ShippedData data(std::getenv("VISTREL_RESOURCES"));
    if (!data.IsLoaded()) {
        std::fprintf(stderr, "data_screens: the data in VISTREL_RESOURCES did not load\n");
        return 1;
    }
    // The order matters: Live reads the loaded data in its constructor, and Dialogs reads the
    // scene record of Live.
    Live live;
    Dialogs dialogs(live);
    std::string folder = argv[1];
    int failures = 0;
    // Composes one fresh screen and writes it straight away, while the fonts its texts point to
    // still exist. A failure is reported and counted, and the remaining pictures are still tried.
    auto write = [&](const char* name, const std::function<void(Screen&)>& compose) {
        Screen screen;
        compose(screen);
        std::string path = folder + "/" + name + ".png";
        if (!screen.Write(path)) {
            std::fprintf(stderr, "data_screens: cannot write %s\n", path.c_str());
            ++failures;
        }
    };
    write("intro", [](Screen& s) { StaticPicture(s, ShippedData::Follow("stage:0")); });
    write("live-no-camera", [&](Screen& s) {
        LiveState state;
        state.camera = false;
        state.files = 0;
        live.Draw(s, state);
    });
    write("live-still", [&](Screen& s) {
        LiveState state;
        state.tooltip = true;
        live.Draw(s, state);
    });
    write("live-recording", [&](Screen& s) {
        LiveState state;
        state.mode = 1;
        state.capturing = true;
        live.Draw(s, state);
    });
    // The movie player needs no camera: the player flag alone fills the preview. The popup is open
    // here as well, with its second row highlighted.
    write("live-player", [&](Screen& s) {
        LiveState state;
        state.mode = 2;
        state.camera = false;
        state.player = true;
        state.popupHighlight = 1;
        live.Draw(s, state);
    });
    // The background for the dialogs that do not depend on another mode; it keeps its defaults
    // throughout.
    LiveState still;
    write("dialog-camera", [&](Screen& s) {
        live.Draw(s, still);
        dialogs.Camera(s, false, true);
    });
    write("dialog-camera-other-camera", [&](Screen& s) {
        live.Draw(s, still);
        dialogs.Camera(s, true, false);
    });
    write("dialog-still", [&](Screen& s) {
        live.Draw(s, still);
        dialogs.Mode(s, 16, "pic");
    });
    write("dialog-video", [&](Screen& s) {
        LiveState video;
        video.mode = 1;
        live.Draw(s, video);
        dialogs.Mode(s, 20, "mov");
    });
    write("dialog-time-lapse", [&](Screen& s) {
        LiveState timeLapse;
        timeLapse.mode = 2;
        live.Draw(s, timeLapse);
        dialogs.Mode(s, 24, "tlm");
    });
    write("dialog-adjustments-zr", [&](Screen& s) {
        live.Draw(s, still);
        dialogs.Adjustments(s, 28);
    });
    write("dialog-adjustments-zr2", [&](Screen& s) {
        live.Draw(s, still);
        dialogs.Adjustments(s, 32);
    });
    return failures == 0 ? 0 : 1;
}
