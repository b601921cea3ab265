// The script-dependent text decisions of the utility library, all made in the system script:
// whether a byte is a whole character or the first of two, counting and stepping back over
// characters, in-place case conversion and text comparison.
#pragma once

#include <cstdint>

// A character is one byte, or two when its first byte is a first byte of the system script;
// such a first byte standing directly before the terminator counts as one byte, so that no
// walk over a text passes its terminator.
class UULanguageUtilities {
public:
    // The system script's code, sign-extended from 16 bits.
    static int32_t GetSystemCode();

    // True for bytes 0-127 without asking the script.
    static bool IsSingleByteCharacter(char c);
    // 1 or 2: the size of the character that starts at text.
    static int32_t CharacterSize(const char* text);

    static int32_t CountCharacters(const char* text);

    // Convert the character at the pointer, one or two bytes, in place.
    static void CharacterToLowerCase(char* character);
    static void CharacterToUpperCase(char* character);
    static void StringToLowerCase(char* text);
    static void StringToUpperCase(char* text);
    // Applies the operation to each character, stepping by the converted character's size.
    static void ModifyWholeString(char* text, void (*operation)(char*));

    // -1, 0 or 1 under the system script's sorting rules; 0 only for equal texts.
    static int32_t Compare(const char* a, int32_t aLength, const char* b, int32_t bLength);
    static int32_t Compare(const char* a, const char* b);

    // The offset of the character that ends at offset; 0 for offsets of 1 or less.
    static int32_t GetPreviousCharacter(const char* text, int32_t offset);
    // The same as a pointer; position itself at the start of the text.
    static const char* GetPreviousCharacter(const char* text, const char* position);
    static char* GetPreviousCharacter(const char* text, char* position);
};
