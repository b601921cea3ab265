// Stands in for the sequence grabber's settings dialog of a video channel: a modal GTK
// dialog of the capture device's own V4L2 controls (sliders for integers, check boxes for
// booleans, lists for menus), each change applied at once; OK keeps them, Cancel puts back
// the values found when it opened. The model is apart from the widgets so that it can be
// used without a display.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VideoDigitizer.h"

class CameraSettingsModel {
public:
    enum class Kind { slider, checkBox, list };
    struct Setting {
        VDControlInfo control;
        Kind kind;
        std::vector<VDMenuItem> items; // a list's choices
        int32_t found;                 // the value when the model was made
    };

    // Reads the controls of the digitizer (borrowed for the model's life).
    explicit CameraSettingsModel(VideoDigitizerComponent digitizer);

    const std::vector<Setting>& GetSettings() const { return mSettings; }
    // Applies a value to setting index at once; the digitizer's result.
    ComponentResult Change(size_t index, int32_t value);
    // Sets every changed setting back to the value found; the first failure, else noErr.
    ComponentResult Restore();

private:
    VideoDigitizerComponent mDigitizer; // borrowed
    std::vector<Setting> mSettings;
};

constexpr int32_t userCanceledErr = -128;

// Runs the dialog for the digitizer: noErr for OK, userCanceledErr for Cancel (after the
// found values are restored), noDeviceForChannel without a device or controls.
int32_t RunCameraSettingsDialog(VideoDigitizerComponent digitizer, const std::string& title);

// The runner SGSettingsDialog uses: RunCameraSettingsDialog unless tests install another.
using CameraSettingsDialogRunner = int32_t (*)(VideoDigitizerComponent digitizer,
                                               const std::string& title);
// Installs a runner (null: the GTK dialog) and returns the previous one.
CameraSettingsDialogRunner SetCameraSettingsDialogRunner(CameraSettingsDialogRunner runner);
