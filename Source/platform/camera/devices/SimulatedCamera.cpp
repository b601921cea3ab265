// The simulated ZR2 camera: an emulated capture node, a USB device, a hidraw node and the
// control file that drives them.
#include "SimulatedCamera.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/stat.h>
#include <turbojpeg.h>
#include <unistd.h>

namespace {

// 5 × 7 digits, one row per byte, the high bit of 5 at the left.
constexpr uint8_t cDigits[10][7] = {
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}, {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}, {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}, {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}, {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}, {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}};

// Left to right as FillBars lays them out at sequence 0: each entry is red, green, blue, the byte
// order of the TJPF_RGB pixels handed to the compressor.
constexpr uint8_t cBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                 {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};

using Picture = SimulatedCamera::Picture;
using RGB = std::array<uint8_t, 3>;

// A colour as the adjustments change it: saturation about its grey, contrast about the
// middle, brightness added, then dimmed by the light.
RGB Adjust(const uint8_t* rgb, const Picture& picture) {
    // The weights add up to 256, so the shift by 8 keeps the full range: white gives (255 * 256)
    // >> 8 = 255.
    int grey = (rgb[0] * 77 + rgb[1] * 150 + rgb[2] * 29) >> 8;
    RGB out;
    for (int i = 0; i < 3; ++i) {
        // 55 and 32 are the starting values of the saturation and contrast controls, so an
        // untouched camera leaves colours as they are. Saturation 0 leaves only the grey. Results
        // may leave 0..255 here: pure blue has grey 28, and saturation 100 takes its blue to 28 +
        // 227 * 100 / 55 = 440.
        int value = grey + (rgb[i] - grey) * picture.saturation / 55;
        value = 128 + (value - 128) * picture.contrast / 32 + picture.brightness * 2;
        // Clamping comes before the light, so the product stays within a byte: light 255 keeps the
        // value, 0 turns it black.
        out[size_t(i)] = uint8_t(std::clamp(value, 0, 255) * picture.light / 255);
    }
    return out;
}

// Draws the whole background, overwriting every pixel. Only the first row is computed, so the
// height costs no more than row copies; the caller guarantees a height of at least 1 and a buffer
// of width * height * 3 bytes.
void FillBars(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t sequence,
              const Picture& picture) {
    // The minimum of 1 keeps widths below 8 from dividing by zero further down.
    uint32_t barWidth = std::max<uint32_t>(width / 8, 1);
    // The bars move four pixels to the left per frame. At width 640 a bar is 80 pixels wide, so
    // frame 1 shows the first bar in x 0 to 75, and the pattern is back at its start after 160
    // frames.
    uint32_t shift = sequence * 4;
    RGB bars[8];
    // The adjustment runs once per bar and not per pixel, since a bar has a single colour.
    for (int i = 0; i < 8; ++i)
        bars[i] = Adjust(cBars[i], picture);
    uint8_t* first = pixels.data();
    for (uint32_t x = 0; x < width; ++x)
        std::memcpy(first + x * 3, bars[((x + shift) / barWidth) % 8].data(), 3); // RGB
    // The bars are upright: every row is the first, copied (cheap also unoptimized, since
    // the camera draws a frame at every idle pulse that finds one due).
    for (uint32_t y = 1; y < height; ++y)
        std::memcpy(first + size_t(y) * width * 3, first, size_t(width) * 3);
}

