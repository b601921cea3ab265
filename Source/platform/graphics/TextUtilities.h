// Stands in for the Script Manager and Text Utilities calls that the system makes: the
// system script's code, the byte type of a character, in-place case conversion and text
// comparison. No library backs them: the Roman script's tables (Mac Roman bytes 128-255,
// their Unicode values, case pairs and sorting weights) are the layer's own. A second,
// double-byte test script (lead bytes 0x81-0x9F) can be made the system script so that
// double-byte text paths can be exercised.
#pragma once

#include <cstdint>
#include <string>

using ScriptCode = int16_t;

enum : ScriptCode {
    smRoman = 0,
    // The layer's test script: bytes 0x81-0x9F are the first bytes of two-byte characters.
    smDoubleByteTestScript = 1,
};

// Selectors of GetScriptManagerVariable.
enum : int16_t {
    smSysScript = 18,
};

// Results of CharacterByteType.
enum : int16_t {
    smSingleByte = 0,
    smFirstByte = -1,
    smLastByte = 1,
};

// With smSysScript, the system script's code; 0 for any other selector.
int32_t GetScriptManagerVariable(int16_t selector);

// Whether the byte at offset is a whole character, or the first or last byte of a two-byte
// character, reading the text from its start. Script codes the layer does not know are
// taken as Roman.
int16_t CharacterByteType(const char* text, int16_t offset, ScriptCode script);

// Convert length bytes in place by the script's case rules; a first byte in the last place
// is left as it is.
void LowercaseText(char* text, int16_t length, ScriptCode script);
void UppercaseText(char* text, int16_t length, ScriptCode script);

// Orders two byte ranges by the system script's sorting rules: base characters first, then
// diacritics, then case (capitals first) break ties. -1, 0 or 1; 0 only for equal bytes.
// Negative lengths count as 0. There is no sorting resource to pass.
int16_t CompareText(const void* a, const void* b, int32_t aLength, int32_t bLength);

// Makes another script the system script and returns the previous one (tests only).
ScriptCode SetSystemScript(ScriptCode script);

// Makes a script the system script for the life of a scope.
class ScopedSystemScript {
public:
    explicit ScopedSystemScript(ScriptCode script) : mPrevious(SetSystemScript(script)) {}
    ~ScopedSystemScript() { SetSystemScript(mPrevious); }
    ScopedSystemScript(const ScopedSystemScript&) = delete;
    ScopedSystemScript& operator=(const ScopedSystemScript&) = delete;

private:
    ScriptCode mPrevious;
};

// The Mac Roman character set, for the layer's services that exchange text with Unicode
// libraries.
uint32_t MacRomanToUnicode(uint8_t byte);
// False, and the byte untouched, for a code point that Mac Roman lacks.
bool UnicodeToMacRoman(uint32_t codePoint, uint8_t* byte);
std::string MacRomanToUTF8(const char* text, int32_t length);
