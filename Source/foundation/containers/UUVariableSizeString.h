// A growable NUL-terminated string on the heap: setting, appending and prepending text,
// searches, a substring, a comparison and printf-style formatting. Strings without text of
// their own share one static empty text and allocate nothing.
#pragma once

#include <cstdarg>
#include <cstdint>

// Positions are byte indexes; searches answer -1 when nothing is found, and take
// cLastCharacter as a start to mean the last character. The length is not stored: it is the
// distance to the first NUL.
class UUVariableSizeString {
public:
    static constexpr int32_t cLastCharacter = 0x7FFFFFFF;

    UUVariableSizeString() = default;
    UUVariableSizeString(const char* text);
    UUVariableSizeString(const char* text, int32_t length);
    UUVariableSizeString(char c, int32_t count);
    // A copy's capacity is its length.
    UUVariableSizeString(const UUVariableSizeString& other);
    // A deep copy, as the copy constructor makes.
    UUVariableSizeString& operator=(const UUVariableSizeString& other);
    ~UUVariableSizeString();

    // Takes exactly length bytes, NUL bytes included; grows to exactly length when needed.
    void SetString(const char* text, int32_t length);
    void SetString(char c, int32_t count);
    // Replaces the buffer by one for n bytes of text, cutting the text; n <= 0 frees it.
    void SetCapacity(int32_t n);
    // Grows, when the capacity is below n, to the larger of n and 1.5 times the length.
    void IncreaseCapacity(int32_t n);

    // The source text must not lie inside this string's buffer.
    UUVariableSizeString& Append(const char* text, int32_t count);
    UUVariableSizeString& Append(char c, int32_t count);
    UUVariableSizeString& Prepend(const char* text, int32_t count);
    UUVariableSizeString& Prepend(char c, int32_t count);

    // count bytes from position, which the caller keeps within the text.
    UUVariableSizeString Substring(int32_t position, int32_t count) const;
    // -1, 0 or 1 by the system script's rules. A null other gives 0 for a string without a
    // buffer of its own and 1 for one with a buffer.
    int32_t Compare(const char* other, int32_t otherLength) const;

    int32_t Find(const char* pattern, int32_t n, int32_t position) const;
    int32_t ReverseFind(const char* pattern, int32_t n, int32_t position) const;
    int32_t FindFirstOf(const char* characters, int32_t n, int32_t position) const;
    int32_t FindFirstNotOf(const char* characters, int32_t n, int32_t position) const;
    // A position equal to the length examines the terminator first.
    int32_t FindLastOf(const char* characters, int32_t n, int32_t position) const;
    int32_t FindLastNotOf(const char* characters, int32_t n, int32_t position) const;

    // printf-style; never grows the string beyond 255 bytes. False when the output did not
    // fit: up to capacity 255 the string is then unchanged, above it the text becomes empty.
    // The arguments must not point into this string.
    [[gnu::format(printf, 2, 3)]] bool Format(const char* format, ...);
    // vsnprintf into buffer; true when the whole output is shorter than size.
    static bool PrintToBuffer(const char* format, va_list arguments, char* buffer, int32_t size);

    // True when some byte of text is not a single-byte character.
    static bool IsDoubleByteString(const char* text);

    const char* GetString() const { return mText; }
    int32_t GetLength() const;
    int32_t GetCapacity() const { return mCapacity; }

private:
    bool HasBuffer() const { return mText != &mNullCharacter; }
    void ReplaceBuffer(char* buffer, int32_t capacity);
    // The first index from position whose byte is (member) or is not one of characters.
    int32_t ScanForward(const char* characters, int32_t n, int32_t position, bool member) const;
    int32_t ScanBackward(const char* characters, int32_t n, int32_t position, bool member) const;

    static char mNullCharacter;

    char* mText = &mNullCharacter;
    int32_t mCapacity = 0;
};
