// The capture controller's set-up, preview, frame grabs, idle pulse, hot plug, hardware
// button and settings dialog.
#include "RUVideoCaptureControl.h"

#include "ALApplicationClock.h"
#include "CameraSettingsDialog.h"
#include "MFApplication.h"
#include "MM2DOffscreen.h"
#include "PreviewWindow.h"
#include "RUTamberUSBShotButtonDetection.h"
#include "RUVideoImageAdjustments.h"
#include "SequenceGrabber.h"
#include "TimeLapseMovieWriter.h"
#include "UUPulseTaskManager.h"
#include "VLVistrelZRButtonDetection.h"
#include "VLVistrelZRUtilities.h"

namespace {

// The controller's own refusal, returned when a call does not fit the state or a needed object is
// absent. It differs from noErr and from the negative codes in GetErrorString's table.
constexpr int32_t cRefused = 1;
constexpr int32_t cChannelUsage = seqGrabPreview | seqGrabToDisk | seqGrabPlayDuringRecord;
constexpr int16_t cBottleneckCount = 9;
constexpr uint8_t cUserActivity = 1;
constexpr uint8_t cDiskActivity = 3;

using DeviceID = RUVideoConfiguration::DeviceID;

bool IsTamber(const DeviceID& id) {
    return id.mVendorID == RUVideoCaptureControl::cTamberVendorID &&
           id.mProductID == RUVideoCaptureControl::cTamberProductID;
}

// Used to recognise a device without a location, where both identifiers hold the same marker
// value. If just one of them holds it, the pair still counts as a location.
bool BothAre(uint64_t device, uint64_t input, uint64_t value) {
    return device == value && input == value;
}

// A box's side, in 32 bits so that no 16-bit wrap hides an empty box.
int32_t Width(const RUVideoCaptureControl::Box& box) {
    return int32_t(box.right) - int32_t(box.left);
}

int32_t Height(const RUVideoCaptureControl::Box& box) {
    return int32_t(box.bottom) - int32_t(box.top);
}

RUVideoCaptureControl::Box BoxOf(const Rect& rect) {
    return {rect.top, rect.left, rect.bottom, rect.right};
}

} // namespace

const RUVideoCaptureControl::Size RUVideoCaptureControl::cHighResSize(1024, 1280);
const RUVideoCaptureControl::Size RUVideoCaptureControl::cHighResSize2(1200, 1600);

// ---- Pulse tasks

int32_t RUVideoCaptureControl::HotSwapPulseTask::Run() {
    // This task is registered from construction to destruction, unlike the idle task, so hot plug
    // is still polled while the preview is hidden or no configuration is set.
    mOwner->mCurrentCameraWatch.PollDevice();
    mOwner->mZRArrivalWatch.PollDevice();
    mOwner->mTamberArrivalWatch.PollDevice();
    return 1;
}

int32_t RUVideoCaptureControl::IdleTask::Run() {
    return mOwner->PulseTask();
}

// ---- Construction

RUVideoCaptureControl::RUVideoCaptureControl() {
    // The idle task is created here but not registered; SetVisibility adds it to the manager when
    // the preview is to be shown.
    mIdleTask = UUOwned<IdleTask>(new IdleTask(this));
    mZRArrivalWatch.SetMultipleUSBDevicesForVendorIDAndProductIDRange(
        VLVistrelZRUtilities::cVistrelZRDeviceClassID,
        VLVistrelZRUtilities::cVistrelZRDeviceSubClassID, VLVistrelZRUtilities::cVistrelZRVendorID,
        VLVistrelZRUtilities::cVistrelZRProductID_Min,
        VLVistrelZRUtilities::cVistrelZRProductID_Max, HotSwapCallback, this);
    mTamberArrivalWatch.SetUSBDeviceWithVendorAndProductIDs(cTamberVendorID, cTamberProductID,
                                                            HotSwapCallback, this);
    if (UUPulseTaskManager* manager = PulseTaskManager())
        manager->AddTask(&mHotSwapTask);
}

// The manager was given the addresses of both tasks, so they must leave it before the members that
// hold them are destroyed. DeInitialize comes first because it ends a running capture while the
// configuration can still be reached.
RUVideoCaptureControl::~RUVideoCaptureControl() {
    if (mInitialized)
        DeInitialize();
    mZRArrivalWatch.RemoveNotification();
    mTamberArrivalWatch.RemoveNotification();
    if (UUPulseTaskManager* manager = PulseTaskManager()) {
        manager->RemoveTask(&mHotSwapTask);
        if (manager->HasTask(mIdleTask.Get()))
            manager->RemoveTask(mIdleTask.Get());
    }
}

