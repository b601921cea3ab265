// The capture controller over the simulated ZR2 and a fake clock: its state table, the
// display matrix, its timers, hot plug, visibility, the hardware button, frame grabs and
// the idle pulse's handling of a failing grabber.
#include "RUVideoCaptureControl.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <linux/videodev2.h>

#include "CameraRig.h"
#include "CameraSettingsDialog.h"
#include "Clock.h"
#include "FrameCounter.h"
#include "MFApplication.h"
#include "MM2DOffscreen.h"
#include "SimulatedCamera.h"
#include "TemporaryFolder.h"
#include "TimeLapseMovieWriter.h"
#include "UUBitmap.h"
#include "UUPulseTaskManager.h"

// Reaches the controller's inside for the states that only the capture operations make.
class RUVideoCaptureControlPeer {
public:
    using Control = RUVideoCaptureControl;
    // Writes the state directly, with no capture operation behind it. A time lapse also gets an
    // offscreen and a begun movie, so that ending it finds a writer; a writer that is already
    // there is kept.
    static void SetState(Control& control, int32_t state) {
        control.mState = state;
        if (state == Control::cTimeLapse && !control.mTimeLapseWriter) { // with its movie
            control.mTimeLapseOffscreen =
                MM2DOffscreen::Create(32, UUBoxBase<>(0, 0, 240, 320), UUBoxBase<>(), UUPalette());
            BeginMovie(control);
        }
    }
    static void SetResultCallback(Control& control, UUOwned<Control::ResultCallback> callback) {
        control.mResultCallback = callback;
    }
    // Calls the idle task directly, so a test can pulse a control that was never made visible, and
    // can see the returned delay.
    static int32_t Pulse(Control& control) { return control.PulseTask(); }
    // The last argument, false, makes the timer one-shot. Its period counts from this call, so the
    // clock must not move between here and the addition of a timer that is to fall due with it.
    static void AddTimeLimit(Control& control, int32_t period) {
        control.mTimeLimitTimer = UUOwned<Control::Timer>(
            new Control::Timer(&control, &Control::CaptureTimeExpired, period, false));
    }
    // The offscreen is set first because BeginMovie reads its graphics world. After SetState has
    // entered a time lapse, this replaces both the offscreen and the writer made there.
    static void AddFrameTimer(Control& control, int32_t period, UUOwned<MM2DOffscreen> offscreen) {
        control.mTimeLapseOffscreen = offscreen;
        BeginMovie(control);
        control.mFrameTimer = UUOwned<Control::Timer>(
            new Control::Timer(&control, &Control::TimeLapseCaptureFrame, period, true));
    }
    static uint32_t FrameCount(const Control& control) { return control.mFrameCount; }
    // A time lapse's movie writer, begun on the offscreen, writing into a temporary folder.
    static void BeginMovie(Control& control) {
        // Static, so the folder outlasts the single test and is shared by every movie begun here,
        // each under the same file name.
        static TemporaryFolder folder;
        FSVolumeRefNum volume = 0;
        int32_t directory = 0;
        FSSpec target{};
        FSGetDirectoryOfPOSIXPath(folder.Path().c_str(), &volume, &directory);
        FSMakeFSSpec(volume, directory, "lapse.mov", &target);
        control.mTimeLapseWriter = UUOwned<TimeLapseMovieWriter>(new TimeLapseMovieWriter);
        control.mTimeLapseWriter->BeginExport(target);
        // Needs mTimeLapseOffscreen to be set already; both callers assign it before they call
        // BeginMovie.
        control.mTimeLapseWriter->BeginVideoExport(control.mTimeLapseOffscreen->GetGWorldPtr(),
                                                   kMotionJPEGACodecType);
    }
};

