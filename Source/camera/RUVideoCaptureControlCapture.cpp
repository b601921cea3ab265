// The capture controller's recording and time-lapse operations: a recording goes through
// the sequence grabber into a movie file as the camera's frames come; a time lapse grabs a
// frame at each interval into an offscreen and hands it to the time-lapse movie writer.
// Both end by the owner's stop, their time limit, a full disk or de-initialisation, and
// report one result.
#include "RUVideoCaptureControl.h"

#include <algorithm>
#include <new>

#include "ALApplicationClock.h"
#include "FileManager.h"
#include "MM2DOffscreen.h"
#include "MovieSource.h"
#include "MovieToolbox.h"
#include "SequenceGrabber.h"
#include "TimeLapseMovieWriter.h"
#include "UUFileSystem.h"
#include "UUPalette.h"
#include "VolumeSpace.h"

namespace {

constexpr int32_t cRefused = 1;
constexpr int32_t cNoMemory = -620;          // notEnoughMemoryErr
constexpr int32_t cNoFolder = -120;          // dirNFErr
constexpr int32_t cZeroFrameRate = -50;      // paramErr, also for an interval of 0
constexpr uint64_t cLowDiskSpace = 20000000; // bytes; at most this many free ends a capture
constexpr int32_t cTimeLimitCheck = 3600000; // the time limit is counted at least hourly
constexpr OSType cCreator = 0x54564F44;      // 'TVOD'
constexpr int32_t cRecordingOutput = seqGrabToDisk | seqGrabAppendToFile;
constexpr int32_t cRecordingFileFlags =
    createMovieFileDontCreateMovie | createMovieFileDontOpenFile | createMovieFileDontCreateResFile;

using Timer = RUVideoCaptureControl::Timer;

UUOwned<Timer> MakeTimer(RUVideoCaptureControl* owner, void (RUVideoCaptureControl::*member)(),
                         int32_t period, bool repeats) {
    return UUOwned<Timer>(new (std::nothrow) Timer(owner, member, period, repeats));
}

int32_t NextLimitCheck(int64_t remaining) {
    return int32_t(std::min<int64_t>(remaining, cTimeLimitCheck));
}

// Whether the file system that holds the target's folder has too little room left for a
// capture; false when it cannot be asked.
bool IsLowOnSpace(const FSSpec& target) {
    uint64_t freeBytes = 0;
    return GetFolderFreeBytes(target.vRefNum, target.parID, &freeBytes) == noErr &&
           freeBytes <= cLowDiskSpace;
}

} // namespace

// ---- Shared steps

bool RUVideoCaptureControl::CaptureTarget(FSSpec* target) const {
    UUDirectory folder;
    UUFileSystemString<256> name;
    if (!UUFileSystem::ParsePathName(mCapturePath, &folder, &name) || name.GetString()[0] == 0)
        return false;
    *target = UUFileSystem::BuildFSSpec(folder, name);
    return true;
}

void RUVideoCaptureControl::TakeResultCallback(UUOwned<ResultCallback> callback) {
    mResultCallback = callback;
    if (mResultCallback)
        mResultCallback->mArgument = RUVideoCaptureResult();
}

void RUVideoCaptureControl::DeleteCaptureTimers() {
    mTimeLimitTimer = UUOwned<Timer>();
    mDiskWatchTimer = UUOwned<Timer>();
    mFrameTimer = UUOwned<Timer>();
}

bool RUVideoCaptureControl::ArmTimeLimit(int64_t limit) {
    mTimeLimit = limit;
    mTimeLimitElapsed = 0;
    mTimeLimitCounted = ALGetApplicationTime();
    if (limit <= 0)
        return true;
    mTimeLimitTimer =
        MakeTimer(this, &RUVideoCaptureControl::CaptureTimeExpired, NextLimitCheck(limit), false);
    return bool(mTimeLimitTimer);
}

