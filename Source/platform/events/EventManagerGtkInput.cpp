// Stands in for the Mac Event Manager's keyboard and mouse input on the GTK 3 desktop: GDK's
// button, motion, crossing, key, focus and delete signals become event records, with Mac key
// codes and modifiers (Ctrl as Command, Alt as Option).
#include "EventManagerGtk.h"

#include <algorithm>
#include <gtk/gtk.h>

#include "Cursors.h"
#include "EventManager.h"
#include "EventManagerGtkInternal.h"
#include "TextUtilities.h"
#include "WindowManager.h"

using namespace EventManagerGtkInternal;

namespace {

// One row pairs a GDK key symbol with the two bytes that MacKeyForKeySymbol hands out when the
// symbol matches exactly.
struct KeyEntry {
    uint32_t symbol;
    uint8_t keyCode;
    uint8_t character;
};

// Keys whose character is not their symbol.
constexpr KeyEntry cSpecialKeys[] = {
    {GDK_KEY_Return, 0x24, 13},    {GDK_KEY_KP_Enter, 0x4C, 3},     {GDK_KEY_Escape, 0x35, 27},
    {GDK_KEY_Tab, 0x30, 9},        {GDK_KEY_ISO_Left_Tab, 0x30, 9}, {GDK_KEY_Left, 0x7B, 28},
    {GDK_KEY_Right, 0x7C, 29},     {GDK_KEY_Up, 0x7E, 30},          {GDK_KEY_Down, 0x7D, 31},
    {GDK_KEY_Home, 0x73, 1},       {GDK_KEY_End, 0x77, 4},          {GDK_KEY_Page_Up, 0x74, 11},
    {GDK_KEY_Page_Down, 0x79, 12}, {GDK_KEY_Help, 0x72, 5},         {GDK_KEY_Delete, 0x75, 127},
    {GDK_KEY_BackSpace, 0x33, 8},  {GDK_KEY_F1, 0x7A, 16},          {GDK_KEY_F2, 0x78, 16},
    {GDK_KEY_F3, 0x63, 16},        {GDK_KEY_F4, 0x76, 16},          {GDK_KEY_F5, 0x60, 16},
    {GDK_KEY_F6, 0x61, 16},        {GDK_KEY_F7, 0x62, 16},          {GDK_KEY_F8, 0x64, 16},
    {GDK_KEY_F9, 0x65, 16},        {GDK_KEY_F10, 0x6D, 16},         {GDK_KEY_F11, 0x67, 16},
    {GDK_KEY_F12, 0x6F, 16},       {GDK_KEY_space, 0x31, ' '},
};

// The ANSI keyboard's key codes of the printing characters, by unshifted character.
constexpr char cKeyOrder[] = "asdfhgzxcv\0bqweryt123465=97-80]ou[ip\0lj'k;\\,/nm.";

// The index in cKeyOrder is the key code: 'a' gives 0 and 'b', after the gap at 10, gives 11. A
// character without an entry, such as '!', gives 0xFF.
uint8_t KeyCodeOfCharacter(uint32_t c) {
    // The table holds lower case only, so 'Q' and 'q' both find 12.
    if (c >= 'A' && c <= 'Z')
        c = c - 'A' + 'a';
    // The bound leaves out the string's closing NUL; the NULs inside hold the place of unused
    // codes and must stay, or every later code would shift.
    for (uint8_t i = 0; i < sizeof cKeyOrder - 1; ++i)
        if (cKeyOrder[i] != 0 && uint32_t(uint8_t(cKeyOrder[i])) == c)
            return i;
    // The backquote's code, 50, lies past the table's last index, 47.
    return c == '`' ? 0x32 : 0xFF;
}

// Translates each GDK state bit on its own, so Ctrl with Shift gives cmdKey | shiftKey; other bits
// are dropped.
uint16_t ModifiersOf(guint state) {
    uint16_t m = 0;
    if (state & GDK_CONTROL_MASK)
        m |= cmdKey;
    if (state & GDK_MOD1_MASK)
        m |= optionKey;
    if (state & GDK_SHIFT_MASK)
        m |= shiftKey;
    if (state & GDK_LOCK_MASK)
        m |= alphaLock;
    return m;
}

} // namespace

namespace EventManagerGtkInternal {

// Limits the value before the cast, since converting an out-of-range double to int16_t is
// undefined: 40000.0 gives 32767, and 12.9 is cut to 12.
int16_t Clamp16(double value) {
    return int16_t(std::max(-32768.0, std::min(32767.0, value)));
}

} // namespace EventManagerGtkInternal