namespace {

using Peer = RUVideoCaptureControlPeer;
using Control = RUVideoCaptureControl;

// A fake clock that, once ticking, moves on by a millisecond each time it is read, so that
// waits for a frame end.
class TestClock : public FakeClock {
public:
    uint64_t MonotonicMicroseconds() override {
        if (mTicking)
            AdvanceMicroseconds(1000);
        return FakeClock::MonotonicMicroseconds();
    }
    // Off at first, so that Advance can place the time exactly on a due moment. Tests switch it on
    // just before a grab, whose wait for a frame or a timeout would otherwise see the time stand
    // still.
    bool mTicking = false;
};

// Several callbacks can share one log, which then shows their order as well as their number. The
// log is held by reference and must still exist whenever the callback runs.
struct Counter : UUCallback {
    explicit Counter(std::vector<std::string>& log, std::string name)
        : mLog(log), mName(std::move(name)) {}
    void Callback() override { mLog.push_back(mName); }
    std::vector<std::string>& mLog;
    std::string mName;
};

// Writes "result" into the same log as the counters, so a test can check that the unplug callback
// came before the report. mArgument is copied at the call, which keeps each report as it was then.
struct ResultRecorder : Control::ResultCallback {
    explicit ResultRecorder(std::vector<std::string>& log,
                            std::vector<RUVideoCaptureResult>& results)
        : mLog(log), mResults(results) {}
    void Callback() override {
        mLog.push_back("result");
        mResults.push_back(mArgument);
    }
    std::vector<std::string>& mLog;
    std::vector<RUVideoCaptureResult>& mResults;
};

// Any pointer the window manager does not know stands for a window: nothing is drawn.
WindowRecord* HeadlessWindow() {
    static int window;
    return reinterpret_cast<WindowRecord*>(&window);
}

// The order of the members matters: the clock and the camera's video, USB and HID backends are
// installed before the application, configuration and control are built, and are taken away only
// after those three are destroyed.
class CaptureControlTest : public testing::Test {
protected:
    void SetUp() override {
        mClock.SetMicroseconds(MicrosecondsValue());
        ASSERT_TRUE(mConfiguration.SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name(SimulatedCamera::cCardName), {240, 320}));
        // Width comes first here, while the configuration's size just above is height first: {240,
        // 320} and 320, 240 are the same picture.
        VDSetCaptureSize(SGGetVideoDigitizerComponent(mConfiguration.GetVideoChannel()), 320, 240);
    }

    // Gives tests the simulated camera's node, so that they can inject ioctl faults or replace its
    // frames. The unchecked cast holds only as long as the simulated camera's devices are
    // EmulatedVideoDevices.
    EmulatedVideoNode* Node() {
        auto* devices = static_cast<EmulatedVideoDevices*>(mCamera.GetVideoDevices(nullptr));
        return devices->FindNode(SimulatedCamera::cVideoNode);
    }

    // Initialised and previewing at (10, 20), shown in a 480 × 640 box.
    void StartPreview() {
        // Points and sizes are vertical first: top 10 and left 20, then 480 high and 640 wide. The
        // size is set between Initialize and Start, so the preview begins with its final box.
        Control::Point location(10, 20);
        ASSERT_EQ(mControl.Initialize(HeadlessWindow(), location, mConfiguration), 0);
        ASSERT_EQ(mControl.SetSize(Control::Size(480, 640)), 0);
        ASSERT_EQ(mControl.Start(), 0);
    }

    // Moves the time only. Timers and frames that fall due wait for the next pulse or grab.
    void Advance(int32_t milliseconds) { mClock.AdvanceMilliseconds(uint64_t(milliseconds)); }

    UUOwned<Control::ResultCallback> Recorder() {
        return UUOwned<Control::ResultCallback>(new ResultRecorder(mLog, mResults));
    }

    // The box reads top, left, bottom, right, so this is 320 wide and 240 high, the capture size
    // chosen in SetUp.
    UUOwned<MM2DOffscreen> Offscreen() {
        return MM2DOffscreen::Create(32, UUBoxBase<>(0, 0, 240, 320), UUBoxBase<>(), UUPalette());
    }

    TestClock mClock;
    ScopedClockBackend mScopedClock{&mClock};
    SimulatedCamera mCamera{std::string()};
    ScopedVideoDeviceInterface mScopedVideo{mCamera.GetVideoDevices(nullptr)};
    ScopedUSBRegistryBackend mScopedUSB{mCamera.GetUSBRegistry(nullptr)};
    ScopedHIDBackend mScopedHID{mCamera.GetHIDBackend(nullptr)};
    MFApplication mApplication{nullptr, -1};
    RUVideoConfiguration mConfiguration{false};
    Control mControl;
    std::vector<std::string> mLog;
    std::vector<RUVideoCaptureResult> mResults;
};

