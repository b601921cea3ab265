// The live screen's choice of camera, resolution items and capture size.
#include "VLLiveCameraChoice.h"

#include "UULanguageUtilities.h"
#include "VLVistrelZRUtilities.h"

namespace {

using Size = VLLiveCameraChoice::Size;

struct ItemRow {
    VLDropdownMenuItemEnum item;
    int16_t width;
    int16_t height;
};

// Width comes before height in these rows, while Size takes height first, so code that moves a row
// into a Size has to swap the two.
constexpr ItemRow cItems[] = {
    {cResolution320x240Item, 320, 240},
    {cResolution640x480Item, 640, 480},
    {cResolution1280x1024Item, 1280, 1024},
    {cResolution1600x1200Item, 1600, 1200},
};

constexpr uint32_t cOlderCameraProduct = 0xD001;
constexpr uint32_t cOlderCameraVendor = 0x06A5;

// Each side is widened before the multiplication, so the product is formed in 64 bits.
int64_t Area(const Size& size) {
    return int64_t(size.h) * int64_t(size.v);
}

bool Contains(const UUVector<VLDropdownMenuItemEnum>& items, VLDropdownMenuItemEnum item) {
    for (int32_t i = 0; i < items.GetSize(); ++i)
        if (items[i] == item)
            return true;
    return false;
}

} // namespace

const Size VLLiveCameraChoice::cStartSize(480, 640);
const Size VLLiveCameraChoice::cHighResSize(1024, 1280);
const char* const VLLiveCameraChoice::cBuiltInCameraName = "Built-in iSight";

// Each preference gets its own pass over the whole list, so rank beats position: a ZR camera at
// index 2 wins over an older camera at index 0.
int32_t VLLiveCameraChoice::ChooseDevice(const UUVector<DeviceID>& ids,
                                         const UUVector<Name>& names) {
    int32_t count = ids.GetSize();
    if (count == 0)
        return -1;
    if (count < 2)
        return 0;
    for (int32_t i = 0; i < count; ++i)
        if (VLVistrelZRUtilities::IsVistrelZRDevice(ids[i]))
            return i;
    for (int32_t i = 0; i < count; ++i)
        if (ids[i].mProductID == cOlderCameraProduct && ids[i].mVendorID == cOlderCameraVendor)
            return i;
    // The second bound keeps the index inside a shorter name list. A device without a name is not
    // picked here and can only be reached through the final fallback to index 0.
    for (int32_t i = 0; i < count && i < names.GetSize(); ++i)
        if (UULanguageUtilities::Compare(names[i].GetString(), cBuiltInCameraName) != 0)
            return i;
    return 0;
}

void VLLiveCameraChoice::AddHighResSize(UUVector<Size>& sizes) {
    for (int32_t i = 0; i < sizes.GetSize(); ++i)
        if (sizes[i] == cHighResSize)
            return;
    // Only widths are compared, and the search expects them in ascending order. With widths 640
    // and 1600 it stops at index 1, giving 640, 1280, 1600.
    int32_t at = 0;
    while (at < sizes.GetSize() && sizes[at].h < cHighResSize.h)
        ++at;
    sizes.Insert(at, 1, cHighResSize);
}

UUVector<VLDropdownMenuItemEnum> VLLiveCameraChoice::ResolutionItems(const UUVector<Size>& sizes) {
    UUVector<VLDropdownMenuItemEnum> items;
    for (int32_t i = 0; i < sizes.GetSize(); ++i)
        for (const ItemRow& row : cItems)
            if (sizes[i].h == row.width && sizes[i].v == row.height)
                items.Append(row.item);
    return items;
}

// The row's width and height are swapped into the height-first Size. On false the caller's size is
// left as it was.
bool VLLiveCameraChoice::ItemSize(VLDropdownMenuItemEnum item, Size* size) {
    for (const ItemRow& row : cItems)
        if (row.item == item) {
            *size = Size(row.height, row.width);
            return true;
        }
    return false;
}

// The preferred item counts only if this camera offers it; being in the table is not enough.
Size VLLiveCameraChoice::CaptureSize(const UUVector<Size>& sizes,
                                     const UUVector<VLDropdownMenuItemEnum>& items,
                                     VLDropdownMenuItemEnum preferred) {
    Size size = cStartSize;
    if (Contains(items, preferred) && ItemSize(preferred, &size))
        return size;
    if (sizes.IsEmpty())
        return cStartSize;
    size = sizes[0];
    // The strict comparison keeps the earlier of two equal areas. From 640 by 480 (307200) and
    // 1280 by 1024 (1310720) the second is taken.
    for (int32_t i = 1; i < sizes.GetSize(); ++i)
        if (Area(sizes[i]) > Area(size))
            size = sizes[i];
    return size;
}
