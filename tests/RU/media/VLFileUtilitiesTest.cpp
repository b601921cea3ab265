// Tests of cutting the extension from a name.
#include "VLFileUtilities.h"

#include <gtest/gtest.h>

// Cuts a name in place at its last dot, so "a.b.jpg" keeps "a.b", a name without a dot stays whole
// and ".hidden" becomes empty; the last check expects the disk not to be reported full.
TEST(VLFileUtilities, CutsTheLastExtensionOnly) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {{"a.b.jpg", "a.b"},
                          {"pic0001.jpg", "pic0001"},
                          {"noextension", "noextension"},
                          {"ends.", "ends"},
                          {".hidden", ""},
                          {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUFileSystemString<256> name(c.name);
        VLFileUtilities::RemoveExtensionFromFilename(name);
        EXPECT_STREQ(c.expected, name.GetString());
    }
    EXPECT_FALSE(VLDiskSpaceUtilities::IsDiskFull());
}
