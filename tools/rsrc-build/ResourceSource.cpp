// The JSON source format, entry by entry: the type, number, name and attributes, and the
// one kind of contents, which the template and cursor builders write.
#include "ResourceSource.h"

#include <string>

#include "CursorContents.h"
#include "SourceChecker.h"
#include "TemplateContents.h"

namespace {

// Reads the JSON source and turns each entry into a BuiltResource, stopping at the first faulty
// one. ReadResourceSource checks the outer shape and passes each entry to BuildEntry, which reads
// the common fields, has FindForm pick the single content key, and leaves the contents to
// BuildContents. Faults go into a Checker that lives for one entry, and DescribeEntry puts the
// entry's place in front of its message.
uint32_t TypeCode(const std::string& text) {
    uint32_t code = 0;
    // The first character ends up in the top byte: "CURS" gives 0x43555253. The cast to uint8_t
    // keeps bytes above 0x7F from being sign-extended over the earlier ones.
    for (char ch : text)
        code = code << 8 | uint8_t(ch);
    return code;
}

// Which content key an entry uses, and the type its template requires ("" for any type).
struct ContentForm {
    const char* key;
    const char* requiredType;
};

// A key added here also needs its own branch in BuildContents, where an object under an unmatched
// key is built as a colour cursor.
const ContentForm cForms[] = {
    {"string", ""},      {"strings", ""},    {"window", "WIND"},      {"dialog", "DLOG"},
    {"control", "CNTL"}, {"items", "DITL"},  {"menus", "MBAR"},       {"menu", "MENU"},
    {"version", "vers"}, {"cursor", "CURS"}, {"colorCursor", "crsr"}, {"bytes", ""},
};

bool BuildContents(Checker& c, const ContentForm& form, const json& field, int16_t id,
                   Bytes* data) {
    std::string key = form.key;
    bool isObject = field.is_object();
    if (key == "string")
        return BuildString(c, field, data);
    if (key == "strings")
        return BuildStrings(c, field, data);
    if (key == "items")
        return BuildItemList(c, field, data);
    if (key == "menus")
        return BuildMenuBar(c, field, data);
    if (key == "bytes")
        return BuildRawBytes(c, field, data);
    // The kinds handled above get the field whatever its JSON type; those below are given an
    // object.
    if (!isObject)
        return c.Fail("\"" + key + "\" is not an object");
    if (key == "window")
        return BuildWindow(c, field, data);
    if (key == "dialog")
        return BuildDialog(c, field, data);
    if (key == "control")
        return BuildControl(c, field, data);
    // The menu builder alone also takes the resource number.
    if (key == "menu")
        return BuildMenu(c, field, id, data);
    if (key == "version")
        return BuildVersion(c, field, data);
    if (key == "cursor")
        return BuildCursor(c, field, data);
    return BuildColourCursor(c, field, data);
}

// Goes through the whole table even after a match, so that a second content key is reported
// instead of ignored. Keys outside the table cause no fault.
const ContentForm* FindForm(Checker& c, const json& entry) {
    const ContentForm* found = nullptr;
    for (const ContentForm& form : cForms) {
        if (!entry.contains(form.key))
            continue;
        if (found) {
            c.Fail("the entry has more than one kind of contents");
            return nullptr;
        }
        found = &form;
    }
    if (!found)
        c.Fail("the entry has no contents");
    return found;
}

bool BuildEntry(Checker& c, const json& entry, BuiltResource* resource) {
    std::string type;
    int64_t id = 0, attributes = 0;
    if (!entry.is_object())
        return c.Fail("an entry is not an object");
    if (!c.Text(entry, "type", &type, true) ||
        !c.Integer(entry, "id", INT16_MIN, INT16_MAX, &id, true))
        return false;
    // The length is counted after conversion to Mac Roman, where each character is one byte, so an
    // accented letter counts once.
    if (type.size() != 4)
        return c.Fail("\"type\" is not four characters");
    resource->type = TypeCode(type);
    resource->id = int16_t(id);
    // Presence decides, not length: an empty "name" still gives a named resource with a zero
    // length byte.
    resource->hasName = entry.contains("name");
    if (!c.Text(entry, "name", &resource->name) ||
        !c.Integer(entry, "attributes", 0, 255, &attributes))
        return false;
    resource->attributes = uint8_t(attributes);
    const ContentForm* form = FindForm(c, entry);
    if (!form)
        return false;
    // An empty requiredType accepts any type. Otherwise "cursor" under type 'WIND', for example,
    // is refused here.
    if (*form->requiredType && type != form->requiredType)
        return c.Fail(std::string("\"") + form->key + "\" belongs to type '" + form->requiredType +
                      "'");
    return BuildContents(c, *form, entry[form->key], resource->id, &resource->data);
}

// Runs on entries that failed, so it tests each field before reading it. Index 2 with both fields
// usable gives "entry 3 ('CURS' 128)"; otherwise the position stands alone.
std::string DescribeEntry(const json& entry, std::size_t index) {
    std::string text = "entry " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("type") && entry["type"].is_string() &&
        entry.contains("id") && entry["id"].is_number_integer())
        text += " ('" + entry["type"].get<std::string>() + "' " +
                std::to_string(entry["id"].get<int64_t>()) + ")";
    return text;
}

} // namespace

bool ReadResourceSource(const std::string& sourceText, std::vector<BuiltResource>* resources,
                        std::string* error) {
    // The false turns off exceptions, so a syntax error comes back as a discarded value.
    json source = json::parse(sourceText, nullptr, false);
    if (source.is_discarded()) {
        *error = "the source is not valid JSON";
        return false;
    }
    if (!source.is_object() || !source.contains("resources") || !source["resources"].is_array()) {
        *error = "the source is not an object with a \"resources\" list";
        return false;
    }
    const json& entries = source["resources"];
    // Entries read before a faulty one stay in *resources, so the list is complete only when the
    // result is true.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A Checker keeps its first message, so each entry needs a fresh one.
        Checker checker;
        BuiltResource resource{};
        if (!BuildEntry(checker, entries[i], &resource)) {
            *error = DescribeEntry(entries[i], i) + ": " + checker.Error();
            return false;
        }
        resources->push_back(std::move(resource));
    }
    return true;
}
