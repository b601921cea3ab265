// Tooltip texts, short dates, name comparison and rename composition of the libraries.
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "VLLibraryNames.h"

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnvironment {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; string literals do. The old
    // value is copied, because setenv may invalidate what getenv returned.
    ScopedEnvironment(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        // Tells a variable that was unset from one that was set but empty, so that the destructor
        // can restore either state.
        mHad = old != nullptr;
        if (old)
            mOld = old;
        setenv(name, value, 1);
        // Makes the C library take up a changed TZ at once; for other variables it has no effect.
        tzset();
    }
    ~ScopedEnvironment() {
        if (mHad)
            setenv(mName, mOld.c_str(), 1);
        else
            unsetenv(mName);
        tzset();
    }

private:
    const char* mName;
    bool mHad = false;
    std::string mOld;
};

// A name longer than the limit keeps limit - marker - extension characters, and none if that is
// negative. For the first row 20 - 3 - 3 = 14 letters stay, followed by "...", ".jpg", a blank and
// the date. The dot is not counted, so a cut name comes out one longer than the limit: 21 here.
TEST(VLLibraryNamesTest, TooltipTexts) {
    const std::string thirty = "abcdefghijklmnopqrstuvwxyz.jpg"; // 30 characters
    struct Case {
        const char* name;
        std::string file;
        int32_t limit;
        const char* marker;
        const char* date;
        std::string expected;
    } cases[] = {
        {"long name cut with the marker", thirty, 20, "...", "12/31/09",
         "abcdefghijklmn....jpg 12/31/09"},
        {"name of exactly the limit whole", "abcdefghijklmnop.jpg", 20, "...", "12/31/09",
         "abcdefghijklmnop.jpg 12/31/09"},
        {"one over the limit cut", "abcdefghijklmnopq.jpg", 20, "~", "d",
         "abcdefghijklmnop~.jpg d"},
        {"no date leaves a trailing blank", "a.jpg", 20, "...", "", "a.jpg "},
        {"marker and extension longer than the limit keep none of the name", thirty, 4, "...", "",
         "....jpg "},
        {"a name without extension cut", "abcdefghij", 5, "+", "", "abcd+. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            c.expected,
            VLLibraryNames::TooltipText(c.file.c_str(), c.limit, c.marker, c.date).GetString());
    }
}

// The 600-byte marker alone passes the bound, so the text ends inside it and the date is never
// reached.
TEST(VLLibraryNamesTest, TooltipTextStopsAt511Bytes) {
    std::string marker(600, 'm');
    std::string text =
        VLLibraryNames::TooltipText("abcdefghij.jpg", 5, marker.c_str(), "date").GetString();
    EXPECT_EQ(511u, text.size());
}

// UTC is fixed so that the day does not depend on the machine's zone. Times count seconds from the
// start of 2001. The last row is above 2^31, so it would turn negative as a signed 32-bit number;
// it is 46296 whole days on, 4 October 2127, shown with a two-digit year.
TEST(VLLibraryNamesTest, ShortDateUnderTheLocaleAndTimeZone) {
    ScopedEnvironment zone("TZ", "UTC");
    struct Case {
        const char* name;
        const char* locale;
        uint32_t time;
        const char* expected;
    } cases[] = {
        {"the time base", "C", 0, "01/01/01"},
        {"a day later", "C", 86400, "01/02/01"},
        {"a late time", "C", 4000000000u, "10/04/27"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment locale("LC_ALL", c.locale);
        EXPECT_STREQ(c.expected, VLLibraryNames::ShortDate(c.time).GetString());
    }
}

// The bytes C9 and E9 differ by 0x20, just as "A" and "a" do, but lie above 127 and so must not be
// folded together.
TEST(VLLibraryNamesTest, SameNameIgnoresOnlyASCIICase) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Photo.JPG", "photo.jpg", true},   {"photo.jpg", "photo.jpg", true},
        {"photo.jpg", "photo.jpeg", false}, {"photo", "photo.jpg", false},
        {"\xC9t\xE9", "\xE9t\xE9", false},  {"", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(c.same, VLLibraryNames::SameName(c.a, c.b));
    }
}

// The extension is passed without its dot, which the composition adds. 251 + 4 = 255 bytes fill
// the 256-byte string with its terminator; 252 + 4 do not fit, and the name is refused rather than
// shortened.
TEST(VLLibraryNamesTest, RenamedNameIsWholeAndPlainASCII) {
    UUFileSystemString<256> jpg;
    jpg = "jpg";
    struct Case {
        const char* name;
        std::string text;
        bool composed;
        std::string expected;
    } cases[] = {
        {"plain", "holiday 2", true, "holiday 2.jpg"},
        {"bytes above 127 refused", "caf\xE9", false, ""},
        {"control characters refused", "a\tb", false, ""},
        {"exactly 255 bytes fits", std::string(251, 'n'), true, std::string(251, 'n') + ".jpg"},
        {"one byte more would cut the extension", std::string(252, 'n'), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UUFileSystemString<256> name;
        // A marker value, which shows that a refused name leaves the output as it was.
        name = "untouched";
        EXPECT_EQ(c.composed, VLLibraryNames::ComposeRenamedName(c.text.c_str(), jpg, &name));
        EXPECT_EQ(c.composed ? c.expected : "untouched", std::string(name.GetString()));
    }
}

} // namespace
