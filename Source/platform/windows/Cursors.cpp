// Cursor records from resources and the layer's cursor state, which the view shows.
#include "Cursors.h"

#include <cstring>
#include <new>

#include "ResourceManager.h"

namespace {

// Decodes cursor resources into records and keeps one shared cursor state that the installed view
// is told about. GetCCursor builds a colour cursor through ReadFace and ReadColors, while
// GetCursor hands out the resource itself. The calls that set, show, hide or obscure the cursor
// write the state first and then go through Changed, so a view that reads GetCursorState in its
// callback sees the new values. A do-nothing view takes the place of a missing one, which spares
// the callers a null test.
class SilentCursorView : public CursorView {
public:
    void CursorChanged() override {}
};

SilentCursorView gSilentView;
CursorView* gView = &gSilentView;
CursorState gState = {};

// The 'crsr' layout: type, offsets of the pixel map and of the pixels, then the face.
constexpr int32_t cFaceOffset = 20;
constexpr int32_t cPixelsOffsetField = 6;
constexpr int32_t cPixelBytes = 256; // 16 rows of 16 one-byte pixels
constexpr int32_t cColorTableHeader = 8;
constexpr int32_t cColorEntrySize = 8;

uint16_t BigWord(const unsigned char* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t BigLong(const unsigned char* p) {
    // The cast comes before the shift so that the high word moves up in 32 unsigned bits: bytes 00
    // 00 01 14 give 0x114, or 276.
    return uint32_t(BigWord(p)) << 16 | BigWord(p + 2);
}

void ReadFace(const unsigned char* p, Cursor* face) {
    for (int row = 0; row < 16; ++row) {
        face->data[row] = BigWord(p + 2 * row);
        face->mask[row] = BigWord(p + 32 + 2 * row);
    }
    face->hotSpot = Point{int16_t(BigWord(p + 64)), int16_t(BigWord(p + 66))};
}

// The 16-bit component's high byte.
uint32_t ComponentByte(const unsigned char* p) {
    return p[0];
}

bool ReadColors(const unsigned char* data, int32_t size, CCrsr* cursor) {
    uint32_t pixelsAt = BigLong(data + cPixelsOffsetField);
    uint32_t tableAt = pixelsAt + cPixelBytes;
    // The offset itself is tested first, so that a huge value from the data cannot pass the second
    // test by wrapping round.
    if (pixelsAt > uint32_t(size) || tableAt + cColorTableHeader > uint32_t(size))
        return false;
    // The field holds the number of entries less one: 255 means 256 entries, which take 2048
    // bytes.
    uint32_t count = uint32_t(BigWord(data + tableAt + 6)) + 1;
    if (tableAt + cColorTableHeader + count * cColorEntrySize > uint32_t(size))
        return false;
    // Indexes that the table does not list stay 0, which is black.
    uint32_t table[256] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* entry = data + tableAt + cColorTableHeader + i * cColorEntrySize;
        uint32_t index = BigWord(entry) & 0xFF;
        table[index] = ComponentByte(entry + 2) << 16 | ComponentByte(entry + 4) << 8 |
                       ComponentByte(entry + 6);
    }
    for (int i = 0; i < 256; ++i)
        cursor->pixels[i] = table[data[pixelsAt + uint32_t(i)]];
    return true;
}

void Changed() {
    ++gState.changes;
    gView->CursorChanged();
}

} // namespace

CursorView* SetCursorView(CursorView* view) {
    // The silent view is reported as null, so handing the result back later restores it. The new
    // view gets no call here.
    CursorView* previous = gView == &gSilentView ? nullptr : gView;
    gView = view ? view : &gSilentView;
    return previous;
}

CCrsrHandle GetCCursor(int16_t id) {
    Handle resource = GetResource(MakeResType("crsr"), id);
    if (!resource)
        return nullptr;
    int32_t size = int32_t(GetHandleSize(resource));
    const unsigned char* data = reinterpret_cast<const unsigned char*>(*resource);
    CCrsr* cursor = new (std::nothrow) CCrsr{};
    if (!cursor || size < cFaceOffset + 68) {
        delete cursor;
        return nullptr;
    }
    ReadFace(data + cFaceOffset, &cursor->face);
    cursor->width = 16;
    cursor->height = 16;
    if (!ReadColors(data, size, cursor)) {
        delete cursor;
        return nullptr;
    }
    // The handle is a second allocation that points to the cursor; DisposeCCursor frees both.
    CCrsr** handle = new (std::nothrow) CCrsr*(cursor);
    if (!handle)
        delete cursor;
    return handle;
}

void DisposeCCursor(CCrsrHandle cursor) {
    if (!cursor)
        return;
    delete *cursor;
    delete cursor;
}

CursHandle GetCursor(int16_t id) {
    Handle resource = GetResource(MakeResType("CURS"), id);
    if (!resource || GetHandleSize(resource) < int32_t(sizeof(Cursor)))
        return nullptr;
    // This is the resource's own memory and not a copy, so it must not go to DisposeCCursor.
    return reinterpret_cast<CursHandle>(resource);
}

const Cursor* GetQDGlobalsArrow(Cursor* arrow) {
    static const uint16_t rows[16] = {0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00,
                                      0x7E00, 0x7F00, 0x7F80, 0x7C00, 0x6C00, 0x4600,
                                      0x0600, 0x0300, 0x0300, 0x0000};
    static const uint16_t masks[16] = {0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00,
                                       0xFF00, 0xFF80, 0xFFC0, 0xFFE0, 0xFE00, 0xEF00,
                                       0xCF00, 0x0780, 0x0780, 0x0380};
    std::memcpy(arrow->data, rows, sizeof rows);
    std::memcpy(arrow->mask, masks, sizeof masks);
    arrow->hotSpot = Point{1, 1};
    return arrow;
}

void SetCursor(const Cursor* cursor) {
    if (!cursor)
        return;
    gState.face = *cursor;
    gState.isColor = false;
    Changed();
}

void SetCCursor(CCrsrHandle cursor) {
    if (!cursor || !*cursor)
        return;
    // The record is copied, so the state does not depend on the handle after this call.
    gState.color = **cursor;
    gState.face = (*cursor)->face;
    gState.isColor = true;
    Changed();
}

void ShowCursor() {
    // There is no nesting count: one call undoes any number of HideCursor calls.
    gState.hidden = false;
    gState.obscured = false;
    Changed();
}

void HideCursor() {
    gState.hidden = true;
    Changed();
}

void ObscureCursor() {
    gState.obscured = true;
    Changed();
}

const CursorState& GetCursorState() {
    return gState;
}
