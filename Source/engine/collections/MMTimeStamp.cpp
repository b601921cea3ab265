/*
 * Converts between calendar times and packed 32-bit stamps, and checks a collection file's stamps
 * against a built-in table. Both directions of the conversion go through the same field constants,
 * so a changed shift or mask applies to packing and unpacking alike. The check builds a name from
 * signature and collection id and searches the table for it, so table entries must be spelled
 * exactly as CreateTimeStampName writes them.
 */
#include "MMTimeStamp.h"

#include <cstdio>
#include <cstring>

namespace {

struct Field {
    int shift;
    uint32_t mask;
};

// The seven fields take 2 + 4 + 4 + 5 + 5 + 6 + 6 = 32 bits and do not overlap, so widening one
// means moving or narrowing others.
constexpr Field cDaylight{30, 0x3};
constexpr Field cYear{26, 0xF};
constexpr Field cMonth{22, 0xF};
constexpr Field cDay{17, 0x1F};
constexpr Field cHour{12, 0x1F};
constexpr Field cMinute{6, 0x3F};
constexpr Field cSecond{0, 0x3F};

// The mask keeps a large value out of the neighbouring fields; just its low bits are stored.
uint32_t Pack(Field field, int value) {
    return (uint32_t(value) & field.mask) << field.shift;
}

int Unpack(Field field, uint32_t stamp) {
    return int((stamp >> field.shift) & field.mask);
}

// Shifts the three cases of tm_isdst to 0 (unknown), 1 (standard) and 2 (daylight), so that
// unpacking gets back -1, 0 or 1 by subtracting 1.
int DaylightCode(int isDst) {
    return isDst < 0 ? 0 : (isDst == 0 ? 1 : 2);
}

} // namespace

const MMTimeStamp::CompiledTimeStamp MMTimeStamp::compiledTimeStamps[] = {
    {"MM_TIMESTAMP_MMP_0000", cBuiltInStamp},
    {"MM_TIMESTAMP_MMA_0000", cBuiltInStamp},
    {"MM_TIMESTAMP_MMS_0000", cBuiltInStamp},
    {nullptr, 0},
};

int MMTimeStamp::CreateTimeStampName(char* out, const char* signature, uint16_t collectionId) {
    // The caller's buffer is sized for a three-letter signature; a longer one is cut.
    return std::snprintf(out, 22, "%s_%s_%04X", TIMESTAMP_PREFIX, signature,
                         unsigned(collectionId));
}

bool MMTimeStamp::VerifyTimeStamp(const char* signature, uint16_t collectionId, uint32_t primary,
                                  uint32_t secondary) {
    char name[32];
    CreateTimeStampName(name, signature, collectionId);
    for (const CompiledTimeStamp* entry = compiledTimeStamps; entry->name; ++entry)
        if (std::strcmp(entry->name, name) == 0)
            return entry->stamp == primary || entry->stamp == secondary;
    return true;
}

bool MMTimeStamp::IsPossibleTimeStampName(const char* text) {
    return std::strncmp(text, TIMESTAMP_PREFIX, std::strlen(TIMESTAMP_PREFIX)) == 0;
}

uint32_t MMTimeStamp::ConvertTimeToTimeStamp(const std::tm& time) {
    return Pack(cDaylight, DaylightCode(time.tm_isdst)) | Pack(cYear, time.tm_year - 90) |
           Pack(cMonth, time.tm_mon) | Pack(cDay, time.tm_mday) | Pack(cHour, time.tm_hour) |
           Pack(cMinute, time.tm_min) | Pack(cSecond, time.tm_sec);
}

std::tm MMTimeStamp::ConvertTimeStampToTime(uint32_t stamp) {
    std::tm time{};
    time.tm_sec = Unpack(cSecond, stamp);
    time.tm_min = Unpack(cMinute, stamp);
    time.tm_hour = Unpack(cHour, stamp);
    time.tm_mday = Unpack(cDay, stamp);
    time.tm_mon = Unpack(cMonth, stamp);
    time.tm_year = Unpack(cYear, stamp) + 90;
    time.tm_isdst = Unpack(cDaylight, stamp) - 1;
    // Fills in the weekday and the day of the year, which the stamp does not hold, reading the
    // fields as local time.
    std::mktime(&time);
    return time;
}

uint32_t MMTimeStamp::CreateTimeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return ConvertTimeToTimeStamp(local);
}
