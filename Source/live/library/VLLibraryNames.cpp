// Name comparison, rename composition, short dates and tooltip texts of the libraries.
#include "VLLibraryNames.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <locale.h>

#include "UUFileSystem.h"

namespace {

// Folds A to Z by hand, so the result does not depend on the process's locale; other bytes come
// back unchanged.
char LowerASCII(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// A locale for LC_TIME from the environment, freed when it goes.
class TimeLocale {
public:
    TimeLocale() : mLocale(newlocale(LC_TIME_MASK, "", locale_t(nullptr))) {
        // The environment may name a locale that is not installed; plain "C" then stands in, and
        // Get returns null only if that fails too.
        if (!mLocale)
            mLocale = newlocale(LC_TIME_MASK, "C", locale_t(nullptr));
    }
    ~TimeLocale() {
        if (mLocale)
            freelocale(mLocale);
    }
    TimeLocale(const TimeLocale&) = delete;
    TimeLocale& operator=(const TimeLocale&) = delete;
    locale_t Get() const { return mLocale; }

private:
    locale_t mLocale;
};

} // namespace

bool VLLibraryNames::SameName(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (LowerASCII(*a) != LowerASCII(*b))
            return false;
    // The loop ends with the shorter name, so this is true only when both ended together: "ab"
    // against "abc" compares 0 with 'c'.
    return *a == *b;
}

bool VLLibraryNames::IsPlainASCII(const char* text) {
    for (; *text; ++text)
        if (static_cast<unsigned char>(*text) < 32 || static_cast<unsigned char>(*text) > 126)
            return false;
    return true;
}

bool VLLibraryNames::ComposeRenamedName(const char* text, const UUFileSystemString<256>& extension,
                                        UUFileSystemString<256>* name) {
    if (!IsPlainASCII(text) || !IsPlainASCII(extension.GetString()))
        return false;
    // Built in a local, so that a name that does not fit leaves the caller's string as it was.
    UUFileSystemString<256> composed;
    bool whole =
        (composed = text) && composed.Append(".") && composed.Append(extension.GetString());
    if (!whole)
        return false;
    *name = composed;
    return true;
}

UUFixedSizeString<256> VLLibraryNames::ShortDate(uint32_t time) {
    UUFixedSizeString<256> date;
    TimeLocale locale;
    // The sum is made in 64 bits, since base plus time can pass 32. Time 0 is midnight UTC on 1
    // January 2001, which a zone west of Greenwich shows as 31 December 2000.
    std::time_t seconds = std::time_t(cTimeBase + int64_t(time));
    std::tm local{};
    char text[256];
    // strftime_l also returns 0 when the text does not fit, and the buffer's contents are then
    // unspecified, so it is not read.
    if (!locale.Get() || !localtime_r(&seconds, &local) ||
        strftime_l(text, sizeof text, "%x", &local, locale.Get()) == 0 || !IsPlainASCII(text))
        return date;
    text[cDateLimit] = 0;
    date = text;
    return date;
}

UUFixedSizeString<512> VLLibraryNames::TooltipText(const char* name, int32_t limit,
                                                   const char* marker, const char* date) {
    UUFixedSizeString<512> text;
    int32_t length = int32_t(std::strlen(name));
    if (length > limit) {
        UUFileSystemString<256> full;
        full = name;
        UUFileSystemString<256> extension = UUFileSystem::GetFileExtension(full);
        // With limit 20, extension "jpg" and marker "...", keep is 20 - 3 - 3 = 14. The dot added
        // below is not counted.
        int32_t keep =
            limit - int32_t(std::strlen(extension.GetString())) - int32_t(std::strlen(marker));
        // An extension and marker longer than the limit would make keep negative; it becomes 0 and
        // the text starts with the marker.
        keep = std::min(std::max(keep, 0), length);
        char head[512];
        std::memcpy(head, name, size_t(std::min(keep, 511)));
        head[std::min(keep, 511)] = 0;
        text = head;
        text.Append(marker);
        text.Append(".");
        text.Append(extension.GetString());
    } else {
        text = name;
    }
    text.Append(" ");
    text.Append(date);
    return text;
}
