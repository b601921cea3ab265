// The growable string: its buffer management, searches and formatting.
#include "UUVariableSizeString.h"

#include <cstdio>
#include <cstring>

#include "ALMemCopy.h"
#include "ALMemtools.h"
#include "UULanguageUtilities.h"

// Holds a zero-terminated text in a buffer that grows on demand; a string without a buffer points
// at this one shared zero byte with capacity 0. That byte must not be written or freed, which is
// why HasBuffer guards clearing and deletion. Edits measure the text, obtain room, move the bytes
// and write a new terminator. Searches return an index or -1, and both formatting paths report
// whether the output fitted.
char UUVariableSizeString::mNullCharacter = 0;

namespace {

// The largest output that Format makes without writing into the string's own buffer.
constexpr int32_t cFormatScratchBytes = 256;

int32_t Larger(int32_t a, int32_t b) {
    return a > b ? a : b;
}
int32_t Smaller(int32_t a, int32_t b) {
    return a < b ? a : b;
}

// The capacity that growth offers a text of this length: one and a half times it.
int32_t GrownLength(int32_t length) {
    // Integer division: 10 gives 15, but 1 gives 1, so callers take the larger of this and the
    // length they need.
    return length + length / 2;
}

// A buffer for capacity bytes of text and a terminator.
char* NewBuffer(int32_t capacity) {
    // Capacity counts text bytes only; the extra byte is for the terminator.
    return ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), uint32_t(capacity) + 1u,
                                      ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
}

// A search's first index: cLastCharacter stands for the last character.
int32_t StartOf(int32_t position, int32_t length) {
    // For an empty text cLastCharacter gives -1, which the searches reject as a negative start.
    return position == UUVariableSizeString::cLastCharacter ? length - 1 : position;
}

bool IsOneOf(char c, const char* characters, int32_t n) {
    // Compares exactly n bytes, so the set needs no terminator.
    return std::memchr(characters, c, size_t(n)) != nullptr;
}

} // namespace

UUVariableSizeString::UUVariableSizeString(const char* text) {
    SetString(text, text ? int32_t(std::strlen(text)) : 0);
}

UUVariableSizeString::UUVariableSizeString(const char* text, int32_t length) {
    SetString(text, length);
}

UUVariableSizeString::UUVariableSizeString(char c, int32_t count) {
    SetString(c, count);
}

UUVariableSizeString::UUVariableSizeString(const UUVariableSizeString& other) {
    SetString(other.mText, other.GetLength());
}

UUVariableSizeString& UUVariableSizeString::operator=(const UUVariableSizeString& other) {
    if (this != &other)
        SetString(other.mText, other.GetLength());
    return *this;
}

UUVariableSizeString::~UUVariableSizeString() {
    if (HasBuffer())
        ALMemtoolsTemplateDeleteArray(mText);
}

int32_t UUVariableSizeString::GetLength() const {
    // The length is not stored but measured on each call, so methods keep it in a local. A zero
    // byte inside the text ends it: five bytes with a zero at index 2 count as length 2.
    return int32_t(std::strlen(mText));
}

void UUVariableSizeString::ReplaceBuffer(char* buffer, int32_t capacity) {
    if (HasBuffer())
        ALMemtoolsTemplateDeleteArray(mText);
    mText = buffer;
    mCapacity = capacity;
}

void UUVariableSizeString::SetString(const char* text, int32_t length) {
    // Null or empty input clears the text but keeps the buffer and its capacity for reuse.
    if (!text || length <= 0) {
        if (HasBuffer())
            mText[0] = 0;
        return;
    }
    if (length > mCapacity) {
        char* buffer = NewBuffer(length);
        // The copy is finished before ReplaceBuffer frees the old buffer, so text may point into
        // this string. The memmove below allows the same when the buffer is reused.
        ALMemCopyDisjoint(buffer, text, uint32_t(length));
        buffer[length] = 0;
        ReplaceBuffer(buffer, length);
        return;
    }
    std::memmove(mText, text, size_t(length));
    mText[length] = 0;
}

