// A fixture that builds script files with the collection builder and loads them as
// registered script collections, all of which it shuts down when the test ends.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CollectionBuilding.h"
#include "MMScriptCollection.h"
#include "ScopedResourceFileErrorHandler.h"

class ScriptLoadingTest : public testing::Test {
protected:
    void TearDown() override { MMScriptCollection::ShutDownCollections(); }

    // Builds the source and loads it from memory; the bytes stay with the fixture.
    MMScriptLoader* Load(const std::string& source, bool bigEndian) {
        std::string output = "file" + std::to_string(mFiles.size()) + ".scripts";
        EXPECT_TRUE(mBuilder.Build(source, output, bigEndian)) << mBuilder.Errors();
        mFiles.push_back(mBuilder.Bytes(output));
        return MMScriptLoader::CreateFromMemory(mFiles.back().data(),
                                                int32_t(mFiles.back().size()));
    }

    CollectionBuilder mBuilder;
    ScopedResourceFileErrorHandler mHandler;
    std::vector<std::vector<uint8_t>> mFiles;
};