// Looked up at each use instead of being kept, so callers must expect null when there is no
// application or it has no manager.
UUPulseTaskManager* RUVideoCaptureControl::PulseTaskManager() const {
    MFApplication* application = MFApplication::mApplication;
    return application != nullptr ? application->mPulseTaskManager.Get() : nullptr;
}

// Null before Initialize and after DeInitialize, because the grabber is reached through the
// borrowed configuration. The methods that need it test for null and mostly answer with cRefused.
SeqGrabComponent RUVideoCaptureControl::Grabber() const {
    return mConfiguration != nullptr ? mConfiguration->GetGrabber() : nullptr;
}

SGChannel RUVideoCaptureControl::VideoChannel() const {
    return mConfiguration != nullptr ? mConfiguration->GetVideoChannel() : nullptr;
}

RUVideoConfiguration::DeviceID RUVideoCaptureControl::CurrentDeviceID() const {
    DeviceID id;
    RUVideoConfiguration::Size size;
    if (mConfiguration != nullptr)
        mConfiguration->GetCurrentVideoCaptureDevice(id, size);
    return id;
}

// ---- Set-up

int32_t RUVideoCaptureControl::Initialize(WindowRecord* window, Point& location,
                                          RUVideoConfiguration& configuration) {
    // A call on an initialised controller just tears it down and returns 1; a further call is
    // needed to set it up again.
    if (mInitialized) {
        DeInitialize();
        return cRefused;
    }
    // Must be set before the steps below, since Grabber and VideoChannel read through it. On
    // failure DeInitialize clears it again.
    mConfiguration = &configuration;
    mWindow = window;
    int32_t result = cRefused;
    if (window != nullptr)
        result = SGSetGWorld(Grabber(), PreviewPortOfWindow(window), nullptr);
    // A configuration without a video channel is accepted: the channel set-up is skipped and
    // initialisation still succeeds.
    if (result == noErr && VideoChannel() != nullptr)
        result = SetUpVideoChannel(location);
    if (result != noErr) {
        DeInitialize();
        return result;
    }
    configuration.SetOwner(this);
    mInitialized = true;
    return noErr;
}

int32_t RUVideoCaptureControl::SetUpVideoChannel(const Point& location) {
    SGChannel channel = VideoChannel();
    int32_t usage = SGSetChannelUsage(channel, cChannelUsage);
    if (usage == noErr) {
        DeviceID id;
        RUVideoConfiguration::Size native;
        mConfiguration->GetCurrentVideoCaptureDevice(id, native);
        // The camera streams the chosen size (or scales the nearest it offers to it).
        VDSetCaptureSize(SGGetVideoDigitizerComponent(channel), uint32_t(native.h),
                         uint32_t(native.v));
        // The channel keeps the camera's native size, and scaling is left to the display callback.
        // A location of v 10, h 20 with a native size of 480 by 640 (height first) gives top 10,
        // left 20, bottom 490, right 660.
        Rect bounds{location.v, location.h, int16_t(location.v + native.v),
                    int16_t(location.h + native.h)};
        SGSetChannelBounds(channel, &bounds);
        SGSetUseScreenBuffer(channel, false);
        SetDisplayPreviewCallback(DisplayBottleProc);
    }
    // Compression and the removal watch are set even when the usage was refused. The usage result
    // is the one returned; those of the other calls are dropped.
    VDSetCompressionOnOff(SGGetVideoDigitizerComponent(channel), true);
    WatchCurrentCamera(CurrentDeviceID());
    return usage;
}

