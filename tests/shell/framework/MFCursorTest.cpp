// Cursors: the cursor manager's switching in front and behind, the animated cursor's frames
// over a fake clock, and cursors made from 'crsr' and 'CURS' resources.
#include "MFCursor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ALApplicationClock.h"
#include "ALMemtools.h"
#include "Clock.h"
#include "MFApplication.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "ShellFixture.h"

namespace {

// Appends its name and the call to a log owned by the test, so the order in which the manager
// starts, shows and stops cursors can be compared as plain strings. The log must outlive the
// cursor, since a late stop still writes to it.
class LoggingCursor : public MFCursor {
public:
    LoggingCursor(std::vector<std::string>* log, std::string name)
        : mLog(log), mName(std::move(name)) {}
    // Finalize runs here while the object is still a LoggingCursor, so a virtual call it makes
    // reaches the overrides below. From a base destructor it would no longer find them.
    ~LoggingCursor() override { Finalize(); }
    void StartUpShow() override { mLog->push_back(mName + " start"); }
    void Show() override { mLog->push_back(mName + " show"); }
    void ShutDownShow() override { mLog->push_back(mName + " stop"); }

private:
    std::vector<std::string>* mLog;
    std::string mName;
};

class CursorTest : public ShellTest {
protected:
    CursorTest() { mClock.SetMicroseconds(MicrosecondsValue()); }

    // The order of these members matters: the scope points to the clock and the application is
    // made last. Destruction runs the other way, so the application goes first and the clock
    // outlives the scope that refers to it.
    FakeClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    MFApplication mApp{nullptr, -1};
};

TEST_F(CursorTest, SettingTheSameCursorTwiceDoesNothingTheSecondTime) {
    mApp.mIsInFront = true;
    LoggingCursor a(&mLog, "a");
    MFCursorManager::SetCursor(&a);
    MFCursorManager::SetCursor(&a);
    EXPECT_EQ((std::vector<std::string>{"a start", "a show"}), mLog);
}

// Start and stop are sent in the background too; only the show waits for the application to be in
// front.
TEST_F(CursorTest, InTheBackgroundSwitchingDoesNotShow) {
    LoggingCursor a(&mLog, "a");
    LoggingCursor b(&mLog, "b");
    mApp.mIsInFront = false;
    MFCursorManager::SetCursor(&a);
    MFCursorManager::SetCursor(&b);
    // Setting the flag calls no cursor by itself. The show comes with the next SetCursor, which
    // has to name a different cursor because a repeated one is ignored.
    mApp.mIsInFront = true;
    MFCursorManager::SetCursor(&a);
    EXPECT_EQ(
        (std::vector<std::string>{"a start", "a stop", "b start", "b stop", "a start", "a show"}),
        mLog);
}

TEST_F(CursorTest, FinalizingTheCurrentCursorLeavesNone) {
    LoggingCursor a(&mLog, "a");
    MFCursorManager::SetCursor(&a);
    // The destructor will finalize this cursor a second time, so Finalize has to bear being called
    // twice.
    a.Finalize();
    EXPECT_EQ(nullptr, MFCursorManager::currentCursor);
}

TEST_F(CursorTest, AnimatedCursorStepsThroughItsFramesAndWraps) {
    mApp.mIsInFront = true;
    UUVector<UUOwned<MFCursor>> frames;
    std::vector<MFCursor*> faces;
    for (const char* name : {"f0", "f1", "f2"}) {
        UUOwned<MFCursor> frame(new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
                                    LoggingCursor(&mLog, name));
        // The raw pointer is taken before the frame is handed to the vector and serves only to
        // tell later which frame is shown.
        faces.push_back(frame.Get());
        frames.Append(frame);
    }
    MFAnimatedCursor animated(100, frames);
    MFCursorManager::SetCursor(&animated);
    int32_t start = animated.GetStartTime();
    EXPECT_EQ(faces[0], animated.GetShownFrame());

    mLog.clear();
    // At 100 ms a frame, 250 ms is two whole frames and 50 ms into the third. Run therefore goes
    // straight to f2 and returns the 50 ms left until the next change; f1 is skipped and never
    // started.
    mClock.AdvanceMilliseconds(250);
    EXPECT_EQ(50, animated.Run());
    EXPECT_EQ(faces[2], animated.GetShownFrame());
    EXPECT_EQ((std::vector<std::string>{"f0 stop", "f2 start", "f2 show"}), mLog);

    // Now 320 ms have passed, and a round of three frames takes 300. That is 20 ms into f0 again,
    // with 80 left. The start time moves on by exactly one round, not to the present time, so the
    // 20 ms are not lost.
    mClock.AdvanceMilliseconds(70);
    EXPECT_EQ(80, animated.Run());
    EXPECT_EQ(faces[0], animated.GetShownFrame());
    EXPECT_EQ(start + 300, animated.GetStartTime());

    MFCursorManager::SetCursor(nullptr);
    EXPECT_EQ(nullptr, animated.GetShownFrame());
}

class CursorResourceTest : public CursorTest {
protected:
    // This body runs before the members are destroyed, so the file is closed while its folder
    // still exists. The initial -1 keeps a test that opened nothing from closing anything.
    ~CursorResourceTest() override {
        if (mFile > 0)
            CloseResFile(mFile);
    }
    void Open(const std::string& source) {
        mFile = FSOpenResFile(mFolder.Build("cursors.rsrc", source).c_str(), 0);
        ASSERT_GT(mFile, 0);
    }

