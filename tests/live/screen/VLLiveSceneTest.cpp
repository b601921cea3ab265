// The live screen built from the shipped data: what it shows after construction, the events
// its keys, popup and clicks queue, the image adjustments dialog of each camera model, and
// the notices of its libraries' failures.
#include "VLLiveScene.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LiveScreenRig.h"
#include "LiveStateRecorder.h"
#include "FileManagerSeams.h"
#include "MMKeyEvent.h"
#include "MediaTesting.h"
#include "RUVideoCaptureControl.h"
#include "RUVideoConfiguration.h"
#include "VLMediaSources.h"
#include "VLLiveAct.h"

namespace {

// Gives each test a started live act with its scene and an empty event queue. If the shipped data
// is absent or a pointer comes back null, SetUp skips or fails and the test body does not run, so
// the tests use the pointers without checking them again.
class VLLiveSceneTest : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.HasData())
            GTEST_SKIP() << "the shipped data is not built (VISTREL_RESOURCES)";
        act = rig.Start();
        ASSERT_NE(nullptr, act);
        scene = act->GetScene();
        ASSERT_NE(nullptr, scene);
        queue = act->GetEventQueue();
        // Events still queued from the start would otherwise be read ahead of those that a test
        // causes, and the recorder would report the wrong handler.
        queue->Clear();
    }

    LiveScreenRig rig;
    VLLiveAct* act = nullptr;
    VLLiveScene* scene = nullptr;
    RUEventQueue* queue = nullptr;
};

// Pins the state before any live state has chosen a picture or a camera: the background molecule
// is visible but its picture is empty, no resolutions are listed, and the video configuration and
// capture control already exist.
TEST_F(VLLiveSceneTest, ShowsTheScreenOfTheShippedData) {
    EXPECT_EQ(MMVisibility(1), scene->mBackgroundMolecule->GetVisibility());
    EXPECT_TRUE(scene->mBackgroundPicture->GetPicture().IsEmpty());
    EXPECT_EQ(MMVisibility(0), scene->mFilePopupMenu->GetVisibility());
    EXPECT_EQ(MMVisibility(0), scene->mCaptureButton->GetVisibility());
    EXPECT_TRUE(scene->mFileMenuButton->IsDisabled());
    EXPECT_TRUE(scene->mFullScreenButton->IsDisabled());
    for (VLRolloverButtonMolecule* button :
         {scene->mSnapshotButton.Get(), scene->mCameraSettingsButton.Get(),
          scene->mStillImagePreferenceButton.Get(), scene->mVideoPreferenceButton.Get(),
          scene->mTimeLapsePreferenceButton.Get(), scene->mImageAdjustmentsButton.Get()})
        EXPECT_FALSE(button->IsDisabled());
    EXPECT_EQ(VLLiveScene::cStillModeItem, scene->GetCurrentMode());
    EXPECT_EQ(MMVisibility(0), scene->mStillImageViewer->GetMolecule()->GetVisibility());
    EXPECT_FALSE(scene->mVideoPlayer->IsVisible());
    EXPECT_FALSE(scene->mStillImageLibrary->IsActive());
    EXPECT_FALSE(scene->mVideoLibrary->IsActive());
    EXPECT_FALSE(scene->mTimeLapseLibrary->IsActive());
    EXPECT_TRUE(scene->mCameraResolutions.IsEmpty());
    EXPECT_NE(nullptr, scene->mDialogFont.Get());
    EXPECT_NE(nullptr, scene->mVideoConfiguration.Get());
    EXPECT_NE(nullptr, scene->mVideoCaptureControl.Get());
    EXPECT_FALSE(scene->IsImageAdjustmentsDialogCreated());
    // Only a positive height and width are required here; the position and exact size are left
    // open.
    UUBoxBase<> area = scene->GetPreviewArea();
    EXPECT_GT(area.bottom - area.top, 0);
    EXPECT_GT(area.right - area.left, 0);
}

TEST_F(VLLiveSceneTest, ShowsEachBackgroundPicture) {
    struct Row {
        const char* name;
        std::function<void()> show;
        // Where the picture's ID stands in the scene script. The expected ID is read from there,
        // so the test holds whatever IDs the data carries.
        int16_t offset;
    } rows[] = {
        {"high resolution", [&] { scene->ShowHiResBackgroundPicture(); }, 20},
        {"no live feed", [&] { scene->ShowNoLiveFeedBackgroundPicture(); }, 24},
        {"320x240", [&] { scene->Show320x240BackgroundPicture(); }, 16},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.show();
        EXPECT_EQ(scene->mSceneScript.GetEnumAt(0, row.offset),
                  scene->mBackgroundPicture->GetPicture().GetPictureID());
    }
}