// The watch is on the device in use, found by its location, so that another camera of the
// same model neither hides its removal nor counts as it. Without a location a ZR or older
// camera is watched by its model. A camera whose removal cannot be watched leaves no watch
// behind: an earlier camera's removal must not be taken for this one's.
void RUVideoCaptureControl::WatchCurrentCamera(const DeviceID& id) {
    bool isZR = VLVistrelZRUtilities::IsVistrelZRDevice(id);
    if (isZR)
        mImageAdjustments = UUOwned<RUVideoImageAdjustments>(new RUVideoImageAdjustments(this));
    uint64_t device = mConfiguration->GetDeviceUniqueID();
    uint64_t input = mConfiguration->GetInputUniqueID();
    bool located =
        !BothAre(device, input, 0) && !BothAre(device, input, RUVideoConfiguration::cNoUSBMatch);
    // The notifier takes 32-bit identifiers, so the low halves are passed: 0x100000002 becomes 2.
    // Any result but 0 falls through to the watch by model below.
    if (located && mCurrentCameraWatch.SetUSBDeviceWithDeviceAndInputIDs(
                       uint32_t(device & 0xFFFFFFFFu), uint32_t(input & 0xFFFFFFFFu),
                       HotSwapCallback, this) == 0)
        return;
    if (isZR || IsTamber(id))
        mCurrentCameraWatch.SetUSBDeviceWithVendorAndProductIDs(id.mVendorID, id.mProductID,
                                                                HotSwapCallback, this);
    else
        mCurrentCameraWatch.RemoveNotification();
}

int32_t RUVideoCaptureControl::DeInitialize(bool) {
    // Taken out while the configuration is still set, because the channel is found through it.
    // Without a channel the call does nothing, so DeInitialize can also run after a failed or
    // missing Initialize.
    SetDisplayPreviewCallback(nullptr);
    SetCoveredBox(Box());
    int32_t result = noErr;
    if (mConfiguration != nullptr) {
        // With the idle task gone, the manager no longer pulses the grabber or the capture timers
        // during the teardown.
        if (UUPulseTaskManager* manager = PulseTaskManager())
            if (manager->HasTask(mIdleTask.Get()))
                manager->RemoveTask(mIdleTask.Get());
        // A running capture has to end first, since Stop refuses every state but preview.
        if (mState == cRecording)
            StopCapture();
        else if (mState == cTimeLapse)
            StopTimeLapseCapture();
        // This becomes the return value, so de-initialising a configured controller whose preview
        // was not running returns 1, while one without a configuration returns noErr.
        result = Stop();
        mConfiguration->SetOwner(nullptr);
        mConfiguration = nullptr;
        mImageAdjustments = UUOwned<RUVideoImageAdjustments>();
        mInitialized = false;
    }
    if (mZRButton)
        mZRButton->CloseHIDDevice();
    mZRButton = UUOwned<VLVistrelZRButtonDetection>();
    mTamberButton = UUOwned<RUTamberUSBShotButtonDetection>();
    mUnplugCallback = UUOwned<UUCallback>();
    return result;
}

// Call this after Initialize: without a configuration the callback is stored, but no button reader
// is made for the camera. DeInitialize drops the readers and keeps this callback, so it has to be
// set again to get a new reader.
void RUVideoCaptureControl::SetHardwareButtonPressCallback(UUOwned<UUCallback> callback) {
    mHardwareButtonCallback = callback;
    if (mConfiguration == nullptr)
        return;
    DeviceID id = CurrentDeviceID();
    if (VLVistrelZRUtilities::IsVistrelZRDevice(id)) {
        mZRButton = UUOwned<VLVistrelZRButtonDetection>(
            new VLVistrelZRButtonDetection(int(id.mProductID), int(id.mVendorID)));
        mZRButton->OpenHIDDeviceForRead();
    } else if (IsTamber(id)) {
        mTamberButton = UUOwned<RUTamberUSBShotButtonDetection>(
            new RUTamberUSBShotButtonDetection(SGGetVideoDigitizerComponent(VideoChannel())));
    }
}

void RUVideoCaptureControl::SetUnplugCallback(UUOwned<UUCallback> callback) {
    mUnplugCallback = callback;
}

// ---- Preview

int32_t RUVideoCaptureControl::Start() {
    // Starting is possible from the stopped state alone, and the state changes only if the grabber
    // accepts, so a failed start can be repeated.
    if (mState != cStopped || Grabber() == nullptr || VideoChannel() == nullptr)
        return cRefused;
    int32_t result = SGStartPreview(Grabber());
    if (result == noErr)
        mState = cPreview;
    return result;
}

// Ends a plain preview; recording and time lapse have their own stop methods and are refused here.
// The state becomes stopped even when SGStop reports an error.
int32_t RUVideoCaptureControl::Stop() {
    if (mState != cPreview || Grabber() == nullptr)
        return cRefused;
    int32_t result = SGStop(Grabber());
    mState = cStopped;
    return result;
}

