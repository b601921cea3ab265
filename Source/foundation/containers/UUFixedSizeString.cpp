// The shared operations of the bounded strings: cutting to whole characters, setting,
// appending, prepending and formatting.
#include "UUFixedSizeString.h"

#include <cstring>

#include "UULanguageUtilities.h"

namespace {

int32_t TextLength(const char* text) {
    return int32_t(std::strlen(text));
}

// Moves the first length bytes of source to destination and terminates them.
void PlaceText(const char* source, int32_t length, char* destination) {
    if (source != destination)
        std::memmove(destination, source, size_t(length));
    destination[length] = 0;
}

} // namespace

void TruncateString(const char* text, int32_t capacity, int32_t* length, bool* complete) {
    int32_t taken = 0;
    while (text[taken] != 0) {
        int32_t size = UULanguageUtilities::CharacterSize(text + taken);
        if (taken >= capacity - size)
            break;
        taken += size;
    }
    *length = taken;
    *complete = text[taken] == 0;
}

void UUFixedSizeStringBase::SetFromOther(const char* source, char* destination, int32_t capacity) {
    if (source == destination || capacity < 1)
        return;
    std::memmove(destination, source, size_t(capacity));
}

bool UUFixedSizeStringBase::SetFromString(const char* source, char* destination, int32_t capacity) {
    if (capacity < 1)
        return !source || source[0] == 0;
    if (!source || source[0] == 0) {
        destination[0] = 0;
        return true;
    }
    int32_t length = 0;
    bool complete = false;
    TruncateString(source, capacity, &length, &complete);
    PlaceText(source, length, destination);
    return complete;
}

bool UUFixedSizeStringBase::Append(const char* source, char* destination, int32_t capacity) {
    if (!source || source[0] == 0)
        return true;
    int32_t current = TextLength(destination);
    int32_t length = 0;
    bool complete = false;
    TruncateString(source, capacity - current, &length, &complete);
    if (length > 0)
        PlaceText(source, length, destination + current);
    return complete;
}

bool UUFixedSizeStringBase::Prepend(const char* source, char* destination, int32_t capacity,
                                    char* scratch) {
    bool frontWhole = SetFromString(source, scratch, capacity);
    bool restWhole = Append(destination, scratch, capacity);
    SetFromOther(scratch, destination, capacity);
    return frontWhole && restWhole;
}

bool UUFixedSizeStringBase::FormatV(char* destination, int32_t capacity, char* scratch,
                                    const char* format, va_list arguments) {
    // scratch holds capacity + 1 bytes: one byte more than fits, so that a cut output is
    // seen as cut and a two-byte character across the limit is dropped whole.
    int written = std::vsnprintf(scratch, size_t(capacity) + 1, format, arguments);
    if (written < 0) {
        SetFromString(nullptr, destination, capacity);
        return false;
    }
    return SetFromString(scratch, destination, capacity);
}
