// Stands in for the QuickTime sequence grabber component and its video channel, backed by
// V4L2 capture nodes (single-planar video capture devices that can stream, reached through
// the device interface of V4L2Device.h). Each capture node is a device named by its path
// with one input, whose name is the driver's card name ("Tamber USB Microscope" for a node
// whose USB parent is 06A5:D001); a device that cannot be opened is marked unavailable. Also
// the codec name list of the Image Compression Manager that the capture configuration reads.
#pragma once

#include <cstdint>

#include "Quartz2D.h"
#include "VideoDigitizer.h"

using SeqGrabComponent = ComponentInstance;
using SGChannel = ComponentInstance;
using Fixed = int32_t;
using CodecType = OSType;
using CodecQ = uint32_t;
using CompressorComponent = void*;
struct GDevice;
using GDHandle = GDevice**;

struct ComponentRecord;
using Component = ComponentRecord*;

struct ComponentDescription {
    OSType componentType;
    OSType componentSubType;
    OSType componentManufacturer;
    uint32_t componentFlags;
    uint32_t componentFlagsMask;
};

constexpr OSType SeqGrabComponentType = 0x62617267; // 'barg'
constexpr OSType VideoMediaType = 0x76696465;       // 'vide'
constexpr OSType SoundMediaType = 0x736F756E;       // 'soun'
constexpr OSType kAppleManufacturer = 0x6170706C;   // 'appl'

constexpr int32_t sgDeviceNameFlagDeviceUnavailable = 1;
constexpr uint32_t sgDeviceListIncludeInputs = 4;
constexpr int32_t seqGrabToDisk = 1;
constexpr int32_t seqGrabToMemory = 2;
constexpr int32_t seqGrabPreview = 4;
constexpr int32_t seqGrabPlayDuringRecord = 8;
constexpr int32_t channelPlayFast = 1;
constexpr CodecQ codecNormalQuality = 0x200;

constexpr int kSGMaxDevices = 16;
constexpr int kSGMaxInputs = 4;

struct SGDeviceInputName {
    unsigned char name[256]; // length-prefixed
    int32_t flags;
};

struct SGDeviceInputListRecord {
    int16_t count;
    int16_t selectedIndex;
    SGDeviceInputName entry[kSGMaxInputs];
};
using SGDeviceInputList = SGDeviceInputListRecord*;

struct SGDeviceName {
    unsigned char name[256];  // length-prefixed: the node's path
    SGDeviceInputList inputs; // null without sgDeviceListIncludeInputs
    int32_t flags;
};

struct SGDeviceListRecord {
    int16_t count;
    int16_t selectedIndex; // -1 when no device is selected
    SGDeviceName entry[kSGMaxDevices];
};
using SGDeviceList = SGDeviceListRecord*;

// The sequence grabber for 'barg' (any subtype, manufacturer 0 or 'appl'); null otherwise.
Component FindNextComponent(Component previous, ComponentDescription* description);
ComponentInstance OpenComponent(Component component);
OSErr CloseComponent(ComponentInstance instance);

ComponentResult SGInitialize(SeqGrabComponent grabber);
// couldntGetRequiredComponent for a video channel while no capture node can be opened;
// the new channel has the first available device selected.
ComponentResult SGNewChannel(SeqGrabComponent grabber, OSType media, SGChannel* channel);
ComponentResult SGDisposeChannel(SeqGrabComponent grabber, SGChannel channel);
ComponentResult SGSetChannelPlayFlags(SGChannel channel, int32_t flags);
ComponentResult SGGetChannelDeviceList(SGChannel channel, uint32_t flags, SGDeviceList* list);
ComponentResult SGDisposeDeviceList(SeqGrabComponent grabber, SGDeviceList list);
// Opens the device of that (length-prefixed) name, closing the one before.
ComponentResult SGSetChannelDevice(SGChannel channel, const unsigned char* name);
ComponentResult SGSetChannelDeviceInput(SGChannel channel, int16_t input);
ComponentResult SGGetSrcVideoBounds(SGChannel channel, Rect* bounds);
ComponentResult SGGetVideoRect(SGChannel channel, Rect* rect);
ComponentResult SGGetFrameRate(SGChannel channel, Fixed* rate);
ComponentResult SGSetFrameRate(SGChannel channel, Fixed rate);
ComponentResult SGGetVideoCompressorType(SGChannel channel, OSType* type);
ComponentResult SGSetVideoCompressorType(SGChannel channel, OSType type);
ComponentResult SGSetVideoCompressor(SGChannel channel, int16_t depth,
                                     CompressorComponent compressor, CodecQ spatialQuality,
                                     CodecQ temporalQuality, int32_t keyFrameRate);
