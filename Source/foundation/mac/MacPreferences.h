// The application's preferences in plain terms: numbers and ASCII texts under text keys,
// each change saved at once, and the user's Pictures and Movies folders as colon paths.
// The keys and their defaults belong to the callers.
#pragma once

#include <cstdint>

class MacPreferences {
public:
    static constexpr uint32_t cPicturesFolderKind = 0x70646F63; // 'pdoc'
    static constexpr uint32_t cMoviesFolderKind = 0x6D646F63;   // 'mdoc'

    MacPreferences() = delete;

    // True with the stored number; false with defaultValue when the key is absent or holds
    // no 32-bit number. Nothing is written.
    static bool ReadNumber(const char* key, int32_t defaultValue, int32_t* value);
    // Stores the number; true when the preferences were saved.
    static bool WriteNumber(const char* key, int32_t value);
    // The stored text in buffer (size bytes with the terminator), or defaultValue when the key
    // is absent; true when the text given fits and is ASCII. A stored text that is not ASCII
    // or does not fit gives false and the default, cut to whole bytes that fit and always
    // terminated.
    static bool ReadString(const char* key, const char* defaultValue, char* buffer, int16_t size);
    // Stores the ASCII text; true when the preferences were saved. Other text is not stored.
    static bool WriteString(const char* key, const char* value);

    // The user's folder of that kind as a colon path ending in ':' (Disk:home:x:Pictures:),
    // never created. False, with an empty buffer, when the folder cannot be found or its
    // path does not fit in size bytes.
    static bool GetUserDirectoryString(uint32_t folderKind, unsigned char* buffer, uint32_t size);
    static bool GetDefaultStillImageFolder(unsigned char* buffer, uint32_t size);
    static bool GetDefaultVideoFolder(unsigned char* buffer, uint32_t size);
};
