// The message boxes' dialogs for tests: 'DLOG' 128 to 132 over item lists whose item numbers
// are those the boxes rely on, and the texts the tests show.
#pragma once

// 'DITL' 128: 1 OK, 2 Other, 3 No, 4 Cancel, 5 the text, 6 the note icon. 'DITL' 132 has item 3
// disabled. Dialogs are 360 by 150.
inline const char* MessageBoxResources() {
    return R"({"resources": [
  {"type": "STR ", "id": 252, "string": "Vistrel notice"},
  {"type": "STR ", "id": 255, "string": "No camera is connected."},
  {"type": "DLOG", "id": 128, "dialog": {"bounds": [0, 0, 150, 360], "items": 128,
     "title": "Notice 0"}},
  {"type": "DLOG", "id": 129, "dialog": {"bounds": [0, 0, 150, 360], "items": 128,
     "title": "Notice 1"}},
  {"type": "DLOG", "id": 130, "dialog": {"bounds": [0, 0, 150, 360], "items": 128,
     "title": "Notice 2"}},
  {"type": "DLOG", "id": 131, "dialog": {"bounds": [0, 0, 150, 360], "items": 128,
     "title": "Question"}},
  {"type": "DLOG", "id": 132, "dialog": {"bounds": [0, 0, 150, 360], "items": 132,
     "title": "Notice 4"}},
  {"type": "DITL", "id": 128, "items": [
     {"type": "button", "bounds": [110, 270, 136, 346], "text": "OK"},
     {"type": "button", "bounds": [110, 186, 136, 262], "text": "Yes"},
     {"type": "button", "bounds": [110, 102, 136, 178], "text": "No"},
     {"type": "button", "bounds": [110, 14, 136, 94], "text": "Cancel"},
     {"type": "text", "bounds": [16, 80, 100, 346], "text": "^0", "enabled": false},
     {"type": "icon", "bounds": [16, 16, 64, 64], "id": 1, "enabled": false}]},
  {"type": "DITL", "id": 132, "items": [
     {"type": "button", "bounds": [110, 270, 136, 346], "text": "OK"},
     {"type": "button", "bounds": [110, 186, 136, 262], "text": "Yes"},
     {"type": "button", "bounds": [110, 102, 136, 178], "text": "No", "enabled": false},
     {"type": "button", "bounds": [110, 14, 136, 94], "text": "Cancel"},
     {"type": "text", "bounds": [16, 80, 100, 346], "text": "^0", "enabled": false}]}]})";
}

// The static text item of those lists.
constexpr int cTextItem = 5;