VideoDigitizerComponent SGGetVideoDigitizerComponent(SGChannel channel);
ComponentResult SGGetChannelUsage(SGChannel channel, int32_t* usage);
ComponentResult SGSetChannelUsage(SGChannel channel, int32_t usage);
ComponentResult SGGetChannelBounds(SGChannel channel, Rect* bounds);
ComponentResult SGSetChannelBounds(SGChannel channel, const Rect* bounds);
ComponentResult SGGetGWorld(SeqGrabComponent grabber, GWorldPtr* world, GDHandle* device);
ComponentResult SGSetGWorld(SeqGrabComponent grabber, GWorldPtr world, GDHandle device);
// Sets every video channel's device to its format, native size and rate.
ComponentResult SGPrepare(SeqGrabComponent grabber, bool preview, bool record);
ComponentResult SGRelease(SeqGrabComponent grabber);

// ---- The live preview (SequenceGrabberPreview.cpp).

struct GrafPort;
struct MacRegion;
struct MatrixRecord {
    Fixed matrix[3][3];
};
// The display procedure of a video channel: called by SGIdle for each new preview frame with
// an identity matrix; it hands the frame on with SGDisplayFrame.
using SGDisplayBottleProcPtr = ComponentResult (*)(SGChannel channel, int16_t bufferNumber,
                                                   MatrixRecord* matrix, MacRegion** clip,
                                                   intptr_t refCon);
struct VideoBottles {
    int16_t procCount;
    SGDisplayBottleProcPtr displayProc;
};

// The window whose pixels the preview is drawn into (its port); null: none.
ComponentResult SGSetGWorld(SeqGrabComponent grabber, GrafPort* windowPort, GDHandle device);
ComponentResult SGSetUseScreenBuffer(SGChannel channel, bool useScreenBuffer);
ComponentResult SGSetChannelRefCon(SGChannel channel, intptr_t refCon);
ComponentResult SGGetVideoBottlenecks(SGChannel channel, VideoBottles* bottles);
ComponentResult SGSetVideoBottlenecks(SGChannel channel, const VideoBottles* bottles);
// Starts streaming every video channel (memory-mapped buffers) and inhibits the screen saver.
ComponentResult SGStartPreview(SeqGrabComponent grabber);
// Stops streaming, takes the preview off the window and releases the screen-saver inhibit.
ComponentResult SGStop(SeqGrabComponent grabber);
// 0 resumes; any other value pauses the preview (frames are neither shown nor taken).
ComponentResult SGPause(SeqGrabComponent grabber, uint8_t pause);
// Never waits: while previewing, takes each channel's newest frame when one is ready and
// hands it to the display procedure (or shows it unscaled). noErr when no frame is ready;
// the digitizer's error when the camera has gone.
ComponentResult SGIdle(SeqGrabComponent grabber);
// Takes the channels' last frames off the window while nothing idles the grabber, so that
// the window's own pixels show there again; the next frame shown puts the preview back.
// (A grabber that is not idled draws nothing more, and the window's next update covers its
// last frame.)
ComponentResult SGReleasePreviewBox(SeqGrabComponent grabber);
// Draws the channel's current frame into the window: the channel bounds' top-left corner,
// width and height scaled by matrix[0][0] and matrix[1][1] (16.16). The box is kept on the
// window so that copies of the offscreen over it are followed by the frame again.
ComponentResult SGDisplayFrame(SGChannel channel, int16_t bufferNumber, const MatrixRecord* matrix,
                               MacRegion** clip);
