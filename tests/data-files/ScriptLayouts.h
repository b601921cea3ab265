// The record layouts that the screens, dialogs and widgets read, written down here
// independently of the data's source: for each kind of script, the record size it needs
// and each field's offset, type and (for a script field) the kind of the script it names.
// CheckScript walks a script and everything it names and reports what is missing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MMGenericScript.h"
#include "MMPicture.h"
#include "MMPictureCollection.h"
#include "MMSoundCollection.h"

// The type decides which test CheckScript makes: a script is followed, a picture or sound must
// exist, a text must not be empty, and a number must be above zero.
enum class Field { Script, Picture, Sound, Text, Number };

struct LayoutField {
    // Byte offset within one record, the same offset that the readers pass to the script getters.
    int16_t at;
    Field type;
    // Null for fields that are not scripts, and also for a script field whose target has no fixed
    // kind, as in Stage; such a field is not followed.
    const char* child; // the named script's kind, for script fields
};

// Describes what a record must at least provide. Fields without a useful test, such as points,
// layers and item numbers, are not listed but still count in the size: StaticPicture needs 12
// bytes although only its picture at 0 is checked.
struct ScriptKind {
    // A minimum, not an exact size: longer records pass.
    int16_t size;
    // When false, only record 0 is looked at, even if the script has more.
    bool list; // one record per entry, each checked
    std::vector<LayoutField> fields;
};

