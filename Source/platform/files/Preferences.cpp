// The application's preferences in a GLib key file, loaded once and saved whole on every
// change.
#include "Preferences.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

namespace {

constexpr const char* cGroup = "Preferences";
constexpr const char* cFolderName = "vistrel-zr";
constexpr const char* cFileName = "preferences.ini";
constexpr const char* cDamagedSuffix = ".damaged";
// More than any preferences file holds; what lies beyond is not read.
constexpr size_t cMaxFileBytes = 1 << 20;

GKeyFile* gPreferences = nullptr; // the values in memory; loaded on first use

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string ConfigurationFolder() {
    std::string configured = Environment("XDG_CONFIG_HOME");
    if (!configured.empty() && configured[0] == '/')
        return configured;
    std::string home = Environment("HOME");
    if (home.empty())
        home = g_get_home_dir();
    return home + "/.config";
}

// What the file held when it was read, when not all of it could be taken: it is kept beside
// the new file before the first save, so that nothing of it is lost.
bool gDamaged = false;

// Only a regular file is read, without blocking, so that a pipe or a device in its place
// never holds the program up. False when there is nothing that could be read.
bool ReadRegularFile(const std::string& path, std::string* text, bool* complete) {
    *complete = false;
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT && errno != ENOTDIR; // something unreadable is there
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return true;
    }
    char buffer[4096];
    ssize_t got = 0;
    while (text->size() < cMaxFileBytes &&
           ((got = read(fd, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)))
        text->append(buffer, size_t(std::max<ssize_t>(got, 0)));
    *complete = got == 0;
    close(fd);
    return true;
}

bool Parses(GKeyFile* file, const std::string& text) {
    return g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr);
}

// GLib skips the blanks before a group's bracket.
bool IsGroupLine(const std::string& line) {
    size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '[';
}

// Whether GLib reads the line where it stands: a group line alone, any other line in a group
// (GLib takes no key before the first group).
bool LineParses(const std::string& line, bool inGroup) {
    GKeyFile* probe = g_key_file_new();
    bool isGroup = IsGroupLine(line);
    bool parses = (isGroup || inGroup) && Parses(probe, isGroup ? line : "[Probe]\n" + line);
    g_key_file_free(probe);
    return parses;
}

// Reads the lines of text that GLib can read, leaving out the others.
void LoadReadableLines(GKeyFile* file, const std::string& text) {
    std::string kept;
    bool inGroup = false;
    for (size_t start = 0; start < text.size();) {
        size_t end = std::min(text.find('\n', start), text.size());
        std::string line = text.substr(start, end - start) + "\n";
        if (LineParses(line, inGroup)) {
            kept += line;
            inGroup = inGroup || IsGroupLine(line);
        }
        start = end + 1;
    }
    Parses(file, kept);
}

void Load(GKeyFile* file) {
    std::string path = PreferencesFilePath();
    std::string text;
    bool complete = false;
    if (!ReadRegularFile(path, &text, &complete))
        return;
    if (complete && Parses(file, text))
        return;
    LoadReadableLines(file, text);
    gDamaged = true;
    std::fprintf(stderr,
                 "Preferences: %s could not be read in full; the settings that could be read "
                 "are used, and the file is kept beside it as %s%s before the next save.\n",
                 path.c_str(), cFileName, cDamagedSuffix);
}

GKeyFile* Store() {
    if (!gPreferences) {
        gPreferences = g_key_file_new();
        Load(gPreferences);
    }
    return gPreferences;
}

// Moves the damaged file aside once, never over an earlier one kept there.
bool KeepDamagedFile() {
    if (!gDamaged)
        return true;
    std::string path = PreferencesFilePath();
    std::string kept = path + cDamagedSuffix;
    for (int number = 2; access(kept.c_str(), F_OK) == 0 || errno != ENOENT; ++number) {
        if (number > 100)
            return false;
        kept = path + cDamagedSuffix + "-" + std::to_string(number);
    }
    if (rename(path.c_str(), kept.c_str()) != 0 && errno != ENOENT)
        return false;
    gDamaged = false;
    return true;
}

// g_key_file_save_to_file writes a temporary file and renames it over the old one.
bool Save() {
    std::string folder = ConfigurationFolder() + "/" + cFolderName;
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0 || !KeepDamagedFile())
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
    for (const char* c = key; *c; ++c)
        if (!IsPrintableASCII(*c) || *c == '=' || *c == '[' || *c == ']')
            return false;
    return true;
}

bool PreferencesGetNumber(const char* key, int32_t* value) {
    if (!IsValidPreferenceKey(key))
        return false;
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
    gPreferences = nullptr;
    gDamaged = false;
}
