// The shared parts of the collection builder: sources, ids of other collections, the kind
// table and the common collection writer.
#include "CollectionBuild.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "FileManager.h"
#include "MMTimeStamp.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"

namespace CollectionBuild {

namespace {

// Holds the checked JSON reads, the table of build functions and the output steps that a builder
// for one kind of collection works with. A build function is found by its kind's name, reads its
// source through the Get functions and then drives a CollectionWriter: Open, the item data,
// Finish. A failure is printed where it is found and passed up as false. The table sits inside
// Kinds() and is created on the first call, because static registrars in different source files
// run in no fixed order.
std::map<std::string, BuildFunction>& Kinds() {
    static std::map<std::string, BuildFunction> kinds;
    return kinds;
}

// The path is made absolute first because a bare file name such as "out.bin" has an empty parent
// path, which names no folder to look up. The result of assigning the file name becomes the return
// value.
bool OutputLocation(const std::filesystem::path& output, UUDirectory* folder,
                    UUFileSystemString<256>* name) {
    std::filesystem::path full = std::filesystem::absolute(output);
    FSVolumeRefNum volume = 0;
    int32_t directoryID = 0;
    if (FSGetDirectoryOfPOSIXPath(full.parent_path().c_str(), &volume, &directoryID) != noErr)
        return false;
    folder->SetDirectory(directoryID, volume);
    return (*name = full.filename().c_str());
}

// Codes without a text of their own come out as "failed", which is why FailFromFile prints the
// number beside the text.
const char* ErrorName(MMResourceFileErrors::ResourceError error) {
    switch (error) {
    case MMResourceFileErrors::cOpenForWriting:
        return "cannot open for writing";
    case MMResourceFileErrors::cClose:
        return "cannot close";
    case MMResourceFileErrors::cWrite:
        return "write failed";
    case MMResourceFileErrors::cSeek:
        return "seek failed";
    default:
        return "failed";
    }
}

} // namespace

// The fixed false result lets a caller report and leave in one return statement.
bool Fail(const std::string& where, const std::string& message) {
    std::cerr << "collection-build: " << where << ": " << message << "\n";
    return false;
}

bool Source::Load(const std::filesystem::path& file) {
    // Stored before anything can fail, since Where() takes the name for the messages from it.
    path = file;
    std::ifstream in(file);
    if (!in)
        return Fail(Where(), "cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw. An empty
    // file ends up the same way. The test below also turns away valid JSON that is not an object,
    // such as a top-level array.
    document = Json::parse(text.str(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return Fail(Where(), "is not a JSON object");
    return true;
}

std::filesystem::path Source::Resolve(const std::string& relative) const {
    return path.parent_path() / relative;
}

// Can be called for several sources, whose names then share one map. A name that occurs twice
// keeps the id of its last occurrence, and names entered before a failing item stay in the map.
bool ItemIds::Load(const Source& from, const std::string& relative) {
    Source other;
    if (!other.Load(from.Resolve(relative)))
        return false;
    int64_t collection = 0;
    const Json* items = nullptr;
    if (!GetInteger(other, other.document, "collection", 0, 0xFFFF, &collection) ||
        !GetArray(other, other.document, "items", &items))
        return false;
    for (size_t i = 0; i < items->size(); ++i) {
        std::string name;
        if (!GetText(other, (*items)[i], "name", &name))
            return false;
        // The collection fills the high 16 bits and the item's position the low ones: item 5 of
        // collection 130 gets 130 * 65536 + 5 = 8519685. Reordering the items of that source
        // therefore changes their ids.
        mIds[name] = (uint32_t(collection) << 16) | uint32_t(i);
    }
    return true;
}

bool ItemIds::Find(const std::string& name, uint32_t* id) const {
    auto found = mIds.find(name);
    if (found == mIds.end())
        return false;
    *id = found->second;
    return true;
}

// Accepts whole numbers only: 5.0 parses as floating point and is refused. Both limits are
// inclusive, and *value is untouched on failure.
bool GetInteger(const Source& source, const Json& object, const char* key, int64_t low,
                int64_t high, int64_t* value) {
    if (!object.is_object() || !object.contains(key))
        return Fail(source.Where(), std::string("\"") + key + "\" is missing");
    const Json& member = object[key];
    if (!member.is_number_integer())
        return Fail(source.Where(), std::string("\"") + key + "\" is not an integer");
    // JSON numbers above INT64_MAX are held unsigned and would turn negative when read as int64_t:
    // 18446744073709551615 would become -1 and could pass a range that allows -1. They are cut to
    // INT64_MAX instead, which any smaller upper limit refuses.
    int64_t number = member.is_number_unsigned() && member.get<uint64_t>() > uint64_t(INT64_MAX)
                         ? INT64_MAX
                         : member.get<int64_t>();
    if (number < low || number > high)
        return Fail(source.Where(), std::string("\"") + key + "\" is out of range");
    *value = number;
    return true;
}

// Only an absent key gives the fallback, which is not checked against the limits. A key that is
// present must pass GetInteger in full, so null is an error.
bool GetOptionalInteger(const Source& source, const Json& object, const char* key, int64_t low,
                        int64_t high, int64_t fallback, int64_t* value) {
    if (!object.contains(key)) {
        *value = fallback;
        return true;
    }
    return GetInteger(source, object, key, low, high, value);
}

bool GetText(const Source& source, const Json& object, const char* key, std::string* value) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_string())
        return Fail(source.Where(), std::string("\"") + key + "\" is missing or not a text");
    *value = object[key].get<std::string>();
    return true;
}

bool GetFlag(const Source& source, const Json& object, const char* key, bool* value) {
    if (!object.contains(key))
        return true;
    if (!object[key].is_boolean())
        return Fail(source.Where(), std::string("\"") + key + "\" is not true or false");
    *value = object[key].get<bool>();
    return true;
}

// Hands out a pointer into the document rather than a copy, so it is good only while that document
// lives and stays unchanged.
bool GetArray(const Source& source, const Json& object, const char* key, const Json** value) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_array())
        return Fail(source.Where(), std::string("\"") + key + "\" is missing or not an array");
    *value = &object[key];
    return true;
}