// ---- The state table

struct TransitionCase {
    // One row calls one operation in a given state. With initialised false, Initialize is skipped;
    // result is 0 when the operation is accepted and 1 when it is refused.
    const char* name;
    bool initialised;
    int32_t from;
    int32_t (*operation)(Control&);
    int32_t result;
    int32_t to;
};

// These wrappers give the operations one plain function type, so that the table can hold them as
// pointers.
int32_t DoStart(Control& c) {
    return c.Start();
}
int32_t DoStop(Control& c) {
    return c.Stop();
}
int32_t DoPause(Control& c) {
    return c.Pause();
}
int32_t DoUnPause(Control& c) {
    return c.UnPause();
}
int32_t DoDeInitialize(Control& c) {
    return c.DeInitialize();
}

// A refused operation leaves the state as it was: in every row with result 1, from and to are
// equal. Pausing is no state of its own, so Pause in preview succeeds and still reads cPreview.
// DeInitialize ends in cStopped even from a recording or a time lapse.
const TransitionCase cTransitions[] = {
    {"StartWhileStopped", true, Control::cStopped, DoStart, 0, Control::cPreview},
    {"StartInPreview", true, Control::cPreview, DoStart, 1, Control::cPreview},
    {"StartWhileRecording", true, Control::cRecording, DoStart, 1, Control::cRecording},
    {"StartUninitialised", false, Control::cStopped, DoStart, 1, Control::cStopped},
    {"StopInPreview", true, Control::cPreview, DoStop, 0, Control::cStopped},
    {"StopWhileStopped", true, Control::cStopped, DoStop, 1, Control::cStopped},
    {"StopWhileRecording", true, Control::cRecording, DoStop, 1, Control::cRecording},
    {"StopDuringTimeLapse", true, Control::cTimeLapse, DoStop, 1, Control::cTimeLapse},
    {"PauseWhileStopped", true, Control::cStopped, DoPause, 1, Control::cStopped},
    {"PauseInPreview", true, Control::cPreview, DoPause, 0, Control::cPreview},
    {"UnPauseWhileRecording", true, Control::cRecording, DoUnPause, 0, Control::cRecording},
    {"DeInitializeInPreview", true, Control::cPreview, DoDeInitialize, 0, Control::cStopped},
    {"DeInitializeWhileRecording", true, Control::cRecording, DoDeInitialize, 0, Control::cStopped},
    {"DeInitializeDuringTimeLapse", true, Control::cTimeLapse, DoDeInitialize, 0,
     Control::cStopped},
};

TEST_F(CaptureControlTest, TransitionTable) {
    for (const TransitionCase& row : cTransitions) {
        SCOPED_TRACE(row.name);
        // A new control for each row, but all rows share the fixture's configuration, so each row
        // has to give it up before the next one initialises with it.
        Control control;
        Control::Point location(0, 0);
        if (row.initialised) {
            ASSERT_EQ(control.Initialize(HeadlessWindow(), location, mConfiguration), 0);
        }
        // The preview is really started, so that a row from cRecording or cTimeLapse has a running
        // grabber under the state that SetState then writes.
        if (row.from != Control::cStopped) {
            ASSERT_EQ(control.Start(), 0);
        }
        Peer::SetState(control, row.from);
        EXPECT_EQ(row.operation(control), row.result);
        EXPECT_EQ(control.GetState(), row.to);
        // The result is not checked: the DeInitialize rows have done this already, and the
        // uninitialised row has nothing to undo.
        control.DeInitialize();
    }
}

// The second call does more than fail: it also ends the running session. The state returns to
// cStopped, the image adjustments are gone and the configuration has no owner, so a caller cannot
// carry on with the first session after the refusal.
TEST_F(CaptureControlTest, InitializeTwiceFailsAndDeInitialises) {
    StartPreview();
    EXPECT_NE(mControl.GetImageAdjustments(), nullptr); // a ZR camera
    Control::Point location(0, 0);
    EXPECT_EQ(mControl.Initialize(HeadlessWindow(), location, mConfiguration), 1);
    EXPECT_FALSE(mControl.IsInitialized());
    EXPECT_EQ(mControl.GetState(), Control::cStopped);
    EXPECT_EQ(mControl.GetImageAdjustments(), nullptr);
    EXPECT_EQ(mConfiguration.GetOwner(), nullptr);
}

