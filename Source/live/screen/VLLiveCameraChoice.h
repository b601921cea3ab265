// How the live screen picks its camera and capture size: the device among those listed, the
// resolution items a camera's native sizes offer, and the size to capture at.
#pragma once

#include <cstdint>

#include "RUVideoConfiguration.h"
#include "UUVector.h"
#include "VLWidgetItems.h"

class VLLiveCameraChoice {
public:
    using DeviceID = RUVideoConfiguration::DeviceID;
    using Name = RUVideoConfiguration::Name;
    using Size = RUVideoConfiguration::Size; // height first
    static const Size cStartSize;            // 640 by 480
    static const Size cHighResSize;          // 1280 by 1024
    static const char* const cBuiltInCameraName;

    // The index of the device to use; -1 when none is listed. With one device, that one;
    // else the first ZR camera, the first older camera, the first not named as the built-in
    // camera, or the first device. Names may be fewer than identities.
    static int32_t ChooseDevice(const UUVector<DeviceID>& ids, const UUVector<Name>& names);

    // For a ZR camera, 1280 by 1024 is put in before the first size at least 1280 wide (or
    // at the end) when it is missing.
    static void AddHighResSize(UUVector<Size>& sizes);
    // The items of the sizes that have one, in the sizes' order.
    static UUVector<VLDropdownMenuItemEnum> ResolutionItems(const UUVector<Size>& sizes);
    // The preferred item's size when the items hold it, else the first size of the largest
    // area; the start size for an empty list.
    static Size CaptureSize(const UUVector<Size>& sizes,
                            const UUVector<VLDropdownMenuItemEnum>& items,
                            VLDropdownMenuItemEnum preferred);
    // The size of a resolution item; false for a value that is none.
    static bool ItemSize(VLDropdownMenuItemEnum item, Size* size);
};
