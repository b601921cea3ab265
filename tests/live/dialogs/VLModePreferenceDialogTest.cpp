// The capture preference dialogs: the total time of a time-lapse series, what each OK
// stores, the prefix box's filter on a stored prefix, the refused zero interval, a folder
// that no longer resolves at OK, and Browse with a chosen and a cancelled chooser.
#include "VLModePreferenceDialog.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "MM2DTextBasedVisual.h"
#include "MacOSXUtils.h"
#include "VLPreferenceKeys.h"

namespace {

using Log = std::vector<std::string>;

// Hours are printed without padding, minutes and seconds with two digits. 3 times 1:30:15 is 3 x
// 5415 = 16245 s, or 4:30:45. 9999 times 99:59:59 is 3,599,630,001 s, which passes the signed
// 32-bit limit but not the unsigned one; the last row passes both.
TEST(VLTimeLapseTotalTimeTest, IsCountTimesTheIntervalWithoutOverflow) {
    struct Case {
        long count, hours, minutes, seconds;
        const char* text;
    } cases[] = {
        {10, 0, 1, 0, "0:10:00"},
        {3, 1, 30, 15, "4:30:45"},
        {100, 10, 0, 0, "1000:00:00"},
        {0, 1, 0, 0, "0:00:00"},
        {9999, 99, 59, 59, "999897:13:21"},
        {20000, 99, 59, 59, "1999994:26:40"}, // 7,199,980,000 s: past 32 bits
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.text, VLTimeLapsePreferenceDialog::FormatTotalTime(c.count, c.hours,
                                                                          c.minutes, c.seconds)
                                 .GetString())
            << c.count << " x " << c.hours << ":" << c.minutes << ":" << c.seconds;
}

// The fixture owns the dialog through its base type, and the Open methods return the concrete type
// for the controls only that mode has.
class VLModePreferenceDialogTest : public DialogFixture {
protected:
    void DestroyWidgets() override { dialog = UUOwned<VLModePreferenceDialog>(); }
    // The returned pointer is not an owner and is valid until the dialog member is assigned again.
    // The new dialog is built before the old one is released.
    VLTimeLapsePreferenceDialog* OpenLapse() {
        auto* lapse =
            NewObject<VLTimeLapsePreferenceDialog>(scene, preferences, Script("Lapse"), &font,
                                                   Script("Look"), Script("Look"), Script("Look"));
        dialog = UUOwned<VLModePreferenceDialog>(lapse);
        return lapse;
    }
    VLStillImagePreferenceDialog* OpenStill() {
        auto* still = NewObject<VLStillImagePreferenceDialog>(scene, preferences, Script("Still"),
                                                              &font, Script("Look"));
        dialog = UUOwned<VLModePreferenceDialog>(still);
        return still;
    }
    VLVideoCapturePreferenceDialog* OpenVideo() {
        auto* video = NewObject<VLVideoCapturePreferenceDialog>(
            scene, preferences, Script("Video"), &font, Script("Look"), Script("Look"));
        dialog = UUOwned<VLModePreferenceDialog>(video);
        return video;
    }
    // "absent" serves both as the default passed in and as the answer when the read fails.
    std::string Text(const char* key) const {
        UUFixedSizeString<256> text;
        return preferences->GetString(key, "absent", text) ? text.GetString() : "absent";
    }
    // The stored folder text without a final colon.
    std::string Folder(const char* key) const {
        UUFixedSizeString<256> text;
        return preferences->GetString(key, "absent", text) ? Trimmed(text.GetString()) : "absent";
    }
    // Takes off one final colon at most, so that folder texts compare equal with or without it.
    // The empty check is needed because back() requires a character.
    static std::string Trimmed(std::string path) {
        if (!path.empty() && path.back() == ':')
            path.pop_back();
        return path;
    }
    std::string Browsed() const { return Trimmed(dialog->GetBrowseDirectory().GetString()); }
    std::string TotalShown(VLTimeLapsePreferenceDialog* lapse) const {
        return lapse->GetTotalTimeText()->GetText();
    }
    // A new folder under the test user's home, as a colon path.
    std::string MakeFolder(const std::string& name) {
        std::filesystem::path path = std::filesystem::path(std::getenv("HOME")) / name;
        std::filesystem::create_directories(path);
        UUFileSystemString<256> colon;
        EXPECT_TRUE(MacOSXUtils::ConvertPOSIXPathToHFS(path.c_str(), colon, true));
        return colon.GetString();
    }

