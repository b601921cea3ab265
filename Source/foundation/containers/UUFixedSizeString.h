// Bounded strings stored inline: a NUL-terminated text in a buffer of exactly N bytes, copied
// as a whole block. Putting text in cuts it to whole characters that fit in N - 1 bytes and
// reports whether it had to cut. UUFileSystemString is the same for names and paths.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

// Walks text character by character while the bytes taken plus the next character leave room
// for a terminator within capacity. length receives the bytes that fit; complete whether the
// walk reached the terminator.
void TruncateString(const char* text, int32_t capacity, int32_t* length, bool* complete);

// The operations of every bounded string, over a buffer and its capacity in bytes, so that
// their code exists once for every N. A null source counts as the empty text.
class UUFixedSizeStringBase {
public:
    // Copies all capacity bytes of a buffer of the same capacity; buffers may overlap.
    static void SetFromOther(const char* source, char* destination, int32_t capacity);
    // True when the whole source fitted.
    static bool SetFromString(const char* source, char* destination, int32_t capacity);
    // Appends what fits of source; true when all of it was appended.
    static bool Append(const char* source, char* destination, int32_t capacity);
    // Puts source in front, built in scratch of the same capacity; true when nothing was cut.
    static bool Prepend(const char* source, char* destination, int32_t capacity, char* scratch);
    // Formats with vsnprintf and sets the result; false when the output did not fit whole.
    static bool FormatV(char* destination, int32_t capacity, char* scratch, const char* format,
                        va_list arguments);
};

template <int32_t N> class UUFixedSizeString {
public:
    UUFixedSizeString() { mText[0] = 0; }
    UUFixedSizeString(const char* text) { UUFixedSizeStringBase::SetFromString(text, mText, N); }
    UUFixedSizeString(const UUFixedSizeString& other) {
        UUFixedSizeStringBase::SetFromOther(other.mText, mText, N);
    }
    UUFixedSizeString& operator=(const UUFixedSizeString& other) {
        UUFixedSizeStringBase::SetFromOther(other.mText, mText, N);
        return *this;
    }
    // False when the text was cut.
    bool operator=(const char* text) {
        return UUFixedSizeStringBase::SetFromString(text, mText, N);
    }
    bool Append(const char* text) { return UUFixedSizeStringBase::Append(text, mText, N); }
    bool Prepend(const char* text) {
        char scratch[N];
        return UUFixedSizeStringBase::Prepend(text, mText, N, scratch);
    }

    const char* GetString() const { return mText; }
    char* GetBuffer() { return mText; }

private:
    char mText[N];
};

// A file or folder name: a fixed-size string that can also be formatted.
template <int32_t N> class UUFileSystemString : public UUFixedSizeString<N> {
public:
    using UUFixedSizeString<N>::UUFixedSizeString;
    using UUFixedSizeString<N>::operator=;

    // printf-style; false when the output had to be cut (it is cut to whole characters).
    [[gnu::format(printf, 2, 3)]] bool Format(const char* format, ...) {
        char scratch[N + 1];
        va_list arguments;
        va_start(arguments, format);
        bool whole =
            UUFixedSizeStringBase::FormatV(this->GetBuffer(), N, scratch, format, arguments);
        va_end(arguments);
        return whole;
    }
};
