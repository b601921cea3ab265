// Folder values: validity and equality.
#include "UUDirectory.h"

#include <gtest/gtest.h>

namespace {

// Checks that folder values compare by ID and volume, that SetInvalid makes a folder equal to a
// default one whatever it held, and that ID 0 on volume 0 still counts as valid.
TEST(UUDirectory, InvalidFoldersAreEqualAndNeverEqualAValidOne) {
    UUDirectory made(5, -1);
    UUDirectory invalid;
    made.SetInvalid();
    EXPECT_FALSE(made.IsValid());
    EXPECT_EQ(invalid, made);
    EXPECT_EQ(0, made.GetDirectoryID());
    UUDirectory valid(0, 0);
    EXPECT_TRUE(valid.IsValid());
    EXPECT_NE(invalid, valid);
}

TEST(UUDirectory, EqualityComparesIdAndVolume) {
    EXPECT_EQ(UUDirectory(16, -1), UUDirectory(16, -1));
    EXPECT_NE(UUDirectory(16, -1), UUDirectory(17, -1));
    EXPECT_NE(UUDirectory(16, -1), UUDirectory(16, -2));
}

} // namespace
