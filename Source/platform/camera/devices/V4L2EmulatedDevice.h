// Capture nodes answered in memory as the uvcvideo driver answers them: capabilities, one
// input, formats with discrete frame sizes and intervals, controls (the absolute exposure time
// refused with EACCES unless the auto-exposure menu is on manual), mmap buffers that fill at
// the frame rate of the layer's clock, and unplugging (ENODEV for every descriptor left
// open). The simulated camera is one of them; tests build others and script their faults.
// Nodes not emulated are handed to another interface (the kernel's), so both can be listed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "V4L2Device.h"

struct EmulatedFrameSize {
    uint32_t width;
    uint32_t height;
    std::vector<uint32_t> framesPerSecond; // fastest first
};

struct EmulatedFormat {
    uint32_t fourcc;
    std::string description;
    std::vector<EmulatedFrameSize> sizes;
};

struct EmulatedControl {
    uint32_t id;
    std::string name;
    int32_t minimum, maximum, step, defaultValue;
    int32_t value;
};

// Draws frame number sequence of width × height into bytes (a JPEG for Motion JPEG formats);
// an empty result delivers an empty buffer.
using EmulatedFrameSource = std::function<void(uint32_t width, uint32_t height, uint32_t sequence,
                                               std::vector<uint8_t>& bytes)>;

struct EmulatedVideoNode {
    std::string path;
    std::string driver = "uvcvideo";
    std::string card;
    std::string busInfo = "usb-0000:00:14.0-1";
    bool capture = true; // false: a metadata node as uvcvideo adds beside each camera
    std::vector<EmulatedFormat> formats;
    std::vector<EmulatedControl> controls;
    EmulatedFrameSource frames;
    // Flags a filled buffer carries beside the driver's own, by frame number: the driver's
    // V4L2_BUF_FLAG_ERROR for a frame it found damaged. Null: none.
    std::function<uint32_t(uint32_t sequence)> frameFlags;
    int openError = 0; // an errno that every open answers (EBUSY, EACCES)
    // Called before each ioctl with its request; a non-zero errno is answered instead.
    std::function<int(unsigned long request)> fault;
    // Every control set, in order: id, value.
    std::vector<std::pair<uint32_t, int32_t>> controlLog;
};

class EmulatedVideoDevices : public VideoDeviceInterface {
public:
    static constexpr int cFirstDescriptor = 1 << 24;

    // others answers every node that is not emulated; null: there are none.
    explicit EmulatedVideoDevices(VideoDeviceInterface* others = nullptr);
    ~EmulatedVideoDevices() override;

    // Adds a node, plugged in, listed after the others' nodes; returns it for scripting.
    EmulatedVideoNode* AddNode(const EmulatedVideoNode& node);
    // Unplugged nodes are not listed, refuse to open and answer ENODEV on open descriptors.
    void SetPlugged(const std::string& path, bool plugged);
    bool IsPlugged(const std::string& path) const;
    EmulatedVideoNode* FindNode(const std::string& path);

    std::vector<std::string> ListNodes() override;
    int Open(const std::string& path) override;
    int Ioctl(int fd, unsigned long request, void* argument) override;
    void* Map(int fd, size_t length, int64_t offset) override;
    void Unmap(void* address, size_t length) override;
    int Poll(int fd, int timeoutMilliseconds) override;
    void Close(int fd) override;

    struct NodeState;
    struct OpenFile;

private:
    OpenFile* FindFile(int fd);
    NodeState* FindState(const std::string& path);

    VideoDeviceInterface* mOthers; // borrowed
    std::vector<std::unique_ptr<NodeState>> mNodes;
    std::vector<std::unique_ptr<OpenFile>> mFiles;
    int mNextDescriptor = cFirstDescriptor;
};
