// The simulated camera: with VISTREL_SIMULATED_CAMERA=1 in the environment the device
// interface, the USB registry and the HID backend each gain one camera that answers as a ZR2
// (USB 19AB:1010, class 0xEF, subclass 2): a capture node delivering Motion JPEG at 320×240,
// 640×480, 1280×1024 and 1600×1200, 30 frames a second by the layer's clock, of a moving
// test pattern with the frame number (compressed with TurboJPEG); its UVC controls and its
// HID output reports are recorded, and brightness, contrast, saturation, flip, mirror and
// the light's intensity change the pattern as they would a real camera's picture. Its button
// and its plugging are driven from outside by lines written to the control file
// $XDG_RUNTIME_DIR/vistrel-zr-camera (a FIFO made on first use; without XDG_RUNTIME_DIR,
// vistrel-zr-camera-<user id> in the temporary folder): "press", "unplug", "plug". With
// VISTREL_SIMULATED_CAMERA_RECORD naming a file, each control set is also appended to it as a line
// "control <V4L2 id> <value>" and each HID output report as "hid <byte> <byte> ...", in decimal, so
// that a test outside the process sees what the program sent. Nothing above the platform layer
// knows of it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HIDDevice.h"
#include "USBRegistry.h"
#include "V4L2EmulatedDevice.h"

class SimulatedCamera {
public:
    static constexpr const char* cVideoNode = "/dev/video-simulated";
    static constexpr const char* cHIDNode = "/dev/hidraw-simulated";
    static constexpr const char* cUSBSyspath = "/sys/devices/simulated/usb1/1-1";
    static constexpr const char* cCardName = "Vistrel ZR2 Microscope";
    static constexpr const char* cRecordVariable = "VISTREL_SIMULATED_CAMERA_RECORD";

    // The process's simulated camera when the environment asks for one, else null.
    static SimulatedCamera* GetIfEnabled();
    // The control file's path: in XDG_RUNTIME_DIR, else vistrel-zr-camera-<user id> in
    // TMPDIR (or /tmp).
    static std::string DefaultControlPath();

    // A camera driven by the control file at that path (none when empty).
    explicit SimulatedCamera(const std::string& controlPath);
    ~SimulatedCamera();

    // The three backends with the camera joined to the others given (made on the first call;
    // later calls return the same and ignore the argument).
    VideoDeviceInterface* GetVideoDevices(VideoDeviceInterface* others);
    USBRegistryBackend* GetUSBRegistry(USBRegistryBackend* others);
    HIDBackend* GetHIDBackend(HIDBackend* others);

    // Carries out one command line: "press", "unplug" or "plug"; false for anything else.
    bool RunCommand(const std::string& command);
    // Reads the control file without blocking and carries out the complete lines in it.
    void PollControl();

    bool IsPlugged() const { return mPlugged; }
    const std::vector<std::vector<uint8_t>>& GetHIDOutputReports() const { return mHIDWrites; }
    // Appends the line to the record file, when the environment names one.
    static void Record(const std::string& line);
    // Every UVC control set, in order: the V4L2 control id and the value.
    std::vector<std::pair<uint32_t, int32_t>> GetControlLog();

    // The image adjustments that reach the picture; the defaults change nothing.
    struct Picture {
        int32_t brightness = 0;  // -64 ... 64
        int32_t contrast = 32;   // 0 ... 95
        int32_t saturation = 55; // 0 ... 100
        int32_t light = 255;     // the light's intensity, 0 ... 255
        bool flipped = false;    // upside down
        bool mirrored = false;   // left for right
    };
    // The test pattern of frame number sequence as a JPEG.
    static void DrawFrame(uint32_t width, uint32_t height, uint32_t sequence,
                          std::vector<uint8_t>& jpeg);
    static void DrawFrame(uint32_t width, uint32_t height, uint32_t sequence,
                          const Picture& picture, std::vector<uint8_t>& jpeg);
    // The adjustments set now: the node's controls and the HID reports written.
    Picture CurrentPicture();
    // Takes flip, mirror and light from an output report as written to the node (report ID
    // first).
    void TakeHIDSettings(const uint8_t* report, size_t size);
    // The HID report descriptor: a vendor page 0xFFA1 button (usage 3) in a one-byte input
    // report, and an eight-byte output report.
    static std::vector<uint8_t> HIDDescriptor();
    static USBDeviceRecord USBDevice();

    class Video;
    class Registry;
    class HID;

private:
    std::string mControlPath;
    int mControl = -1;
    std::string mPending;
    bool mPlugged = true;
    std::vector<std::vector<uint8_t>> mHIDReads; // input reports waiting to be read
    std::vector<std::vector<uint8_t>> mHIDWrites;
    Picture mHIDPicture; // flip, mirror and light as the HID reports set them
    std::vector<USBEvent> mUSBEvents;
    std::unique_ptr<Video> mVideo;
    std::unique_ptr<Registry> mRegistry;
    std::unique_ptr<HID> mHID;
};
