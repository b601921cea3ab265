// The screen transitions over a coverage canvas (display services that count the writes to
// every pixel) and a clock that moves a little at every reading: coverage, pacing, cut-off.

#include "PG2DTransitionEffect.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ALApplicationClock.h"
#include "Clock.h"
#include "PG2DDisplayServices.h"

namespace {

// A clock that moves on by a fixed step at every reading, from the real clock's present.
class TickingClock : public ClockBackend {
public:
    explicit TickingClock(uint64_t start) : mMicroseconds(start) {}
    // The step is added before the value is returned, so two readings are never equal. Code that
    // polls the clock until a moment has come therefore ends without any real waiting: ten
    // readings make 1 ms.
    uint64_t MonotonicMicroseconds() override { return mMicroseconds += mTick; }
    double AbsoluteTimeSeconds() override { return 0; }
    // Lets a canvas charge the duration of a copy to the same clock that the effect paces itself
    // by.
    void Advance(uint64_t microseconds) { mMicroseconds += microseconds; }

private:
    uint64_t mMicroseconds;
    uint64_t mTick = 100;
};

// Both markers are negative, so they can never equal a pixel index, which starts at 0.
constexpr int32_t kOld = -1;
constexpr int32_t kBlack = -2;

// Display services whose window is an array of pixels, each holding the offscreen pixel it
// shows (its index), the old picture or black, and how often it was written.
class CoverageCanvas : public PG2DDisplayServices {
public:
    // The canvas starts with the old picture everywhere and no writes counted. The clock is only
    // pointed to, so it must outlive the canvas.
    CoverageCanvas(int32_t height, int32_t width, TickingClock* clock, uint64_t costPerCopy = 0)
        : PG2DDisplayServices(nullptr, nullptr), mHeight(height), mWidth(width),
          mShown(size_t(height) * width, kOld), mWrites(size_t(height) * width, 0), mClock(clock),
          mCost(costPerCopy) {}

    UUDeltaBase<> GetSize() const override { return UUDeltaBase<>(mHeight, mWidth); }
    void CopyBox(const UUBoxBase<>& box) override { CopyBox(box, nullptr, box); }
    void CopyBox(const UUBoxBase<>& box, MM2DOffscreen* offscreen) override {
        CopyBox(box, offscreen, box);
    }
    // The offscreen argument is ignored, because a pixel stores the index of the source position
    // it came from. Copying a box to its own place stores each pixel's own index, while a shifted
    // source leaves a wrong index that ShowsNewPicture finds.
    void CopyBox(const UUBoxBase<>& destination, MM2DOffscreen*,
                 const UUBoxBase<>& source) override {
        // The cost is charged per call, whatever the size of the box, and before the pixels
        // change. With a cost of 100000, each copy takes 100 ms of the clock.
        mClock->Advance(mCost);
        ++mCopies;
        mCopied.push_back(destination);
        for (int32_t v = destination.top; v < destination.bottom; ++v)
            for (int32_t h = destination.left; h < destination.right; ++h)
                Write(v, h,
                      Index(v - destination.top + source.top, h - destination.left + source.left));
    }
    // Black counts as a write of each pixel but neither as a copy nor as time, so Copies() and
    // Copied() tell of CopyBox alone.
    void DrawBlackBox(const UUBoxBase<>& box) override {
        for (int32_t v = box.top; v < box.bottom; ++v)
            for (int32_t h = box.left; h < box.right; ++h)
                Write(v, h, kBlack);
    }
    // The real scroll's clipping: only pixels that land inside the box again move.
    bool ScrollBox(const UUBoxBase<>& box, const UUDeltaBase<>& delta) override {
        // The pixels are read from a snapshot, since source and target overlap in a scroll and a
        // pixel already moved would otherwise be moved again.
        std::vector<int32_t> before = mShown;
        UUBoxBase<> source = ScrolledSourceBox(box, delta);
        // Only the target pixels change. The strip that the scroll uncovers keeps its former
        // content until it is copied, and mWrites is left alone, so write counts say nothing about
        // pushes.
        for (int32_t v = source.top; v < source.bottom; ++v)
            for (int32_t h = source.left; h < source.right; ++h)
                mShown[size_t(Index(v + delta.v, h + delta.h))] = before[size_t(Index(v, h))];
        return true;
    }

