// Tests of the stage manager's start-up and shut-down with collection files made by the
// collection builder on a mounted data volume, named by an application resource file
// made in memory: all kinds up, a missing or broken file rolling everything back, and a
// shut-down that may run twice.
#include "MMStageManager.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"
#include "CollectionBuilding.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "MMSoundCollection.h"
#include "MMSoundManager.h"
#include "ScopedResourceFileErrorHandler.h"
#include "ResourceManager.h"
#include "SoundCollectionTesting.h"
#include "UUPulseTaskManager.h"

namespace {

// One entry of the resource file. The type has to be exactly four characters, as it is written
// unpadded into a type list entry of fixed size.
struct Resource {
    std::string type;
    int16_t id;
    std::vector<uint8_t> data;
};

// Appends the low size bytes of the value, highest first: 0x0102 with size 2 gives 01 02. Size can
// be 4 at most, the width of the value.
void PutBig(std::vector<uint8_t>& bytes, uint32_t value, int size) {
    for (int k = size - 1; k >= 0; --k)
        bytes.push_back(uint8_t(value >> (8 * k)));
}

// A length byte followed by the characters: "Disk" becomes 4, D, i, s, k. One byte holds the
// length, so a text may have up to 255 characters.
std::vector<uint8_t> PascalString(std::string const& text) {
    std::vector<uint8_t> bytes{uint8_t(text.size())};
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// A two-byte count followed by the names as Pascal strings; with no names the count 0 is all there
// is.
Resource StringList(int16_t id, std::vector<std::string> const& names) {
    Resource list{"STR#", id, {}};
    PutBig(list.data, uint32_t(names.size()), 2);
    for (std::string const& name : names) {
        std::vector<uint8_t> text = PascalString(name);
        list.data.insert(list.data.end(), text.begin(), text.end());
    }
    return list;
}

// A classic resource file: header, data at 256, then the map with one type list entry per
// resource (each resource has a type of its own here) and no names.
std::vector<uint8_t> ResourceFile(std::vector<Resource> const& resources) {
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    for (Resource const& r : resources) {
        // The offset is taken before the length is written, so it points at the four-byte length
        // in front of the data, counted from the start of the data area.
        offsets.push_back(uint32_t(data.size()));
        PutBig(data, uint32_t(r.data.size()), 4);
        data.insert(data.end(), r.data.begin(), r.data.end());
    }
    uint32_t count = uint32_t(resources.size());
    // Two bytes for the type count and eight per type entry. Three resources give 2 + 24 = 26
    // bytes, and a map of 28 + 26 + 36 = 90.
    uint32_t typeListSize = 2 + 8 * count;
    uint32_t mapSize = 28 + typeListSize + 12 * count;
    uint32_t mapOffset = 256 + uint32_t(data.size());
    std::vector<uint8_t> header;
    PutBig(header, 256, 4);
    PutBig(header, mapOffset, 4);
    PutBig(header, uint32_t(data.size()), 4);
    PutBig(header, mapSize, 4);
    std::vector<uint8_t> file = header;
    file.resize(256, 0);
    file.insert(file.end(), data.begin(), data.end());
    // The map opens with a copy of the 16-byte header; with the next 12 bytes of fields that makes
    // the 28 counted in its size.
    file.insert(file.end(), header.begin(), header.end());
    PutBig(file, 0, 4); // next map
    PutBig(file, 0, 2); // file reference
    PutBig(file, 0, 2); // attributes
    // The type list's offset from the start of the map, right after the fixed part.
    PutBig(file, 28, 2);
    PutBig(file, mapSize, 2); // an empty name list at the end
    // The format stores counts less one. That is also why each type entry below holds 0 for its
    // single resource.
    PutBig(file, count - 1, 2);
    for (uint32_t i = 0; i < count; ++i) {
        file.insert(file.end(), resources[i].type.begin(), resources[i].type.end());
        PutBig(file, 0, 2);
        // The reference list's offset, counted from the start of the type list: with three
        // resources 26, 38 and 50.
        PutBig(file, typeListSize + 12 * i, 2);
    }
    // A second loop, because the reference lists follow the complete type list and the offsets
    // above rely on that.
    for (uint32_t i = 0; i < count; ++i) {
        PutBig(file, uint16_t(resources[i].id), 2);
        // An offset of all ones means that the resource has no name.
        PutBig(file, 0xFFFF, 2);
        PutBig(file, offsets[i], 4); // attributes 0 and the data offset
        PutBig(file, 0, 4);
    }
    return file;
}

// The smallest useful script collection: one item with a single two-byte value, where only the
// collection id varies between files.
std::string ScriptSource(int collection) {
    return R"({"kind":"scripts","collection":)" + std::to_string(collection) + R"(,
        "types":[{"name":"t","recordSize":2}],
        "items":[{"name":"a","type":"t","records":[[{"at":0,"type":"s16","value":7}]]}]})";
}