// Keys without a job of their own, such as 0, 10 and 44, act as escape, so the table mixes them
// with the dedicated keys. ProcessKeyEvent must also report every one of these keys as handled.
TEST_F(VLLiveSceneTest, EveryKeyQueuesOneEvent) {
    struct Row {
        uint16_t virtualKey;
        const char* handler;
    } rows[] = {
        {1, "delete"},  {2, "delete"},  {5, "escape"}, {45, "f8"},
        {12, "up"},     {13, "down"},   {0, "escape"}, {10, "escape"},
        {11, "escape"}, {14, "escape"}, {6, "escape"}, {44, "escape"},
    };
    LiveStateRecorder recorder(act);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "virtual key " << row.virtualKey);
        MMKeyEvent key;
        key.virtualKey = row.virtualKey;
        EXPECT_TRUE(scene->ProcessKeyEvent(key));
        EXPECT_EQ(row.handler, recorder.Next(queue));
        // The second read proves that the key queued exactly one event, and it leaves the queue
        // empty for the next row.
        EXPECT_EQ("none", recorder.Next(queue));
    }
}

// Menu values outside the three known items, here 3 and -1, must queue nothing at all. A click on
// the full-screen picture queues the same event as a snapshot. The rows share one queue, so each
// must leave it empty.
TEST_F(VLLiveSceneTest, PopupChoicesAndClicksQueueTheirEvents) {
    LiveStateRecorder recorder(act);
    struct Row {
        const char* name;
        std::function<void()> input;
        const char* handler;
    } rows[] = {
        {"rename", [&] { scene->PopupMenuItemSelected(cRenameItem); }, "rename"},
        {"delete", [&] { scene->PopupMenuItemSelected(cDeleteItem); }, "delete item"},
        {"save as", [&] { scene->PopupMenuItemSelected(cSaveAsItem); }, "save as"},
        {"item 3", [&] { scene->PopupMenuItemSelected(VLPopupMenuItemEnum(3)); }, "none"},
        {"item -1", [&] { scene->PopupMenuItemSelected(VLPopupMenuItemEnum(-1)); }, "none"},
        {"background", [&] { scene->BackgroundPictureClickedOn(); }, "background"},
        {"full-screen picture", [&] { scene->FullScreenClickedOn(); }, "snapshot"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.input();
        EXPECT_EQ(row.handler, recorder.Next(queue));
        EXPECT_EQ("none", recorder.Next(queue));
    }
}

TEST_F(VLLiveSceneTest, OpensTheImageAdjustmentsDialogOfTheCameraModel) {
    struct Row {
        const char* name;
        uint16_t vendor;
        uint16_t product;
        // Beyond marking the row without a dialog, the offset tells which dialog class is
        // expected: 28 for the ZR1 and 32 for the ZR2.
        int16_t scriptOffset; // -1: no dialog of the program
    } rows[] = {
        {"ZR1", 0x19AB, 0x1000, 28},
        {"ZR2", 0x19AB, 0x1010, 32},
        {"another camera: its own settings, failing without a running camera", 0x1234, 0x0001, -1},
    };
    MMGenericScript dialogs(scene->mSceneScript.GetScriptIDAt(0, 72));
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cameras of earlier rows stay in the rig, so each row adds its own at the next index,
        // rebuilds the configuration and then selects its camera by ID. The dialog is chosen for
        // the current camera, not for the first one found.
        rig.AddCamera(index++, row.name, {{640, 480}}, row.vendor, row.product);
        scene->ReinitVideoConfiguration();
        // The product comes first in the ID, and the size below is height before width, so 480,
        // 640 means 640x480.
        RUVideoConfiguration::DeviceID id{row.product, row.vendor};
        ASSERT_TRUE(scene->mVideoConfiguration->SetCurrentVideoCaptureDevice(
            id, RUVideoConfiguration::Size(480, 640)));
        scene->CreateImageAdjustmentsDialog();
        // For a camera of another model the program has no dialog. The request goes to the
        // camera's own settings window, which cannot open here, so the outcome is a notice and no
        // dialog. The check for an empty list comes first because back() needs an element.
        if (row.scriptOffset < 0) {
            EXPECT_FALSE(scene->IsImageAdjustmentsDialogCreated());
            ASSERT_FALSE(rig.Notices().empty());
            EXPECT_NE(std::string::npos, rig.Notices().back().find("settings window"));
            continue;
        }
        ASSERT_TRUE(scene->IsImageAdjustmentsDialogCreated());
        VLImageAdjustmentsDialog* dialog = scene->mImageAdjustmentsDialog.Get();
        // Both casts are checked on each row, so neither class may derive from the other. If the
        // ZR2 dialog were also a ZR dialog, the second check would fail at offset 32.
        EXPECT_EQ(row.scriptOffset == 32,
                  dynamic_cast<VLZR2ImageAdjustmentsDialog*>(dialog) != nullptr);
        EXPECT_EQ(row.scriptOffset == 28,
                  dynamic_cast<VLZRImageAdjustmentsDialog*>(dialog) != nullptr);
        // Asking again while the dialog exists must leave one in place, and a single destroy must
        // then remove it. This also clears the way for the next row's model.
        scene->CreateImageAdjustmentsDialog();
        EXPECT_TRUE(scene->IsImageAdjustmentsDialogCreated());
        scene->DestroyImageAdjustmentsDialog();
        EXPECT_FALSE(scene->IsImageAdjustmentsDialogCreated());
    }
}

