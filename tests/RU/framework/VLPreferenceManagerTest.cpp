/*
 * Checks VLPreferenceManager against a temporary preference store and a temporary home folder.
 * Typed getters and setters are run from tables of cases, so stored numbers, item values and
 * return values are fixed on both sides of the conversion. Folder tests turn POSIX paths into
 * UUDirectory values and colon paths back into the same type, which lets results be compared
 * whatever form they started in. The user folders have to exist before a manager is constructed,
 * because construction works out the default folders and makes their subfolders. Several tests
 * call ForgetPreferences between writing and reading, so that the value has to survive outside the
 * process's own copy.
 */
#include "VLPreferenceManager.h"

#include <climits>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "MacOSXUtils.h"
#include "Preferences.h"
#include "UUFileSystem.h"
#include "UserFolderFixture.h"

namespace {

// A path that cannot be resolved gives a default UUDirectory, the same answer FolderOfColonPath
// gives on failure, so a test can compare the results of both helpers directly.
UUDirectory FolderOfPOSIXPath(const std::string& path) {
    int32_t directoryID = 0;
    int16_t volume = 0;
    if (!MacOSXUtils::GetDirIDAndVolumeID(path.c_str(), &directoryID, &volume))
        return UUDirectory();
    return UUDirectory(directoryID, volume);
}

UUDirectory FolderOfColonPath(const UUFixedSizeString<256>& path) {
    UUDirectory folder;
    UUFileSystemString<256> name;
    // A name left over after parsing means the path ended in a file name instead of a folder, and
    // that counts as a failure here even though the parse itself succeeded.
    if (!UUFileSystem::ParsePathName(path.GetString(), &folder, &name) || name.GetString()[0])
        return UUDirectory();
    return folder;
}

// The empty name makes BuildPathName give the path of the folder itself. Callers append
// "picture.jpg" or "Gone:" straight to the result, so they depend on it ending with the separator.
UUFixedSizeString<256> ColonPathOf(const std::string& posix) {
    UUFileSystemString<256> path;
    UUFileSystem::BuildPathName(&path, FolderOfPOSIXPath(posix), "");
    return path.GetString();
}

class VLPreferenceManagerTest : public UserFolderFixture {
protected:
    // The base class has to set up the home first, and both user folders must be there before a
    // test constructs its manager.
    void SetUp() override {
        UserFolderFixture::SetUp();
        MakeUserFolders("Pictures", "Videos");
    }
};

// An absent number answers false; an absent text is no failure (only a stored text that is
// not ASCII or does not fit is).
TEST_F(VLPreferenceManagerTest, EveryAbsentKeyGivesItsDefault) {
    VLPreferenceManager manager;
    for (const VLNumberPreference& preference : VLPreferenceKeys::cNumbers) {
        SCOPED_TRACE(preference.key);
        // The odd starting value shows that the default is really written to the output even
        // though the call answers false.
        int32_t value = 12345;
        EXPECT_FALSE(manager.GetNumber(preference, &value));
        EXPECT_EQ(preference.defaultValue, value);
    }
    for (const VLTextPreference& preference : VLPreferenceKeys::cTexts) {
        SCOPED_TRACE(preference.key);
        // Starts as "x" because a default text may be empty, and an untouched empty string would
        // then pass unnoticed.
        UUFixedSizeString<256> value("x");
        EXPECT_TRUE(manager.GetString(preference, value));
        EXPECT_STREQ(preference.defaultValue, value.GetString());
    }
    // The order has to follow cFolders, since the loop below pairs the two arrays by index: still,
    // video, time-lapse.
    const UUFixedSizeString<256>* defaults[] = {&manager.mDefaultStillFolder,
                                                &manager.mDefaultVideoFolder,
                                                &manager.mDefaultTimeLapseFolder};
    for (int i = 0; i < 3; ++i) {
        const char* key = VLPreferenceKeys::cFolders[i];
        SCOPED_TRACE(key);
        UUFixedSizeString<256> value;
        EXPECT_TRUE(manager.GetString(key, *defaults[i], value));
        EXPECT_STREQ(defaults[i]->GetString(), value.GetString());
        UUDirectory folder;
        // GetFolder takes the default as text and resolves it, so this also needs the default
        // folder to exist on disk.
        EXPECT_TRUE(manager.GetFolder(key, defaults[i]->GetString(), folder));
        EXPECT_EQ(FolderOfColonPath(*defaults[i]), folder);
    }
    // A key added to or taken out of one of the three tables changes this sum, which is a reminder
    // to update the expected count with it.
    EXPECT_EQ(39u, std::size(VLPreferenceKeys::cNumbers) + std::size(VLPreferenceKeys::cTexts) +
                       std::size(VLPreferenceKeys::cFolders));
    // Handing out a default must not store it. The key is read below the manager, where a written
    // default would be found.
    int32_t value = 0;
    EXPECT_FALSE(PreferencesGetNumber(VLPreferenceKeys::cCameraResolution.key, &value))
        << "reading wrote the key";
}

// A typed getter over a stored number (or an absent key) gives its item and whether the
// key was there.
struct ItemCase {
    const char* name;
    const char* key;
    // When false, nothing is stored for the case and value is ignored.
    bool stored;
    int32_t value;
    std::function<bool(VLPreferenceManager&, int32_t*)> get;
    int32_t item;
    bool result;
};

// Wraps a getter for one enum type so that getters of different enum types fit in one table of
// int32_t results. E has to be named at the call because it cannot be deduced from the member
// pointer, while G is deduced.
template <class E, class G> std::function<bool(VLPreferenceManager&, int32_t*)> Getter(G getter) {
    return [getter](VLPreferenceManager& manager, int32_t* item) {
        // If the getter leaves its output alone, -99 reaches the comparison and matches no
        // expected item.
        E value = E(-99);
        bool result = (manager.*getter)(&value);
        *item = value;
        return result;
    };
}

TEST_F(VLPreferenceManagerTest, TypedGettersTurnStoredNumbersIntoItems) {
    auto mirror = Getter<VLToggleButtonItemEnum>(&VLPreferenceManager::GetZRMirror);
    auto exposure = Getter<VLToggleButtonItemEnum>(&VLPreferenceManager::GetZR2AutoExposure);
    auto flip = Getter<VLToggleButtonItemEnum>(&VLPreferenceManager::GetZR2Flip);
    auto frequency = Getter<VLRadioGroupItemEnum>(&VLPreferenceManager::GetZRPowerFrequency);
    auto fileType = Getter<VLRadioGroupItemEnum>(&VLPreferenceManager::GetStillImageFileType);
    auto resolution = Getter<VLDropdownMenuItemEnum>(&VLPreferenceManager::GetCameraResolution);
    auto framerate = Getter<VLDropdownMenuItemEnum>(&VLPreferenceManager::GetCameraFramerate);
    // Toggles treat a nonzero number as on, so 5 and -1 both give the on item, and an absent
    // toggle answers false while still giving its default. The file type and the two dropdown
    // getters answer true even for an absent key. Resolutions outside the known range fall to item
    // 0, as -1 and 4 do. Framerates run backwards: the item is 7 minus the number, so 3 gives 4
    // and 0 gives 7, and the absent key gives 5, as a stored 2 would.
    const ItemCase cases[] = {
        {"absent mirror", "ZRImageAdjustmentsMirror", false, 0, mirror, 25, false},
        {"mirror on", "ZRImageAdjustmentsMirror", true, 5, mirror, 24, true},
        {"absent auto exposure", "ZR2ImageAdjustmentsAutoExposure", false, 0, exposure, 20, false},
        {"auto exposure off", "ZR2ImageAdjustmentsAutoExposure", true, 0, exposure, 21, true},
        {"flip on", "ZR2ImageAdjustmentsFlip", true, -1, flip, 22, true},
        {"frequency 1", "ZRImageAdjustmentsPowerFrequency", true, 1, frequency, 7, true},
        {"frequency 0", "ZRImageAdjustmentsPowerFrequency", true, 0, frequency, 6, true},
        {"file type 7", "StillImageFileType", true, 7, fileType, 3, true},
        {"file type 1 reads as JPEG", "StillImageFileType", true, 1, fileType, 3, true},
        {"file type 2", "StillImageFileType", true, 2, fileType, 5, true},
        {"absent file type", "StillImageFileType", false, 0, fileType, 3, true},
        {"resolution -1", "CameraResolution", true, -1, resolution, 0, true},
        {"resolution 3", "CameraResolution", true, 3, resolution, 3, true},
        {"absent resolution", "CameraResolution", false, 0, resolution, 1, true},
        {"resolution 4", "CameraResolution", true, 4, resolution, 0, true},
        {"framerate 3", "CameraFramerate", true, 3, framerate, 4, true},
        {"framerate 1", "CameraFramerate", true, 1, framerate, 6, true},
        {"absent framerate", "CameraFramerate", false, 0, framerate, 5, true},
        {"framerate 0", "CameraFramerate", true, 0, framerate, 7, true},
    };
    for (const ItemCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the remembered preferences and the file have to go. A number left in either by the
        // previous case would make an absent key look present.
        ForgetPreferences();
        std::remove(preferences.Folder().PathOf(TemporaryPreferences::cFile).c_str());
        if (c.stored) {
            ASSERT_TRUE(PreferencesSetNumber(c.key, c.value));
        }
        // Constructed after the store is prepared, so that each case starts with a fresh manager.
        VLPreferenceManager manager;
        int32_t item = 0;
        EXPECT_EQ(c.result, c.get(manager, &item));
        EXPECT_EQ(c.item, item);
    }
}

// A typed setter stores the number of its item.
TEST_F(VLPreferenceManagerTest, TypedSettersStoreTheNumbersOfTheirItems) {
    struct Case {
        const char* name;
        const char* key;
        std::function<bool(VLPreferenceManager&)> set;
        int32_t stored;
    };
    // Items a setter does not know store 0, as file type 9 and resolution 8 do. Framerate items
    // are turned round with the same 7 minus item as in the getter: 4 stores 3, 6 stores 1 and 7
    // stores 0. The file type does not round-trip for each item, since item 4 stores 1 and the
    // getter reads 1 back as item 3.
    const Case cases[] = {
        {"file type item 4", "StillImageFileType",
         [](VLPreferenceManager& m) { return m.SetStillImageFileType(cUnexportedFileTypeItem); },
         1},
        {"file type item 5", "StillImageFileType",
         [](VLPreferenceManager& m) { return m.SetStillImageFileType(cPICTFileTypeItem); }, 2},
        {"file type other", "StillImageFileType",
         [](VLPreferenceManager& m) { return m.SetStillImageFileType(VLRadioGroupItemEnum(9)); },
         0},
        {"mirror on", "ZR2ImageAdjustmentsMirror",
         [](VLPreferenceManager& m) { return m.SetZR2Mirror(cMirrorOnItem); }, 1},
        {"flip off", "ZRImageAdjustmentsFlip",
         [](VLPreferenceManager& m) { return m.SetZRFlip(cFlipOffItem); }, 0},
        {"frequency item 7", "ZRImageAdjustmentsPowerFrequency",
         [](VLPreferenceManager& m) { return m.SetZRPowerFrequency(cPowerFrequencySecondItem); },
         1},
        {"resolution item 2", "CameraResolution",
         [](VLPreferenceManager& m) { return m.SetCameraResolution(cResolution1280x1024Item); }, 2},
        {"resolution other", "CameraResolution",
         [](VLPreferenceManager& m) { return m.SetCameraResolution(VLDropdownMenuItemEnum(8)); },
         0},
        {"framerate item 4", "CameraFramerate",
         [](VLPreferenceManager& m) { return m.SetCameraFramerate(cFramerateFirstItem); }, 3},
        {"framerate item 6", "CameraFramerate",
         [](VLPreferenceManager& m) { return m.SetCameraFramerate(VLDropdownMenuItemEnum(6)); }, 1},
        {"framerate item 7", "CameraFramerate",
         [](VLPreferenceManager& m) { return m.SetCameraFramerate(cFramerateLastItem); }, 0},
    };
    // One manager serves all the cases, because each one overwrites its key and the number is read
    // back at once.
    VLPreferenceManager manager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.set(manager));
        // No case expects -99, so a read that succeeds without filling in the value is caught.
        int32_t value = -99;
        ASSERT_TRUE(PreferencesGetNumber(c.key, &value));
        EXPECT_EQ(c.stored, value);
    }
}

