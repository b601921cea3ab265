// The key-file preference store under a temporary configuration folder: absent keys, round
// trips through the file, damaged files and pipes in their place, saving failures and
// refused keys.
#include "Preferences.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <utility>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TemporaryPreferences.h"

namespace {

// GoogleTest builds a new fixture, and so a new temporary store, for each test. The helpers go to
// the file itself and not through the store, so a test can tell what was saved from what is only
// held in memory.
class PreferencesTest : public testing::Test {
protected:
    // A file that can't be opened reads as an empty string, the same as an empty file.
    std::string FileText() const {
        std::ifstream file(mPreferences.Folder().PathOf(TemporaryPreferences::cFile));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // The folder is made first because an ofstream creates a file but not the folders above it.
    // The unnamed stream closes at the end of its statement, so the text is on disk before the
    // store reads it.
    void WriteFile(const std::string& text) const {
        mPreferences.Folder().MakeFolder("vistrel-zr");
        std::ofstream(mPreferences.Folder().PathOf(TemporaryPreferences::cFile)) << text;
    }
    // The inode number tells one file from another under the same path. A failed stat leaves the
    // zeroed status, so the result is then 0.
    ino_t FileInode() const {
        struct stat status {};
        stat(mPreferences.Folder().PathOf(TemporaryPreferences::cFile).c_str(), &status);
        return status.st_ino;
    }
    // The capacity counts the terminator, and the result ends at the first null byte. A lookup
    // that fails gives a marker text, which then shows up in the failed comparison.
    std::string Text(const char* key, int32_t capacity = 512) {
        std::string buffer(size_t(capacity), '\0');
        if (PreferencesGetText(key, buffer.data(), capacity) != PreferenceText::cFound)
            return "<absent or too long>";
        return buffer.c_str();
    }

    TemporaryPreferences mPreferences;
};

TEST_F(PreferencesTest, AbsentKeysReadAsAbsentAndCreateNoFile) {
    // The 77 is there to be left alone: a lookup that fails must not write a default into the
    // caller's variable.
    int32_t value = 77;
    EXPECT_FALSE(PreferencesGetNumber("Missing", &value));
    EXPECT_EQ(77, value);
    char text[8] = "keep";
    EXPECT_EQ(PreferenceText::cAbsent, PreferencesGetText("Missing", text, sizeof text));
    EXPECT_STREQ("keep", text);
    EXPECT_FALSE(mPreferences.Folder().Exists("vistrel-zr"));
}

TEST_F(PreferencesTest, NumbersSurviveARereadOfTheFile) {
    // Zero must come back as a found value, not as an absent key. The two limits would show a loss
    // of range or sign.
    const int32_t values[] = {0, 3, -1, INT32_MAX, INT32_MIN};
    for (int32_t value : values) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(PreferencesSetNumber("Number", value));
        // Without this the value could be answered from memory, and the trip through the file
        // would go untested.
        ForgetPreferences();
        int32_t read = 0;
        ASSERT_TRUE(PreferencesGetNumber("Number", &read));
        EXPECT_EQ(value, read);
    }
}

TEST_F(PreferencesTest, TextsSurviveARereadOfTheFile) {
    // These are texts a line-based file could lose or change: nothing after the equals sign,
    // spaces at the ends, line breaks, backslashes, comment and group signs, control characters
    // and two-byte UTF-8.
    const std::string texts[] = {"",
                                 "Computer:home:x:Pictures:VistrelZR:",
                                 " leading and trailing ",
                                 "tab\tline\nreturn\rbackslash\\ semicolon; hash # [group]",
                                 "#not a comment = \x01\x7F",
                                 "caf\xC3\xA9",
                                 std::string(255, 'p')};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(PreferencesSetText("Text", text.c_str()));
        ForgetPreferences();
        EXPECT_EQ(text, Text("Text"));
    }
}

TEST_F(PreferencesTest, ATextThatDoesNotFitIsNotCopied) {
    // 255 characters and the terminator fill 256 bytes exactly, so a capacity of 255 is one byte
    // short.
    ASSERT_TRUE(PreferencesSetText("Prefix", std::string(255, 'p').c_str()));
    char buffer[256];
    EXPECT_EQ(PreferenceText::cFound, PreferencesGetText("Prefix", buffer, 256));
    // The successful read left the buffer full of 'p'. Refilling it makes any copying by the
    // refused read visible.
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(PreferenceText::cTooLong, PreferencesGetText("Prefix", buffer, 255));
    EXPECT_EQ('x', buffer[0]);
}

