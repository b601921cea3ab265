// Reads the older camera's snapshot button through its digitizer's driver parameters: the
// button level 'BtnL', of which a press is the change from released to pressed, and the
// driver's own snapshot 'Snap', turned off while the reader exists.
#pragma once

#include "ComponentDispatch.h"
#include "VideoDigitizer.h"

class RUTamberUSBShotButtonDetection {
public:
    explicit RUTamberUSBShotButtonDetection(VideoDigitizerComponent digitizer);
    ~RUTamberUSBShotButtonDetection();
    RUTamberUSBShotButtonDetection(const RUTamberUSBShotButtonDetection&) = delete;
    RUTamberUSBShotButtonDetection& operator=(const RUTamberUSBShotButtonDetection&) = delete;

    // True once for each press: when the button reads pressed and read released before.
    bool IsButtonPressed();
    bool EnableSnapshot(bool enable);

private:
    // Whether the driver reports the button down now; a failed read counts as up.
    bool ReadButtonLevel();

    VideoDigitizerComponent mDigitizer; // borrowed: the capture channel's
    bool mWasDown = false;
};

// Driver selector wrappers of the older camera's digitizer (selectors 801 to 807): each
// builds the component call for the digitizer and returns CallComponentDispatch's result.
// Only 801 and 802 are used.
ComponentResult RUVDGetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value);
ComponentResult RUVDSetVideoParamValue(VideoDigitizerComponent digitizer, uint32_t parameter,
                                       uint16_t* value);
ComponentResult RUVDGetVideoParamList(VideoDigitizerComponent digitizer, uint32_t first,
                                      uint32_t* list, int32_t* count);
ComponentResult RUVDSaveSettingsToUserData(VideoDigitizerComponent digitizer, UserData* userData,
                                           int32_t flags);
ComponentResult RUVDRestoreSettingsFromUserData(VideoDigitizerComponent digitizer,
                                                UserData* userData, int32_t flags);
ComponentResult RUVDGetVideoParamDefault(VideoDigitizerComponent digitizer, uint32_t parameter,
                                         uint16_t* value);
ComponentResult RUVDGetVideoParamName(VideoDigitizerComponent digitizer, uint32_t parameter,
                                      unsigned char* name);
