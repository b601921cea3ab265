// The kernel's V4L2 nodes through raw system calls, and the choice of the interface in use.
#include "V4L2Device.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "SimulatedCamera.h"

namespace {

// Skips the five letters of "video", so the name must begin with them: "video10" gives 10.
int NodeNumber(const std::string& name) {
    return std::atoi(name.c_str() + 5);
}

// Not owned: whoever installs an interface keeps it alive until another, or null, takes its place.
VideoDeviceInterface* gInstalled = nullptr;

} // namespace

std::vector<std::string> KernelVideoDevices::ListNodes() {
    std::vector<std::string> names;
    DIR* folder = opendir("/dev");
    // A /dev that can't be opened reads as no cameras, not as an error.
    if (folder == nullptr)
        return names;
    while (dirent* entry = readdir(folder))
        if (std::strncmp(entry->d_name, "video", 5) == 0 && entry->d_name[5] >= '0' &&
            entry->d_name[5] <= '9')
            names.push_back(entry->d_name);
    closedir(folder);
    // Sorting by number puts video2 before video10, which sorting as text would not. It must come
    // before the "/dev/" prefix goes on, because NodeNumber counts its five characters from the
    // start of the bare name.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NodeNumber(a) < NodeNumber(b);
    });
    for (std::string& name : names)
        name = "/dev/" + name;
    return names;
}

int KernelVideoDevices::Open(const std::string& path) {
    // Without O_NONBLOCK a VIDIOC_DQBUF would wait for a frame instead of failing with EAGAIN.
    int fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    return fd < 0 ? -errno : fd;
}

int KernelVideoDevices::Ioctl(int fd, unsigned long request, void* argument) {
    int result;
    // A signal can interrupt the call before it has done its work, so EINTR is retried and does
    // not reach the caller.
    do
        result = ::ioctl(fd, request, argument);
    while (result < 0 && errno == EINTR);
    return result < 0 ? -errno : 0;
}

void* KernelVideoDevices::Map(int fd, size_t length, int64_t offset) {
    void* address = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, offset);
    return address == MAP_FAILED ? nullptr : address;
}

void KernelVideoDevices::Unmap(void* address, size_t length) {
    ::munmap(address, length);
}

int KernelVideoDevices::Poll(int fd, int timeoutMilliseconds) {
    pollfd entry = {fd, POLLIN, 0};
    int result = ::poll(&entry, 1, timeoutMilliseconds);
    if (result < 0)
        return -errno;
    // Tested before POLLIN, so that a hang-up wins even when the node also reports a readable
    // buffer.
    if (result > 0 && (entry.revents & (POLLHUP | POLLNVAL)))
        return -ENODEV; // unplugged
    if (result > 0 && !(entry.revents & POLLIN))
        return -EIO; // POLLERR: not streaming
    return result;
}

void KernelVideoDevices::Close(int fd) {
    ::close(fd);
}

VideoDeviceInterface* GetVideoDeviceInterface() {
    if (gInstalled != nullptr)
        return gInstalled;
    // Static, so the pointer returned here or handed to the simulated camera outlasts the call.
    static KernelVideoDevices kernel;
    if (SimulatedCamera* simulated = SimulatedCamera::GetIfEnabled())
        return simulated->GetVideoDevices(&kernel);
    return &kernel;
}

VideoDeviceInterface* SetVideoDeviceInterface(VideoDeviceInterface* devices) {
    VideoDeviceInterface* previous = gInstalled;
    gInstalled = devices;
    return previous;
}
