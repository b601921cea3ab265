// The intro's timing with a fake clock: the scan 50 ms after the scene opened, under the wait
// cursor, and the change to the live act posted 1000 ms after the scan began, or at once
// after a longer scan; the change is refused while the program has no live act.
#include "VLIntroAct.h"
#include "VLLiveAct.h"

#include <gtest/gtest.h>

#include "ALMemtools.h"
#include "ApplicationTimeDriver.h"
#include "MMCursorManager.h"
#include "MMTaskManager.h"
#include "MMTaskGroup.h"
#include "ProgramFixture.h"

namespace {

// An intro scene whose scan takes the time the test gives it on the fake clock.
class TimedIntroScene : public VLIntroScene {
public:
    TimedIntroScene(MMSceneServices* services, MMEnclosure* enclosure, MMScriptID script,
                    ApplicationTimeDriver* clock, int32_t scanTime)
        : VLIntroScene(services, enclosure, script), mClock(clock), mScanTime(scanTime) {}

    void ScanLibraries() override {
        ++scans;
        waitCountWhileScanning = MMScene::GetStage()->GetCursorManager()->GetWaitCount();
        VLIntroScene::ScanLibraries();
        mClock->Advance(mScanTime);
    }

    int scans = 0;
    int32_t waitCountWhileScanning = -1;

private:
    ApplicationTimeDriver* mClock;
    int32_t mScanTime;
};

class TimedIntroAct : public VLSingleSceneAct {
public:
    TimedIntroAct(VLStage* stage, ApplicationTimeDriver* clock, int32_t scanTime)
        : VLSingleSceneAct(stage) {
        scene = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
            TimedIntroScene(GetSceneServices(), GetEnclosure(),
                            VLIntroAct::FindIntroScript(stage->GetStageScript()), clock, scanTime);
        SetScene(UUOwned<MMScene>(scene));
    }
    TimedIntroScene* scene;
};

class TimedIntroFactory : public MMActFactory {
public:
    TimedIntroFactory(ApplicationTimeDriver* clock, int32_t scanTime)
        : mClock(clock), mScanTime(scanTime) {}
    UUOwned<MMAct> CreateAct(MMStage* stage) const override {
        made = new (ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed)
            TimedIntroAct(static_cast<VLStage*>(stage), mClock, mScanTime);
        return UUOwned<MMAct>(made);
    }
    mutable TimedIntroAct* made = nullptr;

private:
    ApplicationTimeDriver* mClock;
    int32_t mScanTime;
};

// How long the scan takes, the last stage time (from the scene's opening) at which the
// change is still not posted, and the time at which it is.
struct TimingRow {
    const char* name;
    int32_t scanTime;
    int32_t stillWaitingAt; // -1: posted within the scan's own pass
    int32_t postedAt;
};

const TimingRow cTimingRows[] = {
    {"a scan of no measurable time", 0, 1049, 1050},
    {"a scan of 999 ms", 999, 50, 51},
    {"a scan of 1000 ms", 1000, -1, 50},
    {"a scan of 1500 ms", 1500, -1, 50},
};

class VLIntroActTest : public ProgramFixture {};

TEST_F(VLIntroActTest, TheChangeComesASecondAfterTheScanBeganOrAtOnce) {
    ASSERT_NO_FATAL_FAILURE(StartInFront());
    MMStage* stage = Stage();
    MMCursorManager* cursors = stage->GetCursorManager();
    for (const TimingRow& row : cTimingRows) {
        SCOPED_TRACE(row.name);
        ApplicationTimeDriver clock;
        TimedIntroFactory factory(&clock, row.scanTime);
        application->ChangeAct(&factory);
        ASSERT_NE(factory.made, nullptr);
        TimedIntroScene* scene = factory.made->scene;
        // The stage's task clock when the scene opened; the scene's group counts from 0 then.
        int32_t opened = stage->GetTaskManager()->GetTime();
        ASSERT_EQ(scene->GetTaskGroup()->GetTime(), 0);
        int32_t posted = application->CountPostedCallbacks();
        int32_t waitCount = cursors->GetWaitCount();

        stage->RunTasks(opened + 49);
        EXPECT_EQ(scene->scans, 0) << "the scan waits 50 ms";
        stage->RunTasks(opened + 50);
        EXPECT_EQ(scene->scans, 1);
        EXPECT_EQ(scene->waitCountWhileScanning, waitCount + 1) << "the wait cursor shows";
        EXPECT_EQ(cursors->GetWaitCount(), waitCount) << "and goes again";
        if (row.stillWaitingAt >= 0) {
            EXPECT_EQ(application->CountPostedCallbacks(), posted);
            stage->RunTasks(opened + row.stillWaitingAt);
            EXPECT_EQ(application->CountPostedCallbacks(), posted);
            stage->RunTasks(opened + row.postedAt);
        }
        EXPECT_EQ(application->CountPostedCallbacks(), posted + 1);
        stage->RunTasks(opened + 5000);
        EXPECT_EQ(application->CountPostedCallbacks(), posted + 1) << "posted once";
        EXPECT_EQ(scene->scans, 1) << "scanned once";

        // The posted change replaces the intro by the live act.
        application->ProcessOneEvent(everyEvent);
        EXPECT_EQ(application->CountPostedCallbacks(), posted);
        EXPECT_NE(dynamic_cast<VLLiveAct*>(stage->GetAct()), nullptr);
    }
}

} // namespace
