// The capture controller's recording and time-lapse operations. Recording into a movie file
// and the time-lapse movie writer come with the movie writers; until then a start is
// refused, and the stops end a capture and report its result as the idle pulse, hot plug
// and de-initialisation expect.
#include "RUVideoCaptureControl.h"

#include "ALApplicationClock.h"
#include "MM2DOffscreen.h"

namespace {

constexpr int32_t cRefused = 1;

} // namespace

int32_t RUVideoCaptureControl::StartCapture(RUVideoCaptureRequest&, bool, UUOwned<ResultCallback>) {
    return cRefused;
}

int32_t RUVideoCaptureControl::StartTimeLapseCapture(UUFileSystemString<256>& path, uint32_t count,
                                                     int32_t interval, uint32_t framesPerSecond,
                                                     UUOwned<ResultCallback> callback) {
    RUVideoCaptureRequest request;
    request.mTargetFile = path;
    request.mMaximumDuration = int32_t(count * uint32_t(interval));
    return StartTimeLapseCapture(request, interval, framesPerSecond, callback);
}

int32_t RUVideoCaptureControl::StartTimeLapseCapture(RUVideoCaptureRequest&, int32_t, uint32_t,
                                                     UUOwned<ResultCallback>) {
    return cRefused;
}

void RUVideoCaptureControl::DeleteCaptureTimers() {
    mTimeLimitTimer = UUOwned<Timer>();
    mDiskWatchTimer = UUOwned<Timer>();
    mFrameTimer = UUOwned<Timer>();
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

int32_t RUVideoCaptureControl::StopCapture() {
    if (Grabber() == nullptr || mState != cRecording)
        return cRefused;
    mStopTime = ALGetApplicationTime();
    mState = cPreview;
    Stop();
    DeleteCaptureTimers();
    ReportResult(-1, 0);
    Start();
    return noErr;
}

int32_t RUVideoCaptureControl::StopTimeLapseCapture() {
    if (mState != cTimeLapse)
        return cRefused;
    mStopTime = ALGetApplicationTime();
    DeleteCaptureTimers();
    mTimeLapseOffscreen = UUOwned<MM2DOffscreen>();
    ReportResult(-1, 0);
    mState = cPreview;
    return noErr;
}

void RUVideoCaptureControl::TimeLapseCaptureFrame() {
    if (mTimeLapseOffscreen && mState == cTimeLapse && Snapshot(mTimeLapseOffscreen.Get()) == noErr)
        ++mFrameCount;
    mLastFrameTime = ALGetApplicationTime();
}

void RUVideoCaptureControl::CaptureTimeExpired() {
    if (mResultCallback)
        mResultCallback->mArgument.mStatus = RUVideoCaptureResult::cTimeExpired;
    TerminateCapture();
}

void RUVideoCaptureControl::MonitorStorageSpaceRemaining() {
    // The free-space check of the target volume comes with the recording.
}