TEST_F(PreferencesTest, ValuesThatAreNoThirtyTwoBitNumberReadAsAbsent) {
    // 4294967296 is 2^32 and would become 0 if cut to 32 bits; -2147483649 is one below INT32_MIN
    // and would wrap to 2147483647. "12abc" catches a parser that stops at the first letter and
    // takes the 12.
    const char* texts[] = {"abc", "4294967296", "-2147483649", "3.5", "12abc"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(PreferencesSetText("Number", text));
        int32_t value = 9;
        EXPECT_FALSE(PreferencesGetNumber("Number", &value));
        EXPECT_EQ(9, value);
    }
}

TEST_F(PreferencesTest, ADamagedFileLosesOnlyItsDamagedLinesAndIsKeptBesideTheNewOne) {
    // The damage is a key before any group, bytes that are not UTF-8, a line without an equals
    // sign and a group header left open. Other=7 follows that broken header and still counts as
    // part of [Preferences], even without a final line break.
    const std::string damaged = "Before=1\n[Preferences]\nNumber=3\n\xFF\xFE garbage\n"
                                "no equals sign\nText=kept\n[Preferences\nOther=7";
    WriteFile(damaged);
    // Capturing starts before the first read and lasts through both saves, so a notice repeated at
    // any of these steps would be counted.
    testing::internal::CaptureStderr();
    int32_t value = 0;
    EXPECT_TRUE(PreferencesGetNumber("Number", &value));
    EXPECT_EQ(3, value);
    EXPECT_EQ("kept", Text("Text"));
    EXPECT_TRUE(PreferencesGetNumber("Other", &value));
    EXPECT_EQ(7, value);
    EXPECT_FALSE(PreferencesGetNumber("Before", &value)) << "GLib takes no key before a group";
    EXPECT_EQ(damaged, FileText()) << "reading changes nothing";

    // The second save must neither repeat the notice nor put the already repaired file in place of
    // the kept one.
    ASSERT_TRUE(PreferencesSetNumber("Fresh", 5));
    ASSERT_TRUE(PreferencesSetNumber("Fresher", 6));
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, said.find("preferences.ini.damaged")) << said;
    // The first line break must be the last character, which means exactly one line. With no
    // output both sides would be npos, so it is the check above that rules out silence.
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "said once: " << said;
    std::ifstream kept(mPreferences.Folder().PathOf(TemporaryPreferences::cFile) +
                       std::string(".damaged"));
    std::stringstream keptText;
    keptText << kept.rdbuf();
    EXPECT_EQ(damaged, keptText.str()) << "the damaged file is kept as it was";
    ForgetPreferences();
    // The first element spells out std::pair to give the list its type; the others are converted
    // to it.
    for (auto [key, expected] :
         {std::pair{"Number", 3}, {"Other", 7}, {"Fresh", 5}, {"Fresher", 6}}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(PreferencesGetNumber(key, &value));
        EXPECT_EQ(expected, value);
    }
    EXPECT_EQ("kept", Text("Text"));
}

TEST_F(PreferencesTest, AnEarlierKeptFileIsNotReplaced) {
    // The stray byte makes the file count as damaged, so the save below has something to set
    // aside.
    WriteFile("[Preferences]\nNumber=3\n\xFF\n");
    std::string path = mPreferences.Folder().PathOf(TemporaryPreferences::cFile);
    std::ofstream(path + ".damaged") << "earlier";
    testing::internal::CaptureStderr();
    ASSERT_TRUE(PreferencesSetNumber("Fresh", 5));
    testing::internal::GetCapturedStderr();
    std::ifstream earlier(path + ".damaged");
    std::string text;
    std::getline(earlier, text);
    EXPECT_EQ("earlier", text);
    EXPECT_TRUE(std::ifstream(path + ".damaged-2").good());
}

