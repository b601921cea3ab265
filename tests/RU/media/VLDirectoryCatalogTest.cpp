// Tests of a folder's catalog on the file system: files and folders alike, and a folder
// that cannot be listed.
#include "VLDirectoryCatalog.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "MediaTesting.h"
#include "TemporaryFolder.h"

TEST(VLDirectoryCatalog, NamesEveryFileAndFolder) {
    TemporaryFolder files;
    ASSERT_TRUE(files.IsValid());
    files.MakeFile("pic0001.jpg", 10);
    files.MakeFile(".hidden");
    files.MakeFolder("pic0002.jpg");
    VLDirectoryCatalog catalog(FolderAt(files.Path()));
    std::set<std::string> names;
    for (auto name = catalog.GetNames().Begin(); name != catalog.GetNames().End(); ++name)
        names.insert(name->GetString());
    EXPECT_EQ((std::set<std::string>{"pic0001.jpg", ".hidden", "pic0002.jpg"}), names);
    EXPECT_EQ(3, catalog.GetNames().GetCount());
}

TEST(VLDirectoryCatalog, AFolderThatCannotBeListedHasNoNames) {
    EXPECT_TRUE(VLDirectoryCatalog(UUDirectory()).GetNames().IsEmpty());
    EXPECT_TRUE(VLDirectoryCatalog(UUDirectory(123456, 1)).GetNames().IsEmpty());
}
