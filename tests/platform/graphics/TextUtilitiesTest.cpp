// The Roman script's character set, case conversion and sort order, and the test script's
// two-byte characters.
#include "TextUtilities.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Lengths come from size() rather than from a terminator, so a zero byte inside a text takes part
// in the comparison, as the "bytes zero count" case needs.
int16_t Compare(const std::string& a, const std::string& b) {
    return CompareText(a.data(), b.data(), int32_t(a.size()), int32_t(b.size()));
}

// Converts its own by-value copy in place, so the caller's text is left for comparison. The length
// narrows to int16_t, which limits texts to 32767 bytes.
std::string Upper(std::string text, ScriptCode script = smRoman) {
    UppercaseText(text.data(), int16_t(text.size()), script);
    return text;
}

std::string Lower(std::string text, ScriptCode script = smRoman) {
    LowercaseText(text.data(), int16_t(text.size()), script);
    return text;
}

TEST(MacRoman, EveryByteRoundTripsThroughUnicode) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        uint8_t back = 0;
        // Getting each of the 256 bytes back also shows that no two bytes share a code point: with
        // a shared one, at least one of the two would return as the other.
        ASSERT_TRUE(UnicodeToMacRoman(MacRomanToUnicode(uint8_t(b)), &back));
        EXPECT_EQ(b, back);
    }
}

TEST(MacRoman, MapsKnownBytesAndRefusesMissingCodePoints) {
    EXPECT_EQ(0x41u, MacRomanToUnicode('A'));
    EXPECT_EQ(0x00C4u, MacRomanToUnicode(0x80));
    EXPECT_EQ(0x00A0u, MacRomanToUnicode(0xCA));
    EXPECT_EQ(0x20ACu, MacRomanToUnicode(0xDB));
    EXPECT_EQ(0x02C7u, MacRomanToUnicode(0xFF));
    // The 7 is a marker value: a refused code point must leave the output byte as it was, not
    // merely return false.
    uint8_t b = 7;
    EXPECT_FALSE(UnicodeToMacRoman(0x0100, &b));
    EXPECT_EQ(7, b);
    // The six Roman bytes grow to nine in UTF-8, because e acute takes two bytes and the euro sign
    // three.
    EXPECT_EQ("caf\xC3\xA9 \xE2\x82\xAC", MacRomanToUTF8("caf\x8E \xDB", 6));
}

// The case table and the Unicode table are written separately; every pair must agree with
// Unicode's own case pairs.
TEST(RomanCase, PairsAgreeWithUnicodeAndRoundTrip) {
    int pairs = 0;
    for (int b = 0; b < 256; ++b) {
        std::string small(1, char(b));
        // A byte without a capital comes back unchanged and is skipped, so the checks below see
        // only small letters that convert.
        std::string capital = Upper(small);
        if (capital == small)
            continue;
        ++pairs;
        SCOPED_TRACE(b);
        uint32_t from = MacRomanToUnicode(uint8_t(b));
        uint32_t to = MacRomanToUnicode(uint8_t(capital[0]));
        // In both Latin ranges the capital lies 0x20 lower, as 0xE9 gives 0xC9. The division sign
        // 0xF7 falls inside the second range but has no case, so it was skipped above.
        bool latin = (from >= 'a' && from <= 'z') || (from >= 0xE0 && from <= 0xFE);
        if (latin)
            EXPECT_EQ(from - 0x20, to);
        else if (from == 0xFF)
            EXPECT_EQ(0x178u, to);
        else
            EXPECT_EQ(from - 1, to); // the Latin Extended pairs, such as oe
        EXPECT_EQ(small, Lower(capital));
    }
    // Counting the pairs keeps the loop from passing with letters missing from the case table: 26
    // ASCII letters and 29 others.
    EXPECT_EQ(26 + 29, pairs);
}

