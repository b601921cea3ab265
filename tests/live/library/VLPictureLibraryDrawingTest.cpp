// A library strip drawn by the shell's display services into the stage's offscreen: the
// thumbnails, the selected cell's two-pixel frame, the names, a shown tooltip and a rename
// field; and a rescan while the strip is shown, after which only the new list is drawn.
// The picture is written as a PNG for a look.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "MM2DOffscreen.h"
#include "OffscreenTesting.h"
#include "StageDisplayRig.h"
#include "MFApplication.h"
#include "MovieFiles.h"
#include "TestMovies.h"
#include "VLImportExportUtilities.h"
#include "VLStillImageViewer.h"
#include "VLVideoPlayer.h"

namespace {

const UUDeltaBase<> cStage(cAppHeight, cAppWidth);
constexpr uint32_t cRed = 0xFF0000;

class LibraryDrawingTest : public ControllerFixture {
protected:
    LibraryDrawingTest() : offscreen(rig.Offscreen()), mServices(rig.Services()) {}
    void SetUp() override {
        ControllerFixture::SetUp();
        stage->SetDisplayServices(mServices);
    }
    void DestroyWidgets() override {
        ControllerFixture::DestroyWidgets();
        stage->SetDisplayServices(nullptr);
    }
    // Files f00 ... with pictures of their own colour: f<i> is 0x2040<i * 16>.
    void MakeColouredFiles(int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            files->MakeFile(FileName(i), 10);
            reader.SetPicture(FileName(i), {40, 30, Colour(i)});
        }
    }
    static uint32_t Colour(int32_t i) { return 0x204000u | uint32_t(i * 16); }
    void Redraw() {
        offscreen->DrawRectangle(UUBoxBase<>(UUPointBase<>(), cStage),
                                 UUPixelFormat_XRGB{0x00FFFFFF});
        act->InvalidateOffscreenBox(UUBoxBase<>(UUPointBase<>(), cStage));
        stage->UpdateOffscreen();
    }
    uint32_t PixelAt(int16_t h, int16_t v) {
        UUBitmap bitmap;
        offscreen->FillInUnclippedBitmap(&bitmap);
        const unsigned char* pixel = bitmap.GetPixelAddress(h, v);
        return uint32_t(pixel[2]) << 16 | uint32_t(pixel[1]) << 8 | pixel[0];
    }

    ScriptedEventSource mSource;
    ScopedEventSource mScoped{&mSource};
    StageDisplayRig rig{cStage};
    MM2DOffscreen* offscreen;       // the rig's
    PG2DDisplayServices* mServices; // the rig's
};

TEST_F(LibraryDrawingTest, StripShowsThumbnailsFrameNamesTooltipAndField) {
    MakeColouredFiles(12);
    MakeLibrary();
    library->Activate(folder);
    Arrange(2, 2); // f09 in cell 2
    Strip()->MakeTextBoxEditable(4);
    Pass();
    Run({Move(cThumbnailTop + 15, CellLeft(1) + 20)});
    for (int i = 0; i < 52; ++i)
        Pass();
    ASSERT_EQ(cVisible, Strip()->GetCell(1)->GetTooltip()->GetVisibility());
    Redraw();
    std::string written = ::testing::TempDir() + "Library-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "library drawn to " << written << "\n";

    struct Probe {
        const char* what;
        int16_t h, v;
        uint32_t colour;
    };
    const int16_t top = cThumbnailTop;
    const Probe probes[] = {
        {"cell 0's thumbnail (f11)", int16_t(CellLeft(0) + 20), int16_t(top + 15), Colour(11)},
        {"cell 8's thumbnail (f03)", int16_t(CellLeft(8) + 20), int16_t(top + 15), Colour(3)},
        {"the selected cell's outer ring", int16_t(CellLeft(2) + 20), int16_t(top - 1), cRed},
        {"its inner ring, over the thumbnail", int16_t(CellLeft(2) + 20), top, cRed},
        {"inside the rings", int16_t(CellLeft(2) + 20), int16_t(top + 1), Colour(9)},
        {"no frame round cell 3", int16_t(CellLeft(3) + 20), int16_t(top - 1), 0xFFFFFF},
        {"beside the strip", 950, int16_t(top + 15), 0xFFFFFF},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(NearColour(p.colour, PixelAt(p.h, p.v)))
            << std::hex << p.colour << " drawn " << PixelAt(p.h, p.v);
    }
    UUBoxBase<> tooltip = Strip()->GetCell(1)->GetTooltip()->GetBoxVisual()->GetBounds();
    EXPECT_EQ(0xFFFFA0u, PixelAt(int16_t(tooltip.right - 2), int16_t(tooltip.bottom - 2)));
}