// Each failure of a library shows its text as a notice; the files vanish from disk under the
// listed entries, so that the rename and the delete fail.
TEST_F(VLLiveSceneTest, LibraryFailuresShowTheirNotices) {
    std::string folder = std::string(std::getenv("HOME")) + "/Pictures";
    FakeVolumes volumes{{{"Data", VISTREL_RESOURCES}, {"Home", std::getenv("HOME")}}};
    // Declared after the volumes, so it is destroyed before them and the installed source never
    // outlives its object. The reader and its installer below follow the same order.
    ScopedVolumeSource volumesInstalled{&volumes};
    CountingPictureReader reader;
    VLScopedThumbnailPictureReader readerInstalled{&reader};
    for (const char* name : {"a.jpg", "b.jpg"}) {
        // The file holds plain text, not an image. The installed reader supplies the 40x30 picture
        // under that name, so the library has something to list without decoding a file.
        std::ofstream(folder + "/" + name) << "picture";
        reader.SetPicture(name, {40, 30, 0x3080C0});
    }
    VLPictureLibrary* library = scene->mStillImageLibrary.Get();
    library->Activate(FolderAt(folder));
    library->SetCurrentlySelectedThumbnailIndex(1);
    ASSERT_EQ(1, library->GetCurrentlySelectedThumbnailIndex());
    // The name is read from the selected entry instead of being assumed, so the test does not
    // depend on the order in which the library lists the two files.
    std::string other = library->GetStrip()->GetSelectedEntry().mName.GetString();
    struct Row {
        const char* name;
        std::function<void()> failure;
        const char* words;
    } rows[] = {
        {"rename onto another file's name",
         [&] {
             // The edited text carries no extension, so the name is cut at its first dot: "a.jpg"
             // is passed as "a".
             library->OnEditableTextDismiss(0, other.substr(0, other.find('.')).c_str());
             rig.Pass();
         },
         "already exists"},
        {"delete of a vanished file",
         [&] {
             // Both files go, so it does not matter which one is selected. The last row relies on
             // this too: its rename fails because the files are already gone, so the rows must
             // keep their order.
             std::filesystem::remove_all(folder + "/a.jpg");
             std::filesystem::remove_all(folder + "/b.jpg");
             library->DeleteCurrentSelection();
         },
         "could not be deleted"},
        {"rename of a vanished file",
         [&] {
             library->OnEditableTextDismiss(0, "c");
             rig.Pass();
         },
         "could not be renamed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Notices pile up over the rows. Remembering the count restricts the search to those that
        // this row adds.
        size_t shown = rig.Notices().size();
        row.failure();
        // A rename's notice waits for the next pass, in which the live states may show
        // their own.
        std::vector<std::string> notices = rig.Notices();
        // Exactly one new notice may carry the expected words. With two new notices, one from the
        // library and one from a live state, the count is still 1, while a failure reported twice
        // gives 2. The title is required of both.
        int found = 0;
        for (size_t i = shown; i < notices.size(); ++i) {
            EXPECT_EQ(0u, notices[i].find("Vistrel ZR: ")) << "the title";
            found += notices[i].find(row.words) != std::string::npos;
        }
        EXPECT_EQ(1, found) << ::testing::PrintToString(notices);
    }
}

// Edges that merely touch do not count: a box whose right is 100 and another whose left is 100 are
// apart. The result is the same with the boxes swapped.
bool Overlap(const UUBoxBase<>& a, const UUBoxBase<>& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The boxes that take the clicks on a cell (its thumbnail and its name) keep off the
// strip's scroll buttons, the file button and every other cell, for every number of files
// the strip can show and after it scrolled to its end: a click on a button is the
// button's, whatever the cells hold.
TEST_F(VLLiveSceneTest, CellsTakeNoClicksOffTheStripsButtons) {
    std::string folder = std::string(std::getenv("HOME")) + "/Pictures";
    FakeVolumes volumes{{{"Data", VISTREL_RESOURCES}, {"Home", std::getenv("HOME")}}};
    ScopedVolumeSource volumesInstalled{&volumes};
    CountingPictureReader reader;
    VLScopedThumbnailPictureReader readerInstalled{&reader};
    VLPictureLibrary* library = scene->mStillImageLibrary.Get();
    struct Button {
        // The boxes start empty and are read again after each activation, since the strip is
        // fetched anew each time.
        const char* name;
        UUBoxBase<> box;
    } buttons[] = {{"scroll left", {}}, {"scroll right", {}}, {"file", {}}};
    // Each turn adds one file to those already there, so the folder holds exactly this many when
    // it is activated. Counting from 1001 keeps all names the same length.
    for (int32_t files = 1; files <= 12; ++files) {
        std::string name = "pic" + std::to_string(1000 + files) + ".jpg";
        std::ofstream(folder + "/" + name) << "picture";
        reader.SetPicture(name, {640, 480, uint32_t(0x303030 + files)});
        library->Activate(FolderAt(folder));
        VLPictureLibraryUI* strip = library->GetStrip();
        ASSERT_NE(nullptr, strip);
        buttons[0].box = strip->GetScrollLeftButton()->GetVisual()->GetBounds();
        buttons[1].box = strip->GetScrollRightButton()->GetVisual()->GetBounds();
        buttons[2].box = scene->mFileMenuButton->GetVisual()->GetBounds();
        // The unscrolled pass must come first, because scrolling changes the strip and nothing
        // scrolls it back within the turn.
        for (bool scrolled : {false, true}) {
            // Clicks until the right button disables itself, which marks the end. If it is
            // disabled from the start, nothing moves and the second pass checks the same cells
            // again.
            if (scrolled)
                while (!strip->GetScrollRightButton()->IsDisabled())
                    strip->ScrollRightButtonClicked();
            for (int32_t k = 0; k < strip->GetCellCount(); ++k) {
                SCOPED_TRACE(std::to_string(files) + " files, cell " + std::to_string(k) +
                             (scrolled ? ", scrolled" : ""));
                VLPictureLibraryMolecule* cell = strip->GetCell(k);
                UUBoxBase<> thumbnail = cell->GetThumbnailVisual()->GetBounds();
                UUBoxBase<> label = cell->GetLabel()->GetBounds();
                // A name box without area could take no click, so its presence is checked before
                // its position.
                EXPECT_TRUE(label.HasArea()) << "the name takes clicks";
                // Equality is allowed: the name may start on the very row where the thumbnail
                // ends, because the bottom edge lies outside the box.
                EXPECT_LE(thumbnail.bottom, label.top) << "the name lies below its thumbnail";
                for (const Button& button : buttons) {
                    EXPECT_FALSE(Overlap(thumbnail, button.box)) << button.name;
                    EXPECT_FALSE(Overlap(label, button.box)) << button.name;
                }
                // Compares this cell's name with the thumbnail and name of every other cell. This
                // cell's thumbnail against another's name is covered when the outer loop reaches
                // that other cell.
                for (int32_t other = 0; other < strip->GetCellCount(); ++other) {
                    if (other == k)
                        continue;
                    VLPictureLibraryMolecule* neighbour = strip->GetCell(other);
                    EXPECT_FALSE(Overlap(label, neighbour->GetThumbnailVisual()->GetBounds()))
                        << "cell " << other << "'s thumbnail";
                    EXPECT_FALSE(Overlap(label, neighbour->GetLabel()->GetBounds()))
                        << "cell " << other << "'s name";
                }
            }
        }
        // Ends the turn with the library inactive, so the next activation lists the folder with
        // its added file.
        library->Deactivate();
    }
}

} // namespace
