// A temporary folder mounted as the only volume, "Disk", for tests of files, folders and
// paths; its root folder and helpers to reach folders inside it.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "TemporaryFolder.h"
#include "FileManager.h"
#include "UUDirectory.h"
#include "UUFileSystem.h"

class TemporaryVolumeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mFolder.IsValid());
        FSVolumeRefNum volume = 0;
        ASSERT_EQ(noErr, FSGetVolumeInfo(1, &volume, nullptr));
        mRoot.SetDirectory(UUDirectory::cRootDirectoryID, volume);
    }

    // The folder at a relative path made of '/'-separated Linux names.
    UUDirectory Folder(const std::string& relative) {
        UUDirectory folder = mRoot;
        size_t start = 0;
        while (start < relative.size()) {
            size_t end = relative.find('/', start);
            std::string name = relative.substr(start, end - start);
            UUDirectory sub;
            EXPECT_TRUE(UUFileSystem::GetSubDirectory(folder, name.c_str(), &sub)) << name;
            folder = sub;
            start = end == std::string::npos ? relative.size() : end + 1;
        }
        return folder;
    }

    TemporaryFolder mFolder;
    FakeVolumes mVolumes{{{"Disk", mFolder.Path()}}};
    ScopedVolumeSource mSource{&mVolumes};
    UUDirectory mRoot;
};