    UUOwned<VLModePreferenceDialog> dialog;
};

TEST_F(VLModePreferenceDialogTest, TheTotalTimeFollowsCommittedChanges) {
    using namespace VLPreferenceKeys;
    // Stored before the dialog opens, because it takes its numbers from the preferences then.
    preferences->SetNumber(cTimeLapseRecordingCount.key, 3);
    preferences->SetNumber(cTimeLapseHourInterval.key, 1);
    preferences->SetNumber(cTimeLapseMinuteInterval.key, 30);
    preferences->SetNumber(cTimeLapseSecondInterval.key, 15);
    VLTimeLapsePreferenceDialog* lapse = OpenLapse();
    EXPECT_EQ("4:30:45", TotalShown(lapse));
    // An arrow click commits its change. One more minute in each of 3 intervals adds 3 minutes.
    lapse->GetMinutes()->OnUpArrowButtonClick();
    EXPECT_EQ("4:33:45", TotalShown(lapse));
    // Had this been committed, the total would be 3 times 1:31:00, or 4:33:00.
    lapse->GetSeconds()->SetValue(0); // not committed: the total stays
    EXPECT_EQ("4:33:45", TotalShown(lapse));
}

TEST_F(VLModePreferenceDialogTest, ZeroIntervalIsRefusedWithItsNoticeAndStoresNothing) {
    using namespace VLPreferenceKeys;
    // The refused row comes first: it expects "absent", which holds only until the second row has
    // stored its values.
    struct Case {
        long h, m, s;
        Log expected;
    } cases[] = {{0, 0, 0, {"notice 271"}}, {0, 0, 1, {"lapse OK"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.s);
        VLTimeLapsePreferenceDialog* lapse = OpenLapse();
        // These values are not committed either, yet OK reads them from the controls, as the
        // stored 25 and 1 show.
        lapse->GetHours()->SetValue(c.h);
        lapse->GetMinutes()->SetValue(c.m);
        lapse->GetSeconds()->SetValue(c.s);
        lapse->GetCount()->SetValue(25);
        log.clear();
        lapse->OnOKButtonClick();
        DispatchEvents();
        // The refusal logs the notice alone, without "lapse OK".
        EXPECT_EQ(c.expected, log);
        EXPECT_EQ(c.s ? "25" : "absent", Stored(cTimeLapseRecordingCount.key));
        EXPECT_EQ(c.s ? "1" : "absent", Stored(cTimeLapseSecondInterval.key));
        dialog = UUOwned<VLModePreferenceDialog>();
    }
}

TEST_F(VLModePreferenceDialogTest, OKStoresEachModesValuesAndPostsItsEvent) {
    using namespace VLPreferenceKeys;
    // None of the three stored values can be used as it is: the dot is filtered from the prefix,
    // file type 7 becomes 0 and 500 is brought down to 60.
    preferences->SetString(cStillImageFilenamePrefix.key, "shot.1");
    preferences->SetNumber(cStillImageFileType.key, 7);
    preferences->SetNumber(cVideoCaptureMaxRecordingTime.key, 500);

    OpenStill();
    EXPECT_STREQ("shot1", dialog->GetPrefixBox()->GetTextBuffer());
    EXPECT_TRUE(dialog->GetPrefixBox()->HasFocus());
    log.clear();
    dialog->OnOKButtonClick();
    DispatchEvents();
    EXPECT_EQ(Log{"still OK"}, log);
    // OK stores the filtered text, so the dot is gone from the preference as well.
    EXPECT_EQ("shot1", Text(cStillImageFilenamePrefix.key));
    EXPECT_EQ("0", Stored(cStillImageFileType.key));

    // Replaces the still dialog, and from here on the dialog member is the video one.
    VLVideoCapturePreferenceDialog* video = OpenVideo();
    EXPECT_EQ(60, video->GetRecordingTime()->GetValue()) << "kept within the control's range";
    // No video prefix is stored, so the box starts with its default "mov" and the letter goes to
    // the end.
    dialog->GetPrefixBox()->Insert("x");
    log.clear();
    dialog->OnOKButtonClick();
    DispatchEvents();
    EXPECT_EQ(Log{"video OK"}, log);
    EXPECT_EQ("60", Stored(cVideoCaptureMaxRecordingTime.key));
    EXPECT_EQ("movx", Text(cVideoCaptureFilenamePrefix.key));
}

TEST_F(VLModePreferenceDialogTest, AFolderGoneAtOKKeepsTheStoredOneAndSaysSo) {
    using namespace VLPreferenceKeys;
    std::string kept = MakeFolder("kept");
    std::string gone = MakeFolder("gone");
    // The dialog opens on this folder and keeps it as its browse folder.
    preferences->SetString(cVideoImageFolder, gone.c_str());
    OpenVideo();
    EXPECT_EQ(gone, Browsed());
    // Changed behind the open dialog, so that the check at the end can tell a preference left
    // alone from one written with the dialog's own folder.
    preferences->SetString(cVideoImageFolder, kept.c_str());
    // Works because the folder is empty: remove does not delete a directory with contents.
    std::filesystem::remove(std::filesystem::path(std::getenv("HOME")) / "gone");
    log.clear();
    dialog->OnOKButtonClick();
    DispatchEvents();
    // The notice does not stop OK: the event still follows it.
    EXPECT_EQ((Log{"notice 272", "video OK"}), log);
    EXPECT_EQ(kept, Folder(cVideoImageFolder));
}

TEST_F(VLModePreferenceDialogTest, BrowseChangesTheFolderOnlyWhenOneIsChosen) {
    using namespace VLPreferenceKeys;
    std::string first = MakeFolder("first");
    std::string second = MakeFolder("second");
    preferences->SetString(cStillImageFolder, first.c_str());
    OpenStill();
    // No choice has been set for the chooser yet, which makes it act as cancelled.
    dialog->OnBrowseButtonClick(); // cancelled: the chooser gives its start back
    EXPECT_EQ(first, Browsed());
    // The chooser answers with a slash path, while the dialog shows and stores the folder as a
    // colon path.
    panels.chosen = (std::filesystem::path(std::getenv("HOME")) / "second").string();
    dialog->OnBrowseButtonClick();
    EXPECT_EQ(second, Browsed());
    EXPECT_EQ(first, Folder(cStillImageFolder)) << "nothing is stored before OK";
    dialog->OnOKButtonClick();
    // Holds without dispatching events, since the click itself stores the folder.
    EXPECT_EQ(second, Folder(cStillImageFolder));
}

} // namespace