    void Write(int32_t v, int32_t h, int32_t value) {
        // A failed ASSERT returns from this method only: the test is marked as failed, the stray
        // pixel is dropped before it can index outside the vectors, and the drawing goes on.
        ASSERT_TRUE(v >= 0 && v < mHeight && h >= 0 && h < mWidth) << v << "," << h;
        mShown[size_t(Index(v, h))] = value;
        ++mWrites[size_t(Index(v, h))];
    }
    int32_t Index(int32_t v, int32_t h) const { return v * mWidth + h; }
    // True only if each pixel holds its own index. A pixel still old, left black or copied from
    // the wrong place makes it false.
    bool ShowsNewPicture() const {
        for (size_t i = 0; i < mShown.size(); ++i)
            if (mShown[i] != int32_t(i))
                return false;
        return true;
    }
    // Dereferencing the result needs at least one pixel, so a canvas of zero height or width must
    // not be asked.
    int32_t MostWrites() const { return *std::max_element(mWrites.begin(), mWrites.end()); }
    int32_t FewestWrites() const { return *std::min_element(mWrites.begin(), mWrites.end()); }
    int32_t Copies() const { return mCopies; }
    const std::vector<UUBoxBase<>>& Copied() const { return mCopied; }

private:
    int32_t mHeight;
    int32_t mWidth;
    std::vector<int32_t> mShown;
    std::vector<int32_t> mWrites;
    TickingClock* mClock;
    uint64_t mCost;
    int32_t mCopies = 0;
    std::vector<UUBoxBase<>> mCopied;
};

class TransitionTest : public ::testing::Test {
protected:
    // The fake clock takes its start from the clock in force before mScoped replaces it. The
    // scroll measurements are static and shared by the effects, so they are zeroed here; otherwise
    // a push in one test would change the step of a push in the next.
    TransitionTest() : mClock(MicrosecondsValue()), mScoped(&mClock) {
        PG2DTransitionEffect::timingMode = false;
        PG2DTransitionEffect::scrollCount = 0;
        PG2DTransitionEffect::scrollTime = 0;
    }
    // Must stay declared before mScoped, which holds its address: members are built in this order
    // and destroyed in reverse.
    TickingClock mClock;
    ScopedClockBackend mScoped;
};

// The pushes are not listed, as they scroll and have tests of their own. Failure traces print the
// number of the kind, so cut is 0 and boxOut is 9.
enum class Kind { cut, blinds, lines, wipeUp, wipeDown, wipeLeft, wipeRight, fade, boxes, boxOut };

std::unique_ptr<PG2DTransitionEffect> Make(Kind kind) {
    switch (kind) {
    case Kind::cut:
        return std::make_unique<PG2DTransitionCut>();
    case Kind::blinds:
        return std::make_unique<PG2DTransitionBlinds>();
    case Kind::lines:
        return std::make_unique<PG2DTransitionRandomLines>();
    case Kind::wipeUp:
        return std::make_unique<PG2DTransitionWipeUp>();
    case Kind::wipeDown:
        return std::make_unique<PG2DTransitionWipeDown>();
    case Kind::wipeLeft:
        return std::make_unique<PG2DTransitionWipeLeft>();
    case Kind::wipeRight:
        return std::make_unique<PG2DTransitionWipeRight>();
    case Kind::fade:
        return std::make_unique<PG2DTransitionFadeToBlack>();
    case Kind::boxes:
        return std::make_unique<PG2DTransitionRandomBoxes>();
    case Kind::boxOut:
        return std::make_unique<PG2DTransitionBoxOut>();
    }
    // Reached only for a value outside the enumerators, since each of them returns from the
    // switch.
    return nullptr;
}

// The fade is left out because it writes each pixel twice. The least and greatest write counts
// together pin every pixel to one write, so neither a gap nor an overlap can pass.
TEST_F(TransitionTest, EveryEffectDrawsEveryPixelExactlyOnceWithinItsTime) {
    // Sizes are height by width. 800x1280 and 1440x2560 divide evenly by 32, the side of the tile
    // in the piece test below, while 537x980 and 37x50 leave cut-off tiles at the edges.
    const UUDeltaBase<> sizes[] = {{537, 980}, {800, 1280}, {1440, 2560}, {37, 50}};
    const Kind kinds[] = {Kind::cut,       Kind::blinds,   Kind::lines,
                          Kind::wipeUp,    Kind::wipeDown, Kind::wipeLeft,
                          Kind::wipeRight, Kind::boxes,    Kind::boxOut};
    for (UUDeltaBase<> size : sizes) {
        for (Kind kind : kinds) {
            SCOPED_TRACE(testing::Message() << size.v << "x" << size.h << " effect " << int(kind));
            CoverageCanvas canvas(size.v, size.h, &mClock);
            std::unique_ptr<PG2DTransitionEffect> effect = Make(kind);
            int32_t start = ALGetApplicationTime();
            EXPECT_TRUE(effect->UpdateScreen(&canvas));
            EXPECT_TRUE(canvas.ShowsNewPicture());
            EXPECT_EQ(canvas.FewestWrites(), 1);
            EXPECT_LE(canvas.MostWrites(), 1);
            // The time is in milliseconds: the maximum of 3000, with 100 to spare for the clock
            // readings.
            EXPECT_LE(ALGetApplicationTime() - start, 3100);
        }
    }
}

// One write is the black and one the copy. ShowsNewPicture also settles their order, as black
// drawn last would stay visible.
TEST_F(TransitionTest, FadeBlackensEveryPixelOnceThenCopiesItOnce) {
    CoverageCanvas canvas(537, 980, &mClock);
    PG2DTransitionFadeToBlack fade;
    EXPECT_TRUE(fade.UpdateScreen(&canvas));
    EXPECT_TRUE(canvas.ShowsNewPicture());
    EXPECT_EQ(canvas.FewestWrites(), 2);
    EXPECT_EQ(canvas.MostWrites(), 2);
    EXPECT_EQ(fade.GetPreferredTime(), MM2DTransitionEffect::defaultPreferredTime);
}

TEST_F(TransitionTest, WipeOverTheStageUsesOnePixelBandsPacedOverThePreferredTime) {
    CoverageCanvas canvas(537, 980, &mClock);
    PG2DTransitionWipeDown wipe;
    int32_t start = ALGetApplicationTime();
    EXPECT_TRUE(wipe.UpdateScreen(&canvas));
    // One copy for each of the 537 rows shows that the bands are one pixel high.
    EXPECT_EQ(canvas.Copies(), 537);
    int32_t elapsed = ALGetApplicationTime() - start;
    // The last of 537 bands is due after 536 shares of the 1500 ms, and integer division makes the
    // bound 804000 / 537 = 1497.
    EXPECT_GE(elapsed, 1500 * 536 / 537);
    EXPECT_LE(elapsed, 1600);
}

TEST_F(TransitionTest, WipesAndBlindsDrawTheirPiecesInOrder) {
    CoverageCanvas down(50, 40, &mClock), up(50, 40, &mClock), blinds(50, 40, &mClock);
    PG2DTransitionWipeDown wipeDown;
    PG2DTransitionWipeUp wipeUp;
    PG2DTransitionBlinds blindsEffect;
    wipeDown.UpdateScreen(&down);
    wipeUp.UpdateScreen(&up);
    blindsEffect.UpdateScreen(&blinds);
    // The sizes are asserted first because the loop below indexes both lists up to 49.
    ASSERT_EQ(down.Copied().size(), 50u);
    ASSERT_EQ(up.Copied().size(), 50u);
    for (int32_t k = 0; k < 50; ++k) {
        EXPECT_EQ(down.Copied()[size_t(k)], UUBoxBase<>(k, 0, k + 1, 40));
        // The upward wipe starts at the bottom: k = 0 expects rows 49 to 50, and k = 49 expects
        // rows 0 to 1.
        EXPECT_EQ(up.Copied()[size_t(k)], UUBoxBase<>(49 - k, 0, 50 - k, 40));
    }
    // Pass p draws rows p, p + 24, p + 48 (while inside the box).
    std::vector<int32_t> rows;
    for (const UUBoxBase<>& box : blinds.Copied())
        rows.push_back(box.top);
    std::vector<int32_t> expected;
    // Pass 0 gives 0, 24, 48 and pass 1 gives 1, 25, 49, but pass 2 gives only 2 and 26, because
    // 50 is outside the box.
    for (int32_t p = 0; p < 24; ++p)
        for (int32_t y = p; y < 50; y += 24)
            expected.push_back(y);
    EXPECT_EQ(rows, expected);
}

TEST_F(TransitionTest, SlowDrawingStopsAtTheMaximumTimeAndTheRestIsCopiedAtOnce) {
    const Kind kinds[] = {Kind::blinds, Kind::lines, Kind::wipeDown, Kind::boxes, Kind::boxOut};
    for (Kind kind : kinds) {
        SCOPED_TRACE(int(kind));
        // At 100 ms a copy, 537 single rows would need 53.7 s, so the effect has to break off and
        // still leave the whole picture shown.
        CoverageCanvas canvas(537, 980, &mClock, 100000);
        std::unique_ptr<PG2DTransitionEffect> effect = Make(kind);
        int32_t start = ALGetApplicationTime();
        EXPECT_TRUE(effect->UpdateScreen(&canvas));
        EXPECT_TRUE(canvas.ShowsNewPicture());
        int32_t elapsed = ALGetApplicationTime() - start;
        EXPECT_GE(elapsed, 3000);
        // With rows 24 apart, a pass over 537 rows draws at most 23 of them, 2300 ms, and the
        // final copy of the rest adds 100 ms.
        EXPECT_LE(elapsed, 3000 + 2400); // the piece under way, one pass of blinds at most
    }
}

TEST_F(TransitionTest, BoxOutWithTooFewStepsFallsBackToACut) {
    // A large screen leaves no time after drawing: one step, so the whole box at once.
    CoverageCanvas canvas(1440, 2560, &mClock);
    PG2DTransitionBoxOut boxOut;
    EXPECT_TRUE(boxOut.UpdateScreen(&canvas));
    EXPECT_EQ(canvas.Copies(), 1);
}

TEST_F(TransitionTest, PushesSlideTheNewPictureInWholeFirstMeasuringThenByTheMeasuredRate) {
    PG2DTransitionPushRight right;
    PG2DTransitionPushLeft left;
    PG2DTransitionPushDown down;
    PG2DTransitionPushUp up;
    PG2DTransitionEffect* pushes[] = {&right, &left, &down, &up};
    // Pass 0 begins with the totals at zero, so the first push has to measure. The totals are
    // static, so the later pushes and the whole of pass 1 find a rate already there.
    for (int pass = 0; pass < 2; ++pass) {
        for (PG2DTransitionEffect* push : pushes) {
            SCOPED_TRACE(testing::Message() << "pass " << pass);
            CoverageCanvas canvas(60, 100, &mClock);
            EXPECT_TRUE(push->UpdateScreen(&canvas));
            EXPECT_TRUE(canvas.ShowsNewPicture());
            if (pass == 0) {
                EXPECT_GT(PG2DTransitionEffect::scrollTime, 0);
                EXPECT_GT(PG2DTransitionEffect::scrollCount, 0);
            }
            EXPECT_FALSE(PG2DTransitionEffect::timingMode);
        }
    }
}

TEST_F(TransitionTest, FirstPushStepsByTwoPixelsAndMeasures) {
    CoverageCanvas canvas(60, 100, &mClock);
    PG2DTransitionPushRight push;
    EXPECT_TRUE(push.UpdateScreen(&canvas));
    // A width of 100 pixels in steps of two makes 50 scrolls, each with one copy to fill the
    // uncovered strip.
    EXPECT_EQ(PG2DTransitionEffect::scrollCount, 50);
    EXPECT_EQ(canvas.Copies(), 50);
}

TEST_F(TransitionTest, TimeBudgetsFollowTheDrawingCost) {
    CoverageCanvas canvas(10, 10, &mClock);
    PG2DTransitionCut cut;
    UUBoxBase<> stage(0, 0, 537, 980);
    EXPECT_EQ(cut.GetTimeBasedSize(stage, 537), 1);
    EXPECT_EQ(cut.GetTimeBasedSize(UUBoxBase<>(0, 0, 1440, 2560), 1440), 1440);
    EXPECT_EQ(cut.GetTimeBasedSteps(stage, 1960), 1960);
    // The budget is 711000 / 150 = 4740 steps. It caps the 30000 asked for here, whereas the 1960
    // above lie under it and come back unchanged.
    EXPECT_EQ(cut.GetTimeBasedSteps(stage, 30000), 711 * 1000 / 150);
    // The same size gives a single step, which is why the box-out test above sees one copy only.
    EXPECT_EQ(cut.GetTimeBasedSteps(UUBoxBase<>(0, 0, 1440, 2560), 5120), 1);
}

TEST(PG2DTransitionTables, CellPermutationKeepsItsEndsAndFollowsItsRule) {
    const uint16_t head[] = {41, 2083, 2238, 1924, 2785, 3436, 3286, 686};
    const uint16_t tail[] = {302, 455, 1801, 4018};
    std::vector<uint16_t> expected(head, head + 8);
    for (int32_t i = 0; i < 4096; ++i) {
        // 2741 is odd and so shares no factor with 4096: the rule meets each value from 0 to 4095
        // once, starting 1, 2742, 1387. The twelve fixed values are skipped, which leaves 4084 for
        // the middle.
        uint16_t v = uint16_t((i * 2741 + 1) % 4096);
        if (std::find(head, head + 8, v) == head + 8 && std::find(tail, tail + 4, v) == tail + 4)
            expected.push_back(v);
    }
    expected.insert(expected.end(), tail, tail + 4);
    ASSERT_EQ(expected.size(), 4096u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), randVal));
    // Sorted, a permutation of 0 to 4095 must equal its own indices; a value that came twice would
    // shift the ones after it.
    std::vector<uint16_t> sorted(randVal, randVal + 4096);
    std::sort(sorted.begin(), sorted.end());
    for (int32_t i = 0; i < 4096; ++i)
        ASSERT_EQ(sorted[size_t(i)], i);
}