TEST_F(CaptureControlTest, InitializeWithoutWindowFails) {
    Control::Point location(0, 0);
    EXPECT_EQ(mControl.Initialize(nullptr, location, mConfiguration), 1);
    EXPECT_FALSE(mControl.IsInitialized());
}

// ---- The display matrix

struct ScaleCase {
    // Boxes read top, left, bottom, right. The scales are 16.16 fixed point, where 65536 is 1.0,
    // and each is the display's extent divided by the channel's.
    const char* name;
    Control::Box display;
    Control::Box channel;
    bool set;
    int32_t horizontal;
    int32_t vertical;
};

// In TwiceAsLarge, 640 / 320 and 480 / 240 both give 2.0, which is 131072. HalfWidthOnly gives 160
// / 320 = 0.5, or 32768, across and 65536 down. ThreeQuarters gives 0.75, or 49152. A channel
// without extent would mean a division by zero, so no matrix is set; an empty display box is
// refused as well.
const ScaleCase cScales[] = {
    {"TwiceAsLarge", {10, 20, 490, 660}, {10, 20, 250, 340}, true, 131072, 131072},
    {"Equal", {10, 20, 250, 340}, {10, 20, 250, 340}, true, 65536, 65536},
    {"HalfWidthOnly", {0, 0, 240, 160}, {0, 0, 240, 320}, true, 32768, 65536},
    {"ThreeQuarters", {0, 0, 180, 240}, {0, 0, 240, 320}, true, 49152, 49152},
    {"EmptyChannelBounds", {0, 0, 240, 320}, {0, 0, 0, 0}, false, 0, 0},
    {"ChannelWithoutHeight", {0, 0, 240, 320}, {5, 0, 5, 320}, false, 0, 0},
    {"EmptyDisplayBox", {0, 0, 0, 0}, {0, 0, 240, 320}, false, 0, 0},
};

TEST(CaptureControlDisplayScale, MatrixEntries) {
    for (const ScaleCase& row : cScales) {
        SCOPED_TRACE(row.name);
        // Both start at 0, the value the refused rows expect, so a scale written despite a false
        // result would show.
        int32_t horizontal = 0, vertical = 0;
        EXPECT_EQ(Control::DisplayScale(row.display, row.channel, &horizontal, &vertical), row.set);
        EXPECT_EQ(horizontal, row.horizontal);
        EXPECT_EQ(vertical, row.vertical);
    }
}

TEST_F(CaptureControlTest, SetSizeExtendsTheChannelCorner) {
    StartPreview();
    // The corner comes from the location given to Initialize and the extent from SetSize: 10 + 480
    // = 490 and 20 + 640 = 660.
    const Control::Box& box = mControl.GetDisplayBox();
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.left, 20);
    EXPECT_EQ(box.bottom, 490);
    EXPECT_EQ(box.right, 660);
}

// ---- Timers

struct Ticks {
    void Tick() { ++mCount; }
    int mCount = 0;
};
using TicksTimer = Control::TimerClassCallback<Ticks, void (Ticks::*)()>;

// Periods end at 100, 200 and 300, so three runs are owed at 350. Each call makes up one of them
// and moves the due time on by a single period; after the third it is 400, and the last two calls
// do nothing. The timer stays armed throughout.
TEST_F(CaptureControlTest, LateRepeatingTimerCatchesUpOnePeriodPerPulse) {
    Ticks ticks;
    TicksTimer timer(&ticks, &Ticks::Tick, 100, true);
    Advance(350);
    std::vector<int> counts;
    for (int pulse = 0; pulse < 5; ++pulse) {
        timer.RunIfDue(ALGetApplicationTime());
        counts.push_back(ticks.mCount);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 3, 3}));
    EXPECT_TRUE(timer.mArmed);
}

