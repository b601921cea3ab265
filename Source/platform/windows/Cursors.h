// Stands in for QuickDraw's cursor calls: monochrome 'CURS' and colour 'crsr' cursors, the
// arrow, showing, hiding and obscuring. The GTK 3 desktop turns the current cursor into a
// GDK cursor of the windows (CursorsGtk.cpp); without one the layer only keeps the state.
#pragma once

#include <cstdint>

#include "MemoryManager.h"
#include "PlatformTypes.h"

// 16 rows of data, 16 of mask, hot spot (v, h): the 68-byte record.
struct Cursor {
    uint16_t data[16];
    uint16_t mask[16];
    Point hotSpot;
};
using CursPtr = Cursor*;
using CursHandle = Cursor**;

// A colour cursor: its monochrome face and its 32-bit XRGB image with the mask.
struct CCrsr {
    Cursor face;
    int16_t width;
    int16_t height;
    uint32_t pixels[16 * 16];
};
using CCrsrHandle = CCrsr**;

// What the desktop shows. Shown is the cursor to show (null: hidden until the mouse moves
// when obscured is true, else hidden).
class CursorView {
public:
    virtual ~CursorView() = default;
    virtual void CursorChanged() = 0;
};
CursorView* SetCursorView(CursorView* view);

// The colour cursor 'crsr' id, null when it is missing or damaged.
CCrsrHandle GetCCursor(int16_t id);
void DisposeCCursor(CCrsrHandle cursor);
// 'CURS' id as a loaded resource, null when missing; release it with ReleaseResource.
CursHandle GetCursor(int16_t id);
// The arrow's record.
const Cursor* GetQDGlobalsArrow(Cursor* arrow);

void SetCursor(const Cursor* cursor);
void SetCCursor(CCrsrHandle cursor);
void ShowCursor();
void HideCursor();
void ObscureCursor();

// The state the view shows: the current face (colour or monochrome), hidden, obscured.
struct CursorState {
    Cursor face;
    bool isColor;
    CCrsr color;
    bool hidden;
    bool obscured;
    int32_t changes; // counts every SetCursor, SetCCursor, ShowCursor and ObscureCursor
};
const CursorState& GetCursorState();
