// The older camera's button over its digitizer's parameters.
#include "RUTamberUSBShotButtonDetection.h"

namespace {

// Each argument of a driver call becomes one intptr_t slot, and the overloads pick the conversion
// by type. Where intptr_t has 64 bits, an unsigned value is filled up with zeros and a signed one
// keeps its sign.
intptr_t Slot(uint32_t value) {
    return intptr_t(value);
}
intptr_t Slot(int32_t value) {
    return intptr_t(value);
}
// Just the address goes into the slot, so what it points to must live until the call has returned.
template <class T> intptr_t Slot(T* pointer) {
    return reinterpret_cast<intptr_t>(pointer);
}

// A component call of the digitizer: flags 0, the parameters' byte count, the selector, the
// parameters from the last to the first, then the instance.
template <class... Parameters>
ComponentResult CallDriver(VideoDigitizerComponent digitizer, int16_t selector,
                           Parameters... parameters) {
    const intptr_t given[] = {Slot(parameters)...};
    constexpr int count = int(sizeof...(Parameters));
    static_assert(count < ComponentParameters::cMaxSlots, "a slot is left for the instance");
    ComponentParameters call;
    // Four bytes are counted for each parameter whatever the width of a slot, and the instance is
    // left out: two parameters give 8.
    call.paramSize = uint8_t(count * 4);
    call.what = selector;
    // For selector 803 the slots become count, list, first, and the digitizer follows in slot 3.
    for (int i = 0; i < count; ++i)
        call.params[i] = given[count - 1 - i];
    call.params[count] = Slot(digitizer);
    return CallComponentDispatch(&call);
}

} // namespace

ComponentResult RUVDGetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value) {
    return CallDriver(digitizer, 801, parameter, value);
}

ComponentResult RUVDSetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value) {
    return CallDriver(digitizer, 802, parameter, value);
}

ComponentResult RUVDGetVideoParamList(VideoDigitizerComponent digitizer, uint32_t first,
                                      uint32_t* list, int32_t* count) {
    return CallDriver(digitizer, 803, first, list, count);
}

ComponentResult RUVDSaveSettingsToUserData(VideoDigitizerComponent digitizer, UserData* userData,
                                           int32_t flags) {
    return CallDriver(digitizer, 804, userData, flags);
}

ComponentResult RUVDRestoreSettingsFromUserData(VideoDigitizerComponent digitizer,
                                                UserData* userData, int32_t flags) {
    return CallDriver(digitizer, 805, userData, flags);
}

ComponentResult RUVDGetVideoParamDefault(VideoDigitizerComponent digitizer, uint32_t parameter,
                                         uint16_t* value) {
    return CallDriver(digitizer, 806, parameter, value);
}

ComponentResult RUVDGetVideoParamName(VideoDigitizerComponent digitizer, uint32_t parameter,
                                      unsigned char* name) {
    return CallDriver(digitizer, 807, parameter, name);
}

RUTamberUSBShotButtonDetection::RUTamberUSBShotButtonDetection(VideoDigitizerComponent digitizer)
    : mDigitizer(digitizer) {
    mWasDown = ReadButtonLevel(); // a button held at start is no press
    EnableSnapshot(false);
}

RUTamberUSBShotButtonDetection::~RUTamberUSBShotButtonDetection() {
    // The digitizer is borrowed, so it must still be valid when the reader is destroyed. The
    // parameter becomes 1 whatever it held before construction.
    EnableSnapshot(true);
}

bool RUTamberUSBShotButtonDetection::ReadButtonLevel() {
    uint16_t value = 0;
    // Bit 0 alone carries the level: a value of 3 reads as down, 2 as up.
    return RUVDGetVideoParamValue(mDigitizer, kButtonLevelParameter, &value) == noErr &&
           (value & 1) != 0;
}

// Each call moves the remembered level on, so a press is reported to one caller. From a released
// button, the levels up, down, down, up, down give false, true, false, false, true.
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