// The due moment itself counts: nothing runs at 99, and the timer runs at exactly 100. Running
// disarms it, so another 1000 milliseconds bring no second run.
TEST_F(CaptureControlTest, OneShotTimerRunsOnceWhenDue) {
    Ticks ticks;
    TicksTimer timer(&ticks, &Ticks::Tick, 100, false);
    Advance(99);
    EXPECT_FALSE(timer.RunIfDue(ALGetApplicationTime()));
    Advance(1);
    EXPECT_TRUE(timer.RunIfDue(ALGetApplicationTime()));
    Advance(1000);
    EXPECT_FALSE(timer.RunIfDue(ALGetApplicationTime()));
    EXPECT_EQ(ticks.mCount, 1);
    EXPECT_FALSE(timer.mArmed);
}

// The frame due in the pulse where the time limit falls due is still taken: the frame timer
// runs before the stop.
TEST_F(CaptureControlTest, FrameTimerRunsBeforeTheTimeLimitStop) {
    StartPreview();
    Peer::SetState(mControl, Control::cTimeLapse);
    Peer::SetResultCallback(mControl, Recorder());
    // The limit is added before the frame timer and both fall due at 300, so the order of the two
    // runs is not the order in which they were added.
    Peer::AddTimeLimit(mControl, 300);
    Peer::AddFrameTimer(mControl, 300, Offscreen());
    Advance(300);
    // Switched on only after the advance: ticking earlier would shift the due times, as every
    // reading of the clock moves it.
    mClock.mTicking = true; // the grab waits for the next frame
    Peer::Pulse(mControl);
    EXPECT_EQ(Peer::FrameCount(mControl), 1u);
    ASSERT_EQ(mResults.size(), 1u);
    EXPECT_EQ(mResults[0].mStatus, RUVideoCaptureResult::cTimeExpired);
    // The time limit ends the time lapse but not the preview beneath it.
    EXPECT_EQ(mControl.GetState(), Control::cPreview);
}

// ---- The idle pulse

TEST_F(CaptureControlTest, IdlePulseOfAStoppedControllerAsksForOneMillisecond) {
    Control::Point location(0, 0);
    ASSERT_EQ(mControl.Initialize(HeadlessWindow(), location, mConfiguration), 0);
    // Initialised but never started: the pulse returns 1, where the pulse of a running recording
    // in the next test returns 0.
    EXPECT_EQ(Peer::Pulse(mControl), 1);
}

// The camera's node goes before its hot-plug notice: the recording is reported as the
// camera's loss, after the unplug callback, as the notice itself would report it.
TEST_F(CaptureControlTest, VanishedCameraUnderARecordingIsReportedAsItsLoss) {
    StartPreview();
    mControl.SetUnplugCallback(UUOwned<UUCallback>(new Counter(mLog, "unplug")));
    Peer::SetState(mControl, Control::cRecording);
    Peer::SetResultCallback(mControl, Recorder());
    Advance(40);
    EXPECT_EQ(Peer::Pulse(mControl), 0);
    mCamera.RunCommand("unplug"); // the hot-plug task is not pumped: only the grabber fails
    Advance(40);
    // The loss may be noticed in either of these two pulses, but together they must give exactly
    // one unplug and one result.
    Peer::Pulse(mControl);
    Advance(40);
    Peer::Pulse(mControl);
    ASSERT_EQ(mLog, (std::vector<std::string>{"unplug", "result"}));
    EXPECT_EQ(mResults[0].mStatus, RUVideoCaptureResult::cDeviceChanged);
    mControl.DeInitialize(); // the owner's unplug handling: nothing more is reported
    EXPECT_EQ(mResults.size(), 1u);
}

// The camera is gone and the limit is due in the same, single pulse. If a failing grabber ended
// the pulse early, the limit would not be seen; the expected status is therefore the expired time,
// not the lost camera.
TEST_F(CaptureControlTest, TimersRunEvenWhenTheGrabberFails) {
    StartPreview();
    Peer::SetState(mControl, Control::cRecording);
    Peer::SetResultCallback(mControl, Recorder());
    Peer::AddTimeLimit(mControl, 100);
    mCamera.RunCommand("unplug");
    Advance(100);
    Peer::Pulse(mControl);
    ASSERT_EQ(mResults.size(), 1u);
    EXPECT_EQ(mResults[0].mStatus, RUVideoCaptureResult::cTimeExpired);
}

// ---- Visibility

struct IdleProbe : UUPulseTask {
    // Only a marker for a place in the task list; TaskOrder collects the tasks without running
    // them.
    int32_t Run() override { return 1; }
};