TEST_F(VLPreferenceManagerTest, NumbersKeepTheirThirtyTwoBitLimits) {
    VLPreferenceManager manager;
    // The two extremes show that no bits or sign are lost on the way through the file, and 0 and
    // -1 show that neither is taken to mean an absent key.
    for (int32_t stored : {INT32_MIN, INT32_MAX, 0, -1}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(manager.SetNumber("TimeLapseRecordingCount", stored));
        ForgetPreferences();
        // For the stored 0 this start value proves nothing by itself; the true result of GetNumber
        // is what shows that the key was found.
        int32_t value = 0;
        EXPECT_TRUE(manager.GetNumber(VLPreferenceKeys::cTimeLapseRecordingCount, &value));
        EXPECT_EQ(stored, value);
    }
}

TEST_F(VLPreferenceManagerTest, TextsThatAreNotASCIIOrTooLongAreRefusedAndTheOldOneKept) {
    VLPreferenceManager manager;
    ASSERT_TRUE(manager.SetString("StillImageFilenamePrefix", "leaf"));
    // With its terminating null a text of 255 bytes exactly fills a UUFixedSizeString<256>, and
    // one byte more no longer fits.
    const std::string longest(255, 'a');
    const std::string tooLong(256, 'a');
    struct Case {
        const char* name;
        std::string text;
        bool accepted;
    };
    // The order matters: the two refused texts come first and must leave "leaf" in place, then the
    // accepted one replaces it.
    const Case cases[] = {
        {"not ASCII", "caf\xC3\xA9", false},
        {"256 bytes", tooLong, false},
        {"255 bytes", longest, true},
    };
    // Follows what the store should hold, changing just when a text is accepted.
    std::string kept = "leaf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.accepted, manager.SetString("StillImageFilenamePrefix", c.text.c_str()));
        if (c.accepted)
            kept = c.text;
        // Reading from the store again shows that a refused text did not reach it either.
        ForgetPreferences();
        UUFixedSizeString<256> value;
        EXPECT_TRUE(manager.GetString(VLPreferenceKeys::cStillImageFilenamePrefix, value));
        EXPECT_EQ(kept, value.GetString());
    }
    // The ASCII rule also holds for a text passed as a UUFixedSizeString and under a different
    // key.
    EXPECT_FALSE(manager.SetString("VideoCaptureFilenamePrefix",
                                   UUFixedSizeString<256>("\xC3\xA9t\xC3\xA9")));
}

