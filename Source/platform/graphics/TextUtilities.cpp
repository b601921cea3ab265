// The Roman script's tables and the test script's rules behind the Script Manager and Text
// Utilities calls. One table describes each Mac Roman letter as base letters, a diacritic and
// a case; case conversion and sorting weights are both made from it.
#include "TextUtilities.h"

namespace {

// Unicode values of Mac Roman bytes 0x80-0xFF (0xDB is the euro sign, 0xF0 the maker's
// logo in the private use area).
constexpr uint16_t cMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, // 0x80
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8, // 0x88
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, // 0x90
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, // 0x98
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, // 0xA0
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, // 0xA8
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211, // 0xB0
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, // 0xB8
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, // 0xC0
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, // 0xC8
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, // 0xD0
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, // 0xD8
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, // 0xE0
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, // 0xE8
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, // 0xF0
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7, // 0xF8
};

// Diacritics in their tie-breaking order; a ligature sorts as its letters, after them.
enum Mark : uint8_t {
    // LetterElement stores these values directly as secondary weights, so moving or inserting one
    // changes the sort order. Plain must stay lowest for unmarked letters to come first.
    cPlain,
    cAcute,
    cGrave,
    cCircumflex,
    cDiaeresis,
    cTilde,
    cRing,
    cCedilla,
    cStroke,
    cDotless,
    cLigature,
};

// Lower-case letters sort after the capitals they pair with.
enum Case : uint8_t { cCapital, cSmall };

// The case of a letter is not stored separately: it is read from whether first is a capital.
struct Letter {
    uint8_t byte;
    char first;  // the base letter, in its own case
    char second; // a ligature's second letter, else 0
    Mark mark;
};

// Every letter of Mac Roman bytes 0x80-0xFF.
constexpr Letter cHighLetters[] = {
    {0x80, 'A', 0, cDiaeresis},  {0x81, 'A', 0, cRing},       {0x82, 'C', 0, cCedilla},
    {0x83, 'E', 0, cAcute},      {0x84, 'N', 0, cTilde},      {0x85, 'O', 0, cDiaeresis},
    {0x86, 'U', 0, cDiaeresis},  {0x87, 'a', 0, cAcute},      {0x88, 'a', 0, cGrave},
    {0x89, 'a', 0, cCircumflex}, {0x8A, 'a', 0, cDiaeresis},  {0x8B, 'a', 0, cTilde},
    {0x8C, 'a', 0, cRing},       {0x8D, 'c', 0, cCedilla},    {0x8E, 'e', 0, cAcute},
    {0x8F, 'e', 0, cGrave},      {0x90, 'e', 0, cCircumflex}, {0x91, 'e', 0, cDiaeresis},
    {0x92, 'i', 0, cAcute},      {0x93, 'i', 0, cGrave},      {0x94, 'i', 0, cCircumflex},
    {0x95, 'i', 0, cDiaeresis},  {0x96, 'n', 0, cTilde},      {0x97, 'o', 0, cAcute},
    {0x98, 'o', 0, cGrave},      {0x99, 'o', 0, cCircumflex}, {0x9A, 'o', 0, cDiaeresis},
    {0x9B, 'o', 0, cTilde},      {0x9C, 'u', 0, cAcute},      {0x9D, 'u', 0, cGrave},
    {0x9E, 'u', 0, cCircumflex}, {0x9F, 'u', 0, cDiaeresis},  {0xA7, 's', 's', cLigature},
    {0xAE, 'A', 'E', cLigature}, {0xAF, 'O', 0, cStroke},     {0xBE, 'a', 'e', cLigature},
    {0xBF, 'o', 0, cStroke},     {0xCB, 'A', 0, cGrave},      {0xCC, 'A', 0, cTilde},
    {0xCD, 'O', 0, cTilde},      {0xCE, 'O', 'E', cLigature}, {0xCF, 'o', 'e', cLigature},
    {0xD8, 'y', 0, cDiaeresis},  {0xD9, 'Y', 0, cDiaeresis},  {0xDE, 'f', 'i', cLigature},
    {0xDF, 'f', 'l', cLigature}, {0xE5, 'A', 0, cCircumflex}, {0xE6, 'E', 0, cCircumflex},
    {0xE7, 'A', 0, cAcute},      {0xE8, 'E', 0, cDiaeresis},  {0xE9, 'E', 0, cGrave},
    {0xEA, 'I', 0, cAcute},      {0xEB, 'I', 0, cCircumflex}, {0xEC, 'I', 0, cDiaeresis},
    {0xED, 'I', 0, cGrave},      {0xEE, 'O', 0, cAcute},      {0xEF, 'O', 0, cCircumflex},
    {0xF1, 'O', 0, cGrave},      {0xF2, 'U', 0, cAcute},      {0xF3, 'U', 0, cCircumflex},
    {0xF4, 'U', 0, cGrave},      {0xF5, 'i', 0, cDotless},
};

