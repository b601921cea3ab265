// Setting, appending and prepending bounded strings: what is kept, what is reported, and
// that nothing is written past the capacity or inside a double-byte character.
#include "UUFixedSizeString.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TextUtilities.h"

namespace {

// Exercises strings kept in buffers of fixed capacity, where the terminator takes one byte of that
// capacity. The static functions are tried first on raw buffers, driven by tables of cases: each
// case chooses a script, fills a guarded buffer, makes the call, and checks the returned flag, the
// text and the guard bytes. The flag is true when nothing was lost. The class templates built on
// the same rules follow, with copying, the results of their members and printf-style formatting.
// The guard value fills unused bytes too, so a missing terminator shows up as wrong text.
constexpr char cGuard = char(0xA5);

// A buffer of a capacity with guard bytes behind it.
class GuardedBuffer {
public:
    // text must fit the capacity.
    GuardedBuffer(int32_t capacity, const std::string& text) : mCapacity(capacity) {
        // Sixteen bytes beyond the capacity hold the guard value, so a write that runs over by up
        // to sixteen bytes is seen unless it writes that same value.
        mBytes.assign(size_t(capacity) + 16, cGuard);
        // The + 1 copies the terminator, so the text may have at most capacity - 1 bytes.
        std::memcpy(mBytes.data(), text.c_str(), text.size() + 1);
    }
    char* Data() { return mBytes.data(); }
    // Reads up to the first zero byte, so the function under test must have left the text
    // terminated.
    std::string Text() const { return mBytes.data(); }
    bool GuardsIntact() const {
        for (size_t i = size_t(mCapacity); i < mBytes.size(); ++i) {
            if (mBytes[i] != cGuard)
                return false;
        }
        return true;
    }
    // The whole storage, including what lies behind the terminator and the guards, for tests that
    // no byte changed.
    const std::vector<char>& Bytes() const { return mBytes; }

private:
    int32_t mCapacity;
    std::vector<char> mBytes;
};

// One character in the double-byte test script, where 0x82 is a first byte, but two single
// characters in Roman.
const std::string cTwoByte = "\x82\x60";

struct SetCase {
    const char* name;
    ScriptCode script;
    // Passes a null pointer as the source, which a std::string can't express.
    bool null;
    std::string source;
    int32_t capacity;
    size_t keptBytes;
    bool whole;
};

TEST(UUFixedSizeStringBase, SetFromStringCutsToWholeCharactersAndReports) {
    // With capacity 256 the text has bytes 0 to 254. A two-byte character starting at 254 would
    // need byte 255, the terminator's place, so both its bytes go and 254 remain. In Roman the
    // same bytes are separate, so the first is kept and 255 remain. A first byte with only the
    // terminator after it counts as a character of its own.
    const SetCase cases[] = {
        {"255 bytes fit 256", smRoman, false, std::string(255, 'x'), 256, 255, true},
        {"256 bytes are cut", smRoman, false, std::string(256, 'x'), 256, 255, false},
        {"null", smRoman, true, "", 32, 0, true},
        {"empty", smRoman, false, "", 32, 0, true},
        {"two-byte at 254-255 dropped whole", smDoubleByteTestScript, false,
         std::string(254, 'a') + cTwoByte, 256, 254, false},
        {"two-byte at 253-254 kept", smDoubleByteTestScript, false,
         std::string(253, 'a') + cTwoByte, 256, 255, true},
        {"first byte before terminator kept", smDoubleByteTestScript, false,
         std::string(254, 'a') + "\x82", 256, 255, true},
        {"Roman high bytes are single", smRoman, false, std::string(254, 'a') + cTwoByte, 256, 255,
         false},
        {"capacity 1 keeps nothing", smRoman, false, "a", 1, 0, false},
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSystemScript script(c.script);
        // Old text shows that it is replaced, even by a null or empty source. "old" needs four
        // bytes with its terminator, so the buffer of capacity 1 starts empty.
        GuardedBuffer buffer(c.capacity, c.capacity > 3 ? "old" : "");
        const char* source = c.null ? nullptr : c.source.c_str();
        EXPECT_EQ(c.whole, UUFixedSizeStringBase::SetFromString(source, buffer.Data(), c.capacity));
        EXPECT_EQ(c.source.substr(0, c.keptBytes), buffer.Text());
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

// Source and destination share storage here. Copying to a lower address and copying onto itself
// must both leave the text whole.
TEST(UUFixedSizeStringBase, SetFromStringMovesOverlappingText) {
    char buffer[16] = "abcdef";
    EXPECT_TRUE(UUFixedSizeStringBase::SetFromString(buffer + 2, buffer, 16));
    EXPECT_STREQ("cdef", buffer);
    EXPECT_TRUE(UUFixedSizeStringBase::SetFromString(buffer, buffer, 16));
    EXPECT_STREQ("cdef", buffer);
}

// text is already in the buffer and added is what the call brings, so for Prepend the expected
// result starts with added.
struct AddCase {
    const char* name;
    ScriptCode script;
    std::string text;
    std::string added;
    int32_t capacity;
    std::string expected;
    bool whole;
};

TEST(UUFixedSizeStringBase, AppendKeepsWhatFitsBehindTheText) {
    // Capacity 6 leaves five bytes for text. "abc" and "d" take four, and a two-byte character
    // would need bytes 4 and 5, but byte 5 belongs to the terminator, so the result is "abcd".
    const AddCase cases[] = {
        {"fits", smRoman, "ab", "cd", 8, "abcd", true},
        {"fills exactly", smRoman, "ab", "cde", 6, "abcde", true},
        {"cut", smRoman, "abc", "defg", 6, "abcde", false},
        {"empty source", smRoman, "abc", "", 6, "abc", true},
        {"to a full string", smRoman, "abcde", "f", 6, "abcde", false},
        {"two-byte that would end at the limit", smDoubleByteTestScript, "abc", "d" + cTwoByte, 6,
         "abcd", false},
        {"two-byte that fits", smDoubleByteTestScript, "ab", cTwoByte + "c", 6,
         "ab" + cTwoByte + "c", true},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSystemScript script(c.script);
        GuardedBuffer buffer(c.capacity, c.text);
        EXPECT_EQ(c.whole,
                  UUFixedSizeStringBase::Append(c.added.c_str(), buffer.Data(), c.capacity));
        EXPECT_EQ(c.expected, buffer.Text());
        EXPECT_TRUE(buffer.GuardsIntact());
    }
}

// One byte is free, enough for the first half of the character but not for both. The comparison
// covers all bytes, so even a half written behind the terminator would be noticed.
TEST(UUFixedSizeStringBase, AppendThatFitsNothingLeavesEveryByte) {
    ScopedSystemScript script(smDoubleByteTestScript);
    GuardedBuffer buffer(6, "abcd");
    std::vector<char> before = buffer.Bytes();
    EXPECT_FALSE(UUFixedSizeStringBase::Append(cTwoByte.c_str(), buffer.Data(), 6));
    EXPECT_EQ(before, buffer.Bytes());
}

// The first byte appended overwrites the terminator of the source, which is the same text. The
// length must be known before copying, or the end would never be found.
TEST(UUFixedSizeStringBase, AppendOfItselfDoublesTheText) {
    char buffer[16] = "abc";
    EXPECT_TRUE(UUFixedSizeStringBase::Append(buffer, buffer, 16));
    EXPECT_STREQ("abcabc", buffer);
}

TEST(UUFixedSizeStringBase, PrependKeepsTheFrontWholeAndCutsTheOldText) {
    // The new front has priority. "ab" before "cdef" loses only the "f", while "abcdefgh" fills
    // all five bytes and pushes the old text out completely.
    const AddCase cases[] = {
        {"fits", smRoman, "cd", "ab", 8, "abcd", true},
        {"old text cut", smRoman, "cdef", "ab", 6, "abcde", false},
        {"front text cut", smRoman, "cd", "abcdefgh", 6, "abcde", false},
        {"empty front", smRoman, "cd", "", 6, "cd", true},
        {"empty old text", smRoman, "", "ab", 6, "ab", true},
        {"old two-byte dropped whole", smDoubleByteTestScript, "cd" + cTwoByte, "ab", 6, "abcd",
         false},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedSystemScript script(c.script);
        GuardedBuffer buffer(c.capacity, c.text);
        // Prepend gets a second buffer to work in. It has the same capacity and its own guards, so
        // overruns there are caught as well.
        GuardedBuffer scratch(c.capacity, "");
        EXPECT_EQ(c.whole, UUFixedSizeStringBase::Prepend(c.added.c_str(), buffer.Data(),
                                                          c.capacity, scratch.Data()));
        EXPECT_EQ(c.expected, buffer.Text());
        EXPECT_TRUE(buffer.GuardsIntact());
        EXPECT_TRUE(scratch.GuardsIntact());
    }
}

TEST(UUFixedSizeString, CopiesAllBytesOfTheBuffer) {
    UUFixedSizeString<256> original("ab");
    char* bytes = original.GetBuffer();
    // Fills the bytes behind the terminator at index 2, so that a copy that stopped at the end of
    // the text would differ.
    for (int i = 3; i < 256; ++i)
        bytes[i] = char(i);
    UUFixedSizeString<256> copy(original);
    EXPECT_EQ(0, std::memcmp(original.GetString(), copy.GetString(), 256));
    UUFixedSizeString<256> assigned;
    assigned = original;
    EXPECT_EQ(0, std::memcmp(original.GetString(), assigned.GetString(), 256));
}

TEST(UUFixedSizeString, MembersReportCutting) {
    UUFixedSizeString<32> name(nullptr);
    EXPECT_STREQ("", name.GetString());
    // Assigning from a C string gives a result that can be tested, true when the text fitted.
    EXPECT_TRUE(name = "cd");
    EXPECT_TRUE(name.Prepend("ab"));
    EXPECT_TRUE(name.Append("ef"));
    EXPECT_STREQ("abcdef", name.GetString());
    EXPECT_FALSE(name = std::string(40, 'x').c_str());
    // Capacity 32 holds 31 characters, and the string is then full, so even one more is refused.
    EXPECT_EQ(std::string(31, 'x'), name.GetString());
    EXPECT_FALSE(name.Append("y"));
}

TEST(UUFileSystemString, FormatsFileNumbers) {
    UUFileSystemString<256> name;
    EXPECT_TRUE(name.Format("%d", 7));
    EXPECT_STREQ("7", name.GetString());
    EXPECT_TRUE(name.Format("000%d", 12));
    EXPECT_STREQ("00012", name.GetString());
    UUFileSystemString<256> copy = name;
    EXPECT_STREQ("00012", copy.GetString());
}

// The output that vsnprintf drops is reported as a cut, not as success.
TEST(UUFileSystemString, FormatReportsOutputThatDidNotFit) {
    UUFileSystemString<256> name;
    EXPECT_FALSE(name.Format("%s", std::string(300, 'x').c_str()));
    EXPECT_EQ(std::string(255, 'x'), name.GetString());
    // 256 is the shortest output that is cut; the 255 below fill the buffer exactly together with
    // the terminator.
    EXPECT_FALSE(name.Format("%s", std::string(256, 'x').c_str()));
    EXPECT_TRUE(name.Format("%s", std::string(255, 'x').c_str()));
}

TEST(UUFileSystemString, FormatNeverKeepsHalfATwoByteCharacter) {
    ScopedSystemScript script(smDoubleByteTestScript);
    UUFileSystemString<256> name;
    // The output has 256 bytes, and a cut by bytes alone would keep 255 and end with 0x82. That
    // half must be removed too, which leaves the 254 letters.
    EXPECT_FALSE(name.Format("%s%s", std::string(254, 'a').c_str(), cTwoByte.c_str()));
    EXPECT_EQ(std::string(254, 'a'), name.GetString());
}

} // namespace