// Draws the number in a box at the top left, over the bars. The digits take the lit colour and the
// rest of the box the dark one, both adjusted like the bars, so the picture settings show here
// too.
void DrawCounter(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height, uint32_t number,
                 const Picture& picture) {
    const uint8_t white[3] = {255, 255, 255}, black[3] = {0, 0, 0};
    const RGB lit = Adjust(white, picture), dark = Adjust(black, picture);
    char text[16];
    // At least six digits, and up to ten for the largest 32-bit number, which text still holds
    // with its terminator. The box grows with the length.
    int length = std::snprintf(text, sizeof(text), "%06u", number);
    // The pixel size of one dot of a digit: 8 at height 480, and never below 2.
    uint32_t scale = std::max<uint32_t>(height / 60, 2);
    // A cell is five dots and a gap, with one more blank column at either end of the row. Six
    // digits at scale 8 make 6 * 6 * 8 + 16 = 304 pixels. The limits to width and height cut the
    // box off on small frames instead of writing past a row or the buffer.
    uint32_t boxWidth = std::min(uint32_t(length) * 6 * scale + 2 * scale, width);
    uint32_t boxHeight = std::min(9 * scale, height);
    // One pixel row per row of the digits' cells, copied down the cell's height.
    for (uint32_t y = 0; y < boxHeight; ++y) {
        uint8_t* line = pixels.data() + size_t(y) * width * 3;
        // Row 0 is a multiple of every scale, so it is drawn in full and the copy from the row
        // above never reaches before the buffer.
        if (y % scale != 0) {
            std::memcpy(line, line - size_t(width) * 3, size_t(boxWidth) * 3);
            continue;
        }
        uint32_t row = y / scale;
        for (uint32_t x = 0; x < boxWidth; ++x) {
            uint32_t column = x / scale;
            bool on = false;
            // Dot rows 0 and 8 and dot column 0 are the box's margin, hence the - 1 in the lookups
            // below.
            if (row >= 1 && row < 8 && column >= 1) {
                // Column 8, for example, gives 7 / 6 = 1 and 7 % 6 = 1: the second digit's second
                // dot, which is bit 3 of its row byte. A remainder of 5 is the gap between digits.
                uint32_t digit = (column - 1) / 6, within = (column - 1) % 6;
                if (digit < uint32_t(length) && within < 5)
                    on = (cDigits[text[digit] - '0'][row - 1] >> (4 - within)) & 1;
            }
            std::memcpy(line + size_t(x) * 3, (on ? lit : dark).data(), 3);
        }
    }
}

// Works in place on the finished picture, so the counter is turned along with the bars. Both
// settings together amount to a rotation by 180 degrees.
void FlipAndMirror(std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                   const Picture& picture) {
    size_t rowBytes = size_t(width) * 3;
    if (picture.flipped) {
        std::vector<uint8_t> row(rowBytes);
        // Needs a height of at least 1, or height - 1 would wrap around; DrawFrame returns early
        // for 0. The middle row of an odd height stays where it is.
        for (uint32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            uint8_t* a = pixels.data() + top * rowBytes;
            uint8_t* b = pixels.data() + bottom * rowBytes;
            std::memcpy(row.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row.data(), rowBytes);
        }
    }
    if (picture.mirrored)
        for (uint32_t y = 0; y < height; ++y) {
            // Reversing whole three-byte elements keeps red, green and blue in order within each
            // pixel; reversing bytes would swap red and blue.
            auto* row = reinterpret_cast<RGB*>(pixels.data() + y * rowBytes);
            std::reverse(row, row + width);
        }
}

} // namespace

// Draws with a default Picture, for callers that have no camera whose settings could apply.
void SimulatedCamera::DrawFrame(uint32_t width, uint32_t height, uint32_t sequence,
                                std::vector<uint8_t>& jpeg) {
    DrawFrame(width, height, sequence, Picture(), jpeg);
}

