// Character tests, counting, stepping back, case conversion and comparison in the Roman
// system script and in the platform's double-byte test script (first bytes 0x81-0x9F).
#include "UULanguageUtilities.h"

#include <string>

#include <gtest/gtest.h>

#include "TextUtilities.h"

namespace {

// Tests text functions that must know where characters begin, since in a double-byte script a
// second byte can look like a letter or like another first byte. The plain tests run with the
// script the system already has, expected to be Roman, and those on this fixture hold the test
// script for their duration. Both scripts are tried on classification, stepping back and case
// conversion, while counting uses the double-byte script and comparison the plain one.
class DoubleByteScript : public testing::Test {
    ScopedSystemScript mScript{smDoubleByteTestScript};
};

TEST(UULanguageUtilities, RomanHasOnlySingleByteCharacters) {
    EXPECT_EQ(0, UULanguageUtilities::GetSystemCode());
    // The counter is an int so that it can reach 256 and stop; the cast to char may give negative
    // values from 128 on, which must be handled too.
    for (int b = 0; b < 256; ++b)
        EXPECT_TRUE(UULanguageUtilities::IsSingleByteCharacter(char(b))) << b;
}

TEST_F(DoubleByteScript, FirstBytesAreNotSingleByteCharacters) {
    EXPECT_EQ(smDoubleByteTestScript, UULanguageUtilities::GetSystemCode());
    for (int b = 0; b < 256; ++b) {
        bool first = b >= 0x81 && b <= 0x9F;
        EXPECT_EQ(!first, UULanguageUtilities::IsSingleByteCharacter(char(b))) << b;
    }
}

struct TextCase {
    const char* name;
    const char* text;
    int32_t expected;
};

TEST_F(DoubleByteScript, CountsTwoByteCharactersOnce) {
    // The literals are split because a hex escape takes in all hex digits that follow, and "a" is
    // one of them. A first byte just before the terminator counts as one character, and the
    // terminator is not taken as its second byte.
    const TextCase cases[] = {
        {"empty", "", 0},
        {"single bytes", "abc", 3},
        {"two-byte character",
         "\x82\x60"
         "a",
         2},
        {"second byte reads as ASCII", "\x82\x41\x82\x41", 2},
        {"first byte before the terminator", "a\x82", 2},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, UULanguageUtilities::CountCharacters(c.text));
    }
}

struct PreviousCase {
    const char* name;
    const char* text;
    // A byte offset just behind the character wanted; expected is the offset where that character
    // starts.
    int32_t offset;
    int32_t expected;
};

TEST(UULanguageUtilities, PreviousCharacterInRomanIsOneByteBack) {
    EXPECT_EQ(0, UULanguageUtilities::GetPreviousCharacter("abc", 1));
    EXPECT_EQ(2, UULanguageUtilities::GetPreviousCharacter("abc", 3));
    EXPECT_EQ(1, UULanguageUtilities::GetPreviousCharacter("a\x82\x60", 2));
}

TEST_F(DoubleByteScript, PreviousCharacterStepsOverTwoByteCharactersWhole) {
    // The byte before the offset doesn't settle where a character starts. In four bytes of 0x82
    // the pairs are 0-1 and 2-3, so from 4 the answer is 2. In the mixed run "A" stands alone, the
    // pairs are 1-2 and 3-4, and from 5 the answer is 3.
    const PreviousCase cases[] = {
        {"offset 1", "abc", 1, 0},
        {"single after two-byte",
         "\x82\x60"
         "a",
         3, 2},
        {"two-byte after single", "a\x82\x60", 3, 1},
        {"second byte reads as ASCII", "\x82\x61\x82\x61", 4, 2},
        {"second bytes that are first bytes", "\x82\x82\x82\x82", 4, 2},
        {"mixed run", "A\x82\x82\x82\x41", 5, 3},
        {"at the start", "\x82\x60", 2, 0},
    };
    for (const PreviousCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, UULanguageUtilities::GetPreviousCharacter(c.text, c.offset));
    }
}

TEST_F(DoubleByteScript, PreviousCharacterByPointerStaysAtTheStart) {
    char text[] = "a\x82\x60";
    const char* constText = text;
    // At the start there is nothing to step back to, so the start itself is returned. Both the
    // constant and the writable pointer are tried.
    EXPECT_EQ(constText, UULanguageUtilities::GetPreviousCharacter(constText, constText));
    EXPECT_EQ(constText + 1, UULanguageUtilities::GetPreviousCharacter(constText, constText + 3));
    EXPECT_EQ(text + 1, UULanguageUtilities::GetPreviousCharacter(text, text + 3));
    EXPECT_EQ(text, UULanguageUtilities::GetPreviousCharacter(text, text));
}

TEST(UULanguageUtilities, StringCaseConvertsMacRomanLetters) {
    // In Mac Roman 0x8E and 0x83 are the small and capital e with acute accent, and 0xA7 is the
    // sharp s, which has no capital there and stays.
    char text[] = "caf\x8E \xA7 x1";
    UULanguageUtilities::StringToUpperCase(text);
    EXPECT_STREQ("CAF\x83 \xA7 X1", text);
    UULanguageUtilities::StringToLowerCase(text);
    EXPECT_STREQ("caf\x8E \xA7 x1", text);
}

TEST_F(DoubleByteScript, StringCaseKeepsSecondBytes) {
    // 0x82 0x81 changes as a pair to 0x82 0x60. The second byte 0x61 would be "a" on its own and
    // must not become "A", and the lone first byte at the end stays as it is.
    char text[] = "\x82\x81"
                  "a\x82\x61"
                  "b\x82";
    UULanguageUtilities::StringToUpperCase(text);
    EXPECT_STREQ("\x82\x60"
                 "A\x82\x61"
                 "B\x82",
                 text);
    char character[] = "\x82\x60"
                       "b";
    UULanguageUtilities::CharacterToLowerCase(character);
    EXPECT_STREQ("\x82\x81"
                 "b",
                 character);
}

TEST(UULanguageUtilities, CompareAnswersMinusOneZeroOrOne) {
    EXPECT_EQ(0, UULanguageUtilities::Compare("Motion JPEG A", "Motion JPEG A"));
    EXPECT_EQ(-1, UULanguageUtilities::Compare("a", "b"));
    // Case counts, and small letters sort after capitals.
    EXPECT_EQ(1, UULanguageUtilities::Compare("jpg", "JPG"));
    EXPECT_EQ(1, UULanguageUtilities::Compare("a", ""));
    // The lengths limit the comparison to "ab" on both sides, so the third letters don't matter.
    EXPECT_EQ(0, UULanguageUtilities::Compare("abc", 2, "abd", 2));
    // A null pointer compares as an empty text.
    EXPECT_EQ(0, UULanguageUtilities::Compare(nullptr, ""));
}

// Lengths are not 16-bit: texts longer than 32767 bytes compare over their whole length.
TEST(UULanguageUtilities, CompareTakesLongTextsWhole) {
    // The texts differ only in their last byte. Held in 16 signed bits, 40000 would turn into
    // -25536, and that difference could be missed.
    std::string a(40000, 'a');
    std::string b = a;
    b.back() = 'b';
    EXPECT_EQ(-1, UULanguageUtilities::Compare(a.c_str(), b.c_str()));
}

} // namespace