    ResourceFixtureFolder mFolder;
    int16_t mFile = -1;
};

// Sixteen rows of sixteen pixels, marked only in two opposite corners, so that a shifted or
// mirrored picture would show up in the checks of the first and last pixels.
const char* const cRows = R"(["XX..............", "XX..............", "................",
  "................", "................", "................", "................",
  "................", "................", "................", "................",
  "................", "................", "................", "..............RR",
  "..............RR"])";

TEST_F(CursorResourceTest, ColourCursorIsPreferredAndMonochromeIsTheFallback) {
    // Id 1 exists only as 'CURS', id 4 in both types. The two id 4 cursors have different hot
    // spots, so the hot spot tells which resource was used.
    Open(std::string(R"({"resources": [
      {"type": "CURS", "id": 1, "cursor": {"image": )") +
         cRows + R"(, "hotSpot": [3, 5]}},
      {"type": "CURS", "id": 4, "cursor": {"image": )" +
         cRows + R"(, "hotSpot": [1, 2]}},
      {"type": "crsr", "id": 4, "colorCursor": {"pixels": )" +
         cRows + R"(, "colors": {"X": [0, 0, 0], "R": [255, 0, 0]}, "hotSpot": [7, 8]}}]})");
    mApp.mIsInFront = true;

    UUOwned<MFCursor> mono = MFCursor::CreateCursorFromResource(1);
    ASSERT_TRUE(mono);
    MFCursorManager::SetCursor(mono.Get());
    // Kept as a reference: the checks after the second SetCursor read the new state through it.
    const CursorState& state = GetCursorState();
    EXPECT_FALSE(state.isColor);
    EXPECT_EQ(3, state.face.hotSpot.v);
    EXPECT_EQ(5, state.face.hotSpot.h);
    // The two X pixels on the left are the two highest bits of the row: 1100 0000 0000 0000 is
    // 0xC000.
    EXPECT_EQ(0xC000, state.face.data[0]);

    UUOwned<MFCursor> colour = MFCursor::CreateCursorFromResource(4);
    ASSERT_TRUE(colour);
    MFCursorManager::SetCursor(colour.Get());
    EXPECT_TRUE(state.isColor);
    EXPECT_EQ(7, state.face.hotSpot.v);
    EXPECT_EQ(8, state.face.hotSpot.h);
    // Row 15, column 15 is the last pixel, an R, hence pure red.
    EXPECT_EQ(0x00FF0000u, state.color.pixels[15 * 16 + 15]);
    EXPECT_EQ(0x00000000u, state.color.pixels[0]);
    MFCursorManager::SetCursor(nullptr);

    EXPECT_FALSE(MFCursor::CreateCursorFromResource(200));
    // One missing frame, here id 200, is enough to get no animated cursor at all. Ids 1 and 4 both
    // load, though one is monochrome and the other coloured.
    EXPECT_FALSE(MFCursor::CreateAnimatedCursor(2, 100, 1, 200));
    EXPECT_TRUE(MFCursor::CreateAnimatedCursor(2, 100, 1, 4));
}

TEST_F(CursorTest, ObscuredCursorHidesUntilTheNextShow) {
    mApp.mIsInFront = true;
    MFObscuredCursor obscured;
    MFCursorManager::SetCursor(&obscured);
    EXPECT_TRUE(GetCursorState().obscured);
    ShowCursor();
    EXPECT_FALSE(GetCursorState().obscured);
    // Still the current cursor, so it is finalized before the local object goes away.
    obscured.Finalize();
}

} // namespace