// Paints the bars, then the counter over them, then flips the result and compresses it. jpeg is
// emptied first and filled only on success, so an empty vector means an empty size or a failed
// compression.
void SimulatedCamera::DrawFrame(uint32_t width, uint32_t height, uint32_t sequence,
                                const Picture& picture, std::vector<uint8_t>& jpeg) {
    jpeg.clear();
    if (width == 0 || height == 0)
        return;
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    FillBars(pixels, width, height, sequence, picture);
    DrawCounter(pixels, width, height, sequence, picture);
    FlipAndMirror(pixels, width, height, picture);
    // Made on the first call and kept for the life of the process. All calls share this handle,
    // and a TurboJPEG handle serves one thread at a time, so calls must not overlap.
    static tjhandle compressor = tjInitCompress();
    // A null buffer lets TurboJPEG allocate one of the size it needs, which then has to be
    // released with tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // The pitch of 0 tells TurboJPEG that rows follow each other without padding, as pixels holds
    // them.
    if (compressor != nullptr &&
        tjCompress2(compressor, pixels.data(), int(width), 0, int(height), TJPF_RGB, &out, &size,
                    TJSAMP_422, 80, TJFLAG_FASTDCT) == 0)
        jpeg.assign(out, out + size);
    // Reached after a failure as well, since a buffer may have been allocated by then.
    tjFree(out);
}

// The reports the rest of the camera must match: an input of one byte with the button in bit 0,
// which RunCommand queues as 1 and 0, and an output of eight bytes. No report ID is declared, so a
// written report starts with a 0 byte that TakeHIDSettings skips.
std::vector<uint8_t> SimulatedCamera::HIDDescriptor() {
    return {
        0x06, 0xA1, 0xFF,                                     // usage page 0xFFA1
        0x09, 0x01,                                           // usage 1
        0xA1, 0x01,                                           // collection (application)
        0x09, 0x03,                                           //   usage 3: the button
        0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x01,       // 0..1, one bit
        0x81, 0x02,                                           //   input (data, variable)
        0x75, 0x07, 0x95, 0x01, 0x81, 0x03,                   // seven bits of padding
        0x09, 0x04,                                           //   usage 4: the settings
        0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x08, // eight bytes
        0x91, 0x02,                                           //   output (data, variable)
        0xC0,                                                 // end collection
    };
}

// The one identity of the camera on the bus, used for listings, parent lookups and plug events
// alike. The vendor and product are repeated in ListHIDNodes and must change together with it.
USBDeviceRecord SimulatedCamera::USBDevice() {
    USBDeviceRecord device;
    device.syspath = cUSBSyspath;
    device.vendor = 0x19AB;
    device.product = 0x1010;
    device.deviceClass = 0xEF;
    device.deviceSubClass = 2;
    device.locationID = USBLocationID(0x7F, "1");
    return device;
}

// ---- The capture node

