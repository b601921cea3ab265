// Script collections: the loader's checks when it is made, its registration under the
// file's collection id, script ids of collections and the shutdown of all of them.
#include "MMScriptCollection.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PulseTaskTesting.h"
#include "TemporaryVolume.h"
#include "MMScriptFile.h"
#include "MMTimeStamp.h"
#include "ScriptLoading.h"
#include "UULanguageUtilities.h"
#include "UUPulseTaskManager.h"

namespace {

using Errors = MMResourceFileErrors;

// Supplies the source of a one-item script file, which the tests build, load and read back through
// script views. A loader enters itself in a static registry under the collection id in its file,
// and a view finds its item there by script id. That id has the collection in its upper 16 bits
// and the item's index in the lower ones. The registry outlives a test, so it has to be shut down
// between tests.
std::string OneItem(int collection) {
    return R"({"kind":"scripts","collection":)" + std::to_string(collection) + R"(,
        "types":[{"name":"t","recordSize":2}],
        "items":[{"name":"a","type":"t","records":[[{"at":0,"type":"s16","value":42}]]}]})";
}

class MMScriptCollectionTest : public ScriptLoadingTest {};

TEST_F(MMScriptCollectionTest, LoaderRegistersUnderTheFilesCollectionId) {
    MMScriptLoader* loader = Load(OneItem(5), false);
    ASSERT_NE(nullptr, loader);
    // The file has one item, yet index 7 finds the loader: the lookup goes by the collection half
    // of the id and does not check the item.
    EXPECT_EQ(loader, MMScriptCollection::GetCollection(5u << 16 | 7));
    EXPECT_EQ(nullptr, MMScriptCollection::GetCollection(6u << 16));
    EXPECT_EQ((5u << 16) | 3, MMScriptCollection::GetScriptID(loader, 3));
    EXPECT_EQ(cNoScriptID, MMScriptCollection::GetScriptID(nullptr, 3));
    EXPECT_EQ(42, MMGenericScript(5u << 16).GetShortAt(0, 0));
    MMScriptCollection::ShutDownCollections();
    EXPECT_EQ(nullptr, MMScriptCollection::GetCollection(5u << 16));
    // A view of a collection that is no longer registered is empty; making one is not an error.
    EXPECT_TRUE(MMGenericScript(5u << 16).IsEmpty());
}

TEST_F(MMScriptCollectionTest, EveryViewReadsTheItemAfreshAfterPumpingThePulseTasks) {
    ASSERT_NE(nullptr, Load(OneItem(1), false));
    std::vector<std::string> log;
    UUPulseTaskManager manager;
    manager.Start();
    ScriptedTask task("pulse", &log);
    manager.AddTask(&task);
    MMGenericScript first(1u << 16);
    MMGenericScript second(1u << 16);
    // Making a view pumps the pulse tasks once, so two views leave two entries.
    EXPECT_EQ(2u, log.size());
    // Both views are alive here, so different addresses show that the second did not share the
    // first one's data.
    EXPECT_NE(first.GetInfo().data, second.GetInfo().data);
    // The task is declared after the manager and so is destroyed first; it has to be taken off
    // while both still exist.
    manager.RemoveTask(&task);
}

TEST_F(MMScriptCollectionTest, SecondLoaderOfOneIdIsRefusedAndTheFailureRecorded) {
    ASSERT_NE(nullptr, Load(OneItem(2), false));
    // The handler must be clean at this point, or the last check could pass on an error of the
    // first load.
    ASSERT_TRUE(mHandler.IsOkay());
    EXPECT_EQ(nullptr, Load(OneItem(2), true));
    EXPECT_EQ(1, MMScriptCollection::allCollections.GetCollectionCount());
    EXPECT_FALSE(mHandler.IsOkay());
}

TEST_F(MMScriptCollectionTest, LoaderIsRefusedForAWrongStampOrScriptSystem) {
    struct Case {
        const char* name;
        size_t offset;
        uint32_t value;
        Errors::ResourceError expected;
    } cases[] = {
        {"both stamps", 26, MMTimeStamp::cBuiltInStamp + 1, Errors::cBadTimeStamp},
        {"script system", 44 + 2, uint32_t(UULanguageUtilities::GetSystemCode() + 1),
         Errors::cWrongScriptCode},
        {"header", 0, 'X', Errors::cBadHeader},
    };
    ASSERT_TRUE(mBuilder.Build(OneItem(0), "zero.scripts", true)) << mBuilder.Errors();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResourceFileErrorHandler handler;
        CollectionBytes bytes(true, mBuilder.Bytes("zero.scripts"));
        bytes.Patch(c.offset, c.value, c.offset == 0 ? 1 : (c.offset == 26 ? 4 : 2));
        // The second stamp gets the same value, so the two agree with each other and differ only
        // from the built-in one.
        if (c.offset == 26)
            bytes.Patch(30, c.value, 4);
        EXPECT_EQ(nullptr,
                  MMScriptLoader::CreateFromMemory(bytes.Bytes().data(), int32_t(bytes.Size())));
        EXPECT_EQ(c.expected, handler.GetError());
        EXPECT_EQ(0, MMScriptCollection::allCollections.GetCollectionCount());
    }
}

class MMScriptLoaderFileTest : public TemporaryVolumeTest {
protected:
    // Collection 0 would otherwise stay registered after the loading test and break the count of 0
    // that the missing-file test expects.
    void TearDown() override { MMScriptCollection::ShutDownCollections(); }

    CollectionBuilder mBuilder;
    ScopedResourceFileErrorHandler mHandler;
};

TEST_F(MMScriptLoaderFileTest, LoadsFromAFileAndReadsItemsOnDemand) {
    ASSERT_TRUE(mBuilder.Build(OneItem(0), "main.scripts", false)) << mBuilder.Errors();
    WriteWholeFile(mFolder.PathOf("main.scripts"), mBuilder.Bytes("main.scripts"));
    MMScriptLoader* loader = MMScriptLoader::Create(mRoot, "main.scripts");
    ASSERT_NE(nullptr, loader);
    EXPECT_EQ(42, MMGenericScript(0).GetShortAt(0, 0));
    // The repeated read shows that the loader can go back to the item in the file after a first
    // view has come and gone.
    EXPECT_EQ(42, MMGenericScript(0).GetShortAt(0, 0));
    EXPECT_TRUE(mHandler.IsOkay());
}

TEST_F(MMScriptLoaderFileTest, MissingFileLeavesNoLoader) {
    EXPECT_EQ(nullptr, MMScriptLoader::Create(mRoot, "absent.scripts"));
    EXPECT_EQ(Errors::cOpenForReading, mHandler.GetError());
    EXPECT_EQ(Errors::cScripts, mHandler.Get().GetResourceType());
    EXPECT_EQ(0, MMScriptCollection::allCollections.GetCollectionCount());
}

} // namespace
