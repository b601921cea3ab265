// The capture controller: the one object through which the live mode drives the camera. It
// shows the live preview in the stage window scaled into a display box, grabs single frames
// into an offscreen, polls the camera's hardware button, watches USB hot plug through three
// notifiers, owns the ZR cameras' image adjustments, and runs the recording and time-lapse
// captures with their timers. Main thread only, driven by two pulse tasks of the
// application's pulse task manager.
//
// States: -1 stopped, 0 preview, 2 recording, 3 time lapse.
//   stopped   --Start succeeds-->                    preview
//   preview   --Stop, DeInitialize-->                stopped
//   preview   --StartCapture succeeds-->             recording
//   preview   --StartTimeLapseCapture succeeds-->    time lapse
//   recording --StopCapture-->                       preview (stopped when the output cannot
//                                                    be reset)
//   time lapse --StopTimeLapseCapture, failed start--> preview
//   recording, time lapse --DeInitialize-->          stopped (the capture stopped, reported)
#pragma once

#include <cstdint>

#include "ALApplicationClock.h"
#include "HotSwapNotifier.h"
#include "MMVisual.h"
#include "RUOneArgumentCallback.h"
#include "RUVideoConfiguration.h"
#include "UUCallback.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUOwned.h"
#include "UUPulseTask.h"

class MM2DOffscreen;
class TimeLapseMovieWriter;
struct FSSpec;
class RUTamberUSBShotButtonDetection;
class RUVideoImageAdjustments;
class VLVistrelZRButtonDetection;
struct GWorld;
struct WindowRecord;
struct MatrixRecord;
struct MacRegion;

struct RUVideoCaptureRequest {
    UUFileSystemString<256> mTargetFile; // a colon path
    int32_t mMaximumDuration = 0;        // milliseconds; 0: no limit
};

struct RUVideoCaptureResult {
    enum Status : int32_t {
        cStopped = 0,        // the caller stopped it
        cTimeExpired = 1,    // the maximum duration ended it
        cNoDiskSpace = 3,    // the target volume had too little free space
        cDeviceChanged = 4,  // a camera was plugged in or removed while it ran
        cMovieNotWritten = 5 // the time-lapse movie was not written (mErrorCode says why)
    };
    UUFileSystemString<256> mTargetFile;
    int32_t mStartTime = 0; // application time, milliseconds
    int32_t mStopTime = 0;
    int32_t mStatus = cStopped;
    int32_t mErrorCode = 0;
};

class RUVideoCaptureControl {
public:
    using Box = UUBoxBase<UUDefaultGeometryTraits>;
    using Point = UUPointBase<UUDefaultGeometryTraits>;
    using Size = UUDeltaBase<UUDefaultGeometryTraits>;
    using ResultCallback = RUOneArgumentCallback<RUVideoCaptureResult>;

    enum State : int32_t { cStopped = -1, cPreview = 0, cRecording = 2, cTimeLapse = 3 };

    static constexpr uint32_t cTamberVendorID = 0x06A5;
    static constexpr uint32_t cTamberProductID = 0xD001;
    static constexpr int32_t cGrabTimeoutMilliseconds = 2000;
    static constexpr int32_t cDiskWatchPeriod = 1000;
    static const Size cHighResSize;  // nothing reads it
    static const Size cHighResSize2; // nothing reads it

    // A timer run by the idle pulse: armed at construction, due = now + period.
    class Callback {
    public:
        virtual ~Callback() = default;
        virtual void Execute() = 0;
        bool mExecuting = false;
    };
    template <class O, class F> class TimerClassCallback : public Callback {
    public:
        TimerClassCallback(O* owner, F function, int32_t period, bool repeats)
            : mOwner(owner), mFunction(function), mPeriod(period), mRepeats(repeats) {
            mArmed = true;
            mDueTime = UUPulseTask::AddDelay(ALGetApplicationTime(), period);
        }
        void Execute() override {
            mExecuting = true;
            (mOwner->*mFunction)();
            mExecuting = false;
        }
        // When armed and due at now: reschedules (repeating: one period later, so a late timer
        // catches up one period per pulse; one-shot: disarmed), then executes. True if run.
        bool RunIfDue(int32_t now) {
            if (!mArmed || !UUPulseTask::IsTimeReached(now, mDueTime))
                return false;
            if (mRepeats)
                mDueTime = UUPulseTask::AddDelay(mDueTime, mPeriod);
            else
                mArmed = false;
            Execute();
            return true;
        }

        O* mOwner; // borrowed: the controller
        F mFunction;
        int32_t mPeriod;
        bool mRepeats;
        int32_t mDueTime = 0;
        bool mArmed = false;
    };
    using Timer = TimerClassCallback<RUVideoCaptureControl, void (RUVideoCaptureControl::*)()>;

