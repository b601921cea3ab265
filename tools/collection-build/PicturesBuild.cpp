// The "pictures" kind of the collection builder. Its source:
//   "collection": the 16-bit id;
//   "colorMaps": optional, PNG files with palettes whose palettes become the shared maps;
//   "items": each {"name", "png": the file, "depth": 8 or 32 (32 unless given),
//     "encoded": run-encode (false), "packed": pack with LZO1X (false),
//     "colorMap": "own", "none" or a shared map's number (8-bit pictures "own", 32-bit
//     ones "none" unless given), "opacity": "opaque", "transparent" or "alpha" (taken
//     from the pixels unless given)}.
// Paths are relative to the source's folder.
#include <string>
#include <vector>

#include "CollectionBuild.h"
#include "MMPictureResourceFile.h"
#include "PicturesItem.h"
#include "MMTimeStamp.h"
#include "PicturesPNG.h"

namespace CollectionBuild {

namespace {

using Info = MMPictureResourceInfo;

// Builds a picture collection from its JSON source in two stages. First the id, the shared colour
// maps and then the items are read into a PictureSource, with each PNG decoded and turned into
// item data, so a mistake in the source is found before the output is opened. Then the picture
// section is written, each item is converted and packed in memory, the section is written again
// with the unpacked sizes, and the item data is appended. Maps have to be read before items,
// because items refer to them by number.
struct PictureSource {
    int64_t collection = 0;
    // A map's position here is the number that an item's "colorMap" gives, counted from 0.
    std::vector<UUPalette> maps;
    // Runs parallel to items: names[i] belongs to items[i], and i is also the picture's number in
    // the file.
    std::vector<std::string> names;
    std::vector<PictureItem> items;
};

bool LoadPNG(const Source& source, const Json& entry, PNGPicture* png) {
    std::string file;
    if (!GetText(source, entry, "png", &file))
        return false;
    std::string error;
    if (!ReadPNGFile(source.Resolve(file), png, &error))
        return Fail(source.Where(), file + ": " + error);
    return true;
}

// No "colorMaps" key leaves the list empty, and ReadColorMap then refuses every map number.
bool ReadMaps(const Source& source, PictureSource* out) {
    if (!source.document.contains("colorMaps"))
        return true;
    const Json* list = nullptr;
    if (!GetArray(source, source.document, "colorMaps", &list))
        return false;
    if (list->size() > 254)
        return Fail(source.Where(), "more than 254 shared colour maps");
    for (const Json& file : *list) {
        PNGPicture png;
        std::string error;
        // The type is tested first because reading a non-text value as a string would throw. In
        // that case error stays empty, which picks the "not a file name" message below.
        if (!file.is_string() ||
            !ReadPNGFile(source.Resolve(file.get<std::string>()), &png, &error))
            return Fail(source.Where(),
                        "colour map: " + (error.empty() ? "not a file name" : error));
        UUPalette palette;
        if (!PaletteOfPNG(png, &palette, &error))
            return Fail(source.Where(), file.get<std::string>() + ": " + error);
        out->maps.push_back(palette);
    }
    return true;
}

// Needs request->depth already set, since the default mode depends on it, and in.maps already
// filled, since map numbers are checked against it.
bool ReadColorMap(const Source& source, const Json& entry, const PictureSource& in,
                  PictureRequest* request) {
    bool eightBit = request->depth == Info::cDepth8;
    request->colorMapMode = eightBit ? Info::cOwnColorMap : Info::cNoColorMap;
    if (!entry.contains("colorMap"))
        return true;
    const Json& map = entry["colorMap"];
    if (map.is_string() && (map == "own" || map == "none")) {
        request->colorMapMode = map == "own" ? Info::cOwnColorMap : Info::cNoColorMap;
        return true;
    }
    // With two shared maps, 0 and 1 pass while -1 and 2 are refused. ReadItems relies on this
    // check when it indexes the maps.
    if (!map.is_number_integer() || map.get<int64_t>() < 0 ||
        map.get<int64_t>() >= int64_t(in.maps.size()))
        return Fail(source.Where(), "\"colorMap\" is neither \"own\", \"none\" nor the number "
                                    "of a shared colour map");
    request->colorMapMode = Info::cSharedColorMap;
    request->sharedMap = int16_t(map.get<int64_t>());
    return true;
}

// Without the key, request->opacity keeps its -1, which tells MakePictureItem to judge the pixels.
bool ReadOpacity(const Source& source, const Json& entry, PictureRequest* request) {
    if (!entry.contains("opacity"))
        return true;
    const char* names[] = {"opaque", "transparent", "alpha"};
    // The position in names is the stored value: "transparent" gives 1. A value that is not a text
    // equals none of the names and so reaches the error.
    for (int32_t k = 0; k < 3; ++k) {
        if (entry["opacity"] == names[k]) {
            request->opacity = k;
            return true;
        }
    }
    return Fail(source.Where(), "\"opacity\" is neither \"opaque\", \"transparent\" nor \"alpha\"");
}

bool ReadRequest(const Source& source, const Json& entry, const PictureSource& in,
                 PictureRequest* request) {
    int64_t depth = 32;
    // The limits 8 and 32 catch only values outside them; 16 passes here and is refused by the
    // next test.
    if (!GetOptionalInteger(source, entry, "depth", 8, 32, 32, &depth))
        return false;
    if (depth != 8 && depth != 32)
        return Fail(source.Where(), "\"depth\" is neither 8 nor 32");
    // Must come before the reads below, because ReadColorMap chooses its default from the depth.
    request->depth = depth == 8 ? Info::cDepth8 : Info::cDepth32;
    return GetFlag(source, entry, "encoded", &request->encoded) &&
           GetFlag(source, entry, "packed", &request->packed) &&
           ReadColorMap(source, entry, in, request) && ReadOpacity(source, entry, request);
}

bool ReadItems(const Source& source, PictureSource* out) {
    const Json* items = nullptr;
    if (!GetArray(source, source.document, "items", &items))
        return false;
    // Picture numbers and the item count are passed on as int16_t, whose largest value is 32767.
    if (items->size() > 32767)
        return Fail(source.Where(), "too many items");
    for (const Json& entry : *items) {
        std::string name;
        PictureRequest request;
        PNGPicture png;
        // GetText comes first because it also makes sure that the entry is an object; the optional
        // reads after it would take anything else for an entry with no keys. The PNG is decoded
        // last, once the cheaper checks have passed.
        if (!GetText(source, entry, "name", &name) || !ReadRequest(source, entry, *out, &request) ||
            !LoadPNG(source, entry, &png))
            return false;
        // The size counts bytes, not characters, so an accented letter in UTF-8 takes two or more.
        // Using >= keeps one byte of cNameSize for the closing null.
        if (name.size() >= size_t(MMResourceFileWithNamedSubfiles::cNameSize))
            return Fail(source.Where(), "picture \"" + name + "\": names are at most 31 bytes");
        // The index was checked in ReadColorMap, and the pointer stays good because no map is
        // added while items are read.
        const UUPalette* shared = request.colorMapMode == Info::cSharedColorMap
                                      ? &out->maps[size_t(request.sharedMap)]
                                      : nullptr;
        PictureItem item;
        std::string error;
        if (!MakePictureItem(png, request, shared, &item, &error))
            return Fail(source.Where(), "picture \"" + name + "\": " + error);
        out->names.push_back(name);
        out->items.push_back(std::move(item));
    }
    return true;
}

// Once a call fails, ok stops both loops and the remaining calls, so the error that BuildPictures
// reports is that of the failing call. The map count is set before the maps that it covers.
bool WriteSection(MMPictureResourceFile& file, const PictureSource& in) {
    bool ok = file.SetColorMapCount(int16_t(in.maps.size()));
    for (size_t k = 0; ok && k < in.maps.size(); ++k)
        ok = file.SetColorMap(int16_t(k), in.maps[k]);
    for (size_t i = 0; ok && i < in.items.size(); ++i)
        ok = EnterPictureTable(file, int16_t(i), in.items[i]) &&
             file.SetName(int16_t(i), in.names[i].c_str()) &&
             file.SetTimeStamp(int16_t(i), MMTimeStamp::cBuiltInStamp);
    return ok;
}

bool BuildPictures(const Source& source, const Options& options) {
    PictureSource in;
    if (!GetInteger(source, source.document, "collection", 0, 0xFFFF, &in.collection) ||
        !ReadMaps(source, &in) || !ReadItems(source, &in))
        return false;
    MMPictureResourceFile file;
    CollectionWriter writer(file, options);
    if (!writer.Open(int16_t(in.items.size()), uint16_t(in.collection)))
        return false;
    if (!WriteSection(file, in))
        return writer.FailFromFile("writing the picture section");
    // The unpacked sizes are known only once every item is packed; the section keeps its
    // size, so it is written again at the end.
    std::vector<std::vector<uint8_t>> stored(in.items.size());
    // Item data is built in the machine's order, so it needs converting only when the requested
    // order differs.
    bool otherOrder = options.byteOrder != UUReader::cMachineByteOrder;
    for (size_t i = 0; i < in.items.size(); ++i) {
        std::string error;
        // Also enters each picture's unpacked size in the file's table, which is why the table had
        // to be filled by WriteSection beforehand.
        if (!MakeStoredBytes(file, int16_t(i), in.items[i], otherOrder, &stored[i], &error))
            return Fail(source.Where(), "picture \"" + in.names[i] + "\": " + error);
    }
    // Has to follow the loop, which changes the table. Appending afterwards is unaffected by where
    // this leaves the file position, since AppendItem seeks to the end itself.
    if (!file.RewriteInitialHeader())
        return writer.FailFromFile("writing the picture section");
    return writer.AppendItemsAndFinish(stored);
}

// Constructing this object enters the kind in the table, so FindKind("pictures") returns
// BuildPictures without any other code naming it.
const KindRegistrar cPictures("pictures", BuildPictures);

} // namespace

} // namespace CollectionBuild
