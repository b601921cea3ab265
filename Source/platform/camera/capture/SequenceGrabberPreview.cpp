// The sequence grabber's live preview over the V4L2 capture nodes: streaming, the display
// procedure, drawing into the window's video box, and the screen-saver inhibit.
#include "SequenceGrabber.h"

#include <algorithm>

#include "CaptureComponents.h"
#include "PreviewWindow.h"
#include "ScreenSaverInhibit.h"

namespace {

using Kind = ComponentInstanceRecord::Kind;

// Enough buffers that a slow pulse still finds a fresh one, few enough to stay small.
constexpr uint32_t cPreviewBuffers = 4;
// Bounds each of a channel's two pixel buffers: at four bytes a pixel, 4096 by 4096 comes to 64
// MiB.
constexpr int32_t cLargestPreviewSide = 4096;
constexpr Fixed cFixedOne = 0x10000;

bool IsGrabber(SeqGrabComponent grabber) {
    return grabber != nullptr && grabber->kind == Kind::grabber;
}

bool IsVideoChannel(SGChannel channel) {
    return channel != nullptr && channel->kind == Kind::videoChannel;
}

MatrixRecord Identity() {
    MatrixRecord matrix = {};
    matrix.matrix[0][0] = matrix.matrix[1][1] = cFixedOne;
    // The last column of a QuickTime matrix is 2.30 fixed point, so 1 << 30 is its 1.0, while the
    // scale entries are 16.16.
    matrix.matrix[2][2] = 1 << 30;
    return matrix;
}

// A channel side scaled by a 16.16 factor, kept within what a preview can show. Rounded to
// the nearest pixel: a factor such as 640 / 1600 is a little short in 16.16, and the picture
// would leave the display box's last column and row to whatever was drawn there before.
int32_t ScaledSide(int32_t side, Fixed factor) {
    // For side 1600 and factor 26214 (640 / 1600 in 16.16) the product is 41942400, which a plain
    // shift would cut to 639; adding half a pixel gives 640. The product is 64-bit because a side
    // of 32768 at factor 1.0 already overflows int32_t. Negative results clamp to 0, which
    // SGDisplayFrame takes as nothing to draw.
    int64_t scaled = (int64_t(side) * factor + (1 << 15)) >> 16;
    return int32_t(std::clamp<int64_t>(scaled, 0, cLargestPreviewSide));
}

// Non-empty shownPixels is the mark that this channel has a box on the window, so a second call
// does nothing there. The box comes off before the pixels it was given are cleared.
void TakeOffWindow(SGChannel channel) {
    if (!channel->shownPixels.empty() && channel->grabber != nullptr)
        RemovePreviewBox(channel->grabber->window);
    channel->shownPixels.clear();
    channel->shownBox = {0, 0, 0, 0};
}

// Also the rollback of a half-done SGStartPreview, so it may meet channels that were not started
// yet. A channel whose device is closed has nothing to stop, but its last picture still comes off
// the window.
void StopChannels(SeqGrabComponent grabber) {
    for (ComponentInstanceRecord* channel : grabber->channels) {
        if (channel->digitizer->state.fd >= 0)
            VDCaptureStop(channel->digitizer.get());
        TakeOffWindow(channel);
    }
}

// Shows the channel's newest frame, if one is ready; the digitizer's error once the
// camera is gone.
ComponentResult IdleChannel(SGChannel channel) {
    DigitizerState& state = channel->digitizer->state;
    if (state.fd < 0 || !state.streaming)
        return noErr;
    VDCaptureFrame frame;
    ComponentResult result = VDCaptureNewestFrame(channel->digitizer.get(), &frame);
    // This code means that no frame is ready yet, an ordinary outcome for a poll that does not
    // wait, so the idle pass goes on without error.
    if (result == cantDoThatInCurrentMode)
        return noErr;
    if (result != noErr)
        return result;
    // Must be set before the display step: SGDisplayFrame gets no frame argument and reads
    // state.frame instead.
    state.frame = frame;
    // The result is kept rather than returned at once, so that a failed write still lets the frame
    // be shown and its buffer be released below.
    ComponentResult recorded = RecordFrame(channel, frame);
    MatrixRecord matrix = Identity();
    // A damaged frame is not shown; the next one may be whole.
    if (channel->displayProc != nullptr)
        channel->displayProc(channel, 0, &matrix, nullptr, channel->refCon);
    else
        SGDisplayFrame(channel, 0, &matrix, nullptr);
    // Comes last because the recorder and the display step both read the buffer's bytes. A
    // recording error takes precedence over an error from the release.
    ComponentResult released = VDCaptureReleaseFrame(channel->digitizer.get());
    return recorded != noErr ? recorded : released;
}

} // namespace

ComponentResult SGSetGWorld(SeqGrabComponent grabber, GrafPort* windowPort, GDHandle device) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    // Has to run while grabber->window still names the old window, since that is where the boxes
    // are removed from.
    for (ComponentInstanceRecord* channel : grabber->channels)
        TakeOffWindow(channel);
    grabber->world = nullptr;
    grabber->window = PreviewWindowOfPort(windowPort);
    grabber->device = device;
    return noErr;
}

ComponentResult SGSetUseScreenBuffer(SGChannel channel, bool useScreenBuffer) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    channel->useScreenBuffer = useScreenBuffer;
    return noErr;
}

ComponentResult SGSetChannelRefCon(SGChannel channel, intptr_t refCon) {
    if (!IsVideoChannel(channel))
        return badSGChannel;
    channel->refCon = refCon;
    return noErr;
}