// Pausing leaves mState unchanged and is allowed during a capture as well as in preview.
// PauseForMenu differs just in the mode it passes, and UnPause ends either.
int32_t RUVideoCaptureControl::Pause() {
    return Grabber() != nullptr && mState != cStopped ? SGPause(Grabber(), 1) : cRefused;
}

int32_t RUVideoCaptureControl::PauseForMenu() {
    return Grabber() != nullptr && mState != cStopped ? SGPause(Grabber(), 3) : cRefused;
}

int32_t RUVideoCaptureControl::UnPause() {
    return Grabber() != nullptr && mState != cStopped ? SGPause(Grabber(), 0) : cRefused;
}

// Showing and hiding work by adding and removing the idle task; mState is not touched. While
// hidden, the grabber gets no idle time from PulseTask, and timers and the hardware button rest
// too. Values other than 0 and 1 do nothing.
void RUVideoCaptureControl::SetVisibility(MMVisibility visibility) {
    UUPulseTaskManager* manager = PulseTaskManager();
    if (manager == nullptr)
        return;
    // Checked first so that repeated calls neither add the task twice nor remove one that is not
    // there.
    bool registered = manager->HasTask(mIdleTask.Get());
    if (visibility == MMVisibility(1) && !registered)
        manager->AddTask(mIdleTask.Get());
    else if (visibility == MMVisibility(0) && registered) {
        manager->RemoveTask(mIdleTask.Get());
        if (Grabber() != nullptr)
            SGReleasePreviewBox(Grabber());
    }
}

bool RUVideoCaptureControl::GetVisibility() const {
    UUPulseTaskManager* manager = PulseTaskManager();
    return manager != nullptr && manager->HasTask(mIdleTask.Get());
}

int32_t RUVideoCaptureControl::GetVideoBounds(Box* bounds) {
    if (VideoChannel() == nullptr || bounds == nullptr)
        return cRefused;
    Rect rect{};
    int32_t result = SGGetChannelBounds(VideoChannel(), &rect);
    if (result == noErr)
        *bounds = BoxOf(rect);
    return result;
}

void RUVideoCaptureControl::SetCoveredBox(const Box& box) {
    mCoveredBox = box;
    CoverPreviewBox(mWindow, box.top, box.left, box.bottom, box.right);
}

// Changes the display box and not the channel's bounds. DisplayBottleProc reads the box for each
// frame, so the new size takes effect with the next one; GetVideoBounds goes on returning the
// channel's bounds.
int32_t RUVideoCaptureControl::SetBounds(const Box& box) {
    if (Grabber() == nullptr || VideoChannel() == nullptr)
        return cRefused;
    SGPause(Grabber(), 1);
    mDisplayBox = box;
    return SGPause(Grabber(), 0);
}

// The top left corner comes from the channel's bounds, not from the current display box.
// SetLocation likewise takes its height and width from the channel.
int32_t RUVideoCaptureControl::SetSize(const Size& size) {
    Box bounds;
    if (VideoChannel() == nullptr || GetVideoBounds(&bounds) != noErr)
        return cRefused;
    return SetBounds(
        Box(bounds.top, bounds.left, int16_t(bounds.top + size.v), int16_t(bounds.left + size.h)));
}

int32_t RUVideoCaptureControl::SetLocation(const Point& location) {
    Box bounds;
    if (VideoChannel() == nullptr || GetVideoBounds(&bounds) != noErr)
        return cRefused;
    return SetBounds(Box(location.v, location.h, int16_t(location.v + Height(bounds)),
                         int16_t(location.h + Width(bounds))));
}

// The factor applies to the source size and not to the present display size, so repeated calls do
// not compound. A source of 480 by 640 with factor 0.5 gives 240 by 320, and fractions are cut
// off. Without a channel or source bounds nothing changes and noErr is returned.
int32_t RUVideoCaptureControl::Scale(double factor) {
    Rect source{};
    if (VideoChannel() == nullptr || SGGetSrcVideoBounds(VideoChannel(), &source) != noErr)
        return noErr;
    Box bounds = BoxOf(source);
    return SetSize(Size(int16_t(Height(bounds) * factor), int16_t(Width(bounds) * factor)));
}

// The window is recognised by its address alone. False tells the caller that the event was not
// handled here.
bool RUVideoCaptureControl::UpdateNotify(const void* eventWindow) {
    if (eventWindow == nullptr || eventWindow != mWindow || Grabber() == nullptr)
        return false;
    SGUpdate(Grabber(), nullptr);
    return true;
}