TEST(RomanCase, ConvertsNamedLettersAndLeavesOthers) {
    struct Case {
        const char* name;
        const char* small;
        const char* capital;
    };
    const Case cases[] = {
        {"ascii", "abz", "ABZ"},         {"e acute", "\x8E", "\x83"}, {"a grave", "\x88", "\xCB"},
        {"y diaeresis", "\xD8", "\xD9"}, {"oe", "\xCF", "\xCE"},      {"ae", "\xBE", "\xAE"},
        {"o stroke", "\xBF", "\xAF"},    {"digits", "09!", "09!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.capital, Upper(c.small));
        EXPECT_EQ(c.small, Lower(c.capital));
    }
    // These have no single-byte capital in the set, so both directions must return them untouched.
    for (const char* uncased : {"\xA7", "\xF5", "\xB5", "\xDE"}) { // sharp s, dotless i, mu, fi
        SCOPED_TRACE(int(uint8_t(uncased[0])));
        EXPECT_EQ(uncased, Upper(uncased));
        EXPECT_EQ(uncased, Lower(uncased));
    }
}

TEST(RomanCase, ConvertsOnlyTheGivenLength) {
    char text[] = "abc";
    UppercaseText(text, 2, smRoman);
    EXPECT_STREQ("ABc", text);
}

struct OrderCase {
    const char* name;
    std::string a;
    std::string b;
    int16_t expected;
};

TEST(RomanCompare, OrdersLettersBeforeDiacriticsBeforeCase) {
    // The result is decided by letters first, then accents, then case. "\x8E" "a" precedes "eb"
    // because a precedes b, although plain e precedes e acute. Ligatures compare as their letters:
    // ae lies after "ad" and before "af". Literals are split after an escape because "\x8Ea" would
    // read as one hexadecimal number.
    const OrderCase cases[] = {
        {"empty", "", "", 0},
        {"equal", "abc", "abc", 0},
        {"letters", "a", "b", -1},
        {"letters reversed", "b", "a", 1},
        {"capital first on a tie", "A", "a", -1},
        {"case only breaks ties", "a", "B", -1},
        {"plain before accent", "e", "\x8E", -1},
        {"accent stays within its letter", "\x8E", "f", -1},
        {"letters decide before accents",
         "\x8E"
         "a",
         "eb", -1},
        {"accents decide before case", "Ea",
         "\x8E"
         "a",
         -1},
        {"capital accented first", "\x83", "\x8E", -1},
        {"prefix first", "ab", "abc", -1},
        {"symbols before digits", "!", "0", -1},
        {"digits before letters", "9", "a", -1},
        {"no numeric order", "10", "9", -1},
        {"ae sorts as a then e", "\xBE", "ad", 1},
        {"ae before af", "\xBE", "af", -1},
        {"sharp s after ss", "\xA7", "ss", 1},
        {"sharp s before st", "\xA7", "st", -1},
        {"base letters first", "Zebra", "apple", 1},
        {"bytes zero count", std::string("a\0b", 3), "a", 1},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, Compare(c.a, c.b));
        // Swapping the texts must exactly negate the result, which also holds for the zero cases.
        EXPECT_EQ(-c.expected, Compare(c.b, c.a));
    }
}

TEST(RomanCompare, ComparesOnlyTheGivenLengths) {
    EXPECT_EQ(0, CompareText("abc", "abd", 2, 2));
    EXPECT_EQ(-1, CompareText("abc", "abd", 3, 3));
    // A negative length counts as empty, so -4 against 0 is a tie although the letters differ.
    EXPECT_EQ(0, CompareText("abc", "xyz", -4, 0));
}

