// The stage host's 2D display services over the recording window system: which boxes reach
// the window, where they land, and when a paint request waits for the pass's screen update.

#include "PG2DDisplayServices.h"
#include "PG2DTransitionEffect.h"

#include <gtest/gtest.h>

#include "MM2DOffscreen.h"
#include "MMRegion.h"
#include "PGApplication.h"
#include "PGStageControl.h"
#include "PGStageGeometry.h"
#include "PGStageWindow.h"
#include "ShellFixture.h"
#include "UUPalette.h"

namespace {

const UUDeltaBase<> kStage(100, 200);
// The top byte is zero because Pixel masks that byte away before comparing.
constexpr uint32_t kPainted = 0x00336699;

class DisplayServicesTest : public ShellTest {
protected:
    // A window taller and wider than the stage, with the stage centred in it.
    DisplayServicesTest()
        : mApp(nullptr, "NoSuchResources.rsrc", kStage, PGWindowModeTransition::cWindowed,
               PGWindowModeTransition::cWindowed),
          mOffscreen(MM2DOffscreen::Create(32, UUBoxBase<>(UUPointBase<>(), kStage),
                                           UUBoxBase<>(UUPointBase<>(), kStage), UUPalette())) {
        mWindow = new PGStageWindow(&mApp, PGStageWindowStyleAndLocation(StyleAt(50, 50, 550, 450),
                                                                         UUDeltaBase<>(500, 400)));
        // The stage of 100 by 200 is centred in 500 by 400: the top is (500 - 100) / 2 = 200 and
        // the left is (400 - 200) / 2 = 100. Shown adds these same offsets.
        mControl = new PGStageControl(
            mWindow, PGStageGeometry::CenteredStageBox(UUDeltaBase<>(500, 400), kStage));
        mServices = new PG2DDisplayServices(mControl, mOffscreen.Get());
        // The whole offscreen gets one colour, so a window pixel of that colour shows that
        // something was copied there. Nothing is copied to the window yet.
        mOffscreen.Get()->DrawRectangle(UUBoxBase<>(UUPointBase<>(), kStage),
                                        UUPixelFormat_XRGB{kPainted});
    }
    ~DisplayServicesTest() override {
        // The services go first, since they refer to the control and the offscreen. The window is
        // finalized before it is deleted, and the offscreen, a member, is destroyed after this
        // body.
        delete mServices;
        mWindow->Finalize();
        delete mWindow;
    }

    uint32_t Pixel(int16_t v, int16_t h) {
        int32_t rowBytes = 0;
        uint32_t* pixels = GetWindowPixels(mWindow->mWindowRef, &rowBytes);
        return pixels[v * (rowBytes / 4) + h] & 0x00FFFFFF;
    }
    // Whether the window shows the stage's pixel at the stage point.
    bool Shown(int16_t v, int16_t h) {
        return Pixel(int16_t(v + 200), int16_t(h + 100)) == kPainted;
    }

