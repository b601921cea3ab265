// The growable string: its capacity rules, copies, searches, formatting and comparison.
#include "UUVariableSizeString.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "TextUtilities.h"

namespace {

// Checks the growable string by what its calls leave behind: text, length, capacity and, for empty
// strings, the buffer address. Capacity leaves out the terminator, so "hello" needs 5. Make
// prepares strings with spare room, from which the growth, prepend and copy tests start. Appends
// and searches run through tables of cases, while other tests take one string through a sequence
// in which later expectations depend on earlier calls. cLast is the start position that stands for
// the last character.
constexpr int32_t cLast = UUVariableSizeString::cLastCharacter;

// Gives s the text with the larger of its length and capacity as capacity.
void Make(UUVariableSizeString* s, const std::string& text, int32_t capacity) {
    // The filler sets the capacity, and the real text then reuses that buffer because setting
    // never shrinks it. With "cd" and 10 the string holds 2 characters in room for 10. In the
    // other order the filler would overwrite the text.
    s->SetString('x', capacity);
    s->SetString(text.c_str(), int32_t(text.size()));
}

TEST(UUVariableSizeString, DefaultSharesTheEmptyText) {
    UUVariableSizeString a;
    UUVariableSizeString b;
    EXPECT_EQ(0, a.GetLength());
    EXPECT_EQ(0, a.GetCapacity());
    // Compares addresses, not text: strings without a buffer point at one common empty text, and
    // setting zero characters below must not allocate one.
    EXPECT_EQ(a.GetString(), b.GetString());
    a.SetString("", 0);
    a.SetString('c', 0);
    EXPECT_EQ(a.GetString(), b.GetString());
    EXPECT_STREQ("", b.GetString());
}

TEST(UUVariableSizeString, SettingAllocatesExactlyAndNeverShrinks) {
    UUVariableSizeString s;
    s.SetString("hello", 5);
    EXPECT_EQ(5, s.GetCapacity());
    s.SetString("hi", 2);
    EXPECT_EQ(5, s.GetCapacity());
    EXPECT_STREQ("hi", s.GetString());
    // A null source empties the string whatever count comes with it, but the buffer of 5 stays.
    s.SetString(nullptr, 3);
    EXPECT_EQ(0, s.GetLength());
    EXPECT_EQ(5, s.GetCapacity());
    // The text ends at its first zero byte although the count says 3, so the length is 1.
    s.SetString("a\0b", 3);
    EXPECT_EQ(1, s.GetLength());
    s.SetString('z', 7);
    EXPECT_STREQ("zzzzzzz", s.GetString());
    EXPECT_EQ(7, s.GetCapacity());
}

struct GrowthCase {
    int32_t length;
    int32_t capacity;
    int32_t appended;
    int32_t expectedCapacity;
};

void PrintTo(const GrowthCase& c, std::ostream* out) {
    *out << "length " << c.length << ", capacity " << c.capacity << ", " << c.appended
         << " appended";
}

class AppendGrowth : public testing::TestWithParam<GrowthCase> {};

// Text that fits keeps its capacity; otherwise the new one is the larger of the needed length and
// 3/2 of the old length, rounded down. Appending 1 to 10 needs 11 but takes 15; appending 20 needs
// 30, which beats 15. Each overload starts from a freshly made string.
TEST_P(AppendGrowth, TakesTheLargerOfNeedAndOneAndAHalfLengths) {
    const GrowthCase& c = GetParam();
    std::string text(size_t(c.length), 'a');
    std::string added(size_t(c.appended), 'b');
    UUVariableSizeString bytes;
    Make(&bytes, text, c.capacity);
    bytes.Append(added.c_str(), c.appended);
    EXPECT_EQ(c.expectedCapacity, bytes.GetCapacity());
    EXPECT_EQ(text + added, bytes.GetString());
    UUVariableSizeString characters;
    Make(&characters, text, c.capacity);
    characters.Append('b', c.appended);
    EXPECT_EQ(c.expectedCapacity, characters.GetCapacity());
    EXPECT_EQ(text + added, characters.GetString());
}

// The row with length 20 and capacity 22 shows that growth is figured from the length: 23 are
// needed and 20 gives 30, where 22 would give 33. Length 3 gives 4, as 4.5 is rounded down.
INSTANTIATE_TEST_SUITE_P(Cases, AppendGrowth,
                         testing::Values(GrowthCase{10, 10, 1, 15}, GrowthCase{10, 10, 20, 30},
                                         GrowthCase{0, 0, 3, 3}, GrowthCase{10, 12, 2, 12},
                                         GrowthCase{1, 1, 1, 2}, GrowthCase{4, 20, 0, 20},
                                         GrowthCase{3, 3, 1, 4}, GrowthCase{4, 20, 20, 24},
                                         GrowthCase{20, 22, 3, 30}),
                         [](const testing::TestParamInfo<GrowthCase>& row) {
                             const GrowthCase& c = row.param;
                             return "length" + std::to_string(c.length) + "capacity" +
                                    std::to_string(c.capacity) + "plus" +
                                    std::to_string(c.appended);
                         });

TEST(UUVariableSizeString, PrependPutsTextInFront) {
    UUVariableSizeString s("cd");
    s.Prepend("ab", 2);
    EXPECT_STREQ("abcd", s.GetString());
    EXPECT_EQ(4, s.GetCapacity());
    s.Prepend(nullptr, 2).Prepend("x", 0);
    EXPECT_STREQ("abcd", s.GetString());
}

// 2 + 3 characters fit in 10, so the text shifts up within its buffer. 8 + 1 do not fit in 8, and
// growth takes 12, the larger of 9 and 3/2 of 8.
TEST(UUVariableSizeString, PrependCharactersMovesInPlaceWhenTheyFit) {
    UUVariableSizeString roomy;
    Make(&roomy, "cd", 10);
    roomy.Prepend('x', 3);
    EXPECT_STREQ("xxxcd", roomy.GetString());
    EXPECT_EQ(10, roomy.GetCapacity());
    UUVariableSizeString tight;
    Make(&tight, "abcdefgh", 8);
    tight.Prepend('x', 1);
    EXPECT_STREQ("xabcdefgh", tight.GetString());
    EXPECT_EQ(12, tight.GetCapacity());
}

TEST(UUVariableSizeString, SetCapacityCutsOrFrees) {
    UUVariableSizeString s("hello");
    s.SetCapacity(3);
    EXPECT_STREQ("hel", s.GetString());
    EXPECT_EQ(3, s.GetCapacity());
    s.IncreaseCapacity(2);
    EXPECT_EQ(3, s.GetCapacity());
    s.IncreaseCapacity(4);
    EXPECT_EQ(4, s.GetCapacity());
    s.SetCapacity(0);
    // Capacity 0 gives the buffer up and returns to the common empty text, hence the address
    // comparison. The string stays usable: setting text later allocates again.
    EXPECT_EQ(UUVariableSizeString().GetString(), s.GetString());
    EXPECT_EQ(0, s.GetCapacity());
    s.SetCapacity(-2);
    EXPECT_EQ(0, s.GetCapacity());
    s.SetString("again", 5);
    EXPECT_STREQ("again", s.GetString());
}

TEST(UUVariableSizeString, CopiesOwnTheirText) {
    UUVariableSizeString original;
    Make(&original, "abc", 9);
    UUVariableSizeString copy(original);
    EXPECT_EQ(3, copy.GetCapacity());
    UUVariableSizeString assigned;
    assigned = original;
    // xyz fits the original's buffer of 9, so a copy that shared this buffer would now read xyz.
    original.SetString("xyz", 3);
    EXPECT_STREQ("abc", copy.GetString());
    EXPECT_STREQ("abc", assigned.GetString());
    UUVariableSizeString& self = assigned;
    assigned = self;
    EXPECT_STREQ("abc", assigned.GetString());
    UUVariableSizeString empty;
    assigned = empty;
    EXPECT_STREQ("", assigned.GetString());
}

TEST(UUVariableSizeString, SubstringHasItsOwnExactBuffer) {
    // The arguments are a start and a count. The source is a temporary that is gone after this
    // statement, so the part must hold its own characters.
    UUVariableSizeString part = UUVariableSizeString("hello").Substring(1, 3);
    EXPECT_STREQ("ell", part.GetString());
    EXPECT_EQ(3, part.GetCapacity());
    EXPECT_EQ(0, UUVariableSizeString("hello").Substring(2, 0).GetCapacity());
}

struct FindCase {
    const char* name;
    const char* text;
    int32_t (UUVariableSizeString::*find)(const char*, int32_t, int32_t) const;
    const char* pattern;
    int32_t n;
    int32_t position;
    int32_t expected;
};

TEST(UUVariableSizeString, SearchesAnswerTheIndexOrMinusOne) {
    using S = UUVariableSizeString;
    // Forward searches fail from a start beyond the last place where the pattern fits. ReverseFind
    // instead pulls such a start back: "he" from 4 is tried from 3 downwards and found at 0.
    // FindLastNotOf accepts the terminator's index, 5 in "hello", and answers 5 because the
    // terminator is not an 'o'; FindLastOf from 6 gives -1. An empty pattern or an empty text
    // gives -1.
    const FindCase cases[] = {
        {"find from 0", "hello", &S::Find, "lo", 2, 0, 3},
        {"find past the last start", "hello", &S::Find, "lo", 2, 4, -1},
        {"find nothing", "hello", &S::Find, "lo", 0, 0, -1},
        {"find longer than text", "hi", &S::Find, "hello", 5, 0, -1},
        {"find whole", "hello", &S::Find, "hello", 5, 0, 0},
        {"find from last", "hello", &S::Find, "o", 1, cLast, 4},
        {"find before the start", "hello", &S::Find, "h", 1, -1, -1},
        {"reverse from last", "hello", &S::ReverseFind, "l", 1, cLast, 3},
        {"reverse pulled back", "hello", &S::ReverseFind, "he", 2, 4, 0},
        {"reverse finds nothing", "hello", &S::ReverseFind, "lo", 2, 2, -1},
        {"reverse at 0", "hello", &S::ReverseFind, "h", 1, 0, 0},
        {"reverse nothing", "hello", &S::ReverseFind, "h", 0, 4, -1},
        {"first of", "hello", &S::FindFirstOf, "lo", 2, 0, 2},
        {"first of from last", "hello", &S::FindFirstOf, "lo", 2, cLast, 4},
        {"first of past the end", "hello", &S::FindFirstOf, "lo", 2, 5, -1},
        {"first not of", "hello", &S::FindFirstNotOf, "h", 1, 0, 1},
        {"first not of none", "aaa", &S::FindFirstNotOf, "a", 1, 0, -1},
        {"last of", "hello", &S::FindLastOf, "lo", 2, cLast, 4},
        {"last of from 3", "hello", &S::FindLastOf, "eo", 2, 3, 1},
        {"last not of", "hello", &S::FindLastNotOf, "o", 1, cLast, 3},
        {"last not of at the terminator", "hello", &S::FindLastNotOf, "o", 1, 5, 5},
        {"last of past the terminator", "hello", &S::FindLastOf, "o", 1, 6, -1},
        {"first of nothing", "hello", &S::FindFirstOf, "h", 0, 0, -1},
        {"empty find", "", &S::Find, "a", 1, 0, -1},
        {"empty reverse", "", &S::ReverseFind, "a", 1, cLast, -1},
        {"empty first of", "", &S::FindFirstOf, "a", 1, 0, -1},
        {"empty first not of", "", &S::FindFirstNotOf, "a", 1, cLast, -1},
        {"empty last of", "", &S::FindLastOf, "a", 1, cLast, -1},
        {"empty last not of", "", &S::FindLastNotOf, "a", 1, 0, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        UUVariableSizeString s(c.text);
        EXPECT_EQ(c.expected, (s.*c.find)(c.pattern, c.n, c.position));
    }
}

TEST(UUVariableSizeString, FormatUpToCapacity255UsesAScratchBuffer) {
    UUVariableSizeString s;
    EXPECT_FALSE(s.Format("%s", std::string(300, 'x').c_str()));
    EXPECT_STREQ("", s.GetString());
    EXPECT_EQ(0, s.GetCapacity());
    s.SetString("abc", 3);
    // The scratch buffer takes at most 255 characters. A longer result fails without touching the
    // string, so abc is still there, while 255 characters succeed although the capacity was 3.
    EXPECT_FALSE(s.Format("%s", std::string(256, 'x').c_str()));
    EXPECT_STREQ("abc", s.GetString());
    EXPECT_TRUE(s.Format("%s", std::string(255, 'x').c_str()));
    EXPECT_EQ(255, s.GetLength());
    EXPECT_TRUE(s.Format("%d-%s", 42, "ok"));
    EXPECT_STREQ("42-ok", s.GetString());
}

TEST(UUVariableSizeString, FormatAboveCapacity255WritesInPlace) {
    UUVariableSizeString s;
    s.SetCapacity(300);
    EXPECT_TRUE(s.Format("%s", std::string(299, 'y').c_str()));
    EXPECT_EQ(299, s.GetLength());
    // With the string's own buffer as target, 299 characters is the most that capacity 300 takes.
    // The old text is lost when the call fails, so the string ends empty instead of keeping it,
    // but the buffer stays.
    EXPECT_FALSE(s.Format("%s", std::string(300, 'y').c_str()));
    EXPECT_STREQ("", s.GetString());
    EXPECT_EQ(300, s.GetCapacity());
}

TEST(UUVariableSizeString, CompareOfNullDependsOnTheBuffer) {
    UUVariableSizeString none;
    EXPECT_EQ(0, none.Compare(nullptr, 0));
    UUVariableSizeString emptied("x");
    emptied.SetString("", 0);
    // Emptying keeps the buffer allocated for x, and a string with a buffer ranks above null even
    // at length 0. The one above owns none and equals null.
    EXPECT_EQ(1, emptied.Compare(nullptr, 0));
    UUVariableSizeString hello("hello");
    EXPECT_EQ(0, hello.Compare("hello", 5));
    EXPECT_EQ(-1, hello.Compare("hellp", 5));
    EXPECT_EQ(1, hello.Compare("hello world", 4));
}

TEST(UUVariableSizeString, DoubleByteStringsNeedAFirstByte) {
    EXPECT_FALSE(UUVariableSizeString::IsDoubleByteString(nullptr));
    EXPECT_FALSE(UUVariableSizeString::IsDoubleByteString(""));
    EXPECT_FALSE(UUVariableSizeString::IsDoubleByteString("abc"));
    EXPECT_FALSE(UUVariableSizeString::IsDoubleByteString("\x82\x60"));
    // The bytes checked above count as single ones until this script is set, so that expectation
    // must come first. Under the script 0x82 opens a two-byte character, while 0xA0 does not.
    ScopedSystemScript script(smDoubleByteTestScript);
    EXPECT_TRUE(UUVariableSizeString::IsDoubleByteString("a\x82\x60"));
    EXPECT_FALSE(UUVariableSizeString::IsDoubleByteString("a\xA0"));
}

} // namespace
