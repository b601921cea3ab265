// The real volume list: the start-up volume and the removable and extra mount points of
// the kernel's mount table.
#include "FileManagerSeams.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

namespace {

// Mount tables write space, tab, newline and backslash in names as \ooo octal escapes.
std::string DecodeMountPoint(const std::string& field) {
    // Turns "/media/My\040Disk" into "/media/My Disk". A backslash not followed by three octal
    // digits is kept as it stands, and decoded characters aren't scanned again.
    std::string decoded;
    for (size_t i = 0; i < field.size(); ++i) {
        bool isEscape = field[i] == '\\' && i + 3 < field.size();
        if (isEscape && std::all_of(field.begin() + long(i) + 1, field.begin() + long(i) + 4,
                                    [](char c) { return c >= '0' && c <= '7'; })) {
            decoded += char(std::strtol(field.substr(i + 1, 3).c_str(), nullptr, 8));
            // Skips the three digits; the loop's own step passes the backslash.
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// The folder must come without a trailing slash. For "/mnt", "/mnt/disk" counts, but "/mnt",
// "/mnt/" and "/mnt2/disk" don't.
bool IsStrictlyBelow(const std::string& folder, const std::string& path) {
    return path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// Trailing slashes are dropped first, so "/media/usb/" gives "usb". The root alone gives an empty
// name.
std::string LastFolder(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    return trimmed.substr(trimmed.rfind('/') + 1);
}

// A volume name is a Mac name: a ':' of the folder's name reads as '/'.
std::string VolumeNameOf(const std::string& mountPoint) {
    std::string name = LastFolder(mountPoint);
    std::replace(name.begin(), name.end(), ':', '/');
    return name;
}

// Prefers the user database to the environment. The answer may be empty, in which case no
// /run/media folder is considered.
std::string CurrentUser() {
    if (const passwd* entry = getpwuid(getuid()))
        return entry->pw_name;
    const char* user = std::getenv("USER");
    return user ? user : "";
}

} // namespace

MountTableVolumes::MountTableVolumes(std::string mountTable, std::string user)
    : mMountTable(std::move(mountTable)), mUser(std::move(user)) {}

// Reads the table anew each time, so volumes that come and go are noticed. A table that can't be
// opened gives empty text, and so only the start-up volume.
std::vector<MountedVolume> MountTableVolumes::GetVolumes() {
    std::ifstream table(mMountTable);
    std::stringstream text;
    text << table.rdbuf();
    return VolumesFromMountTable(text.str(), mUser.empty() ? CurrentUser() : mUser);
}

std::vector<MountedVolume> MountTableVolumes::VolumesFromMountTable(const std::string& text,
                                                                    const std::string& user) {
    // The root goes in first and isn't below any parent, so the table's own line for it adds
    // nothing.
    std::vector<MountedVolume> volumes{{cStartUpVolumeName, "/"}};
    std::vector<std::string> parents{"/media", "/mnt"};
    if (!user.empty())
        parents.push_back("/run/media/" + user);
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device;
        std::string field;
        // Only the first two fields matter; a line with fewer is skipped.
        if (!(fields >> device >> field))
            continue;
        // Decoding has to follow the splitting, or a space in a name would end the field early.
        std::string mountPoint = DecodeMountPoint(field);
        bool below = std::any_of(parents.begin(), parents.end(), [&](const std::string& parent) {
            return IsStrictlyBelow(parent, mountPoint);
        });
        // Compares mount points, not names: a folder mounted over twice is listed once, while two
        // volumes may share a name.
        bool seen = std::any_of(volumes.begin(), volumes.end(),
                                [&](const MountedVolume& v) { return v.mountPoint == mountPoint; });
        if (below && !seen)
            volumes.push_back({VolumeNameOf(mountPoint), mountPoint});
    }
    return volumes;
}
