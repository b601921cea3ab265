// The program's application object on the shipped data and the headless desktop: a test user
// (home, Pictures and Videos folders, preferences), the build's Resources folder as the
// application's, its script, picture and sound collections loaded, and the scripted event
// source, so that the program's stage and window run without a display.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "EventManager.h"
#include "FileManager.h"
#include "MMPictureCollection.h"
#include "MMScriptCollection.h"
#include "MMSoundCollection.h"
#include "MMSoundLoader.h"
#include "UUDirectory.h"
#include "UUResourceUtilities.h"
#include "UserFolderFixture.h"
#include "VLApplication.h"
#include "VLStage.h"

class ProgramFixture : public UserFolderFixture {
protected:
    void SetUp() override {
        UserFolderFixture::SetUp();
        MakeUserFolders("Pictures", "Videos");
        FSVolumeRefNum volume = 0;
        int32_t folder = 0;
        ASSERT_EQ(noErr, FSGetDirectoryOfPOSIXPath(VISTREL_RESOURCES, &volume, &folder));
        mResources.SetDirectory(folder, volume);
        UUResourceUtilities::SetApplicationResourceFolder(&mResources);
        application = std::make_unique<VLApplication>(nullptr);
        ASSERT_TRUE(LoadCollections()) << VISTREL_RESOURCES;
    }
    void TearDown() override {
        if (application)
            application->StopStage();
        application.reset();
        MMScriptCollection::ShutDownCollections();
        MMPictureCollection::ShutDownCollections();
        MMSoundCollection::ShutDownCollections();
        UUResourceUtilities::SetApplicationResourceFolder(nullptr);
    }

    // What the open-application event does with the program in front.
    void StartInFront() {
        application->mIsInFront = true;
        ASSERT_TRUE(application->InitializeStartingWindows());
        ASSERT_NE(Stage(), nullptr);
        ASSERT_NE(application->mStageWindow, nullptr);
    }
    VLStage* Stage() const { return dynamic_cast<VLStage*>(application->GetStage()); }

    ScriptedEventSource events;
    ScopedEventSource scopedEvents{&events};
    std::unique_ptr<VLApplication> application;

private:
    // The collections that 'STR#' 230, 231 and 232 name, from the Resources folder.
    bool LoadCollections() {
        UUFileSystemString<256> names[3];
        for (int32_t list = 0; list < 3; ++list) {
            UUFixedSizeString<256> text;
            if (!UUResourceUtilities::GetIndexedString(230 + list, 0, &text))
                return false;
            names[list] = text.GetString();
        }
        return MMScriptLoader::Create(mResources, names[0]) &&
               MMPictureLoader::Create(mResources, names[1], false) &&
               MMSoundLoader::Create(mResources, names[2], false);
    }

    UUDirectory mResources;
};
