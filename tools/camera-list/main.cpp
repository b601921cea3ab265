// camera-list: prints every camera the capture service finds, with its input name, device,
// USB identity (DeviceID), native size and rate, capture sizes, formats and controls.
// VISTREL_SIMULATED_CAMERA=1 adds the simulated ZR2. With --frame FILE it also writes the
// first camera's newest Motion JPEG frame at its native size into FILE.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "RUVideoConfiguration.h"
#include "VLVistrelZRUtilities.h"

namespace {

using Name = RUVideoConfiguration::Name;
using Size = RUVideoConfiguration::Size;

// Returns a literal with its own leading space, so the caller can append it straight after the
// vendor number; an unrecognised device adds nothing. The first match wins.
const char* ModelOf(RUVideoConfiguration::DeviceID id) {
    if (VLVistrelZRUtilities::AllowVistrelZRImageAdjustments(id))
        return " (ZR1)";
    if (VLVistrelZRUtilities::AllowVistrelZR2ImageAdjustments(id))
        return " (ZR2)";
    if (id.mProductID == 0xD001 && id.mVendorID == 0x06A5)
        return " (older Tamber camera)";
    if (id.mProductID == RUVideoConfiguration::cNoUSBMatch)
        return " (not on USB)";
    return "";
}

// Gives an empty string when the list can't be had or nothing is selected.
std::string SelectedDevice(const RUVideoConfiguration& configuration) {
    SGDeviceList list = nullptr;
    std::string path;
    if (SGGetChannelDeviceList(configuration.GetVideoChannel(), 0, &list) != noErr)
        return path;
    // A negative index means no selection and must not reach the entry array.
    if (list->selectedIndex >= 0) {
        // The name is a Pascal string: byte 0 holds the length and the text follows, so 3, 'a',
        // 'b', 'c' gives "abc".
        const unsigned char* name = list->entry[list->selectedIndex].name;
        path.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    // The list can go now because path holds its own copy of the name.
    SGDisposeDeviceList(configuration.GetGrabber(), list);
    return path;
}

void PrintFormats(VideoDigitizerComponent digitizer) {
    std::vector<VDFormatInfo> formats;
    VDGetFormats(digitizer, &formats);
    for (const VDFormatInfo& format : formats) {
        std::printf("  format %s (%s):", VDFourCCName(format.fourcc).c_str(),
                    format.description.c_str());
        for (const VDFrameSize& size : format.sizes)
            std::printf(" %ux%u@%u", size.width, size.height, size.framesPerSecond);
        std::printf("\n");
    }
}

void PrintControls(VideoDigitizerComponent digitizer) {
    std::vector<VDControlInfo> controls;
    VDGetControls(digitizer, &controls);
    for (const VDControlInfo& control : controls)
        std::printf("  control %s: %d (%d to %d, step %d, default %d)\n", control.name.c_str(),
                    control.value, control.minimum, control.maximum, control.step,
                    control.defaultValue);
}

void PrintCamera(RUVideoConfiguration& configuration, const Name& name) {
    std::printf("%s\n", name.GetString());
    // Selection comes first because the queries below go through the configuration's current video
    // channel. The camera stays selected on return.
    if (!configuration.SetCurrentVideoCaptureDevice(name, Size())) {
        std::printf("  cannot be selected\n");
        return;
    }
    RUVideoConfiguration::DeviceID id;
    Size ignored;
    configuration.GetCurrentVideoCaptureDevice(id, ignored);
    std::printf("  device %s\n", SelectedDevice(configuration).c_str());
    std::printf("  DeviceID: product 0x%04X, vendor 0x%04X%s\n", id.mProductID, id.mVendorID,
                ModelOf(id));
    Rect bounds = {};
    Fixed rate = 0;
    SGGetSrcVideoBounds(configuration.GetVideoChannel(), &bounds);
    SGGetFrameRate(configuration.GetVideoChannel(), &rate);
    // The rate is 16.16 fixed point and the shift drops the fraction: 0x001E0000 prints 30, and
    // 29.97 prints 29.
    std::printf("  native size %d x %d, %d frames a second\n", bounds.right - bounds.left,
                bounds.bottom - bounds.top, rate >> 16);
    UUVector<Size> sizes;
    configuration.GetNativeCameraVideoSizes(name, sizes);
    std::printf("  capture sizes:");
    // The comma goes before every size but the first.
    for (int32_t i = 0; i < sizes.GetSize(); ++i)
        std::printf("%s %d x %d", i ? "," : "", sizes[i].h, sizes[i].v);
    std::printf("\n");
    VideoDigitizerComponent digitizer =
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel());
    PrintFormats(digitizer);
    PrintControls(digitizer);
}

// Streams the selected camera for up to two seconds and writes the newest frame there.
bool WriteFrame(const RUVideoConfiguration& configuration, const char* path) {
    VideoDigitizerComponent digitizer =
        SGGetVideoDigitizerComponent(configuration.GetVideoChannel());
    // Once capture has started, the function must not return before VDCaptureStop.
    if (VDCaptureStart(digitizer, 4) != noErr)
        return false;
    VDCaptureFrame frame = {};
    // Starting with this code lets the loop run; it is taken to mean that no frame is ready yet,
    // while any other result, success or error, ends the wait.
    ComponentResult result = cantDoThatInCurrentMode;
    // 200 sleeps of 10 ms give the two-second limit.
    for (int attempt = 0; attempt < 200 && result == cantDoThatInCurrentMode; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        result = VDCaptureNewestFrame(digitizer, &frame);
    }
    bool written = false;
    // The bytes are written unconverted, so a frame in another format is refused.
    if (result == noErr && std::strncmp(VDFourCCName(frame.fourcc).c_str(), "MJPG", 4) == 0) {
        if (FILE* file = std::fopen(path, "wb")) {
            written = std::fwrite(frame.bytes, 1, frame.size, file) == frame.size;
            // fclose stands first so that the file is closed even after a short write, and a
            // failure while flushing also counts as not written.
            written = std::fclose(file) == 0 && written;
        }
    }
    VDCaptureStop(digitizer);
    std::printf("frame %u %s %s\n", frame.sequence, written ? "written to" : "not written to",
                path);
    return written;
}

} // namespace

int main(int argc, char** argv) {
    // Any other arguments are ignored and only the listing is made.
    const char* framePath = argc == 3 && std::strcmp(argv[1], "--frame") == 0 ? argv[2] : nullptr;
    RUVideoConfiguration configuration(false);
    UUVector<Name> names;
    // Leaving here on an empty list also makes names[0] valid further down.
    if (!configuration.GetVideoCaptureDevices(names) || names.GetSize() == 0) {
        std::printf("No camera found.\n");
        return 1;
    }
    for (int32_t i = 0; i < names.GetSize(); ++i)
        PrintCamera(configuration, names[i]);
    // The listing left the last selectable camera current, so the first is selected again. With
    // three cameras, the frame would otherwise come from the third.
    if (framePath != nullptr)
        return configuration.SetCurrentVideoCaptureDevice(names[0], Size()) &&
                       WriteFrame(configuration, framePath)
                   ? 0
                   : 1;
    // A plain listing succeeds even if some camera could not be selected.
    return 0;
}
