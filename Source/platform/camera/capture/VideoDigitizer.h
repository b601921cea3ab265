// Stands in for the QuickTime video digitizer of a capture device, backed by one V4L2
// capture node (through the device interface of V4L2Device.h): its unique IDs (the USB
// location of its parent device), its image description, the older camera's driver
// parameters ('BtnL' reads the snapshot key of the evdev device under the same USB parent;
// 'Snap' is accepted and changes nothing), and the parts the capture controller streams
// with: mmap buffers, the newest frame without blocking, decoding to 32-bit pixels, and the
// V4L2 controls. Formats: Motion JPEG first, YUYV second, anything else through
// libv4lconvert; the native size is the largest frame size of the chosen format, the frame
// rate the fastest interval offered at that size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "PlatformTypes.h"

using OSType = uint32_t;
using ComponentResult = int32_t;

struct ComponentInstanceRecord;
using ComponentInstance = ComponentInstanceRecord*;
using VideoDigitizerComponent = ComponentInstance;

constexpr ComponentResult noDeviceForChannel = -9400;
constexpr ComponentResult cantDoThatInCurrentMode = -9402;
constexpr ComponentResult couldntGetRequiredComponent = -9405;
constexpr ComponentResult badSGChannel = -9406;
constexpr ComponentResult deviceCantMeetRequest = -9408;
constexpr ComponentResult digiUnimpErr = -2201;
constexpr ComponentResult qtParamErr = -50;

constexpr OSType kMotionJPEGACodecType = 0x6D6A7061; // 'mjpa'
constexpr OSType kJPEGCodecType = 0x6A706567;        // 'jpeg'
constexpr OSType kRawCodecType = 0x72617720;         // 'raw '
constexpr OSType kButtonLevelParameter = 0x42746E4C; // 'BtnL'
constexpr OSType kSnapshotParameter = 0x536E6170;    // 'Snap'

struct ImageDescription {
    int32_t idSize;
    OSType cType;
    int16_t width;
    int16_t height;
    int32_t dataSize;
    int16_t depth;
};
using ImageDescriptionHandle = ImageDescription**;

// The device's USB location ID in the low 32 bits of the device ID (0 for a node without a
// USB parent); the input ID is always 0.
ComponentResult VDGetUniqueIDs(VideoDigitizerComponent digitizer, uint64_t* deviceID,
                               uint64_t* inputID);
// The current format's size into a handle of at least sizeof(ImageDescription) bytes.
ComponentResult VDGetImageDescription(VideoDigitizerComponent digitizer,
                                      ImageDescriptionHandle description);
ComponentResult VDGetVideoParamValue(VideoDigitizerComponent digitizer, OSType parameter,
                                     uint16_t* value);
ComponentResult VDSetVideoParamValue(VideoDigitizerComponent digitizer, OSType parameter,
                                     uint16_t* value);

// ---- Streaming, for the capture controller.

struct VDFrameSize {
    uint32_t width;
    uint32_t height;
    uint32_t framesPerSecond; // the fastest offered
};

struct VDFormatInfo {
    uint32_t fourcc;
    std::string description;
    std::vector<VDFrameSize> sizes; // discrete sizes in the driver's order
};

struct VDControlInfo {
    uint32_t id;
    std::string name;
    int32_t minimum, maximum, step, defaultValue, value;
    uint32_t type = 1; // V4L2's: 1 integer, 2 boolean, 3 menu, 9 integer menu
};

struct VDMenuItem {
    int32_t value;
    std::string name;
};

struct VDCaptureFrame {
    const uint8_t* bytes;
    size_t size;
    uint32_t fourcc;
    uint32_t width, height;
    uint32_t sequence;
    uint64_t timestampMicroseconds;
};

// The node's formats, as the driver lists them.
ComponentResult VDGetFormats(VideoDigitizerComponent digitizer, std::vector<VDFormatInfo>* formats);
// The chosen format (its fourcc), the size frames are delivered at and the rate.
ComponentResult VDGetCaptureFormat(VideoDigitizerComponent digitizer, uint32_t* fourcc,
                                   uint32_t* width, uint32_t* height, uint32_t* framesPerSecond);
// Chooses the size frames are delivered at from now on; not while streaming. The node streams
// it when the driver offers it, else the smallest offered size that covers it (the largest
// when none does), and each frame is then scaled to cover it keeping its shape, its middle
// cut out, and delivered as Motion JPEG.
ComponentResult VDSetCaptureSize(VideoDigitizerComponent digitizer, uint32_t width,
                                 uint32_t height);
// Sets the format and the rate, maps bufferCount buffers, queues them and starts streaming.
ComponentResult VDCaptureStart(VideoDigitizerComponent digitizer, uint32_t bufferCount);
// The newest whole frame, without waiting (older filled ones are queued again at once, and
// damaged ones, which are never handed out: flagged by the driver, empty, or Motion JPEG
// without its start or end marker);
// cantDoThatInCurrentMode when none is ready, noDeviceForChannel once the camera is gone.
// The frame stays valid until VDCaptureReleaseFrame or the next call.
ComponentResult VDCaptureNewestFrame(VideoDigitizerComponent digitizer, VDCaptureFrame* frame);
ComponentResult VDCaptureReleaseFrame(VideoDigitizerComponent digitizer);
ComponentResult VDCaptureStop(VideoDigitizerComponent digitizer);
// Decodes a frame into 32-bit pixels (B, G, R, 255 in memory, rows of rowBytes).
ComponentResult VDDecodeFrame(VideoDigitizerComponent digitizer, const VDCaptureFrame& frame,
                              uint8_t* pixels, size_t rowBytes);

// ---- Single frames (VideoDigitizerGrab.cpp), for snapshots while the preview streams.

// Frames are always compressed as the camera sends them; noErr.
ComponentResult VDSetCompressionOnOff(VideoDigitizerComponent digitizer, bool on);
// Asks for the next frame: one stamped at or after this call. cantDoThatInCurrentMode
// unless the digitizer streams.
ComponentResult VDCompressOneFrameAsync(VideoDigitizerComponent digitizer);
// Waits at most 10 ms for the node; queuedFrameCount 1 with the frame's bytes once the frame
// asked for is there (held until VDReleaseCompressBuffer), else 0. noDeviceForChannel once
// the camera is gone; cantDoThatInCurrentMode without a request.
ComponentResult VDCompressDone(VideoDigitizerComponent digitizer, uint8_t* queuedFrameCount,
                               const uint8_t** data, int32_t* dataSize, uint8_t* similarity,
                               int32_t* time);
ComponentResult VDReleaseCompressBuffer(VideoDigitizerComponent digitizer, const uint8_t* data);

ComponentResult VDGetControls(VideoDigitizerComponent digitizer,
                              std::vector<VDControlInfo>* controls);
ComponentResult VDGetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t* value);
// The items of a menu control that the driver names (VIDIOC_QUERYMENU), in value order.
ComponentResult VDGetControlMenu(VideoDigitizerComponent digitizer, const VDControlInfo& control,
                                 std::vector<VDMenuItem>* items);
ComponentResult VDSetControl(VideoDigitizerComponent digitizer, uint32_t id, int32_t value);

// Text of a fourcc ("MJPG").
std::string VDFourCCName(uint32_t fourcc);