// Registering a kind a second time replaces its earlier function.
KindRegistrar::KindRegistrar(const char* kind, BuildFunction build) {
    Kinds()[kind] = build;
}

// Uses find because [] would add an empty entry for an unknown kind. Such a kind gives null, which
// the caller must check before calling.
BuildFunction FindKind(const std::string& kind) {
    auto found = Kinds().find(kind);
    return found == Kinds().end() ? nullptr : found->second;
}

bool CollectionWriter::Open(int16_t itemCount, uint16_t collectionId) {
    UUDirectory folder;
    UUFileSystemString<256> name;
    if (!OutputLocation(mOptions.output, &folder, &name))
        return Fail(mOptions.output.string(), "no such folder");
    // Set before the file is opened, so that the order is already in force for anything the
    // opening writes.
    mFile.SetWritingByteOrder(mOptions.byteOrder);
    if (!mFile.OpenForWriting(folder, name, UUFileCreationInfo(), itemCount, collectionId))
        return FailFromFile("opening");
    return true;
}

bool CollectionWriter::AppendItem(int16_t item, const void* bytes, uint32_t size) {
    int32_t position = -1;
    // Seeking to the end also reports where that is, and this becomes the item's location. The
    // location is entered only after the bytes are written, so a failed write leaves no entry
    // pointing at it.
    if (!mFile.Output().DoSetPosition(0, UUSeeker::cFromEnd, &position) ||
        !mFile.Output().DoWrite(bytes, size) || !mFile.SetSeekLocation(item, position))
        return Fail(mOptions.output.string(), "cannot write item data");
    return true;
}

// Item numbers are the positions in the vector, so it must be in item order, with an entry for
// each item.
bool CollectionWriter::AppendItemsAndFinish(const std::vector<std::vector<uint8_t>>& items) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (!AppendItem(int16_t(i), items[i].data(), uint32_t(items[i].size())))
            return false;
    }
    return Finish();
}

bool CollectionWriter::Finish() {
    // The calls run from left to right and stop at the first failure. The end of the data can be
    // set only once the last item is appended, and the stamps must go in before the file is
    // closed.
    if (!mFile.SetEndOfResourceData() || !mFile.SetPrimaryTimeStamp(MMTimeStamp::cBuiltInStamp) ||
        !mFile.SetSecondaryTimeStamp(MMTimeStamp::cBuiltInStamp) || !mFile.Close(true))
        return FailFromFile("closing");
    return true;
}

// The error comes from the default handler of the file class, not from this writer, so call this
// right after the step that failed, before another file call can record something else.
bool CollectionWriter::FailFromFile(const char* step) const {
    const MMSimpleResourceFileErrorHandler& handler = MMGenericResourceFile::defaultErrorHandler;
    return Fail(mOptions.output.string(), std::string(step) + ": " + ErrorName(handler.GetError()) +
                                              " (error " + std::to_string(handler.GetError()) +
                                              ", " + std::to_string(handler.GetExtra()) + ")");
}

} // namespace CollectionBuild