void RUVideoCaptureControl::ReportResult(int32_t status, int32_t errorCode) {
    if (!mResultCallback)
        return;
    RUVideoCaptureResult& result = mResultCallback->mArgument;
    result.mTargetFile = mCapturePath;
    result.mStartTime = mStartTime;
    result.mStopTime = mStopTime;
    if (status >= 0)
        result.mStatus = status;
    result.mErrorCode = errorCode;
    UUOwned<ResultCallback> callback = mResultCallback;
    callback->Callback();
}

// ---- Recording

int32_t RUVideoCaptureControl::StartCapture(RUVideoCaptureRequest& request, bool,
                                            UUOwned<ResultCallback> callback) {
    SeqGrabComponent grabber = Grabber();
    if (grabber == nullptr || mState != cPreview)
        return cRefused;
    mCapturePath = request.mTargetFile;
    FSSpec target{};
    if (!CaptureTarget(&target))
        return FailedRecordingStart(cNoFolder);
    if (IsLowOnSpace(target))
        return FailedRecordingStart(dskFulErr);
    if (int32_t error = SGUpdate(grabber, nullptr))
        return FailedRecordingStart(error);
    TakeResultCallback(callback);
    if (int32_t error = SGSetDataOutput(grabber, &target, cRecordingOutput))
        return FailedRecordingStart(error);
    DeleteMovieFile(&target);
    if (int32_t error = CreateMovieFile(&target, cCreator, smCurrentScript, cRecordingFileFlags,
                                        nullptr, nullptr))
        return FailedRecordingStart(error);
    if (int32_t error = SGStartRecord(grabber))
        return FailedRecordingStart(error);
    mDiskWatchTimer = MakeTimer(this, &RUVideoCaptureControl::MonitorStorageSpaceRemaining,
                                cDiskWatchPeriod, true);
    if (!ArmTimeLimit(request.mMaximumDuration) || !mDiskWatchTimer)
        return FailedRecordingStart(cNoMemory);
    mStartTime = ALGetApplicationTime();
    mState = cRecording;
    return noErr;
}

// A start that was accepted and failed: nothing is reported, what was begun is undone and
// no target file is left.
int32_t RUVideoCaptureControl::FailedRecordingStart(int32_t error) {
    mResultCallback = UUOwned<ResultCallback>();
    mState = cRecording;
    StopCapture();
    FSSpec target{};
    if (CaptureTarget(&target))
        DeleteMovieFile(&target);
    return error;
}

int32_t RUVideoCaptureControl::StopCapture() {
    SeqGrabComponent grabber = Grabber();
    if (grabber == nullptr || mState != cRecording)
        return cRefused;
    FSSpec target{};
    CaptureTarget(&target);
    mStopTime = ALGetApplicationTime();
    mState = cPreview;
    // Stopping finishes the movie; a disk that filled up before the disk watch saw it ends
    // the recording as the watch would have. A recording that took no frame left no movie.
    int32_t stopped = Stop();
    if (stopped == dskFulErr && mResultCallback && mResultCallback->mArgument.mStatus == 0)
        mResultCallback->mArgument.mStatus = RUVideoCaptureResult::cNoDiskSpace;
    DeleteCaptureTimers();
    if (int32_t error = SGSetDataOutput(grabber, &target, seqGrabDontMakeMovie))
        return error;
    if (stopped == noMovieFound)
        ReportResult(RUVideoCaptureResult::cMovieNotWritten, stopped);
    else
        ReportResult(-1, 0);
    Start();
    return noErr;
}

// ---- Time lapse

int32_t RUVideoCaptureControl::StartTimeLapseCapture(UUFileSystemString<256>& path, uint32_t count,
                                                     int32_t interval, uint32_t framesPerSecond,
                                                     UUOwned<ResultCallback> callback) {
    RUVideoCaptureRequest request;
    request.mTargetFile = path;
    // In 64 bits: a long capture's limit does not wrap into a short one.
    int64_t limit = int64_t(count) * int64_t(interval);
    request.mMaximumDuration = int32_t(std::clamp<int64_t>(limit, 0, INT32_MAX));
    return StartTimeLapse(request, limit, count, interval, framesPerSecond, callback);
}

