// The item values that widgets report and the preferences store: toggle faces, radio
// choices and dropdown entries. All are 32-bit values, also read from scripts, so a widget
// may hold values beyond those named here.
#pragma once

#include <cstdint>

enum VLToggleButtonItemEnum : int32_t {
    cAutoExposureOnItem = 20,
    cAutoExposureOffItem = 21,
    cFlipOnItem = 22,
    cFlipOffItem = 23,
    cMirrorOnItem = 24,
    cMirrorOffItem = 25,
};

enum VLRadioGroupItemEnum : int32_t {
    cJPEGFileTypeItem = 3,
    cUnexportedFileTypeItem = 4,
    cPICTFileTypeItem = 5,
    cPowerFrequencyFirstItem = 6,  // stored as 0
    cPowerFrequencySecondItem = 7, // stored as 1
};

enum VLDropdownMenuItemEnum : int32_t {
    cResolution320x240Item = 0,
    cResolution640x480Item = 1,
    cResolution1280x1024Item = 2,
    cResolution1600x1200Item = 3,
    cFramerateFirstItem = 4, // four frame-rate choices, 4 to 7
    cFramerateLastItem = 7,
};

enum VLPopupMenuItemEnum : int32_t {
    cRenameItem = 0,
    cDeleteItem = 1,
    cSaveAsItem = 2,
};