TEST_F(VLPreferenceManagerTest, SetFolderOfAMissingFolderKeepsTheStoredOne) {
    VLPreferenceManager manager;
    home.MakeFolder("Chosen");
    home.MakeFolder("Gone");
    UUDirectory chosen = FolderOfPOSIXPath(home.PathOf("Chosen"));
    // The folder is looked up while it still exists. After the removal below, this value carries
    // an ID that no longer leads to a folder, which is the case SetFolder has to refuse.
    UUDirectory gone = FolderOfPOSIXPath(home.PathOf("Gone"));
    ASSERT_TRUE(manager.SetFolder("StillImageFolder", chosen));
    std::filesystem::remove(home.PathOf("Gone"));
    EXPECT_FALSE(manager.SetFolder("StillImageFolder", gone));
    // A default UUDirectory, the value of a failed lookup, is refused like a deleted folder.
    EXPECT_FALSE(manager.SetFolder("StillImageFolder", UUDirectory()));
    UUDirectory folder;
    EXPECT_TRUE(
        manager.GetFolder("StillImageFolder", manager.mDefaultStillFolder.GetString(), folder));
    EXPECT_EQ(chosen, folder);
}

// What GetFolder gives for the text stored under the key.
TEST_F(VLPreferenceManagerTest, GetFolderGivesTheFolderNamedOrTheFolderOfTheFileNamed) {
    home.MakeFolder("Chosen");
    home.MakeFile("Chosen/picture.jpg");
    VLPreferenceManager manager;
    UUDirectory chosen = FolderOfPOSIXPath(home.PathOf("Chosen"));
    struct Case {
        const char* name;
        std::string stored;
        bool result;
        UUDirectory folder;
    };
    // A path to an existing file gives the folder that holds it. Where the file, folder or volume
    // is missing, the call answers false with an empty UUDirectory and does not fall back to the
    // default passed in, although that default exists.
    const Case cases[] = {
        {"a folder", ColonPathOf(home.PathOf("Chosen")).GetString(), true, chosen},
        {"a file", std::string(ColonPathOf(home.PathOf("Chosen")).GetString()) + "picture.jpg",
         true, chosen},
        {"a missing file", std::string(ColonPathOf(home.PathOf("Chosen")).GetString()) + "gone.jpg",
         false, UUDirectory()},
        {"a missing folder", std::string(ColonPathOf(home.PathOf("Chosen")).GetString()) + "Gone:",
         false, UUDirectory()},
        {"a missing volume", "NoSuchVolume:Pictures:", false, UUDirectory()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(manager.SetString("StillImageFolder", c.stored.c_str()));
        // Starts with a value that is neither the chosen folder nor an empty one, so the failing
        // cases prove that the output is reset and not merely left alone.
        UUDirectory folder(99, 1);
        EXPECT_EQ(c.result, manager.GetFolder("StillImageFolder",
                                              manager.mDefaultStillFolder.GetString(), folder));
        EXPECT_EQ(c.folder, folder);
    }
}

// Makes no user folders in a SetUp, because each test needs a different layout in place before it
// constructs the manager.
class DefaultFoldersTest : public UserFolderFixture {};

TEST_F(DefaultFoldersTest, TheSubFoldersAreMadeAndAMissingVideosFolderGivesTheHomeFolder) {
    // The empty second name leaves the home without a videos folder.
    MakeUserFolders("Pictures", "");
    // Construction alone makes the subfolders; no getter is called before they are looked for on
    // disk.
    VLPreferenceManager manager;
    std::string still = std::string("Pictures/") + cSubFolder;
    ASSERT_TRUE(std::filesystem::is_directory(home.PathOf(still)));
    ASSERT_TRUE(std::filesystem::is_directory(home.PathOf(cSubFolder)));
    EXPECT_EQ(FolderOfPOSIXPath(home.PathOf(still)),
              FolderOfColonPath(manager.mDefaultStillFolder));
    EXPECT_EQ(FolderOfPOSIXPath(home.PathOf(cSubFolder)),
              FolderOfColonPath(manager.mDefaultVideoFolder));
    // Video and time-lapse share one default folder, so they must also fall back together.
    EXPECT_STREQ(manager.mDefaultVideoFolder.GetString(),
                 manager.mDefaultTimeLapseFolder.GetString());
}

TEST_F(DefaultFoldersTest, ExistingSubFoldersAreUsedAsTheyAre) {
    MakeUserFolders("Pictures", "Videos");
    std::string video = std::string("Videos/") + cSubFolder;
    home.MakeFolder(video);
    // The file marks the folder: it would be lost if construction deleted the existing subfolder
    // and made it anew.
    home.MakeFile(video + "/kept.mov");
    VLPreferenceManager manager;
    EXPECT_TRUE(std::filesystem::exists(home.PathOf(video + "/kept.mov")));
    EXPECT_EQ(FolderOfPOSIXPath(home.PathOf(video)),
              FolderOfColonPath(manager.mDefaultTimeLapseFolder));
}

} // namespace