// ---- Display

bool RUVideoCaptureControl::DisplayScale(const Box& displayBox, const Box& channelBounds,
                                         int32_t* horizontal, int32_t* vertical) {
    // Sides of zero or less are refused, which also keeps the divisions below from dividing by
    // zero.
    if (Width(channelBounds) <= 0 || Height(channelBounds) <= 0 || Width(displayBox) <= 0 ||
        Height(displayBox) <= 0)
        return false;
    // Each axis has its own factor, so the picture is stretched if the proportions differ. A box
    // 320 wide over a channel 640 wide gives 0.5, stored as 32768; 65536 stands for 1.
    float h = float(Width(displayBox)) / float(Width(channelBounds));
    float v = float(Height(displayBox)) / float(Height(channelBounds));
    *horizontal = int32_t(h * 65536.0f);
    *vertical = int32_t(v * 65536.0f);
    return true;
}

// Called for each preview frame. The controller arrives as the channel's reference constant, which
// SetDisplayPreviewCallback sets. When there is nothing to draw into, the frame is skipped and
// noErr returned, so the grabber sees no failure.
int32_t RUVideoCaptureControl::DisplayBottleProc(SGChannel channel, int16_t bufferNumber,
                                                 MatrixRecord* matrix, MacRegion**,
                                                 intptr_t controller) {
    auto* self = reinterpret_cast<RUVideoCaptureControl*>(controller);
    Rect bounds{};
    if (self == nullptr || matrix == nullptr || SGGetChannelBounds(channel, &bounds) != noErr)
        return noErr;
    int32_t horizontal = 0, vertical = 0;
    if (!DisplayScale(self->mDisplayBox, BoxOf(bounds), &horizontal, &vertical))
        return noErr; // no box to draw into
    // Just the two scale entries are replaced; the rest of the matrix stays as the grabber passed
    // it. The display box therefore contributes its size here and not its position.
    matrix->matrix[0][0] = horizontal;
    matrix->matrix[1][1] = vertical;
    return SGDisplayFrame(channel, bufferNumber, matrix, nullptr);
}

// Installs the display procedure, or takes it out when given null. Having no channel counts as
// success.
int32_t RUVideoCaptureControl::SetDisplayPreviewCallback(SGDisplayBottleProcPtr procedure) {
    SGChannel channel = VideoChannel();
    if (channel == nullptr)
        return noErr;
    int32_t result = SGSetChannelRefCon(channel, reinterpret_cast<intptr_t>(this));
    VideoBottles bottles{cBottleneckCount, nullptr};
    // The present procedures are read first so that writing the set back changes the display
    // procedure and keeps the others.
    int32_t got = SGGetVideoBottlenecks(channel, &bottles);
    bottles.displayProc = procedure;
    int32_t set = SGSetVideoBottlenecks(channel, &bottles);
    // Every step is tried even after a failure, and the earliest error is the one reported.
    return result != noErr ? result : got != noErr ? got : set;
}

// ---- Frames

int32_t RUVideoCaptureControl::Snapshot(MM2DOffscreen* offscreen) {
    if (Grabber() == nullptr || offscreen == nullptr)
        return cRefused;
    return GrabFrame(VideoChannel(), offscreen->GetGWorldPtr()) ? noErr : cRefused;
}

// Takes one frame straight from the digitizer: it starts an asynchronous compression, polls until
// the data is there, decodes it into the world and gives the buffer back. The caller is blocked
// meanwhile, for about two seconds at most if no frame arrives.
bool RUVideoCaptureControl::GrabFrame(SGChannel channel, GWorld* world) {
    VideoDigitizerComponent digitizer = SGGetVideoDigitizerComponent(channel);
    if (digitizer == nullptr || world == nullptr)
        return false;
    ImageDescription description{};
    // A handle is a pointer to a pointer, so one is built from two locals; it is valid within this
    // call only.
    ImageDescription* pointer = &description;
    ImageDescriptionHandle handle = &pointer;
    if (VDGetImageDescription(digitizer, handle) != noErr ||
        VDCompressOneFrameAsync(digitizer) != noErr)
        return false;
    int32_t started = ALGetApplicationTime();
    uint8_t queued = 0;
    const uint8_t* data = nullptr;
    int32_t size = 0;
    while (queued == 0) {
        if (VDCompressDone(digitizer, &queued, &data, &size, nullptr, nullptr) != noErr)
            return false;
        // Tested after the poll and only without a frame, so one that arrives at the limit still
        // counts. Started at 5000, the wait ends at 7000 if nothing has come.
        if (queued == 0 && ALGetApplicationTime() - started >= cGrabTimeoutMilliseconds)
            return false; // the camera stopped sending
    }
    // The whole camera frame is mapped onto the world's whole bounds, so it is scaled when the
    // sizes differ.
    Rect source{0, 0, description.height, description.width};
    OSErr decoded = DecompressImage(data, size, handle, world, &source, &world->bounds, 0, nullptr);
    // The buffer goes back to the digitizer even when decoding failed. Both steps must succeed for
    // the grab to count.
    int32_t released = VDReleaseCompressBuffer(digitizer, data);
    return decoded == noErr && released == noErr;
}

