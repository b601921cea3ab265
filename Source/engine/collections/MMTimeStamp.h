// Time stamps of collection files: a local calendar time packed into 32 bits, the names
// under which the program keeps the stamps it expects, and the check made when a file
// is opened.
#pragma once

#include <cstdint>
#include <ctime>

class MMTimeStamp {
public:
    static constexpr const char* TIMESTAMP_PREFIX = "MM_TIMESTAMP";
    static constexpr const char* TIMESTAMP_COMPILE_FLAG = "MM_REGISTER_TIMESTAMP";

    struct CompiledTimeStamp {
        const char* name; // null ends the table
        uint32_t stamp;
    };
    static const CompiledTimeStamp compiledTimeStamps[];

    // Writes "MM_TIMESTAMP_<signature>_<id as four upper-case hex digits>" into out, which
    // holds at least 22 bytes for a three-letter signature; returns the length.
    static int CreateTimeStampName(char* out, const char* signature, uint16_t collectionId);
    // True when the program holds no stamp for this kind and id, or when the held stamp
    // equals one of the file's two stamps.
    static bool VerifyTimeStamp(const char* signature, uint16_t collectionId, uint32_t primary,
                                uint32_t secondary);
    static bool IsPossibleTimeStampName(const char* text);
    static const char* GetTimeStampCompileFlag() { return TIMESTAMP_COMPILE_FLAG; }

    static uint32_t ConvertTimeToTimeStamp(const std::tm& time);
    static std::tm ConvertTimeStampToTime(uint32_t stamp);
    static uint32_t CreateTimeStamp();

    // The stamp that every collection file of collection 0 that ships with the program
    // carries, and that the collection builder writes: 1 January 2020, 12:00:00, standard
    // time. The one place that fixes it.
    static constexpr uint32_t cBuiltInStamp =
        (1u << 30) | (14u << 26) | (0u << 22) | (1u << 17) | (12u << 12) | (0u << 6) | 0u;
};
