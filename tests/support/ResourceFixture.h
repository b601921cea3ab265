// Resource files for tests: a scratch folder into which the resource builder compiles JSON
// sources, and a byte-level writer of the resource-file layout for damaged files.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// A folder of its own under the system's temporary folder, removed with its contents.
class ResourceFixtureFolder {
public:
    ResourceFixtureFolder() {
        std::random_device random;
        mFolder = std::filesystem::temp_directory_path() /
                  ("vistrel-rsrc-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(mFolder);
    }
    ~ResourceFixtureFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }
    ResourceFixtureFolder(const ResourceFixtureFolder&) = delete;
    ResourceFixtureFolder& operator=(const ResourceFixtureFolder&) = delete;

    const std::filesystem::path& Path() const { return mFolder; }

    // Compiles the JSON text into the file "name" of the folder; returns its path, or an
    // empty path after a failure of the test.
    std::string Build(const std::string& name, const std::string& source) {
        std::filesystem::path input = mFolder / (name + ".json");
        std::filesystem::path output = mFolder / name;
        std::ofstream(input) << source;
        if (Run(input, output) != 0) {
            ADD_FAILURE() << "rsrc-build refused the source of " << name;
            return std::string();
        }
        return output.string();
    }

    // The builder's exit status for a source; its message goes to a file.
    int Run(const std::filesystem::path& input, const std::filesystem::path& output) {
        std::string command = std::string("\"") + VISTREL_RSRC_BUILD + "\" \"" + input.string() +
                              "\" \"" + output.string() + "\" 2>\"" +
                              (mFolder / "messages").string() + "\"";
        return std::system(command.c_str());
    }

    int RunSource(const std::string& source) {
        std::filesystem::path input = mFolder / "source.json";
        std::ofstream(input) << source;
        return Run(input, mFolder / "out.rsrc");
    }

    void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream out(mFolder / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

private:
    std::filesystem::path mFolder;
};

// The bytes of a resource file with one resource per entry, laid out as the format says,
// so that tests can then damage single fields.
struct RawResource {
    std::string type;
    int16_t id;
    std::vector<uint8_t> data;
};

inline void PutBig(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes[at + std::size_t(i)] = uint8_t(value >> (8 * (width - 1 - i)));
}

// Offsets within the file made by LayOutRawFile: header at 0, data at 16, then the map.
struct RawLayout {
    std::vector<uint8_t> bytes;
    uint32_t dataOffset, mapOffset, typeList, firstReference;
};

// All resources of one type each, in the order given.
inline RawLayout LayOutRawFile(const std::vector<RawResource>& resources) {
    RawLayout l;
    l.dataOffset = 16;
    std::vector<uint8_t> data;
    std::vector<uint32_t> offsets;
    for (const RawResource& r : resources) {
        offsets.push_back(uint32_t(data.size()));
        data.resize(data.size() + 4);
        PutBig(data, data.size() - 4, uint32_t(r.data.size()), 4);
        data.insert(data.end(), r.data.begin(), r.data.end());
    }
    std::size_t n = resources.size();
    std::vector<uint8_t> map(28 + 2 + n * 8 + n * 12, 0);
    PutBig(map, 24, 28, 2);
    PutBig(map, 26, uint32_t(map.size()), 2);
    PutBig(map, 28, uint32_t(n - 1), 2);
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t type = 30 + i * 8;
        for (int c = 0; c < 4; ++c)
            map[type + std::size_t(c)] = uint8_t(resources[i].type[std::size_t(c)]);
        PutBig(map, type + 4, 0, 2);
        PutBig(map, type + 6, uint32_t(2 + n * 8 + i * 12), 2);
        std::size_t reference = 28 + 2 + n * 8 + i * 12;
        PutBig(map, reference, uint16_t(resources[i].id), 2);
        PutBig(map, reference + 2, 0xFFFF, 2);
        PutBig(map, reference + 5, offsets[i], 3);
    }
    l.mapOffset = uint32_t(16 + data.size());
    l.typeList = 28;
    l.firstReference = uint32_t(28 + 2 + n * 8);
    l.bytes.resize(16);
    PutBig(l.bytes, 0, l.dataOffset, 4);
    PutBig(l.bytes, 4, l.mapOffset, 4);
    PutBig(l.bytes, 8, uint32_t(data.size()), 4);
    PutBig(l.bytes, 12, uint32_t(map.size()), 4);
    l.bytes.insert(l.bytes.end(), data.begin(), data.end());
    l.bytes.insert(l.bytes.end(), map.begin(), map.end());
    return l;
}
