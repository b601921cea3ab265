// The sequence grabber's recording: the video channel's frames, as SGIdle takes them,
// handed to a MovieRecorder writing the output file.
#include "SequenceGrabber.h"

#include <linux/videodev2.h>

#include "CaptureComponents.h"
#include "FileManager.h"
#include "MovieSource.h"

namespace {

using Kind = ComponentInstanceRecord::Kind;

bool IsGrabber(SeqGrabComponent grabber) {
    return grabber != nullptr && grabber->kind == Kind::grabber;
}

bool FormatOf(uint32_t fourcc, RecordedFrameFormat* format) {
    if (fourcc == V4L2_PIX_FMT_MJPEG || fourcc == V4L2_PIX_FMT_JPEG)
        *format = RecordedFrameFormat::cMotionJPEG;
    else if (fourcc == V4L2_PIX_FMT_YUYV)
        *format = RecordedFrameFormat::cYUYV;
    else
        return false;
    return true;
}

SGChannel FirstVideoChannel(SeqGrabComponent grabber) {
    for (ComponentInstanceRecord* channel : grabber->channels)
        if (channel->kind == Kind::videoChannel && channel->digitizer->state.fd >= 0)
            return channel;
    return nullptr;
}

} // namespace

ComponentResult SGSetDataOutput(SeqGrabComponent grabber, const FSSpec* movieFile,
                                int32_t whereFlags) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    if (grabber->recorder)
        return cantDoThatInCurrentMode;
    if ((whereFlags & seqGrabDontMakeMovie) || !(whereFlags & seqGrabToDisk)) {
        grabber->outputPath.clear();
        OSErr finished = grabber->finishError;
        grabber->finishError = noErr;
        return finished;
    }
    char path[1024];
    if (OSErr error = FSpGetPOSIXPath(movieFile, path, int32_t(sizeof path)); error != noErr)
        return error;
    grabber->outputPath = path;
    return noErr;
}

ComponentResult SGStartRecord(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    SGChannel channel = FirstVideoChannel(grabber);
    if (grabber->outputPath.empty() || grabber->recorder || !channel)
        return cantDoThatInCurrentMode;
    const DigitizerState& state = channel->digitizer->state;
    RecordedFrameFormat format;
    if (!FormatOf(state.fourcc, &format))
        return deviceCantMeetRequest;
    if (ComponentResult started = SGStartPreview(grabber); started != noErr)
        return started;
    OSErr error = noErr;
    grabber->recorder = MovieRecorder::Create(grabber->outputPath.c_str(), int32_t(state.width),
                                              int32_t(state.height), &error);
    return error;
}

ComponentResult RecordFrame(SGChannel channel, const VDCaptureFrame& frame) {
    SeqGrabComponent grabber = channel->grabber;
    RecordedFrameFormat format;
    if (grabber == nullptr || !grabber->recorder || !FormatOf(frame.fourcc, &format))
        return noErr;
    RecordedFrame recorded{frame.bytes,
                           frame.size,
                           format,
                           int32_t(frame.width),
                           int32_t(frame.height),
                           frame.timestampMicroseconds};
    OSErr error = grabber->recorder->AddFrame(recorded);
    return error == paramErr ? OSErr(noErr) : error; // a frame that cannot be taken is dropped
}

// A recording that took no frame is no movie: its file goes and the stop says so
// (noMovieFound), while the output can still be reset.
ComponentResult FinishRecording(SeqGrabComponent grabber) {
    if (!grabber->recorder)
        return noErr;
    bool empty = grabber->recorder->GetFrameCount() == 0;
    OSErr finished = grabber->recorder->Finish();
    grabber->recorder.reset();
    if (empty) {
        RemoveFileAtPath(grabber->outputPath.c_str());
        grabber->finishError = noErr;
        return noMovieFound;
    }
    // A full disk leaves the fragments written so far playable: the movie is there and the
    // output can be reset; any other failure leaves a movie the grabber could not finish.
    grabber->finishError = finished == dskFulErr ? OSErr(noErr) : finished;
    return finished;
}