// The caller sets procCount to at least 1 beforehand; it is checked here, not filled in. A null
// displayProc in the answer means frames go straight to SGDisplayFrame.
ComponentResult SGGetVideoBottlenecks(SGChannel channel, VideoBottles* bottles) {
    if (!IsVideoChannel(channel) || bottles == nullptr || bottles->procCount < 1)
        return badSGChannel;
    bottles->displayProc = channel->displayProc;
    return noErr;
}

ComponentResult SGSetVideoBottlenecks(SGChannel channel, const VideoBottles* bottles) {
    if (!IsVideoChannel(channel) || bottles == nullptr || bottles->procCount < 1)
        return badSGChannel;
    channel->displayProc = bottles->displayProc;
    return noErr;
}

ComponentResult SGStartPreview(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber) || !grabber->initialized)
        return badSGChannel;
    // Success without a restart: SGStartRecord calls this whether or not the preview runs, and a
    // second pass would overwrite the screen-saver cookie.
    if (grabber->previewing)
        return noErr;
    for (ComponentInstanceRecord* channel : grabber->channels) {
        // One closed device fails the whole start, and the channels already streaming are stopped
        // again, so previewing is set only when every channel runs.
        if (channel->digitizer->state.fd < 0) {
            StopChannels(grabber);
            return noDeviceForChannel;
        }
        ComponentResult result = VDCaptureStart(channel->digitizer.get(), cPreviewBuffers);
        if (result != noErr) {
            StopChannels(grabber);
            return result;
        }
    }
    grabber->previewing = true;
    grabber->paused = 0;
    grabber->inhibitCookie = InhibitScreenSaver("Live camera preview");
    return noErr;
}

ComponentResult SGStop(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    // The movie is finished first, but its error is only returned at the end, so streaming and the
    // screen-saver inhibit end even when the file could not be completed.
    ComponentResult finished = FinishRecording(grabber);
    StopChannels(grabber);
    grabber->previewing = false;
    ReleaseScreenSaver(grabber->inhibitCookie);
    grabber->inhibitCookie = 0;
    return finished;
}

ComponentResult SGPause(SeqGrabComponent grabber, uint8_t pause) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    // Only SGIdle looks at this flag. The devices keep streaming, and a running recording gets no
    // frames meanwhile, because frames reach it through SGIdle too.
    grabber->paused = pause;
    return noErr;
}

ComponentResult SGIdle(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    if (!grabber->previewing || grabber->paused != 0)
        return noErr;
    // The first failing channel ends the pass; the channels after it are not served until the next
    // call.
    for (ComponentInstanceRecord* channel : grabber->channels)
        if (ComponentResult result = IdleChannel(channel))
            return result;
    return noErr;
}

ComponentResult SGReleasePreviewBox(SeqGrabComponent grabber) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    for (ComponentInstanceRecord* channel : grabber->channels)
        TakeOffWindow(channel);
    return noErr;
}

ComponentResult SGDisplayFrame(SGChannel channel, int16_t, const MatrixRecord* matrix,
                               MacRegion**) {
    if (!IsVideoChannel(channel) || matrix == nullptr)
        return badSGChannel;
    const DigitizerState& state = channel->digitizer->state;
    WindowRecord* window = channel->grabber != nullptr ? channel->grabber->window : nullptr;
    // Without a window or a held buffer there is nothing to draw, which is no error. IdleChannel
    // gets here, directly or through the display procedure, between taking a frame and releasing
    // it.
    if (window == nullptr || state.held < 0)
        return noErr;
    const Rect& bounds = channel->bounds;
    int32_t width = ScaledSide(bounds.right - bounds.left, matrix->matrix[0][0]);
    int32_t height = ScaledSide(bounds.bottom - bounds.top, matrix->matrix[1][1]);
    if (width == 0 || height == 0)
        return noErr;
    // Scaling goes into the back buffer, so a frame that fails to decode leaves the picture on
    // show and its box as they were. A 640 by 480 target takes 307200 pixels in rows of 2560
    // bytes.
    std::vector<uint32_t>& pixels = channel->backPixels;
    pixels.resize(size_t(width) * size_t(height));
    VideoFrameTarget target{pixels.data(), size_t(width) * 4, width, height};
    const VDCaptureFrame& frame = state.frame;
    if (!channel->scaler.Scale(frame.bytes, frame.size, frame.fourcc, frame.width, frame.height,
                               target))
        return deviceCantMeetRequest;
    // Swaps storage without copying; the previous picture's memory becomes the next back buffer.
    // ShowPreviewBox must follow, as it gives the window the new address.
    channel->shownPixels.swap(pixels);
    channel->shownBox = {bounds.top, bounds.left, int16_t(bounds.top + height),
                         int16_t(bounds.left + width)};
    ShowPreviewBox(window, bounds.top, bounds.left, channel->shownPixels.data(), width, height);
    return noErr;
}

ComponentResult SGUpdate(SeqGrabComponent grabber, MacRegion**) {
    if (!IsGrabber(grabber))
        return badSGChannel;
    if (grabber->previewing)
        RedrawPreviewBox(grabber->window);
    return noErr;
}

ComponentResult SGInitChannel(SGChannel channel, SeqGrabComponent grabber) {
    if (!IsVideoChannel(channel) || !IsGrabber(grabber))
        return badSGChannel;
    TakeOffWindow(channel);
    DigitizerState& state = channel->digitizer->state;
    // Path and device interface are copied out first, because CloseDigitizer resets the whole
    // state and the reopening needs both.
    std::string path = state.path;
    VideoDeviceInterface* devices = state.devices ? state.devices : GetVideoDeviceInterface();
    CloseDigitizer(state);
    if (path.empty())
        return noDeviceForChannel;
    return OpenDigitizer(state, devices, path);
}

OSErr UpdateSystemActivity(uint8_t) {
    return noErr;
}
