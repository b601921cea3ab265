// Tests of the capture names: the next number over a listing of the test's names, the
// number's width, and the names that cannot follow the largest number.
#include "VLDefaultNameUtilities.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MediaTesting.h"

namespace {

// Checks which number and which file name come next for a prefix in a folder, without touching
// real files for most cases. Each test fills a FakeFolderListing, installs it through
// VLScopedFolderListing and then asks VLDefaultNameUtilities, which reads the names from there.
// The listing must be declared before the scope that points to it, so that it is still alive when
// the scope ends.
struct NextNameCase {
    const char* name;
    std::vector<std::string> names;
    const char* prefix;
    int32_t number;
    const char* nextName; // "" when there is none
};

class NextName : public testing::TestWithParam<NextNameCase> {};

// Gives each name the default size and time and makes it a file. No names give no entries, and for
// those the fake listing answers false, so the empty folder case also covers a listing that fails.
std::vector<ListedEntry> Listed(const std::vector<std::string>& names) {
    std::vector<ListedEntry> entries;
    for (const std::string& name : names)
        entries.push_back({name});
    return entries;
}

} // namespace

TEST_P(NextName, FollowsTheLargestNumber) {
    const NextNameCase& c = GetParam();
    FakeFolderListing listing;
    listing.SetEntries(Listed(c.names));
    VLScopedFolderListing installed(&listing);
    // The number and the name are asked for separately, so both calls must reach the same answer.
    // The last argument, true, asks for the name alone, without the volume in front.
    EXPECT_EQ(c.number, VLDefaultNameUtilities::ComputeNextNumberForFilename(listing.GetFolder(),
                                                                             c.prefix, "jpg"));
    EXPECT_STREQ(c.nextName, VLDefaultNameUtilities::ComputeNextAvailableFilename(
                                 listing.GetFolder(), c.prefix, "jpg", true)
                                 .GetString());
}

// Numbers are padded to four digits and grow wider when needed. Only the largest number counts, so
// 1 and 3 lead to 4 and not to 2. 2147483647 is the largest 32-bit signed number: it can still be
// given out after 2147483646, but once it is taken there is no next number and the name is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, NextName,
    testing::Values(
        NextNameCase{"EmptyFolder", {}, "pic", 1, "pic0001.jpg"},
        NextNameCase{"GapsAreNotFilled", {"pic0001.jpg", "pic0003.jpg"}, "pic", 4, "pic0004.jpg"},
        NextNameCase{"OtherExtensionsDoNotCount",
                     {"pic0001.jpg", "pic0003.jpg", "pic0009.mov"},
                     "pic",
                     4,
                     "pic0004.jpg"},
        NextNameCase{"ExtensionsCompareWithCase", {"pic0009.JPG"}, "pic", 1, "pic0001.jpg"},
        NextNameCase{"PrefixWithoutRegardToCase", {"PIC0012.jpg"}, "pic", 13, "pic0013.jpg"},
        NextNameCase{
            "NothingNumericAfterThePrefix", {"pic.jpg", "picture.jpg"}, "pic", 1, "pic0001.jpg"},
        NextNameCase{"PastFourDigits", {"pic0999.jpg"}, "pic", 1000, "pic1000.jpg"},
        NextNameCase{"PrefixInsideAName", {"mypic0042.jpg"}, "pic", 43, "pic0043.jpg"},
        NextNameCase{"NegativeNumbers", {"pic-5.jpg"}, "pic", 1, "pic0001.jpg"},
        NextNameCase{"TwentyDigitsAreNotCounted",
                     {"pic0007.jpg", "pic12345678901234567890.jpg"},
                     "pic",
                     8,
                     "pic0008.jpg"},
        // 2^32 + 100 would wrap to 100 in 32 bits.
        NextNameCase{"WrappingNumbersAreNotCounted",
                     {"pic0007.jpg", "pic4294967396.jpg"},
                     "pic",
                     8,
                     "pic0008.jpg"},
        NextNameCase{"JustPastThirtyTwoBitsIsNotCounted",
                     {"pic0007.jpg", "pic2147483648.jpg"},
                     "pic",
                     8,
                     "pic0008.jpg"},
        NextNameCase{"NoNameFollowsTheLargestNumber",
                     {"pic0007.jpg", "pic2147483647.jpg"},
                     "pic",
                     VLDefaultNameUtilities::cNoNextNumber,
                     ""},
        NextNameCase{"JustBelowTheLargestNumber",
                     {"pic2147483646.jpg"},
                     "pic",
                     2147483647,
                     "pic2147483647.jpg"}),
    [](const testing::TestParamInfo<NextNameCase>& row) { return row.param.name; });

TEST(VLDefaultNameUtilities, ANameTooLongForAFileIsNotMade) {
    FakeFolderListing listing;
    VLScopedFolderListing installed(&listing);
    // 250 letters, the four digits of 0001 and ".jpg" make 258 characters. The answer is an empty
    // name and not a shortened one.
    std::string prefix(250, 'p');
    EXPECT_STREQ("", VLDefaultNameUtilities::ComputeNextAvailableFilename(
                         listing.GetFolder(), prefix.c_str(), "jpg", true)
                         .GetString());
}

TEST(VLDefaultNameUtilities, APathNamesTheFolder) {
    UUDirectory root = FolderAt("/");
    UUFileSystemString<256> volume;
    ASSERT_TRUE(UUFileSystem::GetVolumeOfDirectory(root, &volume));
    // The fake lists only the folder it was made with, so it must be given the same root that is
    // asked about below.
    FakeFolderListing listing(root);
    VLScopedFolderListing installed(&listing);
    std::string expected = std::string(volume.GetString()) + ":pic0001.jpg";
    EXPECT_STREQ(expected.c_str(),
                 VLDefaultNameUtilities::ComputeNextAvailableFilename(root, "pic", "jpg", false)
                     .GetString());
    // An invalid folder has no path to put in front, so the whole result is empty and not just the
    // name.
    EXPECT_STREQ(
        "", VLDefaultNameUtilities::ComputeNextAvailableFilename(UUDirectory(), "pic", "jpg", false)
                .GetString());
}
