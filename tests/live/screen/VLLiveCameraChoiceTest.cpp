// The live screen's choice of camera, resolution items and capture size.
#include "VLLiveCameraChoice.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using DeviceID = RUVideoConfiguration::DeviceID;
using Size = RUVideoConfiguration::Size;

// Each ID gives the product before the vendor: 0x19AB is the vendor that both ZR cameras share.
const DeviceID cOther{0x0001, 0x1234};
const DeviceID cOlder{0xD001, 0x06A5};
const DeviceID cZR1{0x1000, 0x19AB};
const DeviceID cZR2{0x1010, 0x19AB};

// The IDs and names are parallel lists, matched by index. The name list may be shorter than the ID
// list, and the expected choice is an index into the IDs, or -1 when there is none.
struct DeviceCase {
    const char* name;
    std::vector<DeviceID> ids;
    std::vector<std::string> names;
    int32_t chosen;
};

// The rows fix an order of precedence. A ZR camera wins even when the older camera stands before
// it (index 2 of three), the older camera wins over an ordinary one listed first, then comes the
// first camera whose name is not the built-in one, and index 0 is the fallback.
TEST(VLLiveCameraChoiceTest, ChoosesTheDevice) {
    const DeviceCase cases[] = {
        {"no device", {}, {}, -1},
        {"one camera, whatever its name", {cOther}, {"Built-in iSight"}, 0},
        {"a ZR camera among others", {cOlder, cOther, cZR2}, {"a", "b", "c"}, 2},
        {"the older camera before others", {cOther, cOlder}, {"a", "b"}, 1},
        {"the first not named as built in", {cOther, cOther}, {"Built-in iSight", "USB"}, 1},
        {"all named as built in: the first",
         {cOther, cOther},
         {"Built-in iSight", "Built-in iSight"},
         0},
        {"names missing: the first", {cOther, cOther}, {}, 0},
    };
    for (const DeviceCase& row : cases) {
        SCOPED_TRACE(row.name);
        UUVector<DeviceID> ids;
        for (const DeviceID& id : row.ids)
            ids.Append(id);
        UUVector<RUVideoConfiguration::Name> names;
        for (const std::string& name : row.names)
            names.Append(RUVideoConfiguration::Name(name.c_str()));
        EXPECT_EQ(row.chosen, VLLiveCameraChoice::ChooseDevice(ids, names));
    }
}

struct WH {
    int16_t width;
    int16_t height;
};

// The listed sizes are those expected after the optional insertion. The items are the menu values
// of the sizes that have one, in list order, so 1280x1024 before 640x480 gives 2, 1.
struct SizeCase {
    const char* name;
    std::vector<WH> sizes;
    bool isZR;
    int32_t preferred;
    std::vector<WH> listed;
    std::vector<int32_t> items;
    WH capture;
};

// The arguments are swapped on purpose: Size takes the height first, while the tables are written
// width first.
UUVector<Size> Sizes(const std::vector<WH>& list) {
    UUVector<Size> sizes;
    for (const WH& size : list)
        sizes.Append(Size(size.height, size.width));
    return sizes;
}

TEST(VLLiveCameraChoiceTest, ListsResolutionsAndChoosesTheCaptureSize) {
    // A size without a menu item can still be captured: 800x600 has none, but with preference 2
    // not offered its 480000 pixels beat the 307200 of 640x480. 600x800 has the same area as
    // 800x600, so the earlier entry wins.
    const SizeCase cases[] = {
        {"1280x1024 inserted for a ZR camera",
         {{320, 240}, {640, 480}, {1600, 1200}},
         true,
         1,
         {{320, 240}, {640, 480}, {1280, 1024}, {1600, 1200}},
         {0, 1, 2, 3},
         {640, 480}},
        {"1280x1024 appended when no size is as wide",
         {{320, 240}, {640, 480}},
         true,
         2,
         {{320, 240}, {640, 480}, {1280, 1024}},
         {0, 1, 2},
         {1280, 1024}},
        {"1280x1024 kept once when present",
         {{1280, 1024}, {640, 480}},
         true,
         1,
         {{1280, 1024}, {640, 480}},
         {2, 1},
         {640, 480}},
        {"other cameras get no size inserted; preference not offered: the largest",
         {{320, 240}, {640, 480}, {800, 600}},
         false,
         2,
         {{320, 240}, {640, 480}, {800, 600}},
         {0, 1},
         {800, 600}},
        {"the stored preference",
         {{320, 240}, {640, 480}, {800, 600}},
         false,
         0,
         {{320, 240}, {640, 480}, {800, 600}},
         {0, 1},
         {320, 240}},
        {"the first of the largest areas",
         {{800, 600}, {600, 800}, {640, 480}},
         false,
         3,
         {{800, 600}, {600, 800}, {640, 480}},
         {1},
         {800, 600}},
        {"no size: the start size", {}, false, 1, {}, {}, {640, 480}},
    };
    for (const SizeCase& row : cases) {
        SCOPED_TRACE(row.name);
        UUVector<Size> sizes = Sizes(row.sizes);
        if (row.isZR)
            VLLiveCameraChoice::AddHighResSize(sizes);
        UUVector<Size> listed = Sizes(row.listed);
        // The counts must agree before the loop indexes both lists. A mismatch ends the whole
        // test, so later rows do not run.
        ASSERT_EQ(listed.GetSize(), sizes.GetSize());
        for (int32_t i = 0; i < listed.GetSize(); ++i)
            EXPECT_EQ(listed[i], sizes[i]) << "size " << i;
        UUVector<VLDropdownMenuItemEnum> items = VLLiveCameraChoice::ResolutionItems(sizes);
        ASSERT_EQ(int32_t(row.items.size()), items.GetSize());
        for (int32_t i = 0; i < items.GetSize(); ++i)
            EXPECT_EQ(row.items[i], items[i]) << "item " << i;
        // The choice is made from the list after insertion, which is how preference 2 can yield
        // 1280x1024 for a camera that did not report it.
        Size capture =
            VLLiveCameraChoice::CaptureSize(sizes, items, VLDropdownMenuItemEnum(row.preferred));
        EXPECT_EQ(row.capture.width, capture.h);
        EXPECT_EQ(row.capture.height, capture.v);
    }
}

} // namespace