int32_t RUVideoCaptureControl::StartTimeLapseCapture(RUVideoCaptureRequest& request,
                                                     int32_t interval, uint32_t framesPerSecond,
                                                     UUOwned<ResultCallback> callback) {
    int64_t limit = request.mMaximumDuration;
    // The frames due before the limit: at 0, I, 2I, ... below it.
    uint32_t frames = limit > 0 && interval > 0 ? uint32_t((limit + interval - 1) / interval) : 0;
    return StartTimeLapse(request, limit, frames, interval, framesPerSecond, callback);
}

int32_t RUVideoCaptureControl::StartTimeLapse(RUVideoCaptureRequest& request, int64_t limit,
                                              uint32_t frameLimit, int32_t interval,
                                              uint32_t framesPerSecond,
                                              UUOwned<ResultCallback> callback) {
    SeqGrabComponent grabber = Grabber();
    if (grabber == nullptr || VideoChannel() == nullptr || mState != cPreview)
        return cRefused;
    if (framesPerSecond == 0 || interval <= 0) // a series that would never end by itself
        return cZeroFrameRate;
    mCapturePath = request.mTargetFile;
    FSSpec target{};
    if (!CaptureTarget(&target))
        return FailedTimeLapseStart(cNoFolder);
    if (IsLowOnSpace(target))
        return FailedTimeLapseStart(dskFulErr);
    if (int32_t error = SGUpdate(grabber, nullptr))
        return FailedTimeLapseStart(error);
    mFrameInterval = interval;
    mFrameDuration = int32_t(1000 / framesPerSecond);
    mFrameLimit = frameLimit;
    mFrameError = 0;
    TakeResultCallback(callback);
    if (int32_t error = BeginTimeLapseMovie(target))
        return FailedTimeLapseStart(error);
    mFrameCount = 0;
    mStartTime = mLastFrameTime = ALGetApplicationTime();
    if (int32_t error = ArmTimeLapseTimers(limit))
        return FailedTimeLapseStart(error);
    mState = cTimeLapse;
    if (Snapshot(mTimeLapseOffscreen.Get()) != noErr)
        return FailedTimeLapseStart(cRefused);
    ++mFrameCount;
    if (int32_t error = mTimeLapseWriter->ExportFrame(uint32_t(mFrameDuration)))
        return FailedTimeLapseStart(error);
    return noErr;
}

// The writer with its temporary movie and the offscreen the frames are grabbed into.
int32_t RUVideoCaptureControl::BeginTimeLapseMovie(const FSSpec& target) {
    mTimeLapseWriter = UUOwned<TimeLapseMovieWriter>(new (std::nothrow) TimeLapseMovieWriter);
    if (!mTimeLapseWriter)
        return cNoMemory;
    if (int32_t error = mTimeLapseWriter->BeginExport(target))
        return error;
    Box bounds;
    GetVideoBounds(&bounds);
    UUBoxBase<> box(0, 0, int16_t(bounds.bottom - bounds.top), int16_t(bounds.right - bounds.left));
    mTimeLapseOffscreen = MM2DOffscreen::Create(32, box, box, UUPalette());
    if (!mTimeLapseOffscreen)
        return cNoMemory;
    OSType codec = 0;
    SGGetVideoCompressorType(VideoChannel(), &codec);
    return mTimeLapseWriter->BeginVideoExport(mTimeLapseOffscreen->GetGWorldPtr(), codec);
}

int32_t RUVideoCaptureControl::ArmTimeLapseTimers(int64_t limit) {
    mDiskWatchTimer = MakeTimer(this, &RUVideoCaptureControl::MonitorStorageSpaceRemaining,
                                cDiskWatchPeriod, true);
    mFrameTimer =
        MakeTimer(this, &RUVideoCaptureControl::TimeLapseCaptureFrame, mFrameInterval, true);
    if (!mDiskWatchTimer || !mFrameTimer || !ArmTimeLimit(limit))
        return cNoMemory;
    return noErr;
}