// The manager's tasks in their order, from its cursor's rest at the list's end.
std::vector<UUPulseTask*> TaskOrder(UUPulseTaskManager& manager) {
    // GetNextTask moves the manager's own cursor, and null marks the end of the list. The loop
    // runs until that null, which leaves the cursor at the end again for the next reader.
    std::vector<UUPulseTask*> tasks;
    while (UUPulseTask* task = manager.GetNextTask())
        tasks.push_back(task);
    return tasks;
}

TEST_F(CaptureControlTest, VisibilityFollowsTheIdleTaskRegistration) {
    StartPreview();
    // Starting the preview does not register the idle task; only SetVisibility does.
    EXPECT_FALSE(mControl.GetVisibility());
    mControl.SetVisibility(MMVisibility(1));
    IdleProbe probe;
    mApplication.mPulseTaskManager->AddTask(&probe);
    mControl.SetVisibility(MMVisibility(1)); // registered already: its place is kept
    std::vector<UUPulseTask*> order = TaskOrder(*mApplication.mPulseTaskManager);
    // The control's idle task, the probe and one further task. Had the second SetVisibility added
    // the control again, there would be four; had it removed and added it, the control would stand
    // behind the probe and the next check would fail.
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back(), &probe);
    // The probe is a local object, so it has to leave the manager's list before the test returns.
    mApplication.mPulseTaskManager->RemoveTask(&probe);
    EXPECT_TRUE(mControl.GetVisibility());
    mControl.SetVisibility(MMVisibility(0));
    EXPECT_FALSE(mControl.GetVisibility()); // registered once, so one removal ends it
    mControl.SetVisibility(MMVisibility(1));
    // DeInitialize has to take the idle task out of the manager by itself, without a
    // SetVisibility(0) before it.
    mControl.DeInitialize();
    EXPECT_FALSE(mControl.GetVisibility());
}

// ---- Hot plug

TEST_F(CaptureControlTest, UnplugWhilePreviewingRunsTheUnplugCallbackOnly) {
    StartPreview();
    mControl.SetUnplugCallback(UUOwned<UUCallback>(new Counter(mLog, "unplug")));
    mCamera.RunCommand("unplug");
    // The command changes only the simulated hardware; the notice reaches the control when the
    // tasks are pumped. With no capture running, there is no result to report.
    mApplication.mPulseTaskManager->PumpTasks();
    EXPECT_EQ(mLog, std::vector<std::string>{"unplug"});
    EXPECT_TRUE(mResults.empty());
}

TEST_F(CaptureControlTest, UnplugDuringARecordingReportsStatusFourOnce) {
    StartPreview();
    mControl.SetUnplugCallback(UUOwned<UUCallback>(new Counter(mLog, "unplug")));
    Peer::SetState(mControl, Control::cRecording);
    Peer::SetResultCallback(mControl, Recorder());
    Advance(500);
    mCamera.RunCommand("unplug");
    mApplication.mPulseTaskManager->PumpTasks();
    ASSERT_EQ(mLog, (std::vector<std::string>{"unplug", "result"}));
    EXPECT_EQ(mResults[0].mStatus, RUVideoCaptureResult::cDeviceChanged);
    // Exact equality is possible because the clock is not ticking: the time has stood still since
    // the advance by 500. The loss is told by the status alone, so the error code stays 0.
    EXPECT_EQ(mResults[0].mStopTime, ALGetApplicationTime());
    EXPECT_EQ(mResults[0].mErrorCode, 0);
    mControl.DeInitialize(); // the owner's unplug handling: nothing more is reported
    EXPECT_EQ(mResults.size(), 1u);
}

TEST_F(CaptureControlTest, ArrivalWithoutConfigurationDoesNothing) {
    // The camera is present from the start, so it has to be removed before plugging it in counts
    // as an arrival. The control was never initialised, and the arrival must not initialise it.
    mCamera.RunCommand("unplug");
    mApplication.mPulseTaskManager->PumpTasks();
    mCamera.RunCommand("plug");
    mApplication.mPulseTaskManager->PumpTasks();
    EXPECT_TRUE(mLog.empty());
    EXPECT_FALSE(mControl.IsInitialized());
}

// ---- The hardware button

