// Chosen panel paths: their length and their colon-path form.
#include "RUPanelPath.h"

#include "MacOSXUtils.h"
#include "UUFixedSizeString.h"

namespace {

// Tests a path's length and content first, then whether it converts to a colon path.
constexpr std::size_t cLongestPath = 255;

} // namespace

bool RUPanelPath::IsAcceptable(const std::string& posixPath, bool isDirectory) {
    // 255 bytes pass, 256 do not. An embedded null would end c_str() early.
    if (posixPath.empty() || posixPath.size() > cLongestPath ||
        posixPath.find('\0') != std::string::npos)
        return false;
    UUFileSystemString<256> path(posixPath.c_str());
    UUFileSystemString<256> colonPath;
    return MacOSXUtils::ConvertPOSIXPathToHFS(path, colonPath, isDirectory);
}
