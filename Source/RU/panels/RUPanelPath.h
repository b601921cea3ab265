// The check every panel makes of a chosen path before it reports it: a POSIX path that fits
// a 255-byte path string whole and has a colon-path form.
#pragma once

#include <string>

class RUPanelPath {
public:
    // True when the path can stand as chosen; a cut or unconvertible path would name another
    // file or folder than the one the user chose.
    static bool IsAcceptable(const std::string& posixPath, bool isDirectory);
};