// Primary weights: symbols (ASCII first, then the high bytes), digits, letters, and last
// the test script's two-byte characters.
constexpr uint16_t cAsciiSymbolWeights = 0x100;
// Each group starts 0x100 or more after the last and is smaller than that gap, so groups never
// overlap: high symbols end at 0x27F, digits at 0x309 and letters at 0x419.
constexpr uint16_t cHighSymbolWeights = 0x200;
constexpr uint16_t cDigitWeights = 0x300;
constexpr uint16_t cLetterWeights = 0x400;
constexpr uint16_t cTwoByteWeights = 0x1000;

// One step of a comparison: primary tells base characters apart, secondary their marks, tertiary
// their case. CompareText looks at a later field only when the earlier one ties over the whole
// text.
struct Element {
    uint16_t primary;
    uint8_t secondary;
    uint8_t tertiary;
};

// What one byte sorts as: one element, or two for a ligature. With a count of 1 the second element
// is zero and is never read.
struct Weights {
    Element element[2];
    int count;
};

bool IsCapital(char c) {
    return c >= 'A' && c <= 'Z';
}
// Anything but A-Z passes through unchanged, including the 0 that marks a letter without a second
// part; IsCapitalOf depends on that.
char ToSmallAscii(char c) {
    return IsCapital(c) ? char(c - 'A' + 'a') : c;
}

// Both cases share a primary weight. Byte 0x83, listed as 'E' with cAcute, gets primary 0x404,
// secondary 1 and tertiary 0.
Element LetterElement(char base, Mark mark) {
    return {uint16_t(cLetterWeights + (ToSmallAscii(base) - 'a')), mark,
            IsCapital(base) ? cCapital : cSmall};
}

Weights OneElement(Element element) {
    return {{element, {0, 0, 0}}, 1};
}

// The Roman script's per-byte tables, made once from the letter table.
struct RomanTables {
    uint8_t upper[256];
    uint8_t lower[256];
    Weights weights[256];

    // The order matters: every byte first gets an identity case mapping and a symbol or digit
    // weight, then the ASCII letters and the high letters overwrite their own entries. Bytes that
    // are not letters keep the defaults.
    RomanTables() {
        for (int b = 0; b < 256; ++b) {
            upper[b] = lower[b] = uint8_t(b);
            weights[b] = OneElement(SymbolOrDigit(uint8_t(b)));
        }
        for (char small = 'a'; small <= 'z'; ++small) {
            char capital = char(small - 'a' + 'A');
            PairCase(uint8_t(small), uint8_t(capital));
            weights[uint8_t(small)] = OneElement(LetterElement(small, cPlain));
            weights[uint8_t(capital)] = OneElement(LetterElement(capital, cPlain));
        }
        for (const Letter& letter : cHighLetters)
            AddHighLetter(letter);
    }

    // Also called for letters, whose result is replaced later. '7' gives 0x307, '!' gives 0x121
    // and byte 0xA0 gives 0x220.
    static Element SymbolOrDigit(uint8_t b) {
        if (b >= '0' && b <= '9')
            return {uint16_t(cDigitWeights + (b - '0')), cPlain, cCapital};
        if (b < 0x80)
            return {uint16_t(cAsciiSymbolWeights + b), cPlain, cCapital};
        return {uint16_t(cHighSymbolWeights + (b - 0x80)), cPlain, cCapital};
    }

    // Sets one direction in each table; upper of the capital and lower of the small letter stay
    // the identity set by the constructor.
    void PairCase(uint8_t small, uint8_t capital) {
        upper[small] = capital;
        lower[capital] = small;
    }

    void AddHighLetter(const Letter& letter) {
        Weights& w = weights[letter.byte];
        w.element[0] = LetterElement(letter.first, letter.mark);
        w.count = 1;
        if (letter.second) {
            // Both halves carry the ligature mark, so 0xAE matches the two letters "AE" at the
            // base level and sorts after them at the mark level.
            w.element[1] = LetterElement(letter.second, letter.mark);
            w.count = 2;
        }
        // Pairs are found from the small letter's side: 0x8E finds 0x83, while a capital finds
        // nothing. Small letters without a capital in the table, such as 0xA7 and 0xF5, keep
        // mapping to themselves.
        for (const Letter& other : cHighLetters) {
            if (IsCapitalOf(other, letter))
                PairCase(letter.byte, other.byte);
        }
    }