    class HotSwapPulseTask : public UUPulseTask {
    public:
        explicit HotSwapPulseTask(RUVideoCaptureControl* owner) : mOwner(owner) {}
        int32_t Run() override;

    private:
        RUVideoCaptureControl* mOwner; // borrowed: holds the task
    };
    class IdleTask : public UUPulseTask {
    public:
        explicit IdleTask(RUVideoCaptureControl* owner) : mOwner(owner) {}
        int32_t Run() override;

    private:
        RUVideoCaptureControl* mOwner; // borrowed: owns the task
    };

    RUVideoCaptureControl();
    ~RUVideoCaptureControl();
    RUVideoCaptureControl(const RUVideoCaptureControl&) = delete;
    RUVideoCaptureControl& operator=(const RUVideoCaptureControl&) = delete;

    // Set-up.
    int32_t Initialize(WindowRecord* window, Point& location, RUVideoConfiguration& configuration);
    int32_t DeInitialize(bool ignored = false);
    bool IsInitialized() const { return mInitialized; }
    void SetHardwareButtonPressCallback(UUOwned<UUCallback> callback);
    void SetUnplugCallback(UUOwned<UUCallback> callback);
    void SetClickCallback(UUOwned<UUCallback>) {}
    RUVideoImageAdjustments* GetImageAdjustments() const { return mImageAdjustments.Get(); }
    RUVideoConfiguration* GetConfiguration() const { return mConfiguration; }
    int32_t GetState() const { return mState; }

    // Preview.
    int32_t Start();
    int32_t Stop();
    int32_t Pause();
    int32_t PauseForMenu();
    int32_t UnPause();
    void SetVisibility(MMVisibility visibility);
    bool GetVisibility() const;
    int32_t GetVideoBounds(Box* bounds);
    int32_t SetBounds(const Box& box);
    int32_t SetSize(const Size& size);
    int32_t SetLocation(const Point& location);
    int32_t Scale(double factor);
    const Box& GetDisplayBox() const { return mDisplayBox; }
    // A box of the window that the preview leaves out, so that what the stage draws there
    // shows over the live picture (a modeless dialog); empty: none. De-initialising clears it.
    void SetCoveredBox(const Box& box);
    const Box& GetCoveredBox() const { return mCoveredBox; }
    // For an update event of the controller's window: the preview drawn again; true.
    bool UpdateNotify(const void* eventWindow);

    // Frames: one frame into the offscreen's pixels; 0, or 1 on failure or without grabber.
    int32_t Snapshot(MM2DOffscreen* offscreen);

    // Recording and time lapse (RUVideoCaptureControlCapture.cpp).
    int32_t StartCapture(RUVideoCaptureRequest& request, bool withSound,
                         UUOwned<ResultCallback> callback);
    int32_t StopCapture();
    int32_t StartTimeLapseCapture(UUFileSystemString<256>& path, uint32_t count, int32_t interval,
                                  uint32_t framesPerSecond, UUOwned<ResultCallback> callback);
    int32_t StartTimeLapseCapture(RUVideoCaptureRequest& request, int32_t interval,
                                  uint32_t framesPerSecond, UUOwned<ResultCallback> callback);
    int32_t StopTimeLapseCapture();
    bool GetCaptureElapsedTime(int32_t* elapsed);
    bool GetTimeLapseCaptureCount(uint32_t* count);
    bool GetTimeLapseCountDown(int32_t* countDown);

    // Dialogs.
    int32_t VideoSettingsDialog();
    int32_t AudioSettingsDialog();

    void SetHighRes() {}
    void UnSetHighRes() {}
    void TimeLapseMaxNumberCapturesReached() {}
    static void GetErrorString(int32_t error, UUFixedSizeString<256>& text);

    // Platform callbacks.
    static int32_t DisplayBottleProc(SGChannel channel, int16_t bufferNumber, MatrixRecord* matrix,
                                     MacRegion** clip, intptr_t controller);
    static void HotSwapCallback(HotSwapNotifier::EventType type, void* controller);
    static bool SeqGrabberModalFilterProc(void* dialog, const void* event, int16_t* item,
                                          intptr_t controller);
    int32_t SetDisplayPreviewCallback(SGDisplayBottleProcPtr procedure);
    // True when a frame was decoded into the world; gives up after cGrabTimeoutMilliseconds.
    bool GrabFrame(SGChannel channel, GWorld* world);

