// The save panel over the scripted dialog system: the file type it requires, the name it
// proposes, and which choices it reports.
#include "RUSaveDialog.h"

#include <string>

#include <gtest/gtest.h>

#include "FakeDialogSystem.h"
#include "FileManagerSeams.h"

namespace {

// Volumes whose colon paths are shorter than their POSIX paths ("c:" for "/media/c/"), so
// that only the POSIX path's length can refuse a path of 255 or 256 bytes.
FakeVolumes& ShortNamedVolumes() {
    static FakeVolumes volumes{{{"Computer", "/"}, {"c", "/media/c"}}};
    return volumes;
}

// A file path of exactly length bytes on the volume "c", or on the start-up volume.
std::string FileOfLength(std::size_t length, const char* folder = "/media/c/") {
    std::string path = folder;
    return path + std::string(length - path.size(), 'f');
}

struct SaveCase {
    const char* name;
    const char* fileType;
    FakeDialogSystem::Choice choice;
    bool confirmed;
    std::string result;
};

TEST(RUSaveDialogTest, ReportsAWholeChoiceEndingInTheFileType) {
    const SaveCase cases[] = {
        {"type appended", "jpg", {true, "/tmp/copy"}, true, "/tmp/copy.jpg"},
        {"type kept", "jpg", {true, "/tmp/copy.jpg"}, true, "/tmp/copy.jpg"},
        {"other type gets the type", "jpg", {true, "/tmp/copy.png"}, true, "/tmp/copy.png.jpg"},
        {"no type", nullptr, {true, "/tmp/clip.avi"}, true, "/tmp/clip.avi"},
        {"cancelled", "mov", {false, ""}, false, "/earlier/choice.mov"},
        {"255 bytes with the type",
         "jpg",
         {true, FileOfLength(251)},
         true,
         FileOfLength(251) + ".jpg"},
        {"256 bytes with the type", "jpg", {true, FileOfLength(252)}, false, "/earlier/choice.mov"},
        {"colon path longer than 255 bytes",
         "jpg",
         {true, FileOfLength(251, "/tmp/")},
         false,
         "/earlier/choice.mov"},
        {"no colon-path form",
         "jpg",
         {true, "/tmp/K\xC3\xA4"
                "fer.jpg"},
         false,
         "/earlier/choice.mov"},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVolumeSource volumes(&ShortNamedVolumes());
        FakeDialogSystem fake;
        ScopedFakeDialogs scope(&fake);
        fake.ScriptSavePanel({true, "/earlier/choice.mov"});
        fake.ScriptSavePanel(c.choice);
        RUSaveDialog dialog(nullptr);
        dialog.Show();
        dialog.SetFileType(c.fileType);
        dialog.Show();
        UUFileSystemString<256> path;
        EXPECT_EQ(c.confirmed, dialog.GetResults(path));
        EXPECT_EQ(c.result, path.GetString());
        ASSERT_EQ(2u, fake.SavePanels().size());
        EXPECT_EQ(c.fileType ? c.fileType : "", fake.SavePanels()[1].requiredExtension);
    }
}

TEST(RUSaveDialogTest, PanelStartsAtHomeWithTheProposedNameAndTitle) {
    FakeDialogSystem fake;
    ScopedFakeDialogs scope(&fake);
    RUSaveDialog dialog(nullptr);
    dialog.SetTitleString("Save a copy");
    dialog.SetDefaultFileName("pic0007");
    dialog.SetFileType("pict");
    dialog.SetFileType("jpg");
    dialog.Show();
    ASSERT_EQ(1u, fake.SavePanels().size());
    const SavePanelRequest& request = fake.SavePanels()[0];
    EXPECT_EQ("Save a copy", request.title);
    EXPECT_EQ("pic0007", request.proposedName);
    EXPECT_EQ("jpg", request.requiredExtension) << "the last type set";
    EXPECT_EQ("", request.startFolder) << "the home folder";
    UUFileSystemString<256> path;
    EXPECT_FALSE(dialog.GetResults(path));
}

} // namespace