void UUVariableSizeString::SetString(char c, int32_t count) {
    if (count <= 0) {
        if (HasBuffer())
            mText[0] = 0;
        return;
    }
    if (count > mCapacity)
        ReplaceBuffer(NewBuffer(count), count);
    std::memset(mText, c, size_t(count));
    mText[count] = 0;
}

void UUVariableSizeString::SetCapacity(int32_t n) {
    if (n <= 0) {
        ReplaceBuffer(&mNullCharacter, 0);
        return;
    }
    if (n == mCapacity)
        return;
    // A smaller capacity cuts the text: five characters reduced to capacity 3 keep the first
    // three.
    int32_t kept = Smaller(n, GetLength());
    char* buffer = NewBuffer(n);
    ALMemCopyDisjoint(buffer, mText, uint32_t(kept));
    buffer[kept] = 0;
    ReplaceBuffer(buffer, n);
}

void UUVariableSizeString::IncreaseCapacity(int32_t n) {
    // Never shrinks. With a text of 10 and too little room, a request for 12 allocates 15 and a
    // request for 20 allocates 20.
    if (mCapacity < n)
        SetCapacity(Larger(n, GrownLength(GetLength())));
}

UUVariableSizeString& UUVariableSizeString::Append(const char* text, int32_t count) {
    if (!text || count <= 0)
        return *this;
    int32_t length = GetLength();
    IncreaseCapacity(length + count);
    std::memmove(mText + length, text, size_t(count));
    mText[length + count] = 0;
    return *this;
}

UUVariableSizeString& UUVariableSizeString::Append(char c, int32_t count) {
    if (count <= 0)
        return *this;
    int32_t length = GetLength();
    IncreaseCapacity(length + count);
    std::memset(mText + length, c, size_t(count));
    mText[length + count] = 0;
    return *this;
}

UUVariableSizeString& UUVariableSizeString::Prepend(const char* text, int32_t count) {
    if (!text || count <= 0)
        return *this;
    int32_t length = GetLength();
    int32_t capacity = Larger(length + count, GrownLength(length));
    // Builds a new buffer even if the old one has room, so text may be part of this string: the
    // old buffer is freed only after both copies.
    char* buffer = NewBuffer(capacity);
    ALMemCopyDisjoint(buffer, text, uint32_t(count));
    ALMemCopyDisjoint(buffer + count, mText, uint32_t(length));
    buffer[length + count] = 0;
    ReplaceBuffer(buffer, capacity);
    return *this;
}

UUVariableSizeString& UUVariableSizeString::Prepend(char c, int32_t count) {
    if (count <= 0)
        return *this;
    int32_t length = GetLength();
    if (length + count <= mCapacity) {
        // The regions can overlap, hence memmove. With capacity 8, putting two characters before a
        // text of 3 moves it to index 2 and sets the terminator at 5. The old terminator need not
        // be moved.
        std::memmove(mText + count, mText, size_t(length));
    } else {
        int32_t capacity = Larger(length + count, GrownLength(length));
        char* buffer = NewBuffer(capacity);
        ALMemCopyDisjoint(buffer + count, mText, uint32_t(length));
        ReplaceBuffer(buffer, capacity);
    }
    std::memset(mText, c, size_t(count));
    mText[length + count] = 0;
    return *this;
}

UUVariableSizeString UUVariableSizeString::Substring(int32_t position, int32_t count) const {
    if (count <= 0)
        return UUVariableSizeString();
    // Neither position nor count is checked against the length; the caller must keep the range
    // inside the text.
    return UUVariableSizeString(mText + position, count);
}

int32_t UUVariableSizeString::Compare(const char* other, int32_t otherLength) const {
    // Null equals a string without a buffer and ranks below one that has a buffer, even if its
    // text is empty.
    if (!other)
        return HasBuffer() ? 1 : 0;
    return UULanguageUtilities::Compare(mText, GetLength(), other, otherLength);
}

int32_t UUVariableSizeString::Find(const char* pattern, int32_t n, int32_t position) const {
    int32_t length = GetLength();
    if (!pattern || n <= 0 || length < n)
        return -1;
    int32_t start = StartOf(position, length);
    if (start < 0)
        return -1;
    // The last possible match begins at length - n, so a start beyond that finds nothing. Starting
    // at the last character can therefore match only a pattern of one byte.
    for (int32_t i = start; i <= length - n; ++i) {
        if (UULanguageUtilities::Compare(mText + i, n, pattern, n) == 0)
            return i;
    }
    return -1;
}

