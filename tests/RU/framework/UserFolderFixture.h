// A user of one test: a temporary home folder holding the Pictures and Movies folders the
// test asks for, preferences in a configuration folder of their own, and a resource file
// whose 'STR ' 250 names the program's capture sub-folders.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "FixedUserFolders.h"
#include "ResourceFixture.h"
#include "ResourceManager.h"
#include "TemporaryPreferences.h"
#include "UserFolders.h"

class UserFolderFixture : public testing::Test {
protected:
    static constexpr const char* cSubFolder = "Vistrel Captures";

    UserFolderFixture() {
        std::string path = mResources.Build(
            "Strings.rsrc",
            std::string(R"({"resources": [{"type": "STR ", "id": 250, "string": ")") + cSubFolder +
                "\"}]}");
        mReference = FSOpenResFile(path.c_str(), fsRdPerm);
    }
    ~UserFolderFixture() override {
        if (mReference != -1)
            CloseResFile(mReference);
    }
    void SetUp() override { ASSERT_NE(-1, mReference); }

    // Makes the folders under the home folder and names them as the user's folders; an
    // empty name leaves that kind without a folder.
    void MakeUserFolders(const std::string& pictures, const std::string& movies) {
        if (!pictures.empty()) {
            home.MakeFolder(pictures);
            mFolders.SetFolderPath(kPictureDocumentsFolderType, home.PathOf(pictures));
        }
        if (!movies.empty()) {
            home.MakeFolder(movies);
            mFolders.SetFolderPath(kMovieDocumentsFolderType, home.PathOf(movies));
        }
    }

    TemporaryPreferences preferences;
    TemporaryFolder home;

private:
    ScopedEnvironment mHome{"HOME", home.Path()};
    FixedUserFolders mFolders;
    ScopedUserFolderSource mFolderSource{&mFolders};
    ResourceFixtureFolder mResources;
    int16_t mReference = -1;
};