// The table is built on the first call and shared by every source file that includes this header,
// since the static belongs to an inline function.
inline const std::map<std::string, ScriptKind>& ScriptKinds() {
    using F = Field;
    // Kinds refer to each other by name, so a misspelt child compiles and shows up only as a "no
    // layout named" fault when the walk reaches it. No kind here leads back to itself, which
    // bounds the depth of CheckScript; a kind that did would let data that loops recurse without
    // end. When a screen starts reading a new offset, the size and the field list of its kind have
    // to grow with it.
    static const std::map<std::string, ScriptKind> kinds = {
        {"StaticPicture", {12, false, {{0, F::Picture, nullptr}}}},
        {"CommonScene", {6, false, {{2, F::Script, "StaticPicture"}}}},
        {"LiveScene",
         {76,
          false,
          {{0, F::Script, "CommonScene"},
           {4, F::Script, "VideoControls"},
           {16, F::Picture, nullptr},
           {20, F::Picture, nullptr},
           {24, F::Picture, nullptr},
           {28, F::Script, "RolloverButton"},
           {32, F::Script, "ToggleSet"},
           {36, F::Script, "RolloverButton"},
           {40, F::Script, "PopupMenu"},
           {44, F::Script, "RadioList"},
           {48, F::Script, "RolloverButton"},
           {52, F::Script, "RolloverButton"},
           {56, F::Script, "RolloverButton"},
           {60, F::Script, "RolloverButton"},
           {64, F::Script, "RolloverButton"},
           {68, F::Script, "RolloverButton"},
           {72, F::Script, "LiveDialogs"}}}},
        {"RolloverButton",
         {28,
          false,
          {{8, F::Picture, nullptr},
           {12, F::Picture, nullptr},
           {16, F::Picture, nullptr},
           {20, F::Picture, nullptr},
           {24, F::Sound, nullptr}}}},
        {"ToggleSet", {8, false, {{0, F::Script, "ToggleItem"}, {4, F::Script, "ToggleItem"}}}},
        {"ToggleItem", {8, false, {{4, F::Script, "RolloverButton"}}}},
        {"RadioList", {4, true, {{0, F::Script, "RadioItem"}}}},
        {"RadioItem", {16, false, {{4, F::Script, "ToggleSet"}}}},
        {"PopupMenu", {8, false, {{0, F::Script, "StaticPicture"}, {4, F::Script, "PopupList"}}}},
        {"PopupList", {4, true, {{0, F::Script, "PopupItem"}}}},
        {"PopupItem", {20, false, {{12, F::Picture, nullptr}, {16, F::Picture, nullptr}}}},
        {"DropdownMenu",
         {24,
          false,
          {{0, F::Script, "RolloverButton"},
           {4, F::Script, "StaticPicture"},
           {20, F::Script, "DropdownList"}}}},
        {"DropdownList", {4, true, {{0, F::Script, "DropdownItem"}}}},
        {"DropdownItem", {16, false, {{8, F::Picture, nullptr}, {12, F::Picture, nullptr}}}},
        {"Slider",
         {20,
          false,
          {{0, F::Script, "StaticPicture"},
           {4, F::Script, "StaticPicture"},
           {8, F::Script, "PointText"}}}},
        {"PointText", {16, false, {{4, F::Script, "Colour"}}}},
        {"Colour", {6, false, {}}},
        {"TextEntryAttributes",
         {24,
          false,
          {{0, F::Script, "Colour"},
           {4, F::Script, "Colour"},
           {8, F::Script, "Colour"},
           {12, F::Script, "Colour"},
           {20, F::Number, nullptr},
           {22, F::Number, nullptr}}}},
        {"UpDown",
         {24,
          false,
          {{0, F::Script, "StaticPicture"},
           {8, F::Script, "RolloverButton"},
           {12, F::Script, "RolloverButton"}}}},
        {"PictureLibrary",
         {32,
          false,
          {{0, F::Script, "CellPositions"},
           {12, F::Script, "Colour"},
           {16, F::Script, "RolloverButton"},
           {20, F::Script, "RolloverButton"},
           {24, F::Script, "TextStyle"},
           {28, F::Script, "Tooltip"}}}},
        {"CellPositions", {8, true, {}}},
        {"TextStyle", {8, false, {{0, F::Script, "Font"}, {4, F::Script, "TextEntryAttributes"}}}},
        {"Font", {10, false, {{0, F::Text, nullptr}, {8, F::Number, nullptr}}}},
        {"Tooltip",
         {26,
          false,
          {{0, F::Text, nullptr},
           {8, F::Number, nullptr},
           {12, F::Script, "Colour"},
           {16, F::Script, "Colour"},
           {20, F::Number, nullptr},
           {22, F::Text, nullptr}}}},
        {"VideoControls",
         {20,
          false,
          {{0, F::Script, "RolloverButton"},
           {4, F::Script, "RolloverButton"},
           {8, F::Script, "ToggleSet"},
           {12, F::Script, "RolloverButton"},
           {16, F::Script, "RolloverButton"}}}},
        {"LiveDialogs",
         {36,
          false,
          {{0, F::Script, "TextStyle"},
           {4, F::Script, "TextStyle"},
           {8, F::Script, "TextStyle"},
           {12, F::Script, "CameraDialog"},
           {16, F::Script, "StillDialog"},
           {20, F::Script, "VideoDialog"},
           {24, F::Script, "TimeLapseDialog"},
           {28, F::Script, "ZRDialog"},
           {32, F::Script, "ZR2Dialog"}}}},
        {"CameraDialog",
         {88,
          false,
          {{0, F::Script, "StaticPicture"},
           {4, F::Script, "DropdownMenu"},
           {8, F::Script, "DropdownMenu"},
           {12, F::Script, "StaticPicture"},
           {16, F::Script, "StaticPicture"},
           {20, F::Script, "RolloverButton"},
           {24, F::Script, "RolloverButton"},
           {76, F::Script, "StaticPicture"},
           {80, F::Script, "StaticPicture"},
           {84, F::Script, "StaticPicture"}}}},
        {"ModeDialog",
         {20,
          false,
          {{0, F::Script, "StaticPicture"},
           {8, F::Script, "RolloverButton"},
           {12, F::Script, "RolloverButton"},
           {16, F::Script, "RolloverButton"}}}},
        {"StillDialog", {12, false, {{0, F::Script, "ModeDialog"}, {8, F::Script, "RadioList"}}}},
        {"VideoDialog", {8, false, {{0, F::Script, "ModeDialog"}, {4, F::Script, "UpDown"}}}},
        {"TimeLapseDialog",
         {24,
          false,
          {{0, F::Script, "ModeDialog"},
           {4, F::Script, "UpDown"},
           {8, F::Script, "UpDown"},
           {12, F::Script, "UpDown"},
           {16, F::Script, "UpDown"},
           {20, F::Script, "PointText"}}}},
        {"AdjustmentsDialog",
         {56,
          false,
          {{0, F::Script, "StaticPicture"},
           {4, F::Script, "RolloverButton"},
           {8, F::Script, "RolloverButton"},
           {12, F::Script, "Slider"},
           {16, F::Script, "Slider"},
           {20, F::Script, "Slider"},
           {24, F::Script, "Slider"},
           {28, F::Script, "Slider"},
           {32, F::Script, "Slider"},
           {36, F::Script, "Slider"},
           {40, F::Script, "Slider"},
           {44, F::Script, "ToggleSet"},
           {48, F::Script, "ToggleSet"},
           {52, F::Script, "ToggleSet"}}}},
        {"ZRDialog",
         {8, false, {{0, F::Script, "AdjustmentsDialog"}, {4, F::Script, "RadioList"}}}},
        {"ZR2Dialog",
         {12,
          false,
          {{0, F::Script, "AdjustmentsDialog"},
           {4, F::Script, "Slider"},
           {8, F::Script, "Slider"}}}},
        {"Stage", {6, true, {{2, F::Script, nullptr}}}},
    };
    return kinds;
}

