// The parts of the collection builder that every kind of collection shares: the parsed
// source, the item names of other collections as ids, the table of kinds that the source
// files of each kind register themselves in, and the writer that places item data after a
// collection file's sections and stamps the file.
//
// Every source is a JSON object with "kind" ("scripts", "pictures", "sounds"), "collection"
// (the 16-bit collection id) and "items", an array of objects each with a "name"; item i of
// collection c has the id c << 16 | i.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "MMGenericResourceFile.h"
#include "UUReader.h"

namespace CollectionBuild {

using Json = nlohmann::json;

// Prints "collection-build: <source>: message" and returns false.
bool Fail(const std::string& where, const std::string& message);

struct Source {
    std::filesystem::path path;
    Json document;

    // Reads and parses the file; false, with a message, when it cannot.
    bool Load(const std::filesystem::path& file);
    // A path named in the source, relative to the source's folder.
    std::filesystem::path Resolve(const std::string& relative) const;
    std::string Where() const { return path.string(); }
};

struct Options {
    UUReader::ByteOrder byteOrder = UUReader::cMachineByteOrder;
    std::filesystem::path output;
};

// Names of the items of other collections, as ids.
class ItemIds {
public:
    // Adds every item of the source that the path names.
    bool Load(const Source& from, const std::string& relative);
    bool Find(const std::string& name, uint32_t* id) const;

private:
    std::map<std::string, uint32_t> mIds;
};

// Typed reads of a source's members; each reports what is missing or wrong.
bool GetInteger(const Source& source, const Json& object, const char* key, int64_t low,
                int64_t high, int64_t* value);
bool GetOptionalInteger(const Source& source, const Json& object, const char* key, int64_t low,
                        int64_t high, int64_t fallback, int64_t* value);
bool GetText(const Source& source, const Json& object, const char* key, std::string* value);
bool GetArray(const Source& source, const Json& object, const char* key, const Json** value);
// A boolean under key, left as it is when the key is absent.
bool GetFlag(const Source& source, const Json& object, const char* key, bool* value);

using BuildFunction = bool (*)(const Source& source, const Options& options);

// Each kind's source file registers its builder with a static KindRegistrar.
class KindRegistrar {
public:
    KindRegistrar(const char* kind, BuildFunction build);
};
BuildFunction FindKind(const std::string& kind);

// Opens the output, takes item data in any order and closes the file with both header
// stamps set to the program's built-in stamp.
class CollectionWriter {
public:
    CollectionWriter(MMGenericResourceFile& file, const Options& options)
        : mFile(file), mOptions(options) {}

    bool Open(int16_t itemCount, uint16_t collectionId);
    // Writes the bytes at the end of the file as the item's data.
    bool AppendItem(int16_t item, const void* bytes, uint32_t size);
    // Appends each item's bytes in order, then finishes the file.
    bool AppendItemsAndFinish(const std::vector<std::vector<uint8_t>>& items);
    bool Finish();
    // Reports the recorded failure of the collection-file code and returns false.
    bool FailFromFile(const char* step) const;

private:
    MMGenericResourceFile& mFile; // borrowed for the writer's life
    const Options& mOptions;      // borrowed for the writer's life
};

} // namespace CollectionBuild
