// The two places where the File Manager stand-in meets the machine and tests may stand in
// for it: the list of mounted volumes (read from the kernel's mount table) and the
// extended attributes that keep Finder type and creator codes (getxattr and setxattr).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A mounted volume: the name the system knows it by and the folder it is mounted on.
struct MountedVolume {
    std::string name;
    std::string mountPoint;
};

// Lists the mounted volumes in the platform's order; the first is the start-up volume.
class VolumeSource {
public:
    virtual ~VolumeSource() = default;
    virtual std::vector<MountedVolume> GetVolumes() = 0;
};

// The real list: "/" is the start-up volume, named cStartUpVolumeName; every mount point
// of the mount table strictly below /media, /run/media/<user> or /mnt is a further volume
// named by its last folder, in the table's order.
class MountTableVolumes : public VolumeSource {
public:
    static constexpr const char* cStartUpVolumeName = "Computer";

    // Reads the given mount table (lines of the /proc/self/mounts format) on every call;
    // user names the /run/media/<user> folder, empty for the process's own user.
    explicit MountTableVolumes(std::string mountTable = "/proc/self/mounts",
                               std::string user = std::string());
    std::vector<MountedVolume> GetVolumes() override;

    // The volumes that a mount table's text gives for a user.
    static std::vector<MountedVolume> VolumesFromMountTable(const std::string& text,
                                                            const std::string& user);

private:
    std::string mMountTable;
    std::string mUser;
};

// A fixed list, for tests.
class FakeVolumes : public VolumeSource {
public:
    explicit FakeVolumes(std::vector<MountedVolume> volumes) : mVolumes(std::move(volumes)) {}
    std::vector<MountedVolume> GetVolumes() override { return mVolumes; }
    void SetVolumes(std::vector<MountedVolume> volumes) { mVolumes = std::move(volumes); }

private:
    std::vector<MountedVolume> mVolumes;
};

// Named extended attributes of a file, as getxattr and setxattr see them.
class ExtendedAttributes {
public:
    virtual ~ExtendedAttributes() = default;
    // True when the attribute exists and its value is exactly size bytes long.
    virtual bool Get(const char* path, const char* name, void* value, size_t size) = 0;
    // True when the value was stored.
    virtual bool Set(const char* path, const char* name, const void* value, size_t size) = 0;
};

// A file system that keeps no extended attributes: every read and write fails, as on a
// file system without user attributes.
class NoExtendedAttributes : public ExtendedAttributes {
public:
    bool Get(const char*, const char*, void*, size_t) override { return false; }
    bool Set(const char*, const char*, const void*, size_t) override { return false; }
};

// Errors the File Manager is to report for particular items, for tests of failures that a
// real file system does not produce on demand. Each answers 0 for "no fault".
class FileManagerFaults {
public:
    virtual ~FileManagerFaults() = default;
    // The code a listing reports when it reaches the entry at path.
    virtual int16_t ListingError(const char*) { return 0; }
    // The code SetEOF reports for the file at path, instead of setting its length.
    virtual int16_t SetEOFError(const char*) { return 0; }
};

// Installs a volume source and returns the previous one; null puts the mount table back.
// Installing one forgets every volume reference and directory id handed out so far, so
// that each test starts from a fresh table; the program itself never calls it.
VolumeSource* SetVolumeSource(VolumeSource* source);

// Installs an attribute store and returns the previous one; null puts the real one back.
ExtendedAttributes* SetExtendedAttributes(ExtendedAttributes* attributes);

// Installs faults and returns the previous ones; null removes them.
FileManagerFaults* SetFileManagerFaults(FileManagerFaults* faults);

class ScopedVolumeSource {
public:
    explicit ScopedVolumeSource(VolumeSource* source) : mPrevious(SetVolumeSource(source)) {}
    ~ScopedVolumeSource() { SetVolumeSource(mPrevious); }
    ScopedVolumeSource(const ScopedVolumeSource&) = delete;
    ScopedVolumeSource& operator=(const ScopedVolumeSource&) = delete;

private:
    VolumeSource* mPrevious;
};

class ScopedFileManagerFaults {
public:
    explicit ScopedFileManagerFaults(FileManagerFaults* faults)
        : mPrevious(SetFileManagerFaults(faults)) {}
    ~ScopedFileManagerFaults() { SetFileManagerFaults(mPrevious); }
    ScopedFileManagerFaults(const ScopedFileManagerFaults&) = delete;
    ScopedFileManagerFaults& operator=(const ScopedFileManagerFaults&) = delete;

private:
    FileManagerFaults* mPrevious;
};

class ScopedExtendedAttributes {
public:
    explicit ScopedExtendedAttributes(ExtendedAttributes* attributes)
        : mPrevious(SetExtendedAttributes(attributes)) {}
    ~ScopedExtendedAttributes() { SetExtendedAttributes(mPrevious); }
    ScopedExtendedAttributes(const ScopedExtendedAttributes&) = delete;
    ScopedExtendedAttributes& operator=(const ScopedExtendedAttributes&) = delete;

private:
    ExtendedAttributes* mPrevious;
};
