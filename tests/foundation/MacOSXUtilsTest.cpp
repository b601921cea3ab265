// Colon path and POSIX path conversions on a temporary volume and on the start-up volume.
#include "MacOSXUtils.h"

#include <string>

#include <gtest/gtest.h>

#include "TemporaryVolume.h"

namespace {

// The base fixture supplies the volume that these tests call Disk, whose files lie below mFolder.
class MacOSXUtilsTest : public TemporaryVolumeTest {};

TEST_F(MacOSXUtilsTest, ConvertsBothWaysWithTheFinalColonOfABareVolume) {
    struct Case {
        const char* hfs;
        const char* posix; // below the volume's folder
        const char* back;
    };
    // Colons and slashes trade places, so the name 12/30 becomes 12:30 and comes back. A folder
    // loses its final colon on the round trip, while the bare volume keeps it.
    const Case cases[] = {{"Disk:", "", "Disk:"},
                          {"Disk:A:B:", "/A/B", "Disk:A:B"},
                          {"Disk:A:x.jpg", "/A/x.jpg", "Disk:A:x.jpg"},
                          {"Disk:12/30", "/12:30", "Disk:12/30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hfs);
        // The same string serves as input and output of both conversions, so they must not
        // overwrite it before they have read it.
        UUFileSystemString<256> path(c.hfs);
        ASSERT_TRUE(MacOSXUtils::ConvertHFSPathToPOSIX(path, path, true));
        EXPECT_EQ(mFolder.Path() + c.posix, path.GetString());
        ASSERT_TRUE(MacOSXUtils::ConvertPOSIXPathToHFS(path, path, true));
        EXPECT_STREQ(c.back, path.GetString());
    }
}

TEST_F(MacOSXUtilsTest, FailsAndLeavesTheOutputForUnknownVolumesAndNonASCIIText) {
    // The known text shows that a failed conversion writes nothing, not even a partial path.
    UUFileSystemString<256> out("unchanged");
    EXPECT_FALSE(MacOSXUtils::ConvertHFSPathToPOSIX("Nowhere:A", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertHFSPathToPOSIX("Disk:caf\xC3\xA9", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertPOSIXPathToHFS("/elsewhere", out, false));
    EXPECT_FALSE(MacOSXUtils::ConvertPOSIXPathToHFS("relative", out, false));
    EXPECT_STREQ("unchanged", out.GetString());
}

TEST(MacOSXUtilsStartUpVolume, RootIsTheStartUpVolumesName) {
    UUFileSystemString<256> path;
    ASSERT_TRUE(MacOSXUtils::ConvertPOSIXPathToHFS("/", path, true));
    EXPECT_STREQ("Computer:", path.GetString());
    // The start-up volume's name vanishes from the POSIX path, and the final colon leaves no final
    // slash.
    ASSERT_TRUE(MacOSXUtils::ConvertHFSPathToPOSIX("Computer:Users:x:Pictures:", path, true));
    EXPECT_STREQ("/Users/x/Pictures", path.GetString());
}

} // namespace
