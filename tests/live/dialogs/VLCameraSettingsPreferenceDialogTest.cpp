// The camera settings dialog: the resolution it opens with for a camera's list and a stored
// choice, the light source it reads and stores under the model's key, the flags its OK
// queues, and the frame-rate picture with the areas enabled and covered.
#include "VLCameraSettingsPreferenceDialog.h"

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "MM2DPictureMolecule.h"
#include "VLPreferenceKeys.h"

namespace {

// Holds one dialog at a time. The tests free it at the end of each table row, so every row builds
// a new dialog from the preferences as they stand then.
class VLCameraSettingsDialogTest : public DialogFixture {
protected:
    void DestroyWidgets() override { dialog = UUOwned<VLCameraSettingsPreferenceDialog>(); }
    // A null list picks the constructor that takes no resolutions, while an empty list still goes
    // through the list constructor. zrKeys decides whether the light source is read and stored
    // under the ZR or the ZR2 key.
    void Open(const UUVector<VLDropdownMenuItemEnum>* list, bool zrKeys = true) {
        if (list)
            dialog = UUOwned<VLCameraSettingsPreferenceDialog>(
                NewObject<VLCameraSettingsPreferenceDialog>(scene, preferences, *list,
                                                            Script("Camera"), zrKeys));
        else
            dialog = UUOwned<VLCameraSettingsPreferenceDialog>(
                NewObject<VLCameraSettingsPreferenceDialog>(scene, preferences, Script("Camera"),
                                                            zrKeys));
    }
    // Gives "none" when the dialog has no rate picture, which is the case while the area is
    // covered.
    std::string RatePicture() const {
        auto* picture = static_cast<MM2DPictureMolecule*>(dialog->GetFrameratePicture());
        return picture ? Face(picture->GetPictureVisual()) : "none";
    }
    UUOwned<VLCameraSettingsPreferenceDialog> dialog;
};

struct ResolutionCase {
    const char* name;
    std::vector<int> list;
    int stored;
    // Menu item expected on opening, and also the number OK must store.
    int shown;
    const char* okFlags;    // resolution changed, second, light source changed
    bool cameraList = true; // false: the all-four constructor
};

TEST_F(VLCameraSettingsDialogTest, OpensWithAnOfferedResolutionAndOKReportsTheChange) {
    // With 3 stored and {0, 1} offered, item 1 is shown and differs from 3, so the first flag is
    // 1. With {2, 3} there is no item 1 and the first entry, 2, is taken.
    const ResolutionCase cases[] = {
        {"stored and offered", {0, 1, 2}, 2, 2, "camera OK 000"},
        {"stored 1600x1200 not offered: 640x480", {0, 1}, 3, 1, "camera OK 100"},
        {"no 640x480: the first offered", {2, 3}, 0, 2, "camera OK 100"},
        {"only 320x240", {0}, 2, 0, "camera OK 100"},
        {"all four", {}, 3, 3, "camera OK 000", false},
        {"a camera offering none of them: all four", {}, 3, 3, "camera OK 000"},
    };
    for (const ResolutionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to be stored before Open, because the opening item is chosen from it.
        preferences->SetCameraResolution(VLDropdownMenuItemEnum(c.stored));
        UUVector<VLDropdownMenuItemEnum> list;
        for (int value : c.list)
            list.Append(VLDropdownMenuItemEnum(value));
        Open(c.cameraList ? &list : nullptr);
        EXPECT_EQ(c.shown, dialog->GetResolutionMenu()->GetCurrentItem());
        dialog->OnOKButtonClick();
        // OK queues its event, so the log is cleared after the click and holds only what the
        // dispatch delivers.
        log.clear();
        DispatchEvents();
        EXPECT_EQ(std::vector<std::string>{c.okFlags}, log);
        // The fallback is stored even though nobody touched the menu: 3 stored with {0, 1} offered
        // leaves 1.
        EXPECT_EQ(std::to_string(c.shown), Stored(VLPreferenceKeys::cCameraResolution.key));
        dialog = UUOwned<VLCameraSettingsPreferenceDialog>();
    }
}

TEST_F(VLCameraSettingsDialogTest, TheLightSourceUsesTheModelsKey) {
    using namespace VLPreferenceKeys;
    struct Case {
        const char* name;
        bool zrKeys;
        const char* stored; // stored under the model's key first; null: absent
        // Menu item number, which lies 7 above the preset: preset 1 is item 8 and preset 5 is item
        // 12.
        int shown;
        const char* written;
    } cases[] = {
        {"absent shows preset 1", true, nullptr, 8, "1"},
        {"preset 4", true, "4", 11, "4"},
        {"out of range shows preset 5", true, "9", 12, "5"},
        {"ZR2 key", false, "2", 9, "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* key =
            c.zrKeys ? cZRImageAdjustmentsWhiteBalance.key : cZR2ImageAdjustmentsWhiteBalance.key;
        const char* other =
            c.zrKeys ? cZR2ImageAdjustmentsWhiteBalance.key : cZRImageAdjustmentsWhiteBalance.key;
        // Earlier rows leave values behind, so the other key is compared with its text before this
        // row and not with "absent". In the ZR2 row the ZR key still holds the "5" of the row
        // before.
        std::string otherBefore = Stored(other);
        if (c.stored)
            preferences->SetNumber(key, std::stoi(c.stored));
        Open(nullptr, c.zrKeys);
        EXPECT_EQ(c.shown, dialog->GetLightSourceMenu()->GetCurrentItem());
        dialog->OnOKButtonClick();
        // Read before the events are dispatched: the click itself stores the value.
        EXPECT_EQ(c.written, Stored(key));
        EXPECT_EQ(otherBefore, Stored(other));
        log.clear();
        DispatchEvents();
        // An absent key does not count as a change although OK writes "1" to it. A stored "9" that
        // becomes "5" does.
        bool changed = c.stored && std::string(c.stored) != c.written;
        EXPECT_EQ(changed ? "camera OK 001" : "camera OK 000", log.at(0));
        dialog = UUOwned<VLCameraSettingsPreferenceDialog>();
    }
}

TEST_F(VLCameraSettingsDialogTest, TheFrameRatePictureFollowsTheResolutionUntilCovered) {
    Open(nullptr);
    dialog->EnableLightSourceAndFrameRate();
    const std::pair<int, const char*> choices[] = {
        {0, "rate 0"}, {1, "rate 1"}, {2, "rate hi"}, {3, "rate hi"}};
    for (const auto& choice : choices) {
        dialog->OnResolutionChanged(VLDropdownMenuItemEnum(choice.first));
        EXPECT_EQ(choice.second, RatePicture()) << choice.first;
    }
    dialog->DisableLightSourceAndFrameRate();
    EXPECT_NE(nullptr, dialog->GetLightSourceOverlay());
    EXPECT_NE(nullptr, dialog->GetFramerateOverlay());
    EXPECT_EQ("none", RatePicture());
    // A new resolution must not bring the picture back while the area is covered.
    dialog->OnResolutionChanged(cResolution320x240Item);
    EXPECT_EQ("none", RatePicture());
    // The menu's current item is hidden too, not just overlaid.
    EXPECT_EQ(cInvisible, dialog->GetLightSourceMenu()->GetCurrentItemVisual()->GetVisibility());
    dialog->EnableLightSourceAndFrameRate();
    EXPECT_EQ(nullptr, dialog->GetLightSourceOverlay());
    // Once the areas are enabled again, a resolution change sets the picture as before.
    dialog->OnResolutionChanged(cResolution640x480Item);
    EXPECT_EQ("rate 1", RatePicture());
}

} // namespace
