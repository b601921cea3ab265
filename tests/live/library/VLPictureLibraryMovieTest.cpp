// Renaming in a movie library: the movie shown in the video player is released before the
// rename and loaded again under its new name; a name the library refuses leaves it loaded.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "MFApplication.h"
#include "MovieFiles.h"
#include "VLVideoPlayer.h"

namespace {

class MovieLibraryTest : public ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ASSERT_TRUE(MovieFiles::Get().IsValid());
        for (const char* name : {"m0.mov", "m1.mov", "m2.mov"}) {
            std::filesystem::copy_file(MovieFiles::Get().PathOf("four.mov"), files->PathOf(name));
            reader.SetPicture(name, {40, 30, 0xC08030});
        }
        // The player is built before MakeLibrary because the library is handed a plain pointer to
        // it.
        player =
            std::make_unique<VLVideoPlayer>(scene, UUBoxBase<>(0, 0, 240, 320), Script("Controls"));
        MakeLibrary(player.get(), &movies);
        library->Activate(folder);
        Arrange(1, 1); // m1.mov
        UUFileSystemString<256> shown;
        shown = "m1.mov";
        // Loading m1.mov here makes the shown movie and the selected entry the same file, the
        // condition both tests depend on.
        ASSERT_TRUE(player->SetVideoFile(folder, shown));
        library->RenameCurrentSelection();
    }
    void DestroyWidgets() override {
        // The order reverses SetUp: the base class takes its widgets down first, while the player
        // that MakeLibrary was given still exists.
        ControllerFixture::DestroyWidgets();
        player.reset();
    }

    // Declared before player, so it is constructed earlier and destroyed later.
    MFApplication application{nullptr, -1};
    std::unique_ptr<VLVideoPlayer> player;
};

TEST_F(MovieLibraryTest, RenamingTheShownMovieReloadsItUnderItsNewName) {
    reader.SetPicture("trip.mov", {40, 30, 0xC08030});
    // Entry 1 is m1.mov. The text carries no extension; the library keeps the old one, so "trip"
    // becomes trip.mov.
    library->OnEditableTextDismiss(1, "trip");
    EXPECT_TRUE(files->Exists("trip.mov"));
    EXPECT_EQ("trip.mov", SelectedName());
    EXPECT_FALSE(player->GetMoviePlayer().IsEjected());
    EXPECT_TRUE(player->IsVisible());
    EXPECT_EQ(CallLog{}, log);
}

TEST_F(MovieLibraryTest, RefusedNamesLeaveTheMovieLoaded) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {{"bytes above 127", "caf\xE9"},
                 {"too long for its extension", std::string(252, 'n')}};
    // The long name has 252 letters, and the four characters of ".mov" bring it to 256, which is
    // refused like the non-ASCII byte.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        library->OnEditableTextDismiss(1, c.text.c_str());
        Pass();
        EXPECT_EQ(CallLog{"message 262"}, log);
        EXPECT_TRUE(files->Exists("m1.mov"));
        EXPECT_FALSE(player->GetMoviePlayer().IsEjected());
        log.clear();
        // The dismissal ended the edit, so the next case needs the name opened again.
        library->RenameCurrentSelection();
    }
}

} // namespace
