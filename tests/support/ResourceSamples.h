// A JSON source with one resource of every kind the builder writes, for tests that damage
// a real file.
#pragma once

// Supplies JSON text for tests to build a resource file from. Entries refer to one another by type
// and id: the DLOG names item list 128, which is the DITL below it, and that list's control item
// names 300, the CNTL. Not every reference resolves inside the sample, since the MBAR lists menus
// 128 and 129 but only MENU 128 is defined. The result is a string literal, so callers must not
// free or modify it.
inline const char* AllKindsOfResources() {
    // The raw string ends at the first closing parenthesis followed by a quote, so no JSON value
    // may end in one.
    return R"({"resources": [
        {"type": "STR ", "id": 250, "name": "title", "string": "Vistrel ZR"},
        {"type": "STR#", "id": 230, "strings": ["Scripts", "", "Sounds"]},
        {"type": "WIND", "id": 200, "window": {"bounds": [0, 0, 537, 980], "title": "ab",
            "positioning": 12298}},
        {"type": "DLOG", "id": 128, "dialog": {"bounds": [1, 2, 3, 4], "items": 128,
            "title": "Note", "positioning": 1}},
        {"type": "DITL", "id": 128, "items": [
            {"type": "button", "bounds": [1, 2, 3, 4], "text": "OK"},
            {"type": "text", "bounds": [1, 2, 3, 4], "text": "Hello"},
            {"type": "icon", "bounds": [1, 2, 3, 4], "id": 128},
            {"type": "control", "bounds": [1, 2, 3, 4], "id": 300},
            {"type": "user", "bounds": [1, 2, 3, 4]}]},
        {"type": "CNTL", "id": 300, "control": {"bounds": [1, 2, 3, 4], "title": "Level"}},
        {"type": "MBAR", "id": 225, "menus": [128, 129]},
        {"type": "MENU", "id": 128, "menu": {"title": "File", "items": [{"text": "About"}]}},
        {"type": "vers", "id": 1, "version": {"major": 1, "short": "1.0", "long": "1.0 long"}},
        {"type": "CURS", "id": 1, "cursor": {"image": ["X...............",
            "................", "................", "................", "................",
            "................", "................", "................", "................",
            "................", "................", "................", "................",
            "................", "................", "................"]}}]})";
}
