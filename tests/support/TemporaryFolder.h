// A folder made for one test under $TMPDIR (or /tmp) and removed with everything in it
// when the test ends, with helpers to put files and folders in it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <sys/xattr.h>

class TemporaryFolder {
public:
    TemporaryFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/vistrel-XXXXXX";
        if (mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!mPath.empty())
            std::filesystem::remove_all(mPath, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    const std::string& Path() const { return mPath; }
    std::string PathOf(const std::string& relative) const { return mPath + "/" + relative; }

    // A file of size bytes 0, 1, 2, ... (modulo 256).
    void MakeFile(const std::string& relative, size_t size = 0) const {
        std::ofstream file(PathOf(relative), std::ios::binary);
        for (size_t i = 0; i < size; ++i)
            file.put(char(i & 0xFF));
    }
    void MakeFolder(const std::string& relative) const {
        std::filesystem::create_directories(PathOf(relative));
    }
    bool Exists(const std::string& relative) const {
        std::error_code ignored;
        return std::filesystem::exists(std::filesystem::symlink_status(PathOf(relative), ignored));
    }
    uintmax_t SizeOf(const std::string& relative) const {
        std::error_code ignored;
        return std::filesystem::file_size(PathOf(relative), ignored);
    }
    // Whether the folder's file system keeps user extended attributes, where type and
    // creator codes live.
    bool KeepsUserAttributes() const {
        std::string probe = PathOf("probe");
        { std::ofstream file(probe); }
        bool kept = setxattr(probe.c_str(), "user.probe", "x", 1, 0) == 0;
        std::remove(probe.c_str());
        return kept;
    }

private:
    std::string mPath;
};
