// The library tests' harness on the widget tests' stage: the picture library's and the
// video controls' script items (nine cells 30 high and 40 wide in a row, scroll buttons
// above them, five movie controls below), thumbnail lists built in memory, and the
// item-clicked event the live states would receive, counted when the act's queue is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ALMemtools.h"
#include "UUBitmapWithPixels.h"
#include "UUVector.h"
#include "VLThumbnailDataManager.h"
#include "WidgetFixture.h"

// Nine cells: thumbnail k at (100, 20 + 100 k), its label at (135, 20 + 100 k).
constexpr int32_t cCellCount = 9;
// Tops, heights and widths here are shared by the script items and by the tests' expected boxes,
// so changing one moves both together.
constexpr int16_t cThumbnailTop = 100;
// The thumbnails end at 100 + 30 = 130, so five rows stay free between a picture and its name.
constexpr int16_t cLabelTop = 135;
constexpr int16_t cThumbnailHeight = 30;
constexpr int16_t cThumbnailWidth = 40;
constexpr int32_t cCellLayer = 5; // below the tooltip's 6 and 7, as the program's
// Cells are 40 wide on a pitch of 100, so 60 columns lie free between neighbours: cell 0 spans 20
// to 60 and cell 8 spans 820 to 860.
inline int16_t CellLeft(int32_t k) {
    return int16_t(20 + 100 * k);
}
// Scroll buttons 20 by 40 at (40, 20) and (40, 120); the movie controls at v 300, h 100 on.
constexpr int16_t cScrollTop = 40;
constexpr int16_t cControlsTop = 300;
inline int16_t ControlLeft(int32_t k) {
    return int16_t(100 + 100 * k);
}
// Goes into the "Tooltip" item below and also straight into cells that a test builds without the
// script.
constexpr int32_t cNameLimit = 20;
constexpr const char* cCutMarker = "...";

// An in-memory thumbnail list: entries of a folder, newest first, each with a 30 by 40
// thumbnail of one colour.
class MemoryList {
public:
    // Has to be spelled out, because declaring the deleted copy constructor suppresses the
    // implicit default one.
    MemoryList() = default;
    // Copying is barred because the vector holds raw owned pointers: two lists would delete the
    // same entries.
    MemoryList(const MemoryList&) = delete;
    MemoryList& operator=(const MemoryList&) = delete;
    ~MemoryList() { Clear(); }
    // n files "f00.jpg", "f01.jpg", ... with times n, n - 1, ... (the first the newest).
    void Fill(int32_t n) {
        // The old entries are deleted first, so whatever still shows one of them must be gone
        // before a refill.
        Clear();
        for (int32_t i = 0; i < n; ++i) {
            char name[16];
            // Two digits keep the names in index order up to 99. The buffer takes the largest int
            // exactly: "f", ten digits, ".jpg" and the terminator make 16.
            std::snprintf(name, sizeof name, "f%02d.jpg", int(i));
            // For n = 3 the times are 3, 2 and 1, so the entries are appended newest first and no
            // time is 0.
            Add(name, uint32_t(n - i));
        }
    }
    // Appends without sorting or looking for duplicates; the newest-first order is up to the
    // caller.
    void Add(const std::string& name, uint32_t time, int64_t size = 100) {
        VLThumbnailData* data =
            new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed) VLThumbnailData();
        // All entries get the same folder, so only name, time, size and picture tell them apart.
        data->mEntry.mFolder = UUDirectory(7, 1);
        data->mEntry.mName = name.c_str();
        data->mEntry.mIsFile = true;
        data->mEntry.mDataSize = size;
        data->mEntry.mTime = time;
        data->mThumbnail =
            UUBitmapWithPixels::Create(UUBox(0, 0, cThumbnailHeight, cThumbnailWidth), cFormatXRGB,
                                       cOpaque, ALMemtools::defaultSafeAllocator);
        // The entry is not in the vector yet, so GetSize() is its own index: the first thumbnail
        // is 0x4080C0, the second 0x4080C1. Each colour is one step of blue from its neighbour's.
        for (int16_t v = 0; v < cThumbnailHeight; ++v)
            for (int16_t h = 0; h < cThumbnailWidth; ++h)
                UUPixelFormat_XRGB::Store(
                    data->mThumbnail->GetPixelAddress(h, v),
                    UUPixelFormat_XRGB{0x4080C0u + uint32_t(entries.GetSize())});
        entries.Append(data);
    }
    // Deletes the entries before erasing the pointers, which are the only record of what is owned.
    // An empty list passes through: the loop starts at -1.
    void Clear() {
        for (int32_t i = entries.GetSize() - 1; i >= 0; --i)
            delete entries[i];
        entries.Erase(0, entries.GetSize());
    }
    // Tests hand these pointers to cells; Clear and Fill leave such a pointer dangling.
    UUVector<VLThumbnailData*> entries; // owned
};

class LibraryFixture : public WidgetFixture {
protected:
    // The base goes first because the stage has to exist before widgets are loaded. A failed
    // assertion only leaves this function: googletest then skips the test body, but a derived
    // SetUp that called this one runs on.
    void SetUp() override {
        WidgetFixture::SetUp();
        ASSERT_TRUE(LoadWidgets(Pictures(), Items()));
        // Both events go to the same handler, so only the parameter, 77 or 78, tells them apart.
        itemClicked = RUMakeEvent<RUClassEvent1Parameter<LoggingState>>(&LoggingState::Handle, 77);
        stillClicked = RUMakeEvent<RUClassEvent1Parameter<LoggingState>>(&LoggingState::Handle, 78);
    }
    // Events queued on the act so far; the queue is emptied.
    int32_t TakeQueuedEvents() {
        // The count is read before the queue is cleared. The events are dropped, not dispatched,
        // so calling this after the arranging steps makes the next call count only what the test
        // itself caused.
        int32_t count = act->GetEventQueue()->GetCount();
        act->GetEventQueue()->Clear();
        return count;
    }
    void Key(uint16_t virtualKey) {
        // Value initialisation zeroes the other fields, so the key arrives with nothing else set.
        MMKeyEvent event{};
        event.virtualKey = virtualKey;
        stage->ProcessKeyEvent(event);
    }