// Draws the last frame again (update events).
ComponentResult SGUpdate(SeqGrabComponent grabber, MacRegion** region);
// Closes and reopens the channel's device (after a camera was plugged or unplugged);
// streaming stops.
ComponentResult SGInitChannel(SGChannel channel, SeqGrabComponent grabber);

// ---- Recording (SequenceGrabberRecord.cpp).

// Data output flags.
constexpr int32_t seqGrabAppendToFile = 8;
constexpr int32_t seqGrabDontMakeMovie = 32;
struct FSSpec;
// The movie file that recordings go to (seqGrabToDisk), or none (seqGrabDontMakeMovie);
// refused (cantDoThatInCurrentMode) while recording. The file's path errors; setting none
// after a recording whose movie could not be finished (for another reason than a full disk,
// which leaves its fragments playable) returns that error (once).
ComponentResult SGSetDataOutput(SeqGrabComponent grabber, const FSSpec* movieFile,
                                int32_t whereFlags);
// Starts the preview when it is not running and records every new frame of the video
// channel into the output file as it comes (Motion JPEG frames as they are, YUYV compressed,
// MovieRecorder.h), while the preview goes on. cantDoThatInCurrentMode without an output,
// deviceCantMeetRequest for a camera format that cannot be recorded, else the movie file's
// error. SGStop finishes the movie and returns its error (noMovieFound, and the file
// removed, when no frame came); SGIdle returns a write error (dskFulErr) of the recording.
ComponentResult SGStartRecord(SeqGrabComponent grabber);

// The camera's own settings, for cameras without an adjustments panel of the program: a
// modal dialog of the device's V4L2 controls (CameraSettingsDialog.cpp). The panel list and
// filter are accepted and not used. noErr for OK, userCanceledErr (-128) for Cancel, which
// restores the values found.
using SGModalFilterProcPtr = bool (*)(void* dialog, const void* event, int16_t* item,
                                      intptr_t refCon);
ComponentResult SGSettingsDialog(SeqGrabComponent grabber, SGChannel channel, int16_t panelCount,
                                 Component* panels, int32_t flags, SGModalFilterProcPtr filter,
                                 intptr_t refCon);

// Stands in for the Image Compression Manager's DecompressImage of a frame from
// VDCompressDone (dataSize bytes; the description's cType 'mjpa' or 'jpeg' for JPEG, 'raw '
// for YUYV): decoded into the destination box of the graphics world, scaled when the boxes
// differ. codecBadDataErr (-8969) for a damaged frame, paramErr for bad boxes or worlds.
constexpr OSErr codecBadDataErr = -8969;
OSErr DecompressImage(const uint8_t* data, int32_t dataSize, ImageDescriptionHandle description,
                      GWorldPtr destination, const Rect* sourceRect, const Rect* destinationRect,
                      int16_t mode, void* mask);

// Stands in for the Power Manager's activity report: the preview's screen-saver inhibit
// already keeps the display awake, so this only answers noErr.
OSErr UpdateSystemActivity(uint8_t activity);

struct CodecNameSpec {
    CodecType cType;
    unsigned char typeName[256]; // length-prefixed
};
struct CodecNameSpecList {
    int16_t count;
    CodecNameSpec list[3];
};
using CodecNameSpecListPtr = CodecNameSpecList*;

// The codecs this layer has: "None" ('raw '), "Photo - JPEG" ('jpeg'), "Motion JPEG A".
OSErr GetCodecNameList(CodecNameSpecListPtr* list, int16_t showAll);
OSErr DisposeCodecNameList(CodecNameSpecListPtr list);