class SimulatedCamera::Video : public EmulatedVideoDevices {
public:
    // Sets up the single node, its sizes and its controls. CurrentPicture and GetControlLog look
    // the node up by cVideoNode and rely on it being there from construction on.
    Video(SimulatedCamera& camera, VideoDeviceInterface* others)
        : EmulatedVideoDevices(others), mCamera(camera) {
        EmulatedVideoNode node;
        node.path = cVideoNode;
        node.card = cCardName;
        node.busInfo = "usb-simulated-1";
        std::vector<EmulatedFrameSize> sizes = {{320, 240, {30, 15}},
                                                {640, 480, {30, 15}},
                                                {1280, 1024, {30, 15}},
                                                {1600, 1200, {30, 15}}};
        node.formats = {{V4L2_PIX_FMT_MJPEG, "Motion-JPEG", sizes}};
        // The starting values of brightness, contrast and saturation are the neutral points of
        // Adjust; changing them here alone would tint or dim the untouched picture.
        node.controls = {
            {V4L2_CID_BRIGHTNESS, "Brightness", -64, 64, 1, 0, 0},
            {V4L2_CID_CONTRAST, "Contrast", 0, 95, 1, 32, 32},
            {V4L2_CID_SATURATION, "Saturation", 0, 100, 1, 55, 55},
            {V4L2_CID_HUE, "Hue", -2000, 2000, 1, 0, 0},
            {V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", 0, 1, 1, 1, 1},
            {V4L2_CID_GAMMA, "Gamma", 100, 300, 1, 165, 165},
            {V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", 0, 2, 1, 2, 2},
            // The ZR cameras carry the white-balance preset, 1 to 5, in this control.
            {V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", 1, 5, 1, 1, 1},
            {V4L2_CID_SHARPNESS, "Sharpness", 0, 7, 1, 2, 2},
            // The menu's automatic (0), manual (1), shutter and aperture priority: only in
            // manual does it take an exposure time, of 100 µs, 2^-14 to 2^-1 s.
            {V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", 0, 3, 1, 0, 0},
            {V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", 0, 5000, 1, 5000, 5000},
        };
        // The picture is read anew for each frame, so a changed control or HID setting shows in
        // the next one drawn. The captured reference holds because the camera owns this object.
        node.frames = [&camera](uint32_t width, uint32_t height, uint32_t sequence,
                                std::vector<uint8_t>& jpeg) {
            SimulatedCamera::DrawFrame(width, height, sequence, camera.CurrentPicture(), jpeg);
        };
        AddNode(node);
    }

    // Commands from the control file are taken in whenever a device is used, as here and in the
    // overrides below. Polling first lets the answer reflect an unplug that was just written.
    std::vector<std::string> ListNodes() override {
        mCamera.PollControl();
        return EmulatedVideoDevices::ListNodes();
    }
    int Open(const std::string& path) override {
        mCamera.PollControl();
        return EmulatedVideoDevices::Open(path);
    }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        mCamera.PollControl();
        int result = EmulatedVideoDevices::Ioctl(fd, request, argument);
        // Only settings that the emulated device accepted are recorded. Brightness 10, for
        // example, becomes the line "control 9963776 10".
        if (request == VIDIOC_S_CTRL && result == 0) {
            const auto* control = static_cast<const v4l2_control*>(argument);
            mCamera.Record("control " + std::to_string(control->id) + " " +
                           std::to_string(control->value));
        }
        return result;
    }
    int Poll(int fd, int timeoutMilliseconds) override {
        mCamera.PollControl();
        return EmulatedVideoDevices::Poll(fd, timeoutMilliseconds);
    }

private:
    SimulatedCamera& mCamera;
};

// ---- The USB device

namespace {

// Puts the camera's plug events behind those of another monitor, if there is one. Each monitor
// keeps its own position in the camera's shared list, so several can be open and each sees every
// later event.
class JoinedMonitor : public USBMonitor {
public:
    // Starting at the list's end leaves out changes from before the monitor was opened; those
    // already show in the device listing.
    JoinedMonitor(SimulatedCamera& camera, std::unique_ptr<USBMonitor> others,
                  const std::vector<USBEvent>& events)
        : mCamera(camera), mOthers(std::move(others)), mEvents(events), mNext(events.size()) {}
    void Read(std::vector<USBEvent>& events) override {
        if (mOthers)
            mOthers->Read(events);
        // Has to come before the loop: running a plug command appends to the list that the loop
        // then reads.
        mCamera.PollControl();
        for (; mNext < mEvents.size(); ++mNext)
            events.push_back(mEvents[mNext]);
    }

private:
    SimulatedCamera& mCamera;
    std::unique_ptr<USBMonitor> mOthers;
    const std::vector<USBEvent>& mEvents; // the camera's, which outlives the monitors
    // An index and not an iterator, because appending may move the vector's storage. It stays
    // right as long as events are only appended, never removed.
    size_t mNext;
};

} // namespace

// Answers for the camera's own nodes and passes other questions to the borrowed registry, which
// may be null.
class SimulatedCamera::Registry : public USBRegistryBackend {
public:
    Registry(SimulatedCamera& camera, USBRegistryBackend* others)
        : mCamera(camera), mOthers(others) {}

    void ListUSBDevices(std::vector<USBDeviceRecord>& devices) override {
        mCamera.PollControl();
        if (mOthers)
            mOthers->ListUSBDevices(devices);
        if (mCamera.mPlugged)
            devices.push_back(USBDevice());
    }
    // The camera's node is settled here and never passed on. The record is filled in even while
    // unplugged; the result tells whether it counts.
    bool FindUSBParent(const std::string& devnode, USBDeviceRecord* device) override {
        if (devnode == cVideoNode) {
            *device = USBDevice();
            return mCamera.mPlugged;
        }
        return mOthers && mOthers->FindUSBParent(devnode, device);
    }
    void ListHIDNodes(std::vector<HIDNodeRecord>& nodes) override {
        if (mOthers)
            mOthers->ListHIDNodes(nodes);
        if (mCamera.mPlugged)
            nodes.push_back({cHIDNode, cUSBSyspath, 0x19AB, 0x1010});
    }
    // The camera has no key input, as its button arrives through the HID node, so its own syspath
    // is false without asking the others.
    bool FindKeyInput(const std::string& usbSyspath, std::string* devnode) override {
        return usbSyspath != cUSBSyspath && mOthers && mOthers->FindKeyInput(usbSyspath, devnode);
    }
    // Does not poll, so a command still waiting in the control file is run later and reaches this
    // monitor as an event.
    std::unique_ptr<USBMonitor> OpenMonitor() override {
        return std::make_unique<JoinedMonitor>(mCamera, mOthers ? mOthers->OpenMonitor() : nullptr,
                                               mCamera.mUSBEvents);
    }

private:
    SimulatedCamera& mCamera;
    USBRegistryBackend* mOthers; // borrowed
};

// ---- The HID node

namespace {

// An open HID node working directly on the camera's queues, which it borrows. The read queue is
// shared: a report taken by one connection is gone for another.
class SimulatedHIDConnection : public HIDConnection {
public:
    explicit SimulatedHIDConnection(SimulatedCamera& camera,
                                    std::vector<std::vector<uint8_t>>& reads,
                                    std::vector<std::vector<uint8_t>>& writes)
        : mCamera(camera), mReads(reads), mWrites(writes) {}
    bool ReadDescriptor(std::vector<uint8_t>& descriptor) override {
        descriptor = SimulatedCamera::HIDDescriptor();
        return true;
    }
    // Hands out one report per call: 0 when none is queued, -ENODEV while unplugged even if some
    // are. A press therefore takes two calls, first 1 and then 0.
    int ReadReport(uint8_t* report, size_t capacity) override {
        mCamera.PollControl();
        if (!mCamera.IsPlugged())
            return -ENODEV;
        if (mReads.empty())
            return 0;
        // A report longer than capacity is cut, and its remainder is dropped with the erase below.
        size_t size = std::min(capacity, mReads.front().size());
        std::memcpy(report, mReads.front().data(), size);
        mReads.erase(mReads.begin());
        return int(size);
    }
    // Keeps the raw report, applies it to the picture and then records it in decimal: the bytes 0,
    // 0xAA, 0x10 flip the picture and give "hid 0 170 16". Success is 0, not the number of bytes.
    int WriteReport(const uint8_t* report, size_t size, int) override {
        if (!mCamera.IsPlugged())
            return -ENODEV;
        mWrites.emplace_back(report, report + size);
        mCamera.TakeHIDSettings(report, size);
        std::string line = "hid";
        for (size_t i = 0; i < size; ++i)
            line += " " + std::to_string(report[i]);
        mCamera.Record(line);
        return 0;
    }

private:
    SimulatedCamera& mCamera;
    std::vector<std::vector<uint8_t>>& mReads;
    std::vector<std::vector<uint8_t>>& mWrites;
};

} // namespace

class SimulatedCamera::HID : public HIDBackend {
public:
    HID(SimulatedCamera& camera, HIDBackend* others) : mCamera(camera), mOthers(others) {}
    std::unique_ptr<HIDConnection> Open(const std::string& devnode, int* error) override {
        if (devnode != cHIDNode)
            return mOthers ? mOthers->Open(devnode, error) : nullptr;
        if (!mCamera.mPlugged) {
            *error = -ENOENT;
            return nullptr;
        }
        *error = 0;
        // Button reports queued before the node was opened are dropped, so a new reader does not
        // see an old press. The written reports are kept across openings.
        mCamera.mHIDReads.clear();
        return std::make_unique<SimulatedHIDConnection>(mCamera, mCamera.mHIDReads,
                                                        mCamera.mHIDWrites);
    }
    int ReadKey(const std::string& devnode, int key) override {
        return mOthers ? mOthers->ReadKey(devnode, key) : -ENOENT;
    }

private:
    SimulatedCamera& mCamera;
    HIDBackend* mOthers; // borrowed
};

// ---- The camera

SimulatedCamera* SimulatedCamera::GetIfEnabled() {
    // Decided once, on the first call; later changes to the environment have no effect.
    static SimulatedCamera* camera = [] {
        const char* setting = std::getenv("VISTREL_SIMULATED_CAMERA");
        // The cast gives this return the same type as the one below, which a lambda with a deduced
        // return type requires.
        if (setting == nullptr || std::strcmp(setting, "1") != 0)
            return static_cast<SimulatedCamera*>(nullptr);
        std::string path = DefaultControlPath();
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || runtime[0] != '/')
            std::fprintf(stderr, "simulated camera: no XDG_RUNTIME_DIR; control file %s\n",
                         path.c_str());
        return new SimulatedCamera(path); // lives as long as the process
    }();
    return camera;
}

// Prefers the user's own runtime folder. The fallback folder may be shared between users, so the
// name there ends in the user ID, such as /tmp/vistrel-zr-camera-1000. Relative settings are
// ignored.
std::string SimulatedCamera::DefaultControlPath() {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (folder != nullptr && folder[0] == '/')
        return std::string(folder) + "/vistrel-zr-camera";
    const char* temporary = std::getenv("TMPDIR");
    std::string path = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    return path + "/vistrel-zr-camera-" + std::to_string(::getuid());
}

// Touches no file yet; the first PollControl creates and opens the control file. An empty path
// turns the control file off.
SimulatedCamera::SimulatedCamera(const std::string& controlPath) : mControlPath(controlPath) {}

// Closes the descriptor but leaves the control file in place.
SimulatedCamera::~SimulatedCamera() {
    if (mControl >= 0)
        ::close(mControl);
}

// Created on the first call, and others counts only then; later calls return the same object.
VideoDeviceInterface* SimulatedCamera::GetVideoDevices(VideoDeviceInterface* others) {
    if (!mVideo) {
        mVideo = std::make_unique<Video>(*this, others);
        // An unplug that ran before this object existed could not reach it, so the current state
        // is handed over here.
        mVideo->SetPlugged(cVideoNode, mPlugged);
    }
    return mVideo.get();
}

// As for the video devices, only the first call's others is kept. It is borrowed and must outlive
// its use here, which also holds for GetHIDBackend.
USBRegistryBackend* SimulatedCamera::GetUSBRegistry(USBRegistryBackend* others) {
    if (!mRegistry)
        mRegistry = std::make_unique<Registry>(*this, others);
    return mRegistry.get();
}

HIDBackend* SimulatedCamera::GetHIDBackend(HIDBackend* others) {
    if (!mHID)
        mHID = std::make_unique<HID>(*this, others);
    return mHID.get();
}

// Runs one command and returns false only for an unknown one. Also called by PollControl for each
// line of the control file.
bool SimulatedCamera::RunCommand(const std::string& command) {
    if (command == "press") {
        mHIDReads.push_back({1});
        mHIDReads.push_back({0});
    } else if (command == "unplug" || command == "plug") {
        bool plugged = command == "plug";
        // Plugging in twice is accepted but changes nothing, so monitors see no event without a
        // real change.
        if (plugged == mPlugged)
            return true;
        mPlugged = plugged;
        if (mVideo)
            mVideo->SetPlugged(cVideoNode, plugged);
        mUSBEvents.push_back({plugged, USBDevice()});
    } else {
        return false;
    }
    return true;
}

// Reads what has arrived without waiting and runs the complete lines. Cheap enough to be called
// from nearly every device operation, which is what drives the camera.
void SimulatedCamera::PollControl() {
    if (mControlPath.empty())
        return;
    if (mControl < 0) {
        struct stat info;
        // If the FIFO cannot be created, the path is kept and the next call tries again; only a
        // failed open below gives up for good.
        if (::stat(mControlPath.c_str(), &info) != 0 && ::mkfifo(mControlPath.c_str(), 0600) != 0)
            return;
        // Without O_NONBLOCK, opening a FIFO for reading would wait for a writer, and so would the
        // reads.
        mControl = ::open(mControlPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (mControl < 0) {
            mControlPath.clear(); // not readable: stop trying
            return;
        }
    }
    char buffer[256];
    // Ends on 0, when no writer is connected, and on -1, when one is but has sent nothing.
    for (ssize_t count; (count = ::read(mControl, buffer, sizeof(buffer))) > 0;)
        mPending.append(buffer, size_t(count));
    // A line may arrive in pieces: "pre" stays pending until "ss" and the newline follow. Several
    // lines in one read are run in order.
    for (size_t end; (end = mPending.find('\n')) != std::string::npos;) {
        std::string line = mPending.substr(0, end);
        mPending.erase(0, end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        RunCommand(line);
    }
    // Only an unfinished line is left at this point, so this bounds the memory that input without
    // newlines can take.
    if (mPending.size() > 4096)
        mPending.clear();
}

// The variable is looked up each time, and the file is appended to and closed for each line, so a
// reader finds every entry as soon as it is made. A file that cannot be opened is skipped
// silently.
void SimulatedCamera::Record(const std::string& line) {
    const char* path = std::getenv(cRecordVariable);
    if (path == nullptr || path[0] == 0)
        return;
    if (FILE* file = std::fopen(path, "a")) {
        std::fprintf(file, "%s\n", line.c_str());
        std::fclose(file);
    }
}

void SimulatedCamera::TakeHIDSettings(const uint8_t* report, size_t size) {
    // report[0] is the report ID (0), then the command byte and its values.
    if (size < 3)
        return;
    // Both bits are taken from the same byte, so each such report sets the two together: 0x30
    // turns on both, 0 clears both.
    if (report[1] == 0xAA) {
        mHIDPicture.flipped = (report[2] & 0x10) != 0;
        mHIDPicture.mirrored = (report[2] & 0x20) != 0;
    } else if (report[1] == 0x77) {
        mHIDPicture.light = report[2];
    }
}

// Combines the two sources of settings: flip, mirror and light from HID reports, the rest from the
// video node's controls. Before the video devices are created, only the first source applies.
SimulatedCamera::Picture SimulatedCamera::CurrentPicture() {
    Picture picture = mHIDPicture;
    if (!mVideo)
        return picture;
    for (const EmulatedControl& control : mVideo->FindNode(cVideoNode)->controls) {
        if (control.id == V4L2_CID_BRIGHTNESS)
            picture.brightness = control.value;
        else if (control.id == V4L2_CID_CONTRAST)
            picture.contrast = control.value;
        else if (control.id == V4L2_CID_SATURATION)
            picture.saturation = control.value;
    }
    return picture;
}

// Returns a copy of the node's log, empty as long as the video devices have not been asked for.
std::vector<std::pair<uint32_t, int32_t>> SimulatedCamera::GetControlLog() {
    if (!mVideo)
        return {};
    return mVideo->FindNode(cVideoNode)->controlLog;
}
