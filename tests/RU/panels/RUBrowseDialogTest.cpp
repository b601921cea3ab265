// The folder chooser over the scripted dialog system: what it asks of the panel, and which
// choices it reports.
#include "RUBrowseDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "FakeDialogSystem.h"
#include "FileManagerSeams.h"

namespace {

const char* const cPreset = "/media/c/Pictures";

// Volumes whose colon paths are shorter than their POSIX paths ("c:" for "/media/c/"), so
// that only the POSIX path's length can refuse a path of 255 or 256 bytes.
FakeVolumes& ShortNamedVolumes() {
    static FakeVolumes volumes{{{"Computer", "/"}, {"c", "/media/c"}}};
    return volumes;
}

// A folder path of exactly length bytes on the volume "c", or on the start-up volume.
std::string FolderOfLength(std::size_t length, const char* folder = "/media/c/") {
    std::string path = folder;
    return path + std::string(length - path.size(), 'd');
}

struct BrowseCase {
    const char* name;
    FakeDialogSystem::Choice choice;
    bool confirmed;
    std::string result;
};

TEST(RUBrowseDialogTest, ReportsAWholeChoiceAndOtherwiseKeepsThePreset) {
    const BrowseCase cases[] = {
        {"chosen", {true, "/media/card/Captures"}, true, "/media/card/Captures"},
        {"cancelled", {false, ""}, false, cPreset},
        {"255 bytes", {true, FolderOfLength(255)}, true, FolderOfLength(255)},
        {"256 bytes would be cut", {true, FolderOfLength(256)}, false, cPreset},
        {"colon path longer than 255 bytes", {true, FolderOfLength(255, "/tmp/")}, false, cPreset},
        {"no colon-path form",
         {true, "/media/c/\xC3\x9C"
                "bersicht"},
         false,
         cPreset},
    };
    for (const BrowseCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVolumeSource volumes(&ShortNamedVolumes());
        FakeDialogSystem fake;
        ScopedFakeDialogs scope(&fake);
        fake.ScriptFolderPanel(c.choice);
        RUBrowseDialog dialog(nullptr);
        dialog.SetDefaultDirectory(cPreset);
        dialog.Show();
        UUFileSystemString<256> path;
        EXPECT_EQ(c.confirmed, dialog.GetResults(path));
        EXPECT_EQ(c.result, path.GetString());
        ASSERT_EQ(1u, fake.FolderPanels().size());
        EXPECT_EQ(cPreset, fake.FolderPanels()[0].startFolder);
    }
}

TEST(RUBrowseDialogTest, PanelIsModalToTheWindowWithTheTitle) {
    FakeDialogSystem fake;
    ScopedFakeDialogs scope(&fake);
    const Rect bounds{40, 40, 140, 240};
    WindowRef window =
        NewCWindow(nullptr, &bounds, nullptr, true, 0, FrontOfAllWindows(), false, 0);
    RUBrowseDialog dialog(window);
    UUFileSystemString<256> path;
    EXPECT_FALSE(dialog.GetResults(path)) << "nothing is confirmed before Show";
    EXPECT_STREQ("", path.GetString());
    dialog.SetTitleString("Captures");
    dialog.Show();
    ASSERT_EQ(1u, fake.FolderPanels().size());
    EXPECT_EQ(window, fake.FolderPanels()[0].parent);
    EXPECT_EQ("Captures", fake.FolderPanels()[0].title);
    DisposeWindow(window);
}

} // namespace