    UURefCount<RUEvent> itemClicked;
    UURefCount<RUEvent> stillClicked;

private:
    // Each prefix has to match the first argument of a ButtonRecords call in Items(), which is how
    // a button finds its faces. All faces are 20 high, 40 wide and of one colour, so a drawn
    // button can be recognised by 0x3060C0.
    static std::vector<WidgetPicture> Pictures() {
        std::vector<WidgetPicture> pictures;
        for (const char* prefix : {"L", "R", "S", "W", "F", "E", "P", "Q"})
            for (const WidgetPicture& face : ButtonFaces(prefix, 20, 40, 0x3060C0))
                pictures.push_back(face);
        return pictures;
    }
    static std::string Colour(int r, int g, int b) {
        return Records({{{0, "u8", std::to_string(r)},
                         {2, "u8", std::to_string(g)},
                         {4, "u8", std::to_string(b)}}});
    }
    // Items refer to each other by quoted name: "Library" leads to its positions, colours,
    // buttons, label and tooltip, "Controls" to the five movie buttons. Renaming an item means
    // changing each reference to it.
    static std::vector<WidgetScriptItem> Items() {
        std::vector<std::vector<Field>> positions;
        // One record per cell, holding the thumbnail's point and then the label's. Script points
        // are written [h, v], the reverse of UUPointBase's (v, h): cell 1 gives [120, 100] and
        // [120, 135].
        for (int32_t k = 0; k < cCellCount; ++k) {
            std::string h = std::to_string(CellLeft(k));
            positions.push_back({{0, "point", "[" + h + ", " + std::to_string(cThumbnailTop) + "]"},
                                 {4, "point", "[" + h + ", " + std::to_string(cLabelTop) + "]"}});
        }
        // "Play" and "Pause" both stand at ControlLeft(2), since the play set shows them in the
        // same place; the other four controls have a place each. The tooltip's limit and marker
        // come from the constants above, so tests can work out the text they expect.
        return {
            {"Library", Records({{{0, "script", Quoted("Positions")},
                                  {4, "enum", std::to_string(cCellLayer)},
                                  {12, "script", Quoted("Red")},
                                  {16, "script", Quoted("Left")},
                                  {20, "script", Quoted("Right")},
                                  {24, "script", Quoted("Label")},
                                  {28, "script", Quoted("Tooltip")}}})},
            {"Positions", Records(positions)},
            {"Red", Colour(255, 0, 0)},
            {"Black", Colour(0, 0, 0)},
            {"White", Colour(255, 255, 255)},
            {"Yellow", Colour(255, 255, 160)},
            {"Left", ButtonRecords("L", 10, cScrollTop, 20, -1)},
            {"Right", ButtonRecords("R", 10, cScrollTop, 120, -1)},
            {"Label",
             Records({{{0, "script", Quoted("Label font")}, {4, "script", Quoted("Attributes")}}})},
            {"Label font", Records({{{0, "string", Quoted("DejaVu Sans")}, {8, "short", "10"}}})},
            {"Attributes", Records({{{0, "script", Quoted("Black")},
                                     {4, "script", Quoted("Black")},
                                     {8, "script", Quoted("White")},
                                     {12, "script", Quoted("Black")},
                                     {16, "enum", "2"},
                                     {20, "short", "64"},
                                     {22, "short", "100"}}})},
            {"Tooltip", Records({{{0, "string", Quoted("DejaVu Sans")},
                                  {8, "short", "10"},
                                  {12, "script", Quoted("Black")},
                                  {16, "script", Quoted("Yellow")},
                                  {20, "short", std::to_string(cNameLimit)},
                                  {22, "string", Quoted(cCutMarker)}}})},
            {"Controls", Records({{{0, "script", Quoted("Start")},
                                   {4, "script", Quoted("Rewind")},
                                   {8, "script", Quoted("Play set")},
                                   {12, "script", Quoted("Forward")},
                                   {16, "script", Quoted("End")}}})},
            {"Start", ButtonRecords("S", 10, cControlsTop, ControlLeft(0), -1)},
            {"Rewind", ButtonRecords("W", 10, cControlsTop, ControlLeft(1), -1)},
            {"Forward", ButtonRecords("F", 10, cControlsTop, ControlLeft(3), -1)},
            {"End", ButtonRecords("E", 10, cControlsTop, ControlLeft(4), -1)},
            {"Play set",
             Records({{{0, "script", Quoted("Play item")}, {4, "script", Quoted("Pause item")}}})},
            {"Play item", Records({{{0, "enum", "14"}, {4, "script", Quoted("Play")}}})},
            {"Pause item", Records({{{0, "enum", "15"}, {4, "script", Quoted("Pause")}}})},
            {"Play", ButtonRecords("P", 10, cControlsTop, ControlLeft(2), -1)},
            {"Pause", ButtonRecords("Q", 10, cControlsTop, ControlLeft(2), -1)},
        };
    }
};