// Random texts over letters with and without marks, ligatures and symbols: the result is a
// total order in which only equal texts are equal.
TEST(RomanCompare, IsATotalOrderThatSeparatesDistinctTexts) {
    const std::string alphabet = "aAeEsSfi \xA7\xBE\xAE\x8E\x83\xDE\x81\x8C";
    // The fixed seed produces the same texts on each run, so a failure can be repeated.
    std::mt19937 random(4);
    std::vector<std::string> texts;
    for (int i = 0; i < 80; ++i) {
        std::string text;
        // Lengths run from zero to three. Such short texts make empty ones and duplicates likely,
        // and these exercise the equal result.
        for (int n = int(random() % 4); n > 0; --n)
            text.push_back(alphabet[random() % alphabet.size()]);
        texts.push_back(text);
    }
    std::sort(texts.begin(), texts.end(),
              [](const std::string& a, const std::string& b) { return Compare(a, b) < 0; });
    // Checking each pair, not just neighbours, catches an order that is not transitive: a sorted
    // list could have its neighbours in order while texts further apart compare the wrong way.
    for (size_t i = 0; i < texts.size(); ++i) {
        for (size_t j = i; j < texts.size(); ++j) {
            SCOPED_TRACE(texts[i] + " | " + texts[j]);
            int16_t forward = Compare(texts[i], texts[j]);
            ASSERT_LE(forward, 0);
            ASSERT_EQ(-forward, Compare(texts[j], texts[i]));
            ASSERT_EQ(texts[i] == texts[j], forward == 0);
        }
    }
}

TEST(SystemScript, IsRomanUnlessTheTestScriptIsSet) {
    EXPECT_EQ(smRoman, GetScriptManagerVariable(smSysScript));
    {
        // The test script lasts only as long as this object. The check after the block shows that
        // its destructor put Roman back for later tests.
        ScopedSystemScript script(smDoubleByteTestScript);
        EXPECT_EQ(smDoubleByteTestScript, GetScriptManagerVariable(smSysScript));
    }
    EXPECT_EQ(smRoman, GetScriptManagerVariable(smSysScript));
}

TEST(CharacterByteType, FindsTwoByteCharactersOnlyInTheTestScript) {
    const char text[] = "\x82\x61"
                        "a\x9F\x40\x80\xA0";
    // The seven bytes divide as 82 61, 61, 9F 40, 80, A0. The byte 0x61 is a last byte at offset 1
    // and a single byte at offset 2, so the answer depends on what precedes it.
    const int16_t expected[] = {smFirstByte, smLastByte,   smSingleByte, smFirstByte,
                                smLastByte,  smSingleByte, smSingleByte};
    for (int16_t offset = 0; offset < 7; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(expected[offset], CharacterByteType(text, offset, smDoubleByteTestScript));
        EXPECT_EQ(smSingleByte, CharacterByteType(text, offset, smRoman));
    }
}

TEST(TestScriptCase, ConvertsTwoByteLettersWholeAndNeverTheirSecondByte) {
    // Converting byte by byte would turn the capital 0x82 0x61 into 0x82 0x41, another character.
    const ScriptCode test = smDoubleByteTestScript;
    // 0x82 0x61 is a capital whose second byte reads as an ASCII a.
    EXPECT_EQ("\x82\x60"
              "A\x82\x61",
              Upper("\x82\x81"
                    "a\x82\x61",
                    test));
    // A small letter's second byte is 0x21 above its capital's: 0x60 becomes 0x81 and 0x61 becomes
    // 0x82.
    EXPECT_EQ("\x82\x81"
              "a\x82\x82",
              Lower("\x82\x60"
                    "A\x82\x61",
                    test));
    // A first byte in the last place is one byte; high single bytes have no case here.
    EXPECT_EQ("A\x82", Upper("a\x82", test));
    EXPECT_EQ("\xE7", Upper("\x87", smRoman));
    EXPECT_EQ("\xA0\xE0", Upper("\xA0\xE0", test));
}

TEST(TestScriptCompare, OrdersTwoByteCharactersAfterSingleBytes) {
    // CompareText takes no script argument, so the two-byte order has to be selected through the
    // system script.
    ScopedSystemScript script(smDoubleByteTestScript);
    EXPECT_EQ(1, Compare("\x82\x60", "z"));
    EXPECT_EQ(-1, Compare("\x82\x60", "\x82\x61"));
    EXPECT_EQ(0, Compare("a\x82\x60", "a\x82\x60"));
    // ASCII letters still decide before case here; plain byte order would put B (0x42) before a
    // (0x61).
    EXPECT_EQ(-1, Compare("a", "B"));
}

} // namespace
