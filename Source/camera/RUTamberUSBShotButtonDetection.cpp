// The older camera's button over its digitizer's parameters.
#include "RUTamberUSBShotButtonDetection.h"

ComponentResult RUVDGetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value) {
    return VDGetVideoParamValue(digitizer, parameter, value);
}

ComponentResult RUVDSetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value) {
    return VDSetVideoParamValue(digitizer, parameter, value);
}

RUTamberUSBShotButtonDetection::RUTamberUSBShotButtonDetection(VideoDigitizerComponent digitizer)
    : mDigitizer(digitizer) {
    mWasDown = ReadButtonLevel(); // a button held at start is no press
    EnableSnapshot(false);
}

RUTamberUSBShotButtonDetection::~RUTamberUSBShotButtonDetection() {
    EnableSnapshot(true);
}

bool RUTamberUSBShotButtonDetection::ReadButtonLevel() {
    uint16_t value = 0;
    return RUVDGetVideoParamValue(mDigitizer, kButtonLevelParameter, &value) == noErr &&
           (value & 1) != 0;
}

bool RUTamberUSBShotButtonDetection::IsButtonPressed() {
    bool down = ReadButtonLevel();
    bool pressed = down && !mWasDown;
    mWasDown = down;
    return pressed;
}

bool RUTamberUSBShotButtonDetection::EnableSnapshot(bool enable) {
    uint16_t value = enable ? 1 : 0;
    return RUVDSetVideoParamValue(mDigitizer, kSnapshotParameter, &value) == noErr;
}
