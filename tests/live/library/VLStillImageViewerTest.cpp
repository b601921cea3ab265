// The still viewer over pictures written to a temporary folder: the decoder chosen by the
// exact extension, pictures fitted and centred (kept at their size when they fit), new
// bounds, and presses on the picture queuing the clicked event.
#include <string>

#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "MediaTesting.h"
#include "TemporaryFolder.h"
#include "VLImportExportUtilities.h"
#include "VLStillImageViewer.h"

namespace {

// Saves plain grey pictures to a temporary folder, loads them by name into one viewer and compares
// the visual's bitmap and bounds with boxes worked out by hand. SetUp makes the folder before the
// viewer, and the tests go through Write, then Load, then the visual. A box lists top, left,
// bottom and right, so this one is 240 high and 320 wide. The press test also sends mouse input
// through the base fixture and counts the events it leaves queued.
const UUBoxBase<> cViewerBox(0, 0, 240, 320);

class StillViewerTest : public LibraryFixture {
protected:
    void SetUp() override {
        LibraryFixture::SetUp();
        ASSERT_TRUE(files.IsValid());
        folder = FolderAt(files.Path());
        viewer = std::make_unique<VLStillImageViewer>(scene, cViewerBox, 4, true, stillClicked);
    }
    void DestroyWidgets() override { viewer.reset(); }
    // A picture of width by height written as the name (JPEG unless it ends in "pict").
    void Write(const std::string& name, int16_t width, int16_t height) {
        // The box takes the height before the width, while GetPixelAddress below takes the
        // horizontal position first.
        UUOwned<UUBitmapWithPixels> picture = UUBitmapWithPixels::Create(
            UUBox(0, 0, height, width), cFormatXRGB, cOpaque, ALMemtools::defaultSafeAllocator);
        for (int16_t v = 0; v < height; ++v)
            for (int16_t h = 0; h < width; ++h)
                UUPixelFormat_XRGB::Store(picture->GetPixelAddress(h, v),
                                          UUPixelFormat_XRGB{0x808080});
        UUFileSystemString<256> file;
        file = name.c_str();
        // A name needs more than five characters to count as PICT: "old.pict" has eight and its
        // last five match. Other names get JPEG data, so "shout.JPG" and "photo.png" hold real
        // pictures and can only be refused for their names.
        bool pict = name.size() > 5 && name.substr(name.size() - 5) == ".pict";
        // A failed assertion returns from Write only; the calling test carries on to its own
        // checks.
        ASSERT_TRUE(pict ? VLImportExportUtilities::ExportPICT(folder, file, *picture)
                         : VLImportExportUtilities::ExportJPEG(folder, file, *picture));
    }
    bool Load(const std::string& name) {
        UUFileSystemString<256> file;
        file = name.c_str();
        return viewer->SetStillImage(folder, file);
    }

    TemporaryFolder files;
    UUDirectory folder;
    std::unique_ptr<VLStillImageViewer> viewer;
};

TEST_F(StillViewerTest, LoadsByExtensionAndFitsIntoTheBox) {
    // Worked bounds: 640 x 480 is halved to 320 x 240 and fills the box. 640 x 120 is halved to
    // 320 x 60, so its top is (240 - 60) / 2 = 90. 200 x 100 fits unscaled, with its top at (240 -
    // 100) / 2 = 70 and its left at (320 - 200) / 2 = 60.
    struct Case {
        const char* name;
        std::string file;
        int16_t width, height;
        bool loaded;
        UUBoxBase<> bounds;
    } cases[] = {
        {"larger: reduced to the whole box", "big.jpg", 640, 480, true, {0, 0, 240, 320}},
        {"smaller: its own size, centred", "small.jpg", 200, 100, true, {70, 60, 170, 260}},
        {"jpeg", "two.dots.jpeg", 200, 100, true, {70, 60, 170, 260}},
        {"pict", "old.pict", 640, 120, true, {90, 0, 150, 320}},
        {"upper-case extension refused", "shout.JPG", 200, 100, false, {}},
        {"another extension refused", "photo.png", 200, 100, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.file, c.width, c.height);
        // A refused load keeps the earlier picture and bounds, so both are reset here; otherwise
        // the refused rows would still show the picture of "old.pict".
        viewer->ClearImage();
        viewer->GetVisual()->SetBounds(cViewerBox);
        EXPECT_EQ(c.loaded, Load(c.file));
        EXPECT_EQ(c.loaded, viewer->GetVisual()->GetBitmap() != nullptr);
        EXPECT_EQ(c.loaded ? c.bounds : cViewerBox, viewer->GetVisual()->GetBounds());
    }
}

TEST_F(StillViewerTest, FailedLoadKeepsThePicture) {
    Write("good.jpg", 200, 100);
    ASSERT_TRUE(Load("good.jpg"));
    // Comparing the pointer later proves that the same bitmap stayed, not merely that some bitmap
    // is shown.
    UUBitmapWithPixels* shown = viewer->GetVisual()->GetBitmap();
    // Both bad names end in an accepted extension, so the refusals come from the contents and from
    // the absent file.
    files.MakeFile("damaged.jpg", 300);
    EXPECT_FALSE(Load("damaged.jpg"));
    EXPECT_FALSE(Load("missing.jpg"));
    EXPECT_EQ(shown, viewer->GetVisual()->GetBitmap());
    EXPECT_EQ(UUBoxBase<>(70, 60, 170, 260), viewer->GetVisual()->GetBounds());
}

TEST_F(StillViewerTest, NewBoundsFitThePictureShownOrTheNextOne) {
    // This box is 120 high and 160 wide, a quarter of 640 x 480 each way, so the picture loaded
    // below fills it exactly.
    viewer->SetBounds(UUBoxBase<>(100, 100, 220, 260));
    EXPECT_EQ(cViewerBox, viewer->GetVisual()->GetBounds()); // nothing shown: nothing moves
    Write("big.jpg", 640, 480);
    ASSERT_TRUE(Load("big.jpg"));
    EXPECT_EQ(UUBoxBase<>(100, 100, 220, 260), viewer->GetVisual()->GetBounds());
    // The larger box must make the shown picture grow again, from 160 x 120 to 320 x 240.
    viewer->SetBounds(cViewerBox);
    EXPECT_EQ(cViewerBox, viewer->GetVisual()->GetBounds());
}

TEST_F(StillViewerTest, PressOnThePictureQueuesTheClickedEvent) {
    Write("small.jpg", 200, 100);
    ASSERT_TRUE(Load("small.jpg"));
    // The picture covers 70 to 170 down and 60 to 260 across. The point (120, 160) is inside it,
    // while (20, 20) is in the viewer's box but above and left of the picture.
    struct Case {
        const char* name;
        int16_t v, h;
        int32_t events;
    } cases[] = {{"on the picture", 120, 160, 1},
                 {"in the box beside the smaller picture", 20, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the queue first, so that the count below belongs to this click alone.
        TakeQueuedEvents();
        Run({Press(c.v, c.h), Release(c.v, c.h)});
        Pass();
        EXPECT_EQ(c.events, TakeQueuedEvents());
    }
    // The same point queued one event while the viewer was visible, so zero here is due to the
    // hiding.
    viewer->MakeInvisible();
    Run({Press(120, 160), Release(120, 160)});
    Pass();
    EXPECT_EQ(0, TakeQueuedEvents());
}

} // namespace