TEST_F(CaptureControlTest, OnePressRunsTheCallbackOnce) {
    StartPreview();
    mControl.SetHardwareButtonPressCallback(UUOwned<UUCallback>(new Counter(mLog, "press")));
    mCamera.RunCommand("press");
    // The press is given once but five pulses follow, 10 milliseconds apart, so a button state
    // that was read afresh and reported at each pulse would show up as repeated entries.
    for (int pulse = 0; pulse < 5; ++pulse) {
        Advance(10);
        Peer::Pulse(mControl);
    }
    EXPECT_EQ(mLog, std::vector<std::string>{"press"});
}

// ---- Frames

TEST_F(CaptureControlTest, SnapshotTakesAFrameNewerThanTheCall) {
    StartPreview();
    Advance(1000); // frame 30 is due
    mClock.mTicking = true;
    auto offscreen = Offscreen();
    ASSERT_EQ(mControl.Snapshot(offscreen.Get()), 0);
    UUBitmap bitmap;
    offscreen->FillInUnclippedBitmap(&bitmap);
    long counter = frame_counter::Read(reinterpret_cast<const uint32_t*>(bitmap.GetBaseAddress()),
                                       size_t(bitmap.GetRowBytes()), 240, 1);
    // The number is read back from the picture itself, so an older frame left waiting in the queue
    // would show a count below 30. It is a lower bound because the clock ticks during the grab,
    // and a later frame may be the one taken.
    EXPECT_GE(counter, 30);
}

TEST_F(CaptureControlTest, GrabGivesUpWhenTheCameraStopsSending) {
    StartPreview();
    // EAGAIN on VIDIOC_DQBUF means that no frame is ready yet, not that the device has failed;
    // other requests go through. The grab can then end only by its own timeout.
    Node()->fault = [](unsigned long request) { return request == VIDIOC_DQBUF ? EAGAIN : 0; };
    mClock.mTicking = true;
    int32_t before = ALGetApplicationTime();
    auto offscreen = Offscreen();
    EXPECT_EQ(mControl.Snapshot(offscreen.Get()), 1);
    int32_t waited = ALGetApplicationTime() - before;
    EXPECT_GE(waited, Control::cGrabTimeoutMilliseconds);
    // The wait may overshoot a little, since each reading of the clock, including those made here,
    // adds a millisecond; 100 is the room allowed for that.
    EXPECT_LT(waited, Control::cGrabTimeoutMilliseconds + 100);
}

TEST_F(CaptureControlTest, DamagedFrameFailsTheGrab) {
    StartPreview();
    // Frames still arrive here, but each holds 4096 bytes of 0x55 instead of a picture. They are
    // replaced before the time moves on, so the frames that fall due next are already damaged.
    Node()->frames = [](uint32_t, uint32_t, uint32_t, std::vector<uint8_t>& bytes) {
        bytes.assign(4096, 0x55);
    };
    Advance(100);
    mClock.mTicking = true;
    auto offscreen = Offscreen();
    EXPECT_EQ(mControl.Snapshot(offscreen.Get()), 1);
}

// The clock does not tick in this test, so the failure has to come at once: a wait for a timeout
// would never end.
TEST_F(CaptureControlTest, SnapshotWithoutGrabberFails) {
    auto offscreen = Offscreen();
    EXPECT_EQ(mControl.Snapshot(offscreen.Get()), 1);
}

// ---- The settings dialog

int32_t gDialogAnswer = noErr;

// Stands in for the dialog and returns the answer of the current row, which reaches it through the
// global because its parameters carry only the digitizer and a string.
int32_t AnsweringDialog(VideoDigitizerComponent, const std::string&) {
    return gDialogAnswer;
}

// OK and Cancel are the user's answers; only a dialog that could not be opened fails.
TEST_F(CaptureControlTest, SettingsDialogFailsOnlyWhenItCouldNotBeOpened) {
    StartPreview();
    const struct {
        const char* name;
        int32_t answer;
        int32_t result;
    } cases[] = {
        {"OK", noErr, noErr},
        {"Cancel", userCanceledErr, noErr},
        {"NotOpened", noDeviceForChannel, noDeviceForChannel},
    };
    // The runner is shared beyond this test, so the previous one is kept and put back. The loop
    // uses EXPECT, not ASSERT, so that a failing row cannot skip the restoration.
    CameraSettingsDialogRunner previous = SetCameraSettingsDialogRunner(AnsweringDialog);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        gDialogAnswer = row.answer;
        EXPECT_EQ(mControl.VideoSettingsDialog(), row.result);
    }
    SetCameraSettingsDialogRunner(previous);
    Control idle;
    // A control that was never initialised has no camera to show settings for and answers 1.
    EXPECT_EQ(idle.VideoSettingsDialog(), 1);
}

} // namespace