gboolean GtkDesktop::OnButton(GtkWidget*, GdkEventButton* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    // GDK sends double and triple clicks as extra events beside the plain presses; counting them
    // would leave mButtons too high after the releases.
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    // Point takes the vertical coordinate first; the root coordinates are global, as MouseLocation
    // promises.
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    bool down = event->type == GDK_BUTTON_PRESS;
    // Updated before Post, which derives btnState from this count. The floor of 0 absorbs a
    // release whose press was not counted.
    desktop->mButtons = std::max(0, desktop->mButtons + (down ? 1 : -1));
    desktop->Post(down ? mouseDown : mouseUp, 0);
    return TRUE;
}

// Posts no record: the new position is stored for MouseLocation and for the records posted later.
gboolean GtkDesktop::OnMotion(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    // The first motion ends an obscured cursor, and the widget under the pointer has to be given
    // its cursor again.
    if (GetCursorState().obscured) {
        ShowCursor();
        desktop->ApplyCursor(widget);
    }
    return TRUE;
}

// Entering and leaving the content move the mouse too: a pointer that leaves for the desktop
// is seen there, outside every window, so the next turn's mouse-moved event says so.
gboolean GtkDesktop::OnCrossing(GtkWidget*, GdkEventCrossing* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    desktop->mMouse = Point{Clamp16(event->y_root), Clamp16(event->x_root)};
    desktop->mModifiers = ModifiersOf(event->state);
    return FALSE;
}

// A held key arrives as repeated presses, so a press whose symbol is already in mKeysDown becomes
// autoKey.
gboolean GtkDesktop::OnKey(GtkWidget*, GdkEventKey* event, gpointer self) {
    auto* desktop = static_cast<GtkDesktop*>(self);
    uint8_t keyCode = 0;
    uint8_t character = 0;
    // Stored before the lookup, so that a key without a Mac equivalent still refreshes the
    // modifiers.
    desktop->mModifiers = ModifiersOf(event->state);
    if (!MacKeyForKeySymbol(event->keyval, &keyCode, &character))
        return TRUE;
    auto& down = desktop->mKeysDown;
    auto it = std::find(down.begin(), down.end(), event->keyval);
    EventKind what = keyUp;
    if (event->type == GDK_KEY_PRESS) {
        what = it == down.end() ? keyDown : autoKey;
        if (it == down.end())
            down.push_back(event->keyval);
    } else if (it != down.end()) {
        down.erase(it);
    }
    // The key code sits above the character, matching keyCodeMask and charCodeMask: Return gives
    // 0x240D.
    desktop->Post(what, uintptr_t(keyCode) << 8 | character);
    return TRUE;
}

gboolean GtkDesktop::OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
    auto* shown = static_cast<Shown*>(data);
    // The count must change before ReportFocusChange, which compares it with the focus last
    // reported.
    gDesktop->mFocusedWindows = std::max(0, gDesktop->mFocusedWindows + (event->in ? 1 : -1));
    if (event->in)
        gDesktop->ReportFocusChange();
    else
        gDesktop->mKeysDown.clear();
    gDesktop->Post(activateEvt, uintptr_t(shown->window), uint16_t(event->in ? activeFlag : 0));
    return FALSE;
}

gboolean GtkDesktop::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    PostCloseRequest(static_cast<Shown*>(data)->window);
    // TRUE keeps GTK from destroying the window, its default answer to a delete event.
    return TRUE;
}

// Tries the special keys first, then printable ASCII, then Mac Roman. On false both outputs are
// left untouched.
bool MacKeyForKeySymbol(uint32_t keySymbol, uint8_t* keyCode, uint8_t* character) {
    for (const KeyEntry& entry : cSpecialKeys) {
        if (entry.symbol == keySymbol) {
            *keyCode = entry.keyCode;
            *character = entry.character;
            return true;
        }
    }
    uint32_t codePoint = gdk_keyval_to_unicode(keySymbol);
    if (codePoint >= 0x20 && codePoint <= 0x7E) {
        *keyCode = KeyCodeOfCharacter(codePoint);
        *character = uint8_t(codePoint);
        return true;
    }
    // Beyond ASCII, the characters that Mac Roman has arrive as their Mac Roman bytes.
    uint8_t byte = 0;
    // A symbol without a character has code point 0 and stops here. An accented letter passes with
    // its Mac Roman byte but key code 0xFF, as cKeyOrder holds ASCII only.
    if (codePoint < 0x80 || !UnicodeToMacRoman(codePoint, &byte) || byte < 0x80)
        return false;
    *keyCode = KeyCodeOfCharacter(codePoint);
    *character = byte;
    return true;
}