// Each test puts its files in the volume's folder first and then opens the resource file that
// lists them, before starting anything up.
class StageManager : public TemporaryVolumeTest {
protected:
    void TearDown() override {
        // Shuts down before the resource file is closed, and also when a test has already done so
        // or never got started.
        MMStageManager::ShutDownResources();
        if (mResources != -1)
            CloseResFile(mResources);
    }
    // A failed assertion in here returns from this helper only; the test itself goes on and then
    // fails where the file is needed.
    void Script(std::string const& name, int collection) {
        ASSERT_TRUE(mBuilder.Build(ScriptSource(collection), name, false)) << mBuilder.Errors();
        WriteWholeFile(mFolder.PathOf(name), mBuilder.Bytes(name));
    }
    void Sound(std::string const& name, int collection) {
        std::vector<uint8_t> bytes =
            BuildSoundFile(mBuilder, {{"tone", Tone()}}, false, collection);
        ASSERT_FALSE(bytes.empty()) << mBuilder.Errors();
        WriteWholeFile(mFolder.PathOf(name), bytes);
    }
    // The application's resources: the data volume's name and the three file lists.
    void Resources(std::vector<std::string> const& scripts, std::vector<std::string> const& sounds,
                   char const* volume = "Disk") {
        std::vector<Resource> resources{StringList(MMStageManager::cScriptFileList, scripts),
                                        StringList(MMStageManager::cSoundFileList, sounds)};
        // A null volume leaves the name resource out altogether, which is a different case from
        // naming a volume that isn't mounted.
        if (volume)
            resources.push_back(
                {"STR ", MMStageManager::cDataVolumeNameResource, PascalString(volume)});
        // The bytes stay in a member, so they live on after this call while the resource file is
        // open.
        mFile = ResourceFile(resources);
        mResources = OpenResFileFromMemory(mFile.data(), mFile.size());
        ASSERT_NE(mResources, -1);
    }
    // The full set of shared state that start-up fills. It is static, so anything left over would
    // leak into the next case or test.
    void ExpectEverythingDown() {
        EXPECT_EQ(MMScriptCollection::allCollections.GetCollectionCount(), 0);
        EXPECT_EQ(MMPictureCollection::allCollections.GetCollectionCount(), 0);
        EXPECT_EQ(MMSoundCollection::allCollections.GetCollectionCount(), 0);
        EXPECT_TRUE(MMStageManager::searchDirectories.IsEmpty());
        EXPECT_EQ(MMStageManager::fileIOTaskManager, nullptr);
        EXPECT_EQ(MMStageManager::processTaskManager, nullptr);
        EXPECT_EQ(MMSoundManager::processTaskManager, nullptr);
    }

    CollectionBuilder mBuilder;
    ScopedResourceFileErrorHandler mHandler;
    std::vector<uint8_t> mFile;
    // -1 stands for no open resource file; it is reset after each close, so that nothing is closed
    // twice.
    int16_t mResources = -1;
};