int32_t RUVideoCaptureControl::FailedTimeLapseStart(int32_t error) {
    mResultCallback = UUOwned<ResultCallback>();
    DeleteCaptureTimers();
    if (mTimeLapseWriter)
        mTimeLapseWriter->AbandonExport(error);
    mTimeLapseWriter = UUOwned<TimeLapseMovieWriter>();
    mTimeLapseOffscreen = UUOwned<MM2DOffscreen>();
    mState = cPreview;
    FSSpec target{};
    if (CaptureTarget(&target))
        DeleteMovieFile(&target);
    return error;
}

// The frames taken before one that could not be written still make the movie.
int32_t RUVideoCaptureControl::EndTimeLapseMovie() {
    int32_t error = mTimeLapseWriter->EndVideoExport();
    if (error != noErr) {
        mTimeLapseWriter->EndExport(); // writes no target after a failed video end
        return error;
    }
    return mTimeLapseWriter->EndExport();
}

int32_t RUVideoCaptureControl::StopTimeLapseCapture() {
    if (!mTimeLapseWriter || !mTimeLapseOffscreen || mState != cTimeLapse)
        return cRefused;
    mStopTime = ALGetApplicationTime();
    DeleteCaptureTimers();
    int32_t error = EndTimeLapseMovie();
    mTimeLapseWriter = UUOwned<TimeLapseMovieWriter>();
    mTimeLapseOffscreen = UUOwned<MM2DOffscreen>();
    if (error != noErr)
        ReportResult(RUVideoCaptureResult::cMovieNotWritten, error);
    else if (mFrameError == dskFulErr) // the movie ends at the frame before the disk filled
        ReportResult(RUVideoCaptureResult::cNoDiskSpace, 0);
    else if (mFrameError != noErr)
        ReportResult(RUVideoCaptureResult::cMovieNotWritten, mFrameError);
    else
        ReportResult(-1, 0);
    mState = cPreview;
    return error;
}

// ---- Timers

void RUVideoCaptureControl::TimeLapseCaptureFrame() {
    bool due = mFrameLimit == 0 || mFrameCount < mFrameLimit;
    if (due && mTimeLapseWriter && mTimeLapseOffscreen && mState == cTimeLapse &&
        mFrameError == noErr && Snapshot(mTimeLapseOffscreen.Get()) == noErr) {
        ++mFrameCount;
        mFrameError = mTimeLapseWriter->ExportFrame(uint32_t(mFrameDuration));
        if (mFrameError != noErr)
            TerminateCapture(); // the movie cannot take the frame: the capture ends
    }
    mLastFrameTime = ALGetApplicationTime();
}

void RUVideoCaptureControl::CaptureTimeExpired() {
    int32_t now = ALGetApplicationTime();
    mTimeLimitElapsed += int64_t(uint32_t(now) - uint32_t(mTimeLimitCounted));
    mTimeLimitCounted = now;
    if (mTimeLimitElapsed < mTimeLimit) { // counted in steps: the limit lies further on
        mTimeLimitTimer->mDueTime =
            UUPulseTask::AddDelay(now, NextLimitCheck(mTimeLimit - mTimeLimitElapsed));
        mTimeLimitTimer->mArmed = true;
        return;
    }
    if (mResultCallback)
        mResultCallback->mArgument.mStatus = RUVideoCaptureResult::cTimeExpired;
    TerminateCapture();
}

// Asked at the capture's folder: a disk mounted anywhere below a volume's root is a file
// system of its own.
void RUVideoCaptureControl::MonitorStorageSpaceRemaining() {
    FSSpec target{};
    if (!CaptureTarget(&target) || !IsLowOnSpace(target))
        return;
    if (mResultCallback)
        mResultCallback->mArgument.mStatus = RUVideoCaptureResult::cNoDiskSpace;
    TerminateCapture();
}
