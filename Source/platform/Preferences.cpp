// The application's preferences in a GLib key file, loaded once and saved whole on every
// change.
#include "Preferences.h"

#include <cstdlib>
#include <cstring>

#include <glib.h>

namespace {

// Keeps numbers and texts under one group of a key file, held in memory between calls. Getters and
// setters check the key first, then reach the values through Store, which reads the file when
// nothing is held. Setters change the values in memory and then call Save. The path is worked out
// again from the environment for both loading and saving.
constexpr const char* cGroup = "Preferences";
constexpr const char* cFolderName = "vistrel-zr";
constexpr const char* cFileName = "preferences.ini";

GKeyFile* gPreferences = nullptr; // the values in memory; loaded on first use

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ConfigurationFolder() {
    std::string configured = Environment("XDG_CONFIG_HOME");
    // A relative path such as "conf" is passed over, and the home folder's .config is used.
    if (!configured.empty() && configured[0] == '/')
        return configured;
    std::string home = Environment("HOME");
    if (home.empty())
        home = g_get_home_dir();
    return home + "/.config";
}

// A file that cannot be read or parsed leaves the store empty; the file is not touched.
GKeyFile* Store() {
    if (!gPreferences) {
        gPreferences = g_key_file_new();
        // Loading goes into a second key file, so a failed load is freed whole and the empty one
        // stays in use.
        GKeyFile* loaded = g_key_file_new();
        if (g_key_file_load_from_file(loaded, PreferencesFilePath().c_str(), G_KEY_FILE_NONE,
                                      nullptr)) {
            g_key_file_free(gPreferences);
            gPreferences = loaded;
        } else {
            g_key_file_free(loaded);
        }
    }
    return gPreferences;
}

// g_key_file_save_to_file writes a temporary file and renames it over the old one.
bool Save() {
    std::string folder = ConfigurationFolder() + "/" + cFolderName;
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0)
        return false;
    return g_key_file_save_to_file(Store(), PreferencesFilePath().c_str(), nullptr);
}

bool IsPrintableASCII(char c) {
    return c >= ' ' && c <= '~';
}

} // namespace

bool IsValidPreferenceKey(const char* key) {
    if (!key || !key[0])
        return false;
    size_t length = std::strlen(key);
    if (key[0] == ' ' || key[length - 1] == ' ')
        return false;
    // An equals sign ends a key in the file, so "a=b" would read back as key "a"; brackets mark
    // groups and locales.
    for (const char* c = key; *c; ++c)
        if (!IsPrintableASCII(*c) || *c == '=' || *c == '[' || *c == ']')
            return false;
    return true;
}

bool PreferencesGetNumber(const char* key, int32_t* value) {
    if (!IsValidPreferenceKey(key))
        return false;
    // The call returns 0 on failure too, so only the error tells a stored 0 from a missing or
    // malformed number.
    GError* error = nullptr;
    gint number = g_key_file_get_integer(Store(), cGroup, key, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    *value = int32_t(number);
    return true;
}

PreferenceText PreferencesGetText(const char* key, char* buffer, int32_t capacity) {
    if (!IsValidPreferenceKey(key))
        return PreferenceText::cAbsent;
    gchar* text = g_key_file_get_string(Store(), cGroup, key, nullptr);
    if (!text)
        return PreferenceText::cAbsent;
    size_t length = std::strlen(text);
    PreferenceText result = PreferenceText::cTooLong;
    // The terminator needs room: capacity 5 takes "four", while "fives" is too long and leaves the
    // buffer untouched. Testing for a positive capacity first keeps a negative one from becoming
    // huge in the cast.
    if (capacity > 0 && length < size_t(capacity)) {
        std::memcpy(buffer, text, length + 1);
        result = PreferenceText::cFound;
    }
    g_free(text);
    return result;
}

bool PreferencesSetNumber(const char* key, int32_t value) {
    if (!IsValidPreferenceKey(key))
        return false;
    g_key_file_set_integer(Store(), cGroup, key, gint(value));
    // If saving fails, the new value still stays in memory, where getters see it and a later save
    // writes it.
    return Save();
}

bool PreferencesSetText(const char* key, const char* value) {
    if (!IsValidPreferenceKey(key) || !value || !g_utf8_validate(value, -1, nullptr))
        return false;
    g_key_file_set_string(Store(), cGroup, key, value);
    return Save();
}

std::string PreferencesFilePath() {
    return ConfigurationFolder() + "/" + cFolderName + "/" + cFileName;
}

void ForgetPreferences() {
    if (gPreferences)
        g_key_file_free(gPreferences);
    // Clearing the pointer makes Store load again on next use.
    gPreferences = nullptr;
}
