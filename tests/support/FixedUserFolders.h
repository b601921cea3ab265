// A user folder source that answers fixed paths, for tests of the callers of the user
// folders.
#pragma once

#include <map>
#include <string>

#include "UserFolders.h"

class FixedUserFolders : public UserFolderSource {
public:
    std::string GetFolderPath(OSType folderType) override {
        auto found = mPaths.find(folderType);
        return found == mPaths.end() ? std::string() : found->second;
    }
    void SetFolderPath(OSType folderType, const std::string& path) { mPaths[folderType] = path; }

private:
    std::map<OSType, std::string> mPaths;
};
