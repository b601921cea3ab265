// Stands in for Core Foundation's preferences of the current application and user: numbers
// and texts under text keys, every change saved at once. Backed by GLib's GKeyFile at
// $XDG_CONFIG_HOME/vistrel-zr/preferences.ini (~/.config when the variable is unset or not
// an absolute path), all keys in one group "Preferences".
//
// The file is read at the first call and held in memory; only a regular file is read, and
// without waiting, so a pipe or a device in its place reads as no file. Every change writes
// the whole file anew (to a temporary file renamed over the old one), so a crash never
// leaves half a file. A file that cannot be read in full keeps what can be read: the lines
// GLib cannot parse are left out, one line on standard error says so, and before the first
// save the file is moved aside, unchanged, to preferences.ini.damaged (numbered when that
// name is taken), so nothing of it is lost. A change that cannot be saved stays in memory
// and is reported by a false result.
#pragma once

#include <cstdint>
#include <string>

enum class PreferenceText : int32_t {
    cFound = 0,
    cAbsent = 1,  // no such key (or a key the store cannot hold)
    cTooLong = 2, // the text needs more than capacity - 1 bytes; nothing was copied
};

// Keys are non-empty printable ASCII without '=', '[' or ']' and without a space at either
// end. Any other key is never present and never stored.
bool IsValidPreferenceKey(const char* key);

// True and *value set when the key holds a whole number of 32 bits; false for a missing key
// and for a value that is not such a number (*value is then untouched).
bool PreferencesGetNumber(const char* key, int32_t* value);
// Copies the key's text (UTF-8, as stored) and its terminator into buffer.
PreferenceText PreferencesGetText(const char* key, char* buffer, int32_t capacity);

// Store the value and save the file; true when the file was saved.
bool PreferencesSetNumber(const char* key, int32_t value);
bool PreferencesSetText(const char* key, const char* value);

// The file the preferences live in, as the environment names it now.
std::string PreferencesFilePath();
// Drops the values held in memory, so that the next call reads the file again from the path
// the environment then names. For tests; the program never calls it.
void ForgetPreferences();