int32_t UUVariableSizeString::ReverseFind(const char* pattern, int32_t n, int32_t position) const {
    int32_t length = GetLength();
    if (!pattern || n <= 0 || length < n)
        return -1;
    int32_t start = StartOf(position, length);
    if (start < 0)
        return -1;
    // A start too close to the end is pulled back to where the pattern still fits: for length 6
    // and n 3, starting at 5 becomes 3.
    if (start > length - n)
        start = length - n;
    for (int32_t i = start; i >= 0; --i) {
        if (UULanguageUtilities::Compare(mText + i, n, pattern, n) == 0)
            return i;
    }
    return -1;
}

int32_t UUVariableSizeString::ScanForward(const char* characters, int32_t n, int32_t position,
                                          bool member) const {
    int32_t length = GetLength();
    int32_t start = StartOf(position, length);
    // An empty set gives -1 in both modes, even when looking for a character outside the set.
    if (!characters || n <= 0 || start < 0 || start >= length)
        return -1;
    for (int32_t i = start; i < length; ++i) {
        if (IsOneOf(mText[i], characters, n) == member)
            return i;
    }
    return -1;
}

int32_t UUVariableSizeString::ScanBackward(const char* characters, int32_t n, int32_t position,
                                           bool member) const {
    int32_t length = GetLength();
    int32_t start = StartOf(position, length);
    if (!characters || n <= 0 || length == 0 || start < 0 || start > length)
        return -1;
    // Index 0 is included. In a/b/c, looking for a slash from the last character checks index 4
    // and returns 3.
    for (int32_t i = start; i >= 0; --i) {
        if (IsOneOf(mText[i], characters, n) == member)
            return i;
    }
    return -1;
}

int32_t UUVariableSizeString::FindFirstOf(const char* characters, int32_t n,
                                          int32_t position) const {
    return ScanForward(characters, n, position, true);
}

int32_t UUVariableSizeString::FindFirstNotOf(const char* characters, int32_t n,
                                             int32_t position) const {
    return ScanForward(characters, n, position, false);
}

int32_t UUVariableSizeString::FindLastOf(const char* characters, int32_t n,
                                         int32_t position) const {
    return ScanBackward(characters, n, position, true);
}

int32_t UUVariableSizeString::FindLastNotOf(const char* characters, int32_t n,
                                            int32_t position) const {
    return ScanBackward(characters, n, position, false);
}

bool UUVariableSizeString::Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    bool whole;
    // A small string prints into the stack buffer first, so output of up to 255 characters works
    // whatever its capacity, and output that does not fit leaves the old text unchanged.
    if (mCapacity < cFormatScratchBytes) {
        char scratch[cFormatScratchBytes];
        whole = PrintToBuffer(format, arguments, scratch, cFormatScratchBytes);
        if (whole)
            SetString(scratch, int32_t(std::strlen(scratch)));
    } else {
        whole = PrintToBuffer(format, arguments, mText, mCapacity);
        // Here the output went straight over the old text, so a cut-off or failed result is
        // replaced by an empty one.
        if (!whole)
            mText[0] = 0;
    }
    va_end(arguments);
    return whole;
}

bool UUVariableSizeString::PrintToBuffer(const char* format, va_list arguments, char* buffer,
                                         int32_t size) {
    // A negative size becomes 0, because converted directly it would turn into a huge one.
    // vsnprintf returns the length the whole output needs without the terminator, so with size 256
    // a result of 255 fits and 256 was cut. The call uses up arguments, which must not be read
    // again afterwards.
    int written = std::vsnprintf(buffer, size_t(size < 0 ? 0 : size), format, arguments);
    return written >= 0 && written < size;
}

bool UUVariableSizeString::IsDoubleByteString(const char* text) {
    if (!text)
        return false;
    // Single-byte steps suffice, because the scan stops at the first character that is not
    // single-byte.
    for (const char* p = text; *p; ++p) {
        if (!UULanguageUtilities::IsSingleByteCharacter(*p))
            return true;
    }
    return false;
}
