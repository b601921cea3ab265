// Texts of the source: UTF-8 turned into Mac Roman.
#include "SourceChecker.h"

#include "TextUtilities.h"

namespace {

// The code point starting at utf8[*at]; false for a malformed sequence.
bool NextCodePoint(const std::string& utf8, std::size_t* at, uint32_t* codePoint) {
    uint8_t lead = uint8_t(utf8[*at]);
    // The lead byte tells how many bytes follow; 0x80 to 0xBF can only continue a sequence and
    // gives -1.
    int extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (extra < 0 || *at + std::size_t(extra) >= utf8.size() + (extra == 0 ? 1 : 0))
        return false;
    // Strips the length marks from the lead byte: with two bytes to follow the mask is 0x0F. Each
    // following byte then adds six bits, so C3 A9 gives 3 << 6 | 0x29 = 0xE9.
    uint32_t value = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (int i = 1; i <= extra; ++i) {
        uint8_t next = uint8_t(utf8[*at + std::size_t(i)]);
        if ((next & 0xC0) != 0x80)
            return false;
        value = value << 6 | (next & 0x3Fu);
    }
    *at += std::size_t(extra) + 1;
    *codePoint = value;
    return true;
}

} // namespace

bool Checker::ToMacRoman(const std::string& utf8, const char* what, std::string* text) {
    text->clear();
    for (std::size_t at = 0; at < utf8.size();) {
        uint32_t codePoint = 0;
        uint8_t byte = 0;
        if (!NextCodePoint(utf8, &at, &codePoint))
            return Fail(std::string(what) + " is not valid UTF-8");
        if (!UnicodeToMacRoman(codePoint, &byte))
            return Fail(std::string(what) + " holds a character that Mac Roman lacks");
        text->push_back(char(byte));
    }
    // Measured in converted bytes, not UTF-8 ones, because ByteWriter::Text stores the length in a
    // single byte.
    if (text->size() > 255)
        return Fail(std::string(what) + " is longer than 255 bytes");
    return true;
}