    // The display matrix's scale entries for a display box over the channel bounds, in 16.16
    // fixed point; false (no matrix) when either box is empty.
    static bool DisplayScale(const Box& displayBox, const Box& channelBounds, int32_t* horizontal,
                             int32_t* vertical);

protected:
    int32_t PulseTask();
    void TimeLapseCaptureFrame();
    void CaptureTimeExpired();
    void MonitorStorageSpaceRemaining();
    void TerminateCapture() { mTerminate = true; }

private:
    friend class RUVideoCaptureControlPeer; // tests

    SeqGrabComponent Grabber() const;
    SGChannel VideoChannel() const;
    RUVideoConfiguration::DeviceID CurrentDeviceID() const;
    UUPulseTaskManager* PulseTaskManager() const;
    void WatchCurrentCamera(const RUVideoConfiguration::DeviceID& id);
    int32_t SetUpVideoChannel(const Point& location);
    void RunTimers(int32_t now);
    void PollHardwareButton();
    void OnHotSwap();
    void DeleteCaptureTimers();
    // The capture path's file specification; false when the path names no folder.
    bool CaptureTarget(FSSpec* target) const;
    // Takes the result callback of a start, its result emptied; a pending one is deleted.
    void TakeResultCallback(UUOwned<ResultCallback> callback);
    // The time limit of a capture in 64 bits (0: none), checked at least once an hour.
    bool ArmTimeLimit(int64_t limit);
    int32_t StartTimeLapse(RUVideoCaptureRequest& request, int64_t limit, uint32_t frameLimit,
                           int32_t interval, uint32_t framesPerSecond,
                           UUOwned<ResultCallback> callback);
    int32_t BeginTimeLapseMovie(const FSSpec& target);
    int32_t ArmTimeLapseTimers(int64_t limit);
    int32_t FailedRecordingStart(int32_t error);
    int32_t FailedTimeLapseStart(int32_t error);
    // Ends the time-lapse movie: written, or (after a failed frame) abandoned; 0 or the code.
    int32_t EndTimeLapseMovie();
    // Runs and deletes the pending result callback with the capture path and times; a status
    // of -1 keeps the one recorded while the capture ran.
    void ReportResult(int32_t status, int32_t errorCode);

    HotSwapNotifier mCurrentCameraWatch{false, true};
    HotSwapNotifier mZRArrivalWatch{true, false};
    HotSwapNotifier mTamberArrivalWatch{true, false};
    Box mDisplayBox;
    Box mCoveredBox;
    HotSwapPulseTask mHotSwapTask{this};
    int32_t mState = cStopped;
    UUOwned<ResultCallback> mResultCallback;
    UUFileSystemString<256> mCapturePath;
    int32_t mStartTime = 0;
    int32_t mStopTime = 0;
    int32_t mLastFrameTime = 0;
    int32_t mFrameInterval = 0;
    uint32_t mFrameCount = 0;
    int32_t mFrameDuration = 0;
    bool mInitialized = false;
    UUOwned<UUCallback> mUnplugCallback;
    UUOwned<UUCallback> mClickCallback;
    UUOwned<UUCallback> mHardwareButtonCallback;
    RUVideoConfiguration* mConfiguration = nullptr; // borrowed from the owner while initialised
    UUOwned<RUVideoImageAdjustments> mImageAdjustments;
    UUOwned<RUTamberUSBShotButtonDetection> mTamberButton;
    UUOwned<VLVistrelZRButtonDetection> mZRButton;
    UUOwned<IdleTask> mIdleTask;
    UUOwned<Timer> mFrameTimer;
    UUOwned<Timer> mTimeLimitTimer;
    UUOwned<Timer> mDiskWatchTimer;
    bool mTerminate = false;
    int16_t mDataForkReference = -1;
    WindowRecord* mWindow = nullptr; // borrowed: the window given to Initialize
    UUOwned<TimeLapseMovieWriter> mTimeLapseWriter;
    UUOwned<MM2DOffscreen> mTimeLapseOffscreen;
    // The time limit in 64 bits: its length, the time counted towards it and the clock when
    // it was counted last (the time-limit timer fires at least hourly to count it).
    int64_t mTimeLimit = 0;
    int64_t mTimeLimitElapsed = 0;
    int32_t mTimeLimitCounted = 0;
    uint32_t mFrameLimit = 0; // a time lapse's number of frames; 0: no limit
    int32_t mFrameError = 0;  // the first frame that could not be added ends the capture
};
