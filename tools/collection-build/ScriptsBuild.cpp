// The scripts kind of the collection builder: a script collection file from a source of
// types and named items of typed records.
//
//   { "kind": "scripts", "collection": 0,
//     "baseEnumRange": 0, "macScriptCode": 65535, "windowsCodePage": 65535,  (optional)
//     "itemNames": true,                      (optional: store the item names)
//     "pictures": ["pictures.json"], "sounds": ["sounds.json"],  (optional: name sources)
//     "types": [ { "name": "Button", "recordSize": 12,
//                  "fields": [ { "at": 0, "type": "point", "name": "location" } ] } ],  (fields
//                  optional)
//     "items": [ { "name": "Ok", "type": "Button", "local": false,
//                  "records": [ [ { "at": 0, "type": "point", "value": [10, 20] } ] ] } ] }
//
// Global items come before local ones; a script field naming item k stores k + 1 for a
// global item and -(k - G + 1) for a local one, G being the number of global items.
#include <map>
#include <string>
#include <vector>

#include "CollectionBuild.h"
#include "MMScriptFile.h"
#include "ScriptsRecords.h"

namespace CollectionBuild {

namespace {

// One declared type. Its position in ScriptSource::types is the number that items and the written
// section refer to it by.
struct ScriptType {
    std::string name;
    // Even, from 0 to 32766, as ReadTypes enforces.
    int16_t recordSize = 0;
    Layout layout;
};

// One item as read from the source. Its records stay as JSON until BuildScripts encodes them,
// since a script field may name an item that comes later in the list.
struct ScriptItem {
    std::string name;
    // Index into ScriptSource::types.
    int16_t type = 0;
    bool local = false;
    // Borrowed from the source document, which must outlive this item.
    const Json* records = nullptr;
};

// The whole source after checking. ReadScriptSource fills it, then BuildScripts encodes records
// against names and WriteSection stores the rest.
struct ScriptSource {
    int64_t collection = 0;
    int64_t baseEnumRange = 0;
    int64_t macScriptCode = 0;
    int64_t windowsCodePage = 0;
    bool itemNames = true;
    std::vector<ScriptType> types;
    std::vector<ScriptItem> items;
    // Items before this index are global and those from it on are local.
    uint32_t globalCount = 0;
    ScriptNames names;
};

// The collection has to be read first, because its value is the default for baseEnumRange. The
// chain stops at the first bad value.
bool ReadHeader(const Source& source, ScriptSource* out) {
    const Json& doc = source.document;
    if (!GetInteger(source, doc, "collection", 0, 0xFFFF, &out->collection) ||
        !GetOptionalInteger(source, doc, "baseEnumRange", 0, 0xFFFF, out->collection,
                            &out->baseEnumRange) ||
        !GetOptionalInteger(source, doc, "macScriptCode", 0, 0xFFFF, MMScriptFile::cAnyCode,
                            &out->macScriptCode) ||
        !GetOptionalInteger(source, doc, "windowsCodePage", 0, 0xFFFF, MMScriptFile::cAnyCode,
                            &out->windowsCodePage))
        return false;
    if (doc.contains("itemNames")) {
        if (!doc["itemNames"].is_boolean())
            return Fail(source.Where(), "\"itemNames\" is not true or false");
        out->itemNames = doc["itemNames"].get<bool>();
    }
    return true;
}

// An absent key is not an error and leaves ids as it was. With several paths, each is loaded into
// the same ids.
bool ReadNameSources(const Source& source, const char* key, ItemIds* ids) {
    if (!source.document.contains(key))
        return true;
    const Json* list = nullptr;
    if (!GetArray(source, source.document, key, &list))
        return false;
    for (const Json& path : *list) {
        if (!path.is_string())
            return Fail(source.Where(), std::string("\"") + key + "\" holds a non-text");
        if (!ids->Load(source, path.get<std::string>()))
            return false;
    }
    return true;
}

// The declared fields: known types, inside the record, at even offsets, not overlapping.
bool ReadLayout(const Source& source, const Json& entry, ScriptType* type) {
    if (!entry.contains("fields"))
        return true;
    const Json* fields = nullptr;
    if (!GetArray(source, entry, "fields", &fields))
        return false;
    // One flag per byte of the record, set once a declared field covers that byte.
    std::vector<bool> used(size_t(type->recordSize), false);
    for (const Json& declared : *fields) {
        LayoutField field;
        int64_t at = 0;
        // An offset equal to the record size gets through here but is refused below, since a known
        // type is at least one byte wide.
        if (!GetInteger(source, declared, "at", 0, type->recordSize, &at) ||
            !GetText(source, declared, "type", &field.type) ||
            !GetText(source, declared, "name", &field.name))
            return false;
        field.at = uint32_t(at);
        int width = ScriptItemEncoder::WidthOf(field.type);
        std::string where = "type \"" + type->name + "\" field \"" + field.name + "\"";
        // Has to precede the checks below: a width of 0 would cover no bytes and so pass both the
        // fit and the overlap test.
        if (width == 0)
            return Fail(source.Where(), where + " has unknown type \"" + field.type + "\"");
        // In a 12-byte record a 4-byte field fits at 8, ending at 12, but not at 10, where it
        // would end at 14. One-byte fields may sit at odd offsets.
        if (at + width > type->recordSize || (width > 1 && at % 2 != 0))
            return Fail(source.Where(), where + " does not fit the record at an even offset");
        // A 4-byte point at 0 marks bytes 0 to 3, so a later s16 at 2 is refused while one at 4 is
        // accepted.
        for (int64_t byte = at; byte < at + width; ++byte) {
            if (used[size_t(byte)])
                return Fail(source.Where(), where + " overlaps another field");
            used[size_t(byte)] = true;
        }
        type->layout.push_back(field);
    }
    return true;
}

// Fills the type list and the map from name to index that ReadItems needs afterwards.
bool ReadTypes(const Source& source, ScriptSource* out, std::map<std::string, int16_t>* byName) {
    const Json* types = nullptr;
    if (!GetArray(source, source.document, "types", &types))
        return false;
    // Type numbers are kept as int16_t, so the count must stay within its range.
    if (types->size() > 32767)
        return Fail(source.Where(), "too many types");
    for (const Json& entry : *types) {
        ScriptType type;
        int64_t size = 0;
        if (!GetText(source, entry, "name", &type.name) ||
            !GetInteger(source, entry, "recordSize", 0, 32766, &size))
            return false;
        // Records lie back to back in an item, so an even size keeps a field at an even offset
        // even in each record, not just the first.
        if (size % 2 != 0)
            return Fail(source.Where(), "type \"" + type.name + "\" has an odd record size");
        // The index is taken before the type is appended, so it equals the position the type gets
        // below. A repeated name would make the items' type references ambiguous.
        if (!byName->emplace(type.name, int16_t(out->types.size())).second)
            return Fail(source.Where(), "type \"" + type.name + "\" is named twice");
        type.recordSize = int16_t(size);
        if (!ReadLayout(source, entry, &type))
            return false;
        out->types.push_back(type);
    }
    return true;
}

// Resolves the type name through the map, so the types must have been read before. The records are
// only located here; their fields are checked during encoding.
bool ReadItem(const Source& source, const Json& entry, const std::map<std::string, int16_t>& types,
              ScriptItem* item) {
    std::string type;
    if (!GetText(source, entry, "name", &item->name) || !GetText(source, entry, "type", &type) ||
        !GetArray(source, entry, "records", &item->records))
        return false;
    auto found = types.find(type);
    if (found == types.end())
        return Fail(source.Where(),
                    "item \"" + item->name + "\" has unknown type \"" + type + "\"");
    item->type = found->second;
    if (entry.contains("local")) {
        if (!entry["local"].is_boolean())
            return Fail(source.Where(), "item \"" + item->name + "\": \"local\" is not a bool");
        item->local = entry["local"].get<bool>();
    }
    return true;
}

// The items, with the stored reference of each name.
bool ReadItems(const Source& source, const std::map<std::string, int16_t>& types,
               ScriptSource* out) {
    const Json* items = nullptr;
    if (!GetArray(source, source.document, "items", &items))
        return false;
    if (items->size() > 32767)
        return Fail(source.Where(), "too many items");
    for (const Json& entry : *items) {
        ScriptItem item;
        if (!ReadItem(source, entry, types, &item))
            return false;
        // While only global items have been read, the list size equals globalCount; the first
        // local item makes it larger for good. After one global and one local the size is 2 and
        // the count 1, so another global is refused.
        if (!item.local && out->items.size() > out->globalCount)
            return Fail(source.Where(), "global item \"" + item.name + "\" follows a local one");
        out->globalCount += item.local ? 0 : 1;
        out->items.push_back(item);
    }
    // A separate pass, because the references of local items count from the final number of global
    // ones.
    for (size_t k = 0; k < out->items.size(); ++k) {
        // With two global and two local items the references are 1, 2, -1 and -2. Zero is not
        // given to an item, which leaves it free for a null script field.
        int32_t stored = k < out->globalCount ? int32_t(k + 1) : -int32_t(k - out->globalCount + 1);
        // Global and local items share one set of names, so a name may not occur in both groups.
        if (!out->names.scripts.emplace(out->items[k].name, stored).second)
            return Fail(source.Where(), "item \"" + out->items[k].name + "\" is named twice");
    }
    return true;
}

// The order matters at the end: items look up their types in the map ReadTypes fills. The first
// reader that fails stops the chain.
bool ReadScriptSource(const Source& source, ScriptSource* out) {
    std::map<std::string, int16_t> types;
    return ReadHeader(source, out) && ReadNameSources(source, "pictures", &out->names.pictures) &&
           ReadNameSources(source, "sounds", &out->names.sounds) &&
           ReadTypes(source, out, &types) && ReadItems(source, types, out);
}

// The pool that holds every text and its terminating zero.
int32_t PoolSize(const std::vector<std::string>& texts) {
    // Counts bytes, not characters: "Ok" and "Cancel" take 3 + 7 = 10.
    int32_t size = 0;
    for (const std::string& text : texts)
        size += int32_t(text.size()) + 1;
    return size;
}

// Stores the codes, counts and pool sizes, then the entries by index. Each step runs only while
// the earlier ones succeeded, and the caller turns a false result into the message.
bool WriteSection(MMScriptFile& file, const ScriptSource& in) {
    std::vector<std::string> typeNames;
    std::vector<std::string> itemNames;
    for (const ScriptType& type : in.types)
        typeNames.push_back(type.name);
    for (const ScriptItem& item : in.items)
        itemNames.push_back(item.name);
    bool ok = file.SetMacScriptCode(uint16_t(in.macScriptCode)) &&
              file.SetWindowsCodePage(uint16_t(in.windowsCodePage)) &&
              file.SetTotalGlobalItemCount(in.globalCount) &&
              file.SetTotalLocalItemCount(uint32_t(in.items.size()) - in.globalCount) &&
              file.SetBaseEnumRange(uint16_t(in.baseEnumRange)) &&
              file.SetTypeCount(int16_t(in.types.size())) &&
              file.SetTypeNameInfo(PoolSize(typeNames));
    for (size_t t = 0; ok && t < in.types.size(); ++t)
        ok = file.SetTypeRecordSize(int16_t(t), in.types[t].recordSize) &&
             file.SetTypeName(int16_t(t), typeNames[t].c_str());
    // Without itemNames neither the pool size nor the names are stored. Script fields are
    // unaffected, since they hold numbers already resolved from the names.
    if (ok && in.itemNames)
        ok = file.SetItemNameInfo(PoolSize(itemNames));
    for (size_t i = 0; ok && i < in.items.size(); ++i) {
        const ScriptItem& item = in.items[i];
        ok = file.SetItemType(int16_t(i), item.type) &&
             file.SetItemRecordCount(int16_t(i), int32_t(item.records->size())) &&
             (!in.itemNames || file.SetItemName(int16_t(i), item.name.c_str()));
    }
    // Reached only when each setter succeeded, so the header is not rewritten after a failed step.
    return ok && file.RewriteInitialHeader();
}

// Encodes the records of the whole source before opening the output, so a wrong field ends the
// build before the writer has been opened. Then come the section and, last, the item data in list
// order.
bool BuildScripts(const Source& source, const Options& options) {
    ScriptSource in;
    if (!ReadScriptSource(source, &in))
        return false;
    std::vector<std::vector<uint8_t>> data;
    for (const ScriptItem& item : in.items) {
        const ScriptType& type = in.types[size_t(item.type)];
        ScriptItemEncoder encoder(source, in.names, options.byteOrder, uint32_t(type.recordSize),
                                  &type.layout);
        if (!encoder.Encode(*item.records, item.name))
            return false;
        // GetBytes refers to a buffer inside the encoder, which ends with this iteration, so the
        // bytes are copied out.
        data.push_back(encoder.GetBytes());
    }
    MMScriptFile file;
    CollectionWriter writer(file, options);
    // The narrowing keeps the values: ReadItems allows at most 32767 items and ReadHeader limits
    // the collection to 0xFFFF.
    if (!writer.Open(int16_t(in.items.size()), uint16_t(in.collection)))
        return false;
    if (!WriteSection(file, in))
        return writer.FailFromFile("writing the script section");
    return writer.AppendItemsAndFinish(data);
}

// Its construction during static initialization ties the kind name "scripts" to the builder; no
// call in this code refers to it.
const KindRegistrar cScripts("scripts", BuildScripts);

} // namespace

} // namespace CollectionBuild
