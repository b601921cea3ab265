// The records behind the sequence grabber's, its video channels' and the video digitizers'
// component instances, shared by the sequence grabber's and the video digitizer's files only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MovieRecorder.h"
#include "SequenceGrabber.h"
#include "USBRegistry.h"
#include "V4L2Device.h"
#include "VideoFrameScaler.h"

struct WindowRecord;

struct v4lconvert_data;

struct DigitizerState {
    VideoDeviceInterface* devices = nullptr; // borrowed: the interface in use when opened
    int fd = -1;
    std::string path;
    bool hasUSBParent = false;
    USBDeviceRecord usb;
    // The size frames are delivered at (the chosen one) and the size the node streams: the
    // nearest it offers that covers the chosen one. Frames of another size than the chosen
    // are scaled to it keeping the picture's shape (the middle of the picture, cut to the
    // chosen one's proportions) and delivered as Motion JPEG.
    uint32_t fourcc = 0, width = 0, height = 0, framesPerSecond = 0;
    uint32_t nodeWidth = 0, nodeHeight = 0;
    std::vector<uint32_t> reshapePixels; // a frame scaled to cover the chosen size
    std::vector<unsigned char> reshaped; // the delivered frame, when scaled
    struct Mapped {
        void* address;
        size_t length;
    };
    std::vector<Mapped> buffers;
    bool streaming = false;
    int held = -1; // index of the buffer handed out by VDCaptureNewestFrame
    uint32_t heldBytes = 0;
    v4lconvert_data* converter = nullptr;
    VDCaptureFrame frame = {}; // the frame held, while held >= 0
    // A frame asked for by VDCompressOneFrameAsync: one stamped at or after this time.
    bool grabPending = false;
    uint64_t grabAfterMicroseconds = 0;
};

struct ComponentInstanceRecord {
    enum class Kind { grabber, videoChannel, digitizer } kind;

    // The grabber.
    bool initialized = false;
    GWorldPtr world = nullptr; // borrowed from the caller of SGSetGWorld
    GDHandle device = nullptr;
    std::vector<ComponentInstanceRecord*> channels;
    WindowRecord* window = nullptr; // borrowed: the preview's window, from SGSetGWorld
    bool previewing = false;
    uint8_t paused = 0;
    uint32_t inhibitCookie = 0;              // the screen-saver inhibit while previewing; 0 none
    std::string outputPath;                  // the movie file of SGSetDataOutput; empty none
    std::unique_ptr<MovieRecorder> recorder; // from SGStartRecord until SGStop
    OSErr finishError = 0;                   // the last recording's movie could not be finished

    // A video channel.
    ComponentInstanceRecord* grabber = nullptr;
    std::unique_ptr<ComponentInstanceRecord> digitizer;
    int32_t usage = seqGrabPreview | seqGrabToMemory;
    int32_t playFlags = 0;
    Rect bounds = {0, 0, 0, 0};
    OSType compressorType = kRawCodecType;
    bool useScreenBuffer = true;
    intptr_t refCon = 0;
    SGDisplayBottleProcPtr displayProc = nullptr;
    // The frame last shown and where: the window's video box.
    Rect shownBox = {0, 0, 0, 0};
    std::vector<uint32_t> shownPixels;
    std::vector<uint32_t> backPixels; // the next frame is scaled here, then swapped in
    VideoFrameScaler scaler;

    // A digitizer.
    DigitizerState state;

    explicit ComponentInstanceRecord(Kind k) : kind(k) {}
    ~ComponentInstanceRecord();
};

// Opens the node for a digitizer: checks it is a single-planar capture node that streams,
// chooses its format, native size and rate, and finds its USB parent. A ComponentResult.
ComponentResult OpenDigitizer(DigitizerState& state, VideoDeviceInterface* devices,
                              const std::string& path);
void CloseDigitizer(DigitizerState& state);
// Stops streaming and unmaps and frees the buffers.
void StopStreaming(DigitizerState& state);
// The input name a capture node shows; false when the path is no capture node or cannot be
// opened (unavailable set for the latter).
bool DescribeCaptureNode(VideoDeviceInterface* devices, const std::string& path,
                         std::string* inputName, bool* unavailable);
// Sets the chosen format, size and rate on the node.
ComponentResult ApplyFormat(DigitizerState& state);
// An errno answer of the device interface as a sequence grabber result.
ComponentResult ResultOfErrno(int negativeErrno);

// Recording (SequenceGrabberRecord.cpp): a new frame of a channel goes into the grabber's
// movie while it records (the recorder's write error once it failed); the stop finishes the
// movie (its error) and ends the recording.
ComponentResult RecordFrame(SGChannel channel, const VDCaptureFrame& frame);
ComponentResult FinishRecording(SeqGrabComponent grabber);
