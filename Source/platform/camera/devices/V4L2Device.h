// The kernel interface of V4L2 capture nodes, through which the sequence grabber and the
// video digitizer reach the cameras: open, ioctl, mmap, poll and close, behind a narrow
// interface so that tests and the simulated camera can answer the ioctls as the kernel does
// (negative errno results: EAGAIN, EBUSY, ENODEV after an unplug, EINVAL, ENOTTY).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class VideoDeviceInterface {
public:
    virtual ~VideoDeviceInterface() = default;
    // Paths of the video nodes present now, in listing order (the caller sorts out which are
    // capture nodes).
    virtual std::vector<std::string> ListNodes() = 0;
    // A descriptor, or -errno.
    virtual int Open(const std::string& path) = 0;
    // 0, or -errno.
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    // Maps a buffer at the offset QUERYBUF gave; null on failure.
    virtual void* Map(int fd, size_t length, int64_t offset) = 0;
    virtual void Unmap(void* address, size_t length) = 0;
    // 1 when a buffer can be dequeued, 0 on time-out, -errno.
    virtual int Poll(int fd, int timeoutMilliseconds) = 0;
    virtual void Close(int fd) = 0;
};

// The kernel itself: the /dev/video* nodes in numeric order and the raw system calls.
class KernelVideoDevices : public VideoDeviceInterface {
public:
    std::vector<std::string> ListNodes() override;
    int Open(const std::string& path) override;
    int Ioctl(int fd, unsigned long request, void* argument) override;
    void* Map(int fd, size_t length, int64_t offset) override;
    void Unmap(void* address, size_t length) override;
    int Poll(int fd, int timeoutMilliseconds) override;
    void Close(int fd) override;
};

// The interface in use: one installed by SetVideoDeviceInterface, else the kernel's, joined
// by the simulated camera when VISTREL_SIMULATED_CAMERA=1 is in the environment.
VideoDeviceInterface* GetVideoDeviceInterface();
// Installs an interface and returns the previous one; null goes back to the default.
VideoDeviceInterface* SetVideoDeviceInterface(VideoDeviceInterface* devices);

class ScopedVideoDeviceInterface {
public:
    explicit ScopedVideoDeviceInterface(VideoDeviceInterface* devices)
        : mPrevious(SetVideoDeviceInterface(devices)) {}
    ~ScopedVideoDeviceInterface() { SetVideoDeviceInterface(mPrevious); }
    ScopedVideoDeviceInterface(const ScopedVideoDeviceInterface&) = delete;
    ScopedVideoDeviceInterface& operator=(const ScopedVideoDeviceInterface&) = delete;

private:
    VideoDeviceInterface* mPrevious;
};