// ---- Idle pulse

int32_t RUVideoCaptureControl::PulseTask() {
    // When stopped, neither timers nor the button are served.
    if (mConfiguration == nullptr || Grabber() == nullptr || mState == cStopped)
        return 1;
    int32_t result = SGIdle(Grabber());
    bool capturing = mState == cRecording || mState == cTimeLapse;
    // A vanished camera is its loss, though its hot-plug notice has not come yet.
    bool vanished = capturing && result == noDeviceForChannel;
    // This just sets the flag; RunTimers below then stops the capture within the same pulse.
    if (result != noErr && capturing && !vanished)
        TerminateCapture(); // the grabber failed under a running capture
    RunTimers(ALGetApplicationTime());
    // Tested after the timers, since they may have ended the capture and used up its result
    // callback. OnHotSwap then reports the loss as a device change.
    if (vanished && mResultCallback)
        OnHotSwap();
    if (result == noErr)
        PollHardwareButton();
    // Reported on each pulse of a running preview or capture, so that the system does not take the
    // machine for idle and put it to sleep.
    UpdateSystemActivity(cUserActivity);
    UpdateSystemActivity(cDiskActivity);
    return result;
}

// The time limit and disk timers run before the frame timer. A stop they request through
// mTerminate is carried out here, after the timer calls have returned, and not from inside a timer
// that is still executing.
void RUVideoCaptureControl::RunTimers(int32_t now) {
    if (mTimeLimitTimer)
        mTimeLimitTimer->RunIfDue(now);
    if (mDiskWatchTimer)
        mDiskWatchTimer->RunIfDue(now);
    if (mState == cTimeLapse) {
        if (mFrameTimer)
            mFrameTimer->RunIfDue(now);
        if (mTerminate) {
            // The state is tested again because the frame timer's function has run since the outer
            // test.
            if (mState == cTimeLapse)
                StopTimeLapseCapture();
            mTerminate = false;
        }
    }
    if (mState == cRecording && mTerminate) {
        StopCapture();
        mTerminate = false;
    }
}

void RUVideoCaptureControl::PollHardwareButton() {
    if (!mHardwareButtonCallback)
        return;
    if (mZRButton) {
        // The reader must be pulsed before its flag is asked for.
        mZRButton->PulseTask();
        if (mZRButton->HasButtonPressOccurred()) {
            // Cleared before the callback, so one press is reported once, and the reader is not
            // touched after outside code has run.
            mZRButton->ResetButtonPressFlag();
            mHardwareButtonCallback->Callback();
        }
    } else if (mTamberButton && mTamberButton->IsButtonPressed()) {
        // No flag needs clearing here, because IsButtonPressed consumes the press as it reports
        // it.
        mHardwareButtonCallback->Callback();
    }
}

// ---- Hot plug

void RUVideoCaptureControl::HotSwapCallback(HotSwapNotifier::EventType, void* controller) {
    // The event type is ignored: an arrival and a removal are handled alike.
    static_cast<RUVideoCaptureControl*>(controller)->OnHotSwap();
}

void RUVideoCaptureControl::OnHotSwap() {
    // The channel is initialised again before any callback runs, so callbacks find it already
    // renewed.
    if (Grabber() != nullptr && VideoChannel() != nullptr)
        SGInitChannel(VideoChannel(), Grabber());
    if (mUnplugCallback)
        mUnplugCallback->Callback();
    // The state is read after the unplug callback, which may itself have stopped the capture; then
    // there is nothing left to report.
    if (!mInitialized || (mState != cRecording && mState != cTimeLapse) || !mResultCallback)
        return;
    RUVideoCaptureResult& result = mResultCallback->mArgument;
    result.mTargetFile = mCapturePath;
    result.mStartTime = mStartTime;
    result.mStopTime = ALGetApplicationTime();
    result.mStatus = RUVideoCaptureResult::cDeviceChanged;
    result.mErrorCode = 0;
    // A local owner keeps the callback alive during the call, even if its code replaces or empties
    // the member. The capture's state is left as it is here.
    UUOwned<ResultCallback> callback = mResultCallback;
    callback->Callback();
}