// Checks the script as the named kind and everything it names; each fault is appended
// as "<where>: <what>".
// Visited collects the (kind, script) pairs reached, when given.
using Visited = std::vector<std::pair<std::string, MMScriptID>>;

// Walks depth first: it checks that the script is there and large enough, then tests its fields
// and calls itself for each named script. Faults are added to the list and the walk goes on with
// the next field, so one run can report many. A script named from several places is checked again
// for each, which gives one fault per path and may repeat pairs in visited. The faults pointer is
// required; visited may be null.
inline void CheckScript(MMScriptID id, const std::string& kindName, const std::string& where,
                        std::vector<std::string>* faults, Visited* visited = nullptr) {
    auto found = ScriptKinds().find(kindName);
    if (found == ScriptKinds().end()) {
        faults->push_back(where + ": no layout named " + kindName);
        return;
    }
    const ScriptKind& kind = found->second;
    MMGenericScript script(id);
    // An empty list counts as missing too, so a RadioList with no records is a fault rather than a
    // list with nothing to check.
    if (id == cNoScriptID || script.IsEmpty() || script.GetRecordCount() < 1) {
        faults->push_back(where + ": no " + kindName + " script");
        return;
    }
    // Stops here because the listed offsets could lie beyond the end of a short record. A
    // CameraDialog of 80 bytes, for example, is reported against the 88 it needs, and nothing it
    // names is followed.
    if (script.GetRecordSize() < kind.size) {
        faults->push_back(where + ": a " + kindName + " record needs " + std::to_string(kind.size) +
                          " bytes, it has " + std::to_string(script.GetRecordSize()));
        return;
    }
    // Recorded after the presence and size tests but before the fields, so a parent comes ahead of
    // its children and a script with a bad picture is still listed.
    if (visited)
        visited->push_back({kindName, id});
    int32_t records = kind.list ? script.GetRecordCount() : 1;
    for (int32_t r = 0; r < records; ++r) {
        for (const LayoutField& field : kind.fields) {
            // The path grows by one offset per level, with the record number added except for
            // record 0. Starting from "stage:2" as a LiveScene, the third entry of the radio list
            // at 44 is "stage:2/44/0#2", and the first is "stage:2/44/0".
            std::string at = where + "/" + std::to_string(field.at) +
                             (r ? "#" + std::to_string(r) : std::string());
            switch (field.type) {
            case Field::Script:
                // Without a child kind there is no layout to check against, so the field is passed
                // over and even a missing script there raises no fault.
                if (field.child)
                    CheckScript(script.GetScriptIDAt(r, field.at), field.child, at, faults,
                                visited);
                break;
            case Field::Picture:
                // The id is stored as a plain number in the record; building the picture from it
                // is the test that the id leads to something.
                if (MMPicture(MMPictureID(script.GetEnumAt(r, field.at))).IsEmpty())
                    faults->push_back(at + ": no such picture");
                break;
            case Field::Sound:
                if (MMSound(MMSoundID(script.GetEnumAt(r, field.at))).IsEmpty())
                    faults->push_back(at + ": no such sound");
                break;
            case Field::Text:
                // Reads the first character only, so the getter has to return a valid pointer; a
                // text of blanks would pass.
                if (*script.GetStringAt(r, field.at) == 0)
                    faults->push_back(at + ": empty text");
                break;
            case Field::Number:
                // Zero counts as a fault as well as negative values, so only fields that must be
                // positive, such as a font's size, belong in the table as numbers.
                if (script.GetShortAt(r, field.at) <= 0)
                    faults->push_back(at + ": not a positive number");
                break;
            }
        }
    }
}