    // Whether capital is the same letter as small, with the same diacritic, in capitals.
    static bool IsCapitalOf(const Letter& capital, const Letter& small) {
        // Comparing marks keeps an acute e from pairing with a grave E, and comparing second
        // letters keeps ligatures apart from single letters.
        return capital.mark == small.mark && IsCapital(capital.first) &&
               ToSmallAscii(capital.first) == small.first &&
               ToSmallAscii(capital.second) == small.second;
    }
};

// The tables are built on the first call, and the language guarantees that this happens once even
// if several threads arrive together.
const RomanTables& Roman() {
    static const RomanTables tables;
    return tables;
}

// Read by CompareText, which takes no script argument; the case and byte-type calls use the script
// passed to them instead.
ScriptCode gSystemScript = smRoman;

bool IsTestScript(ScriptCode script) {
    return script == smDoubleByteTestScript;
}

bool IsTestLeadByte(uint8_t b) {
    return b >= 0x81 && b <= 0x9F;
}

bool IsLeadByte(ScriptCode script, uint8_t b) {
    return IsTestScript(script) && IsTestLeadByte(b);
}

// The test script's case pairs are its full-width Latin letters: 0x82 followed by 0x60-0x79
// (capitals) or 0x81-0x9A (small letters).
constexpr uint8_t cWideLatinLead = 0x82;
constexpr uint8_t cWideCapitalA = 0x60;
constexpr uint8_t cWideSmallA = 0x81;
constexpr int cLatinLetters = 26;

// The sum is an int, so a range reaching past 255 would not wrap. For the small letters, 0x81 + 26
// gives an exclusive end of 0x9B.
bool InRange(uint8_t b, uint8_t first, int count) {
    return b >= first && b < first + count;
}

// Only the second byte changes, so the text keeps its length: 0x82 0x81 becomes 0x82 0x60 in upper
// case.
void ConvertTwoByteCase(uint8_t* character, bool toUpper) {
    if (character[0] != cWideLatinLead)
        return;
    if (toUpper && InRange(character[1], cWideSmallA, cLatinLetters))
        character[1] = uint8_t(character[1] - cWideSmallA + cWideCapitalA);
    else if (!toUpper && InRange(character[1], cWideCapitalA, cLatinLetters))
        character[1] = uint8_t(character[1] - cWideCapitalA + cWideSmallA);
}

// ASCII bytes use the Roman tables under every script.
void ConvertSingleByteCase(ScriptCode script, uint8_t* b, bool toUpper) {
    if (IsTestScript(script) && *b >= 0x80)
        return; // the test script's single high bytes have no case
    *b = toUpper ? Roman().upper[*b] : Roman().lower[*b];
}

void ConvertCase(char* text, int16_t length, ScriptCode script, bool toUpper) {
    uint8_t* bytes = reinterpret_cast<uint8_t*>(text);
    int i = 0;
    while (i < length) {
        // A lead byte at the very end has no partner, so it is handled as a single byte and
        // nothing past length is touched.
        if (IsLeadByte(script, bytes[i]) && i + 1 < length) {
            ConvertTwoByteCase(bytes + i, toUpper);
            i += 2;
        } else {
            ConvertSingleByteCase(script, bytes + i, toUpper);
            i += 1;
        }
    }
}

// Walks a byte range as a sequence of sorting elements under one script.
class ElementCursor {
public:
    // The text is not copied and must outlive the cursor; a negative length counts as empty.
    ElementCursor(const void* text, int32_t length, ScriptCode script)
        : mBytes(static_cast<const uint8_t*>(text)), mLength(length < 0 ? 0 : length),
          mScript(script) {}

    // Returns false at the end and leaves the element alone. A two-byte character yields one
    // element, a ligature byte two.
    bool Next(Element* element) {
        if (mIndex >= mLength)
            return false;
        uint8_t b = mBytes[mIndex];
        if (IsLeadByte(mScript, b) && mIndex + 1 < mLength) {
            // The lead byte counts from 0x81, so 0x82 0x60 gives code 0x160 and primary 0x1160.
            // The largest, 0x9F 0xFF, gives 0x2EFF and still fits 16 bits.
            uint16_t code = uint16_t((b - 0x81) << 8 | mBytes[mIndex + 1]);
            *element = {uint16_t(cTwoByteWeights + code), cPlain, cCapital};
            mIndex += 2;
            return true;
        }
        const Weights& w = Roman().weights[b];
        *element = w.element[mPart];
        // The index moves on only after the byte's last element, so a ligature is visited twice
        // with mPart 0 and then 1.
        if (++mPart == w.count) {
            mPart = 0;
            ++mIndex;
        }
        return true;
    }

private:
    const uint8_t* mBytes;
    int32_t mLength;
    ScriptCode mScript;
    int32_t mIndex = 0;
    int mPart = 0;
};