// ---- Dialogs

bool RUVideoCaptureControl::SeqGrabberModalFilterProc(void*, const void* event, int16_t*,
                                                      intptr_t controller) {
    // Lets the preview be redrawn while the settings dialog is open. An event that is not for the
    // controller's window returns false and is left to the dialog.
    auto* self = reinterpret_cast<RUVideoCaptureControl*>(controller);
    return self != nullptr && event != nullptr && self->UpdateNotify(event);
}

int32_t RUVideoCaptureControl::VideoSettingsDialog() {
    SeqGrabComponent grabber = Grabber();
    SGChannel channel = VideoChannel();
    if (grabber == nullptr || channel == nullptr)
        return cRefused;
    // Kept so that the channel's bounds can be put back after the dialog, whatever it did to them.
    Rect bounds{};
    SGGetChannelBounds(channel, &bounds);
    // The controller's drawing is taken out and the grabber paused before the dialog opens.
    // Afterwards bounds, callback and grabber are restored in that order on every outcome, so the
    // first frame shown already uses the right bounds.
    SetDisplayPreviewCallback(nullptr);
    SGPause(grabber, 1);
    // The platform has no settings panels of its own to add.
    int32_t result = SGSettingsDialog(grabber, channel, 0, nullptr, 0, SeqGrabberModalFilterProc,
                                      reinterpret_cast<intptr_t>(this));
    SGSetChannelBounds(channel, &bounds);
    SetDisplayPreviewCallback(DisplayBottleProc);
    int32_t resumed = SGPause(grabber, 0);
    // The user's answer is no failure: only a dialog that could not be opened is.
    bool opened = result == noErr || result == userCanceledErr;
    // After OK or Cancel the result of resuming is returned; otherwise the dialog's own error is.
    return opened ? resumed : result;
}

int32_t RUVideoCaptureControl::AudioSettingsDialog() {
    return cRefused; // the program never makes a sound channel
}

void RUVideoCaptureControl::GetErrorString(int32_t error, UUFixedSizeString<256>& text) {
    struct Entry {
        int32_t code;
        const char* text;
    };
    static const Entry cTexts[] = {
        {0, "No error."},
        {-108, "Not enough room in the heap zone."},
        {-9400, "No device available for the channel."},
        {-9401, "Grab time complete."},
        {-9402, "Cannnot perform the operation in the current mode."},
        {-9403, "Not enough memory to perform grab."},
        {-9404, "Not enough disk space to perform grab."},
        {-9405, "Could not get the required component."},
        {-9406, "Bad SGChannel."},
        {-9407, "Sequence grab info not available."},
        {-9408, "Device cannot meet your request."},
    };
    for (const Entry& entry : cTexts)
        if (entry.code == error) {
            text = entry.text;
            return;
        }
    // Codes outside the table end here, among them the controller's own refusal, 1.
    text = "unknown error, refer to MacErrors.h.";
}

// ---- Queries of a running capture

bool RUVideoCaptureControl::GetCaptureElapsedTime(int32_t* elapsed) {
    // Applies to recording alone; in a time lapse the answer is false with an elapsed time of 0.
    bool recording = mState == cRecording;
    *elapsed = recording ? ALGetApplicationTime() - mStartTime : 0;
    return recording;
}

bool RUVideoCaptureControl::GetTimeLapseCaptureCount(uint32_t* count) {
    bool running = mState == cTimeLapse;
    *count = running ? mFrameCount : 0;
    return running;
}

bool RUVideoCaptureControl::GetTimeLapseCountDown(int32_t* countDown) {
    // With an interval of 5000, the last frame at 20000 and the clock at 21500, 3500 milliseconds
    // remain. The value turns negative when a frame is overdue.
    bool running = mState == cTimeLapse;
    *countDown = running ? mFrameInterval - (ALGetApplicationTime() - mLastFrameTime) : 0;
    return running;
}
