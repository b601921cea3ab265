// The menu model: menus are records of the layer, read from 'MENU' resources in machine
// order, and the bar is an ordered list of borrowed menus.
#include "MenuManager.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <vector>

// Holds the menus and the bar that lists them. A menu comes from GetMenu, which decodes a resource
// through ReadMenu and MenuReader, or from NewMenu, and its items can then be added from
// description strings that SplitItems and ParseItem take apart. The bar keeps plain pointers and
// owns nothing, so a menu lives until DisposeMenu, whether or not it is in the bar. Changes to
// menus or to the bar's list do not notify the observer; DrawMenuBar does that, and so do the
// calls that show or hide the bar.
struct MenuRecord {
    struct Item {
        std::string text;
        uint8_t icon = 0;
        uint8_t key = 0;
        uint8_t mark = 0;
        uint8_t style = 0;
        bool enabled = true;
    };

    MenuID id = 0;
    std::string title;
    bool enabled = true;
    std::vector<Item> items;
};

namespace {

constexpr int32_t cMenuHeaderSize = 14; // id, width, height, proc id, filler, enable flags
constexpr int32_t cItemAttributes = 4;  // icon, key, mark, style
// The 32 flag bits are one for the menu itself (bit 0) and one for each of items 1 to 31.
constexpr int32_t cFlaggedItems = 31;

struct MenuState {
    std::vector<MenuRef> bar;
    bool visible = true;
    MenuBarObserver* observer = nullptr;
};

MenuState& State() {
    static MenuState state;
    return state;
}

std::string PascalText(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// Items count from 1, so 0, which stands for the whole menu in the enabling calls, gives null
// here. The pointer goes into the vector and is no longer good once items are inserted or erased.
MenuRecord::Item* ItemOf(MenuRef menu, int32_t item) {
    if (!menu || item < 1 || item > int32_t(menu->items.size()))
        return nullptr;
    return &menu->items[std::size_t(item - 1)];
}

// Walks the bytes of a 'MENU' resource after its header.
class MenuReader {
public:
    MenuReader(const char* data, int32_t size) : mData(data), mSize(size) {}

    // False when the text does not fit in the data.
    bool Text(std::string* text) {
        if (mPosition >= mSize)
            return false;
        int32_t length = uint8_t(mData[mPosition]);
        // The room left is worked out by subtraction, after the length byte is known to exist. A
        // length of 5 needs 6 bytes in all, and on failure the position does not move.
        if (length > mSize - mPosition - 1)
            return false;
        text->assign(mData + mPosition + 1, std::size_t(length));
        mPosition += 1 + length;
        return true;
    }
    // An item's text and attributes; false at the terminating empty text or where the
    // data end.
    bool Item(MenuRecord::Item* item) {
        // The zero byte that ends the list is caught before Text, which would accept it as an
        // empty string.
        if (mPosition >= mSize || mData[mPosition] == 0 || !Text(&item->text))
            return false;
        if (cItemAttributes > mSize - mPosition)
            return false;
        const uint8_t* attributes = reinterpret_cast<const uint8_t*>(mData + mPosition);
        item->icon = attributes[0];
        item->key = attributes[1];
        item->mark = attributes[2];
        item->style = attributes[3];
        mPosition += cItemAttributes;
        return true;
    }
    // There is no bounds check here; ReadMenu tests the size before it skips the header.
    void Skip(int32_t count) { mPosition += count; }

private:
    const char* mData;
    int32_t mSize;
    int32_t mPosition = 0;
};

bool FlagSet(uint32_t flags, std::size_t bit) {
    // Items past 31 have no flag and count as enabled. Testing this first also avoids a shift by
    // 32 or more, which is undefined. With flags 0xFFFFFFFB bit 2 is clear, so only item 2 is
    // disabled.
    return bit > cFlaggedItems || (flags >> bit & 1) != 0;
}

MenuRef ReadMenu(const char* data, int32_t size) {
    // The smallest usable resource is 15 bytes: the header and the title's length byte.
    if (size < cMenuHeaderSize + 1)
        return nullptr;
    MenuRecord* menu = new (std::nothrow) MenuRecord;
    if (!menu)
        return nullptr;
    uint32_t flags = 0;
    // The fields are copied out with memcpy because the data need not be aligned for them.
    std::memcpy(&menu->id, data, sizeof menu->id);
    std::memcpy(&flags, data + 10, sizeof flags);
    MenuReader reader(data, size);
    reader.Skip(cMenuHeaderSize);
    // A title that does not fit rejects the whole menu, whereas an item cut short only ends the
    // list and keeps the items before it.
    if (!reader.Text(&menu->title)) {
        delete menu;
        return nullptr;
    }
    menu->enabled = FlagSet(flags, 0);
    MenuRecord::Item item;
    while (reader.Item(&item)) {
        // The item about to be added gets number size + 1, so its flag is looked up before the
        // push.
        item.enabled = FlagSet(flags, menu->items.size() + 1);
        menu->items.push_back(item);
    }
    return menu;
}

// One item of an InsertMenuItem description, its metacharacters applied.
MenuRecord::Item ParseItem(const std::string& description) {
    static const char cStyles[] = "BIUOS";
    MenuRecord::Item item;
    for (std::size_t i = 0; i < description.size(); ++i) {
        char c = description[i];
        // A metacharacter that needs an argument is plain text at the very end, so "Yes!" keeps
        // its mark of exclamation. "Save/S<B" gives the text Save, key S and style 1.
        bool hasArgument = i + 1 < description.size();
        uint8_t argument = hasArgument ? uint8_t(description[i + 1]) : 0;
        if (c == '(') {
            item.enabled = false;
        } else if ((c == '!' || c == '/' || c == '^' || c == '<') && hasArgument) {
            if (c == '!')
                item.mark = argument;
            else if (c == '/')
                item.key = argument;
            else if (c == '^')
                item.icon = uint8_t(argument - '0');
            else if (const char* style = std::strchr(cStyles, char(argument)))
                item.style = uint8_t(item.style | 1 << (style - cStyles));
            // The argument has been used and must not show up in the text, even when it is a style
            // letter that is not known.
            ++i;
        } else {
            item.text += c;
        }
    }
    return item;
}

std::vector<std::string> SplitItems(const std::string& text) {
    // Starting with one part means that empty text yields one empty item, and "A;" yields A and an
    // empty one.
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == ';' || c == '\r')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

} // namespace

MenuBarObserver* SetMenuBarObserver(MenuBarObserver* observer) {
    MenuBarObserver* previous = State().observer;
    State().observer = observer;
    return previous;
}

MenuRef GetMenu(int16_t resourceID) {
    Handle resource = GetResource(MakeResType("MENU"), resourceID);
    if (!resource)
        return nullptr;
    // The lock keeps the block in place while ReadMenu works on the bare pointer. The menu holds
    // copies of what it read, so it does not need the resource afterwards.
    HLock(resource);
    MenuRef menu = ReadMenu(*resource, GetHandleSize(resource));
    HUnlock(resource);
    return menu;
}

MenuRef NewMenu(MenuID menuID, const unsigned char* title) {
    MenuRecord* menu = new (std::nothrow) MenuRecord;
    if (menu) {
        menu->id = menuID;
        menu->title = PascalText(title);
    }
    return menu;
}

void DisposeMenu(MenuRef menu) {
    if (!menu)
        return;
    std::vector<MenuRef>& bar = State().bar;
    // The bar must drop its pointer before the record goes, or later lookups would read freed
    // memory.
    bar.erase(std::remove(bar.begin(), bar.end(), menu), bar.end());
    delete menu;
}

void InsertMenu(MenuRef menu, MenuID beforeID) {
    std::vector<MenuRef>& bar = State().bar;
    // A menu already in the bar stays where it is, so the bar never holds the same menu twice.
    if (!menu || std::find(bar.begin(), bar.end(), menu) != bar.end())
        return;
    // With beforeID 0 or an id not in the bar, the search ends at end() and the menu goes last.
    auto before = std::find_if(bar.begin(), bar.end(), [beforeID](MenuRef m) {
        return beforeID != 0 && m->id == beforeID;
    });
    bar.insert(before, menu);
}

// This takes the menu out of the bar without freeing it; the caller still has to dispose of it.
void DeleteMenu(MenuID menuID) {
    std::vector<MenuRef>& bar = State().bar;
    bar.erase(
        std::remove_if(bar.begin(), bar.end(), [menuID](MenuRef m) { return m->id == menuID; }),
        bar.end());
}

void ClearMenuBar() {
    State().bar.clear();
}

MenuRef GetMenuHandle(MenuID menuID) {
    // Only menus in the bar are found, and the first one wins when ids repeat.
    for (MenuRef menu : State().bar) {
        if (menu->id == menuID)
            return menu;
    }
    return nullptr;
}

MenuID GetMenuID(MenuRef menu) {
    return menu ? menu->id : 0;
}

uint16_t CountMenusInMenuBar() {
    return uint16_t(State().bar.size());
}

MenuRef GetIndMenuInMenuBar(uint16_t index) {
    const std::vector<MenuRef>& bar = State().bar;
    return index >= 1 && index <= bar.size() ? bar[index - 1u] : nullptr;
}

void GetMenuTitle(MenuRef menu, Str255 title) {
    // A Str255 has one length byte and room for 255 characters, so longer titles are cut.
    std::size_t length = menu ? std::min<std::size_t>(menu->title.size(), 255) : 0;
    title[0] = uint8_t(length);
    if (length)
        std::memcpy(title + 1, menu->title.data(), length);
}

void DrawMenuBar() {
    if (MenuBarObserver* observer = State().observer)
        observer->MenuBarDrawn();
}

bool IsMenuBarVisible() {
    return State().visible;
}

void ShowMenuBar() {
    // The state changes before the call, so an observer that asks IsMenuBarVisible gets the new
    // answer. The observer is also told when the bar was already visible.
    State().visible = true;
    if (MenuBarObserver* observer = State().observer)
        observer->MenuBarVisibilityChanged(true);
}

void HideMenuBar() {
    State().visible = false;
    if (MenuBarObserver* observer = State().observer)
        observer->MenuBarVisibilityChanged(false);
}

uint16_t CountMenuItems(MenuRef menu) {
    return menu ? uint16_t(menu->items.size()) : 0;
}

bool IsMenuItemEnabled(MenuRef menu, MenuItemIndex item) {
    // The two levels are independent: an enabled item of a disabled menu still reports true, so a
    // caller that needs both asks for item 0 as well, as MenuKey does.
    if (menu && item == 0)
        return menu->enabled;
    MenuRecord::Item* entry = ItemOf(menu, item);
    return entry && entry->enabled;
}

void EnableMenuItem(MenuRef menu, MenuItemIndex item) {
    if (menu && item == 0)
        menu->enabled = true;
    else if (MenuRecord::Item* entry = ItemOf(menu, item))
        entry->enabled = true;
}

void DisableMenuItem(MenuRef menu, MenuItemIndex item) {
    if (menu && item == 0)
        menu->enabled = false;
    else if (MenuRecord::Item* entry = ItemOf(menu, item))
        entry->enabled = false;
}

void GetItemMark(MenuRef menu, int16_t item, CharParameter* mark) {
    MenuRecord::Item* entry = ItemOf(menu, item);
    *mark = entry ? CharParameter(entry->mark) : noMark;
}

void SetItemMark(MenuRef menu, int16_t item, CharParameter mark) {
    if (MenuRecord::Item* entry = ItemOf(menu, item))
        entry->mark = uint8_t(mark);
}

void GetItemCmd(MenuRef menu, int16_t item, CharParameter* cmdChar) {
    MenuRecord::Item* entry = ItemOf(menu, item);
    *cmdChar = entry ? CharParameter(entry->key) : 0;
}

void GetMenuItemText(MenuRef menu, int16_t item, Str255 text) {
    MenuRecord::Item* entry = ItemOf(menu, item);
    std::size_t length = entry ? std::min<std::size_t>(entry->text.size(), 255) : 0;
    text[0] = uint8_t(length);
    if (length)
        std::memcpy(text + 1, entry->text.data(), length);
}

void SetMenuItemText(MenuRef menu, int16_t item, const unsigned char* text) {
    if (MenuRecord::Item* entry = ItemOf(menu, item))
        entry->text = PascalText(text);
}

void InsertMenuItem(MenuRef menu, const unsigned char* itemString, int16_t afterItem) {
    if (!menu)
        return;
    int32_t count = int32_t(menu->items.size());
    // Zero or less inserts at the front, and a number past the last item appends.
    std::size_t at = std::size_t(std::clamp<int32_t>(afterItem, 0, count));
    for (const std::string& description : SplitItems(PascalText(itemString))) {
        menu->items.insert(menu->items.begin() + std::ptrdiff_t(at), ParseItem(description));
        // Moving on keeps the described order: "A;B" put after item 1 of X, Y gives X, A, B, Y.
        ++at;
    }
}

void AppendMenu(MenuRef menu, const unsigned char* data) {
    InsertMenuItem(menu, data, int16_t(CountMenuItems(menu)));
}

void DeleteMenuItem(MenuRef menu, int16_t item) {
    // A number out of range is ignored. Items after the erased one move down by one number.
    if (ItemOf(menu, item))
        menu->items.erase(menu->items.begin() + (item - 1));
}