enum Level { cBaseLevel, cMarkLevel, cCaseLevel };

int Key(const Element& element, Level level) {
    switch (level) {
    case cBaseLevel:
        return element.primary;
    case cMarkLevel:
        return element.secondary;
    case cCaseLevel:
        return element.tertiary;
    }
    return 0;
}

// Compares one field from left to right and returns -1, 0 or 1; fresh cursors restart both texts
// for each level.
int16_t CompareAtLevel(const void* a, const void* b, int32_t aLength, int32_t bLength,
                       Level level) {
    ElementCursor first(a, aLength, gSystemScript);
    ElementCursor second(b, bLength, gSystemScript);
    for (;;) {
        Element x{}, y{};
        bool hasX = first.Next(&x);
        bool hasY = second.Next(&y);
        // When one text runs out first, the longer sorts after it. This can only happen at the
        // base level, because a tie there means both texts have equally many elements.
        if (!hasX || !hasY)
            return int16_t(hasX ? 1 : hasY ? -1 : 0);
        int difference = Key(x, level) - Key(y, level);
        if (difference != 0)
            return int16_t(difference < 0 ? -1 : 1);
    }
}

// Three bytes are enough because the Mac Roman table holds 16-bit values; 0x20AC becomes E2 82 AC.
void AppendUTF8(uint32_t codePoint, std::string* out) {
    if (codePoint < 0x80) {
        out->push_back(char(codePoint));
    } else if (codePoint < 0x800) {
        out->push_back(char(0xC0 | (codePoint >> 6)));
        out->push_back(char(0x80 | (codePoint & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (codePoint >> 12)));
        out->push_back(char(0x80 | ((codePoint >> 6) & 0x3F)));
        out->push_back(char(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

int32_t GetScriptManagerVariable(int16_t selector) {
    return selector == smSysScript ? gSystemScript : 0;
}

// The scan has to start at the beginning of the text, because a second byte may lie in the
// lead-byte range. For 0x82 0x81 at offset 1 the scan jumps from 0 to 2, past the offset, so the
// byte is the last of a pair.
int16_t CharacterByteType(const char* text, int16_t offset, ScriptCode script) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    int i = 0;
    while (i < offset)
        i += IsLeadByte(script, bytes[i]) ? 2 : 1;
    if (i > offset)
        return smLastByte;
    // The scan stopped exactly on the offset, so a character starts here. No length is known, so a
    // lead byte counts as a first byte whatever follows it.
    return IsLeadByte(script, bytes[offset]) ? smFirstByte : smSingleByte;
}

void LowercaseText(char* text, int16_t length, ScriptCode script) {
    ConvertCase(text, length, script, false);
}

void UppercaseText(char* text, int16_t length, ScriptCode script) {
    ConvertCase(text, length, script, true);
}

// Each level runs over the whole text before the next is tried, so a base difference anywhere
// outweighs a mark or case difference earlier on. "Ab" comes before "ac" because b < c, while "a"
// against "A" ties twice and gives 1 on case.
int16_t CompareText(const void* a, const void* b, int32_t aLength, int32_t bLength) {
    for (Level level : {cBaseLevel, cMarkLevel, cCaseLevel}) {
        int16_t result = CompareAtLevel(a, b, aLength, bLength, level);
        if (result != 0)
            return result;
    }
    return 0;
}

// Returns the previous script so that a caller can put it back.
ScriptCode SetSystemScript(ScriptCode script) {
    ScriptCode previous = gSystemScript;
    gSystemScript = script;
    return previous;
}

uint32_t MacRomanToUnicode(uint8_t byte) {
    return byte < 0x80 ? byte : cMacRomanHigh[byte - 0x80];
}

// The reverse of MacRomanToUnicode, by linear search: 0x20AC gives 0xDB. Code points outside the
// table, including the controls 0x80-0x9F, return false and leave the byte unchanged.
bool UnicodeToMacRoman(uint32_t codePoint, uint8_t* byte) {
    if (codePoint < 0x80) {
        *byte = uint8_t(codePoint);
        return true;
    }
    for (int i = 0; i < 128; ++i) {
        if (cMacRomanHigh[i] == codePoint) {
            *byte = uint8_t(0x80 + i);
            return true;
        }
    }
    return false;
}

// Works by length, so zero bytes are kept in the result; a length of zero or less gives an empty
// string.
std::string MacRomanToUTF8(const char* text, int32_t length) {
    std::string out;
    for (int32_t i = 0; i < length; ++i)
        AppendUTF8(MacRomanToUnicode(uint8_t(text[i])), &out);
    return out;
}