TEST(PG2DTransitionTables, PiecesCoverATileExactlyOnce) {
    int32_t tile[32][32] = {};
    for (int32_t k = 0; k < 80; ++k) {
        // Each byte packs the vertical part in its low four bits and the horizontal part in its
        // high four, in units of two pixels. A position of 0x31 would mean v = 2 and h = 6.
        int32_t v0 = 2 * (disolvePosition[k] & 0xF), h0 = 2 * (disolvePosition[k] >> 4);
        int32_t height = 2 * (disolveSize[k] & 0xF), width = 2 * (disolveSize[k] >> 4);
        for (int32_t v = v0; v < v0 + height; ++v)
            for (int32_t h = h0; h < h0 + width; ++h) {
                ASSERT_TRUE(v < 32 && h < 32) << k;
                ++tile[v][h];
            }
    }
    for (auto& row : tile)
        for (int32_t count : row)
            EXPECT_EQ(count, 1);
}

TEST_F(TransitionTest, RandomFillAndCopyReachEveryByteOfTheBox) {
    CoverageCanvas canvas(10, 10, &mClock);
    PG2DTransitionCut cut;
    cut.UpdateScreen(&canvas);
    std::vector<unsigned char> source(200 * 150), destination(200 * 150, 0);
    // The values run from 1 to 251 and are never 0, so a byte that was not written cannot pass for
    // a copied one.
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<unsigned char>(i % 251 + 1);
    UUBoxBase<> box(5, 3, 140, 190);
    EXPECT_TRUE(cut.RandomFill(box, 7, destination.data(), 200));
    // The copy runs over the filled box, so a byte it skipped would still hold the 7. Bytes
    // outside the box must stay 0 through both calls.
    EXPECT_TRUE(cut.RandomCopy(box, source.data(), 200, destination.data(), 200));
    for (int32_t v = 0; v < 150; ++v)
        for (int32_t h = 0; h < 200; ++h) {
            bool inside = box.Contains(UUPointBase<>(v, h));
            ASSERT_EQ(destination[size_t(v * 200 + h)], inside ? source[size_t(v * 200 + h)] : 0);
        }
}

TEST_F(TransitionTest, ProfileOfALargeScreenStaysPositive) {
    // These are 16588800 pixels; multiplied by 130 or more, that count no longer fits a signed
    // 32-bit integer.
    CoverageCanvas canvas(2160, 7680, &mClock, 0);
    PG2DTransitionCut cut;
    EXPECT_GE(cut.ProfileDisplay(&canvas), 1);
    EXPECT_GE(PG2DTransitionEffect::drawingTime, 0);
    // Both values are static and outlive the test, so they are set again for the tests that run
    // after it.
    PG2DTransitionEffect::drawingTime = 150;
    PG2DTransitionEffect::drawingOverhead = 150;
}

} // namespace