TEST_F(StageManager, StartsUpTheListedCollectionsFromTheDataVolume) {
    Script("one.scripts", 0);
    Script("two.scripts", 1);
    Sound("main.sounds", 3);
    Resources({"one.scripts", "two.scripts"}, {"main.sounds"});
    ASSERT_TRUE(MMStageManager::StartUpResources());
    EXPECT_EQ(MMScriptCollection::allCollections.GetCollectionCount(), 2);
    EXPECT_EQ(MMPictureCollection::allCollections.GetCollectionCount(), 0); // no list
    EXPECT_EQ(MMSoundCollection::allCollections.GetCollectionCount(), 1);
    // The data volume's directory is searched last, after any other directories.
    EXPECT_EQ(MMStageManager::searchDirectories.Back(), &MMStageManager::cdDirectory);
    EXPECT_EQ(MMStageManager::FindFile("one.scripts"), &MMStageManager::cdDirectory);
    EXPECT_EQ(MMStageManager::FindFile("absent.scripts"), nullptr);
    ASSERT_NE(MMStageManager::processTaskManager, nullptr);
    EXPECT_TRUE(MMStageManager::processTaskManager->IsStarted());
    EXPECT_TRUE(MMStageManager::fileIOTaskManager->IsStarted());
    // Sound shares the stage manager's process task manager and doesn't make one of its own, so
    // both pointers have to be cleared at shut-down.
    EXPECT_EQ(MMSoundManager::processTaskManager, MMStageManager::processTaskManager);
    MMStageManager::ShutDownResources();
    ExpectEverythingDown();
}

TEST_F(StageManager, AFileThatCannotBeStartedRollsEverythingBack) {
    // In each case at least one good file comes before the bad one, so there is something to roll
    // back. The last case lists one file twice, which repeats its collection id.
    struct Case {
        char const* name;
        std::vector<std::string> scripts, sounds;
    } const cases[] = {
        {"second script file missing", {"one.scripts", "absent.scripts"}, {}},
        {"sound file missing", {"one.scripts", "two.scripts"}, {"absent.sounds"}},
        {"broken file", {"one.scripts", "broken.scripts"}, {"main.sounds"}},
        {"two files of one collection id", {"one.scripts", "one.scripts"}, {}},
    };
    Script("one.scripts", 0);
    Script("two.scripts", 1);
    Sound("main.sounds", 3);
    // The file exists but its 64 equal bytes are no collection, so the failure comes from reading
    // it and not from finding it.
    WriteWholeFile(mFolder.PathOf("broken.scripts"), std::vector<uint8_t>(64, 0x5A));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResourceFileErrorHandler handler; // a failure of one case never reaches the next
        Resources(c.scripts, c.sounds);
        EXPECT_FALSE(MMStageManager::StartUpResources());
        ExpectEverythingDown();
        MMStageManager::ShutDownResources(); // the host shuts down again when it ends
        ExpectEverythingDown();
        // Each case opens its own resource file; closing this one keeps its lists from being found
        // by the next case.
        CloseResFile(mResources);
        mResources = -1;
    }
}

TEST_F(StageManager, AVolumeThatIsNotMountedIsNoFailure) {
    // With empty lists no file is needed, so the volume that can't be found is the only thing that
    // could make start-up fail.
    Resources({}, {}, "Elsewhere");
    EXPECT_TRUE(MMStageManager::StartUpResources());
    EXPECT_EQ(MMStageManager::FindFile("one.scripts"), nullptr);
    // Start-up succeeded, but a directory without its volume must not be among those searched.
    for (auto i = MMStageManager::searchDirectories.Begin();
         i != MMStageManager::searchDirectories.End(); ++i)
        EXPECT_NE(*i, &MMStageManager::cdDirectory);
}

TEST_F(StageManager, WithoutAVolumeNameTheDataVolumeIsNotSearched) {
    Script("one.scripts", 0);
    // The script file is there, but with no volume name its directory isn't searched, so the
    // listed file can't be found and start-up fails.
    Resources({"one.scripts"}, {}, nullptr);
    EXPECT_FALSE(MMStageManager::StartUpResources());
    ExpectEverythingDown();
}

} // namespace
