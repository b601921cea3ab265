/*
 * Covers what the stage builds at its start and from the preferences: three thumbnail lists, their
 * picture size and the folders they are filled from. The first tests replace the records of the
 * stage's script, which has to happen before the collections are loaded and the stage started. The
 * last one starts the stage normally, changes folder preferences and has the lists set up again.
 */
#include "VLStage.h"

#include <string>

#include <gtest/gtest.h>

#include "MacOSXUtils.h"
#include "MediaTesting.h"
#include "ProgramStageFixture.h"
#include "UUFileSystem.h"

namespace {

class VLStageTest : public ProgramStageFixture {};

TEST_F(VLStageTest, TheThumbnailSizeComesFromTheFirstPictureLibraryRecord) {
    // Each record has a key at offset 0 and a script name at offset 2. The record with key 5 is
    // passed over although it comes first, and of the two with key 3 the earlier one wins, so the
    // size is that of "Library", 96 by 72.
    stageRecords = R"([ [ { "at": 0, "type": "u16", "value": 5 },
                          { "at": 2, "type": "script", "value": "Other library" } ],
                        [ { "at": 0, "type": "u16", "value": 3 },
                          { "at": 2, "type": "script", "value": "Library" } ],
                        [ { "at": 0, "type": "u16", "value": 3 },
                          { "at": 2, "type": "script", "value": "Other library" } ] ])";
    ASSERT_TRUE(LoadCollections());
    ASSERT_TRUE(StartStage());
    const VLThumbnailDataManager* lists[] = {stage->GetStillThumbnailDataManager(),
                                             stage->GetVideoThumbnailDataManager(),
                                             stage->GetTimeLapseThumbnailDataManager()};
    for (const VLThumbnailDataManager* list : lists) {
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(96, list->GetThumbnailSize().h);
        EXPECT_EQ(72, list->GetThumbnailSize().v);
    }
    // The two lists share a default folder but must still be separate objects, since their folders
    // can be set apart.
    EXPECT_NE(lists[1], lists[2]);
}

TEST_F(VLStageTest, AStageScriptWithoutAPictureLibraryRecordFailsTheStart) {
    struct Case {
        const char* name;
        std::string records;
    };
    // The start needs a record that has key 3 and also names a script; the last case has the key
    // but nothing at offset 2.
    const Case cases[] = {
        {"no key 3", R"([ [ { "at": 0, "type": "u16", "value": 0 },
                           { "at": 2, "type": "script", "value": "Library" } ] ])"},
        {"no records", "[]"},
        {"key 3 naming nothing", R"([ [ { "at": 0, "type": "u16", "value": 3 } ] ])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stageRecords = c.records;
        ASSERT_TRUE(LoadCollections());
        EXPECT_FALSE(StartStage());
        // The collections loaded for this case are shut down so that the next one can load its own
        // records.
        MMScriptCollection::ShutDownCollections();
        MMPictureCollection::ShutDownCollections();
    }
}

// Still pictures in a folder that the preference names but that is gone, videos in the
// default video folder, time-lapse movies in a folder of their own.
TEST_F(VLStageTest, AFolderPreferenceNamingAMissingFolderLeavesOnlyThatListEmpty) {
    ASSERT_TRUE(LoadCollections());
    ASSERT_TRUE(StartStage());
    home.MakeFolder("Gone");
    home.MakeFile("Gone/kept.jpg");
    home.MakeFolder("Lapse");
    home.MakeFile("Lapse/one.mov");
    home.MakeFile("Lapse/two.mov");
    home.MakeFile(std::string("Videos/") + cSubFolder + "/clip.mov");
    // A decoy: if the still list fell back to its default folder, it would hold this one picture
    // instead of none.
    home.MakeFile(std::string("Pictures/") + cSubFolder + "/default.jpg");
    VLPreferenceManager* manager = stage->GetPreferenceManager();
    auto folderOf = [&](const std::string& relative) {
        int32_t id = 0;
        int16_t volume = 0;
        EXPECT_TRUE(MacOSXUtils::GetDirIDAndVolumeID(home.PathOf(relative).c_str(), &id, &volume));
        return UUDirectory(id, volume);
    };
    // SetFolder refuses a folder that does not exist, so the preference is stored first and the
    // folder removed afterwards.
    ASSERT_TRUE(manager->SetFolder("StillImageFolder", folderOf("Gone")));
    ASSERT_TRUE(manager->SetFolder("TimeLapseImageFolder", folderOf("Lapse")));
    std::filesystem::remove_all(home.PathOf("Gone"));

    CountingPictureReader reader;
    // The two files that must not be listed get pictures too, so their absence cannot be put down
    // to a failed read.
    for (const char* name : {"kept.jpg", "one.mov", "two.mov", "clip.mov", "default.jpg"})
        reader.SetPicture(name, {8, 6, 0x336699});
    // Has to be in place before the lists are set up, as the pictures are read through it.
    VLScopedThumbnailPictureReader scoped(&reader);
    stage->SetupThumbnailDataManagers();
    // The expected sizes 0, 1 and 2 all differ, so lists filled from each other's folders would
    // show.
    EXPECT_EQ(0, stage->GetStillThumbnailDataManager()->GetEntries().GetSize());
    EXPECT_EQ(1, stage->GetVideoThumbnailDataManager()->GetEntries().GetSize());
    EXPECT_EQ(2, stage->GetTimeLapseThumbnailDataManager()->GetEntries().GetSize());
}

} // namespace
