// A fixture that compiles a JSON source with the resource builder, opens the file as the
// current resource file and closes it afterwards.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "ResourceFixture.h"
#include "ResourceManager.h"

class ResourceFileTest : public ::testing::Test {
protected:
    // Opens a file of the entries, which are JSON objects separated by commas.
    void OpenEntries(const std::string& entries) {
        std::string path = mFolder.Build("Test.rsrc", "{\"resources\": [" + entries + "]}");
        mReference = FSOpenResFile(path.c_str(), fsRdPerm);
        ASSERT_NE(-1, mReference);
    }
    void TearDown() override {
        if (mReference != -1)
            CloseResFile(mReference);
    }

    ResourceFixtureFolder mFolder;
    int16_t mReference = -1;
};