// Something other than a regular file where the file should be: nothing waits for it.
TEST_F(PreferencesTest, APipeInPlaceOfTheFileReadsAsNoFileWithoutWaiting) {
    mPreferences.Folder().MakeFolder("vistrel-zr");
    std::string path = mPreferences.Folder().PathOf(TemporaryPreferences::cFile);
    // Opening a pipe for reading normally blocks until someone opens it for writing, so a plain
    // open of this path would hang.
    ASSERT_EQ(0, mkfifo(path.c_str(), 0600));
    testing::internal::CaptureStderr();
    // The read runs on its own thread so that a hang becomes a failure after five seconds.
    auto read = std::async(std::launch::async, [] {
        int32_t value = 0;
        return PreferencesGetNumber("Number", &value);
    });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "reading the preferences waits for the pipe";
        // Without a writer the blocked thread would never end, and read.get() below would wait for
        // it. O_NONBLOCK keeps this open from blocking in its turn if no reader is there.
        close(open(path.c_str(), O_WRONLY | O_NONBLOCK)); // lets the reader go on
    }
    EXPECT_FALSE(read.get());
    ASSERT_TRUE(PreferencesSetNumber("Number", 4));
    testing::internal::GetCapturedStderr();
    struct stat status {};
    ASSERT_EQ(0, stat(path.c_str(), &status));
    // Saving has put a regular file where the pipe was, instead of writing into the pipe.
    EXPECT_TRUE(S_ISREG(status.st_mode));
    ForgetPreferences();
    int32_t value = 0;
    EXPECT_TRUE(PreferencesGetNumber("Number", &value));
    EXPECT_EQ(4, value);
}

TEST_F(PreferencesTest, EveryWriteReplacesTheWholeFileAtOnce) {
    ASSERT_TRUE(PreferencesSetNumber("First", 1));
    // While a new file is written beside the old one both exist, so their inode numbers differ. A
    // file rewritten in place would keep its number.
    ino_t before = FileInode();
    ASSERT_TRUE(PreferencesSetText("Second", "two"));
    // A new file renamed over the old one, never the old one rewritten in place.
    EXPECT_NE(before, FileInode());
    // The second save must carry over the earlier key as well as its own.
    EXPECT_NE(std::string::npos, FileText().find("First=1"));
    EXPECT_NE(std::string::npos, FileText().find("Second=two"));
}

TEST_F(PreferencesTest, AWriteThatCannotBeSavedFailsAndKeepsTheValueInMemory) {
    // A file where the preferences' folder should be: no folder can be made there.
    mPreferences.Folder().MakeFile("vistrel-zr", 4);
    EXPECT_FALSE(PreferencesSetNumber("Number", 12));
    // The false above speaks only of the saving; the new value still answers lookups.
    int32_t value = 0;
    EXPECT_TRUE(PreferencesGetNumber("Number", &value));
    EXPECT_EQ(12, value);
    EXPECT_EQ(4u, mPreferences.Folder().SizeOf("vistrel-zr"));
}

TEST_F(PreferencesTest, KeysTheStoreCannotHoldAreNeverStored) {
    // Besides empty keys and those that clash with the file's syntax, keys outside ASCII are
    // refused, although texts may hold them.
    const char* keys[] = {"", "a=b", "[x]", " lead", "trail ", "tab\tkey", "caf\xC3\xA9"};
    for (const char* key : keys) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(IsValidPreferenceKey(key));
        EXPECT_FALSE(PreferencesSetNumber(key, 1));
        EXPECT_FALSE(PreferencesSetText(key, "x"));
        int32_t value = 0;
        // Unlike a value that could not be saved, one under a refused key is not kept in memory
        // either.
        EXPECT_FALSE(PreferencesGetNumber(key, &value));
    }
    EXPECT_TRUE(IsValidPreferenceKey("ZR2ImageAdjustmentsWhiteBalance"));
    // Texts have a rule of their own: the byte 0xFF occurs nowhere in valid UTF-8.
    EXPECT_FALSE(PreferencesSetText("Text", "\xFF not UTF-8"));
}

TEST(PreferencesFilePath, FollowsTheConfigurationFolderOfTheEnvironment) {
    // Folders under the test's temporary folder; they need not exist.
    const std::string home = testing::TempDir() + "home-of-x";
    const std::string folder = testing::TempDir() + "cfg";
    // HOME stays set for both parts: the first shows that XDG_CONFIG_HOME wins over it, the second
    // that the path falls back to it. The answers change within one process, so the path must not
    // be fixed at the first call.
    ScopedEnvironment homeVariable("HOME", home.c_str());
    {
        ScopedEnvironment configuration("XDG_CONFIG_HOME", folder.c_str());
        EXPECT_EQ(folder + "/vistrel-zr/preferences.ini", PreferencesFilePath());
    }
    // An empty or relative folder is not a configuration folder.
    for (const char* ignored : {"", "relative/cfg"}) {
        ScopedEnvironment configuration("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(home + "/.config/vistrel-zr/preferences.ini", PreferencesFilePath());
    }
}

} // namespace