    PGApplication mApp;
    UUOwned<MM2DOffscreen> mOffscreen;
    PGStageWindow* mWindow;
    PGStageControl* mControl;
    PG2DDisplayServices* mServices;
};

TEST_F(DisplayServicesTest, BoxesLandAtTheControlOffsetInAWindowTallerThanTheStage) {
    // The pixel positions below rest on this offset, so the test stops here if it is different.
    ASSERT_EQ(mControl->GetBounds(), UUBoxBase<>(200, 100, 300, 300));
    // With the offset of (200, 100) the box covers window rows 210 to 229 and columns 120 to 159.
    // The pixel at (10, 20) would be painted if the offset were left out.
    mServices->CopyBox(UUBoxBase<>(10, 20, 30, 60));
    EXPECT_EQ(Pixel(210, 120), kPainted);
    EXPECT_EQ(Pixel(229, 159), kPainted);
    EXPECT_NE(Pixel(230, 160), kPainted);
    EXPECT_NE(Pixel(10, 20), kPainted);
    // Measured from the bottom with the stage height, the box would sit 400 rows higher.
    EXPECT_NE(Pixel(int16_t(500 - 30 - 200 + 10), 120), kPainted);
}

TEST_F(DisplayServicesTest, EveryBoxOfTheRegionIsCopiedAndNothingBetween) {
    MMRegion region;
    region.Union(UUBoxBase<>(0, 0, 10, 10));
    region.Union(UUBoxBase<>(50, 50, 60, 60));
    region.Union(UUBoxBase<>(90, 190, 100, 200));
    // An empty drawing phase is run first, because a screen update belongs after BeginDrawing and
    // EndDrawing; the update then brings the state back to idle.
    mServices->BeginDrawing();
    mServices->EndDrawing();
    mServices->UpdateScreen(region);
    EXPECT_TRUE(Shown(0, 0));
    EXPECT_TRUE(Shown(55, 55));
    EXPECT_TRUE(Shown(99, 199));
    // This point lies within the rectangle around all three boxes but in none of them, so copying
    // that rectangle at once would fail here.
    EXPECT_FALSE(Shown(30, 30));
    EXPECT_EQ(mServices->GetDrawingState(), MM2DDisplayServices::cIdle);
}

TEST_F(DisplayServicesTest, APaintRequestBetweenDrawingAndScreenUpdateCopiesNothing) {
    mServices->BeginDrawing();
    // The request is dropped both while drawing is under way and after it has ended, as the
    // offscreen is not yet due on the screen. The update of the entire screen then covers the box
    // anyway.
    mServices->HandlePaintRequest(UUBoxBase<>(0, 0, 10, 10));
    EXPECT_FALSE(Shown(5, 5));
    mServices->EndDrawing();
    mServices->HandlePaintRequest(UUBoxBase<>(0, 0, 10, 10));
    EXPECT_FALSE(Shown(5, 5));
    mServices->UpdateEntireScreen(nullptr);
    EXPECT_TRUE(Shown(5, 5));
    EXPECT_TRUE(Shown(99, 199));
    mServices->HandlePaintRequest(UUBoxBase<>(0, 0, 10, 10));
    EXPECT_TRUE(Shown(5, 5));
}

TEST_F(DisplayServicesTest, AnEntireScreenUpdateHandsTheTransitionTheStage) {
    PG2DTransitionWipeDown wipe;
    mServices->BeginDrawing();
    mServices->EndDrawing();
    // With a transition given, the transition brings the stage to the window. The points in the
    // first, middle and last row show that it has run to its end when the call returns.
    mServices->UpdateEntireScreen(&wipe);
    EXPECT_TRUE(Shown(0, 0));
    EXPECT_TRUE(Shown(50, 100));
    EXPECT_TRUE(Shown(99, 199));
    EXPECT_EQ(mServices->GetDrawingState(), MM2DDisplayServices::cIdle);
}

TEST_F(DisplayServicesTest, WithoutAControlBoxesWaitAndArriveWithTheNextControl) {
    mServices->SetStageControl(nullptr);
    mServices->CopyBox(UUBoxBase<>(0, 0, 10, 10));
    mServices->CopyBox(UUBoxBase<>(20, 20, 30, 30));
    EXPECT_FALSE(Shown(5, 5));
    // Waiting boxes are merged into one box around them all: (0, 0, 10, 10) and (20, 20, 30, 30)
    // become (0, 0, 30, 30). Setting a control copies that box and empties it.
    EXPECT_EQ(mServices->GetPendingBox(), UUBoxBase<>(0, 0, 30, 30));
    mServices->SetStageControl(mControl);
    EXPECT_TRUE(Shown(5, 5));
    EXPECT_TRUE(Shown(25, 25));
    EXPECT_TRUE(mServices->GetPendingBox().IsEmpty());
}

TEST_F(DisplayServicesTest, AScrollMovesPixelsWithinItsBoxOnly) {
    mServices->CopyBox(UUBoxBase<>(0, 0, 10, 10));
    // Only columns 0 to 9 are painted before the scroll. Moving them 30 to the right paints
    // columns 30 to 39, which are still inside the box of 40 columns.
    EXPECT_TRUE(mServices->ScrollBox(UUBoxBase<>(0, 0, 20, 40), UUDeltaBase<>(0, 30)));
    EXPECT_TRUE(Shown(5, 35));
    EXPECT_TRUE(Shown(5, 5)) << "what the scroll uncovers keeps its pixels";
    // The whole stage scrolled each way leaves the margins of the centred stage alone.
    const UUDeltaBase<> deltas[] = {{0, 30}, {0, -30}, {30, 0}, {-30, 0}};
    for (const UUDeltaBase<>& delta : deltas) {
        SCOPED_TRACE(std::to_string(delta.v) + "," + std::to_string(delta.h));
        // The stage is painted in full before each scroll, so pixels that left its box would show
        // in a margin. The points checked lie about 10 pixels outside the edges, well within the
        // scroll distance of 30.
        mServices->CopyBox(UUBoxBase<>(UUPointBase<>(), kStage));
        EXPECT_TRUE(mServices->ScrollBox(UUBoxBase<>(UUPointBase<>(), kStage), delta));
        EXPECT_TRUE(Shown(50, 100));
        EXPECT_NE(Pixel(250, 310), kPainted) << "right margin";
        EXPECT_NE(Pixel(250, 90), kPainted) << "left margin";
        EXPECT_NE(Pixel(310, 200), kPainted) << "bottom margin";
        EXPECT_NE(Pixel(190, 200), kPainted) << "top margin";
    }
}

TEST_F(DisplayServicesTest, ScrollingABoxCoveredByAnotherControlIsRefused) {
    mServices->CopyBox(UUBoxBase<>(UUPointBase<>(), kStage));
    // Control bounds are in window coordinates, so this one covers the stage box (40, 40, 50, 50).
    // That is inside the first box scrolled below and outside the second.
    LoggingControl* cover =
        new LoggingControl(mWindow, UUBoxBase<>(240, 140, 250, 150), &mLog, "cover");
    // The cover must lie in front of the stage control to count as covering it; a scroll would
    // otherwise drag its pixels along with the stage.
    cover->BringToFront();
    EXPECT_FALSE(mServices->ScrollBox(UUBoxBase<>(30, 30, 60, 60), UUDeltaBase<>(5, 5)));
    EXPECT_TRUE(mServices->ScrollBox(UUBoxBase<>(60, 60, 90, 90), UUDeltaBase<>(5, 5)));
}

TEST_F(DisplayServicesTest, SizeAndValidityFollowTheOffscreen) {
    EXPECT_EQ(mServices->GetSize(), kStage);
    // The location is the control's top left corner in the window, not a position on the screen.
    EXPECT_EQ(mServices->GetLocation(), UUPointBase<>(200, 100));
    EXPECT_EQ(mServices->GetGrafPtr(), GetWindowPort(mWindow->mWindowRef));
    EXPECT_TRUE(mServices->IsValid());
    // Without a control there is no window to draw into: the port becomes null and the services
    // are not valid, although the offscreen is still there.
    mServices->SetStageControl(nullptr);
    EXPECT_FALSE(mServices->IsValid());
    EXPECT_EQ(mServices->GetGrafPtr(), nullptr);
}

TEST_F(DisplayServicesTest, AnOffscreenAwayFromTheOriginIsNotValid) {
    // The size is unchanged and only the top is moved to 10, so the position alone makes the
    // services invalid.
    UUOwned<MM2DOffscreen> moved =
        MM2DOffscreen::Create(32, UUBoxBase<>(UUPointBase<>(10, 0), kStage),
                              UUBoxBase<>(UUPointBase<>(10, 0), kStage), UUPalette());
    ASSERT_NE(moved.Get(), nullptr);
    mServices->SetOffscreen(moved.Get());
    EXPECT_FALSE(mServices->IsValid());
    // The fixture's offscreen is put back before the moved one is destroyed at the end of the
    // test, so the services are not left pointing to it.
    mServices->SetOffscreen(mOffscreen.Get());
    EXPECT_TRUE(mServices->IsValid());
}

} // namespace