namespace {

// Two cameras of one model: only the removal of the one in use is its removal.
TEST(CaptureControlWatch, TwoCamerasOfOneModelWatchTheOneInUse) {
    // inUse and unplugged index the cameras in the order they are added. One unplug callback is
    // expected where the two are equal, and none where they differ.
    const struct {
        const char* name;
        int inUse;
        int unplugged;
        size_t unplugs;
    } cases[] = {
        {"FirstInUseUnplugged", 0, 0, 1},
        {"SecondInUseUnplugged", 1, 1, 1},
        {"FirstInUseOtherUnplugged", 0, 1, 0},
        {"SecondInUseOtherUnplugged", 1, 0, 0},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        FakeClock clock;
        clock.SetMicroseconds(MicrosecondsValue());
        ScopedClockBackend scopedClock(&clock);
        CameraRig rig;
        const char* const names[] = {"Vistrel ZR2 A", "Vistrel ZR2 B"};
        rig.AddCamera(0, names[0], {{320, 240}}, 0x19AB, 0x1010);
        // Both cameras carry the same two USB IDs, so the IDs cannot tell which one was removed;
        // the watch has to follow the device itself.
        rig.AddCamera(1, names[1], {{320, 240}}, 0x19AB, 0x1010);
        MFApplication application(nullptr, -1);
        RUVideoConfiguration configuration(false);
        Control control;
        Control::Point location(0, 0);
        ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
            RUVideoConfiguration::Name(names[row.inUse]), {240, 320}));
        ASSERT_EQ(control.Initialize(HeadlessWindow(), location, configuration), 0);
        std::vector<std::string> log;
        control.SetUnplugCallback(UUOwned<UUCallback>(new Counter(log, "unplug")));
        // A copy of the path, so that the argument does not depend on the entry in the list that
        // Unplug works on.
        std::string unplugged = rig.usb.devices[size_t(row.unplugged)].syspath;
        rig.usb.Unplug(unplugged);
        application.mPulseTaskManager->PumpTasks();
        EXPECT_EQ(log.size(), row.unplugs);
        control.DeInitialize();
    }
}

// A camera off USB (unique IDs 0) after a ZR camera: the ZR camera's later removal is not
// taken for the current camera's.
TEST(CaptureControlWatch, CameraOffUSBClearsThePreviousCamerasWatch) {
    FakeClock clock;
    clock.SetMicroseconds(MicrosecondsValue());
    ScopedClockBackend scopedClock(&clock);
    CameraRig rig;
    rig.AddCamera(0, "Vistrel ZR2", {{320, 240}}, 0x19AB, 0x1010);
    rig.AddCamera(1, "Desk Camera", {{320, 240}});
    MFApplication application(nullptr, -1);
    RUVideoConfiguration configuration(false);
    Control control;
    Control::Point location(0, 0);
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name("Vistrel ZR2"), {240, 320}));
    ASSERT_EQ(control.Initialize(HeadlessWindow(), location, configuration), 0);
    // This first session exists only to leave a watch on the USB camera. If the next Initialize
    // kept that watch because the new camera has no USB identity to replace it with, the removal
    // below would run the unplug callback although the camera in use is still there.
    control.DeInitialize();
    ASSERT_TRUE(configuration.SetCurrentVideoCaptureDevice(
        RUVideoConfiguration::Name("Desk Camera"), {240, 320}));
    ASSERT_EQ(control.Initialize(HeadlessWindow(), location, configuration), 0);
    std::vector<std::string> log;
    control.SetUnplugCallback(UUOwned<UUCallback>(new Counter(log, "unplug")));
    std::string zr = rig.usb.devices[0].syspath;
    rig.usb.Unplug(zr);
    application.mPulseTaskManager->PumpTasks();
    EXPECT_TRUE(log.empty());
}

} // namespace