TEST_F(LibraryDrawingTest, StillViewerAndVideoPlayerDrawnOverTheirBoxes) {
    ASSERT_TRUE(MovieFiles::Get().IsValid());
    MFApplication application(nullptr, -1);
    // A 200 by 100 picture, red on the left half and green on the right, in a 320 by 240 box
    // at (20, 400): kept at its size and centred.
    UUOwned<UUBitmapWithPixels> picture = UUBitmapWithPixels::Create(
        UUBox(0, 0, 100, 200), cFormatXRGB, cOpaque, ALMemtools::defaultSafeAllocator);
    for (int16_t v = 0; v < 100; ++v)
        for (int16_t h = 0; h < 200; ++h)
            UUPixelFormat_XRGB::Store(picture->GetPixelAddress(h, v),
                                      UUPixelFormat_XRGB{h < 100 ? 0xD02020u : 0x20B020u});
    UUFileSystemString<256> name;
    name = "halves.jpg";
    ASSERT_TRUE(VLImportExportUtilities::ExportJPEG(folder, name, *picture));
    VLStillImageViewer viewer(scene, UUBoxBase<>(20, 400, 260, 720), 4, true, stillClicked);
    ASSERT_TRUE(viewer.SetStillImage(folder, name));
    // The four-colour movie over (300, 20, 348, 84), its controls below the strip's row.
    VLVideoPlayer player(scene, UUBoxBase<>(230, 20, 278, 84), Script("Controls"));
    UUFileSystemString<256> movie;
    movie = "four.mov";
    ASSERT_TRUE(player.SetVideoFile(MovieFiles::Get().Folder(), movie));
    player.MakeVisible();
    Redraw();
    std::string written = ::testing::TempDir() + "Viewers-" +
                          std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                          ".png";
    ASSERT_TRUE(offscreen->WritePNG(written.c_str()));
    std::cout << "viewers drawn to " << written << "\n";
    struct Probe {
        const char* what;
        int16_t h, v;
        uint32_t colour;
    } probes[] = {
        {"the picture's left half", 520, 140, 0xD02020},
        {"its right half", 620, 140, 0x20B020},
        {"the box above the picture", 560, 80, 0xFFFFFF},
        {"the movie's first frame", 52, 254, cTestMovieColours[0]},
        {"the play face", int16_t(ControlLeft(2) + 20), cControlsTop + 10, 0x3060C0},
        {"the end button", int16_t(ControlLeft(4) + 20), cControlsTop + 10, 0x3060C0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(NearColour(p.colour, PixelAt(p.h, p.v)))
            << std::hex << p.colour << " drawn " << PixelAt(p.h, p.v);
    }
    player.MakeInvisible();
}

// A capture refreshes the library and nothing else: the cells it rebuilds must be redrawn
// by what they invalidate themselves, the new file first.
TEST_F(LibraryDrawingTest, RefreshDrawsTheNewFileFirstWithoutAWholeRedraw) {
    MakeColouredFiles(3);
    MakeLibrary();
    library->Activate(folder);
    Redraw();
    files->MakeFile(FileName(9), 10); // newest, or last by name within the same second
    reader.SetPicture(FileName(9), {40, 30, Colour(9)});
    // Only what the refresh invalidates is drawn over this.
    offscreen->DrawRectangle(UUBoxBase<>(UUPointBase<>(), cStage), UUPixelFormat_XRGB{0x00FFFFFF});
    library->Refresh();
    stage->UpdateOffscreen();
    const int32_t shown[] = {9, 2, 1, 0};
    for (int32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(
            NearColour(Colour(shown[k]), PixelAt(int16_t(CellLeft(k) + 20), cThumbnailTop + 15)))
            << std::hex << PixelAt(int16_t(CellLeft(k) + 20), cThumbnailTop + 15);
    }
}

TEST_F(LibraryDrawingTest, RescanWhileShownDrawsOnlyTheNewList) {
    MakeColouredFiles(12);
    MakeLibrary();
    library->Activate(folder);
    Arrange(3, 3); // f08
    Redraw();
    // f08 is rewritten (a new size) and f10 vanishes while the strip shows both.
    files->MakeFile(FileName(8), 500);
    reader.SetPicture(FileName(8), {40, 30, 0xE0E0E0});
    std::filesystem::remove(files->PathOf(FileName(10)));
    library->UpdateThumbnails(folder);
    Redraw();
    ASSERT_EQ(11, stills.GetEntries().GetSize());
    // The rewritten file is listed as new: newest, or by its name when the clock has not
    // reached the next second.
    for (int32_t k = 0; k < Strip()->GetCellCount(); ++k) {
        const VLThumbnailData* shown = Strip()->GetCell(k)->GetThumbnailData();
        EXPECT_EQ(stills.GetEntries()[k], shown);
        std::string name = shown->mEntry.mName.GetString();
        SCOPED_TRACE(name);
        EXPECT_NE(FileName(10), name);
        uint32_t colour = name == FileName(8) ? 0xE0E0E0 : Colour(std::stoi(name.substr(1, 2)));
        EXPECT_TRUE(NearColour(colour, PixelAt(int16_t(CellLeft(k) + 20), cThumbnailTop + 15)));
    }
    EXPECT_EQ(0, library->GetCurrentlySelectedThumbnailIndex()); // the changed file lost it
}

} // namespace
