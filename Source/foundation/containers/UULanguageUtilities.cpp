// The language utilities over the platform's Script Manager and Text Utilities calls.
#include "UULanguageUtilities.h"

#include <cstring>

#include "TextUtilities.h"

namespace {

// Finds character boundaries in the system script, which is asked for whenever it is needed and
// not kept. IsSingleByteCharacter decides for CharacterSize, whose result is the step of the walks
// that count, convert case and look backwards. Comparison does no walking and passes both texts to
// CompareText.
ScriptCode SystemScript() {
    return ScriptCode(GetScriptManagerVariable(smSysScript));
}

bool IsAsciiByte(char c) {
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    return static_cast<unsigned char>(c) < 0x80;
}

// A null text counts as empty.
int32_t TextLength(const char* text) {
    return text ? int32_t(std::strlen(text)) : 0;
}

} // namespace

int32_t UULanguageUtilities::GetSystemCode() {
    return int16_t(SystemScript());
}

bool UULanguageUtilities::IsSingleByteCharacter(char c) {
    if (IsAsciiByte(c))
        return true;
    return CharacterByteType(&c, 0, SystemScript()) != smFirstByte;
}

int32_t UULanguageUtilities::CharacterSize(const char* text) {
    // At the terminator the first test already succeeds, so text[1] is not read beyond the end.
    if (IsSingleByteCharacter(text[0]) || text[1] == 0)
        return 1;
    return 2;
}

int32_t UULanguageUtilities::CountCharacters(const char* text) {
    int32_t count = 0;
    for (const char* p = text; *p; p += CharacterSize(p))
        ++count;
    return count;
}

void UULanguageUtilities::CharacterToLowerCase(char* character) {
    LowercaseText(character, int16_t(CharacterSize(character)), SystemScript());
}

void UULanguageUtilities::CharacterToUpperCase(char* character) {
    UppercaseText(character, int16_t(CharacterSize(character)), SystemScript());
}

void UULanguageUtilities::StringToLowerCase(char* text) {
    ModifyWholeString(text, CharacterToLowerCase);
}

void UULanguageUtilities::StringToUpperCase(char* text) {
    ModifyWholeString(text, CharacterToUpperCase);
}

void UULanguageUtilities::ModifyWholeString(char* text, void (*operation)(char*)) {
    // The step is measured after the operation, so one that shortened a two-byte character to one
    // byte would be applied to the leftover byte next.
    for (char* p = text; *p; p += CharacterSize(p))
        operation(p);
}

int32_t UULanguageUtilities::Compare(const char* a, int32_t aLength, const char* b,
                                     int32_t bLength) {
    return CompareText(a, b, aLength, bLength);
}

int32_t UULanguageUtilities::Compare(const char* a, const char* b) {
    return Compare(a, TextLength(a), b, TextLength(b));
}

int32_t UULanguageUtilities::GetPreviousCharacter(const char* text, int32_t offset) {
    if (offset <= 1)
        return 0;
    // A byte that is not a first byte ends a character, so the walk can start there.
    int32_t start = offset - 2;
    // A second byte can look like a first byte, so the walk backs up to a certain boundary and
    // then goes forward. For an ASCII byte and two first-byte values, offset 3 backs up to 0,
    // steps to 1 and returns 1.
    while (start > 0 && !IsSingleByteCharacter(text[start]))
        --start;
    int32_t position = start;
    for (;;) {
        int32_t next = position + CharacterSize(text + position);
        if (next >= offset)
            return position;
        position = next;
    }
}

const char* UULanguageUtilities::GetPreviousCharacter(const char* text, const char* position) {
    if (position == text)
        return position;
    return text + GetPreviousCharacter(text, int32_t(position - text));
}

char* UULanguageUtilities::GetPreviousCharacter(const char* text, char* position) {
    int32_t offset = int32_t(position - text);
    return position - (offset - GetPreviousCharacter(text, offset));
}
