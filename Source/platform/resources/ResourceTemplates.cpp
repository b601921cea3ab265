// The Resource Manager stand-in's standard templates to machine order: windows, dialogs,
// controls, item lists, menus, menu bars, versions and cursors swapped field by field in
// place, stopping quietly where the data end. No library backs it.
#include "ResourceTemplates.h"

#include <cstring>

#include "ResourceFileImage.h"

namespace ResourceManagerInternal {

namespace {

// Walks a template's bytes, turning big-endian fields into machine order in place and
// stopping quietly where the data end.
class TemplateSwapper {
public:
    TemplateSwapper(char* data, int32_t size) : mData(data), mSize(size) {}

    bool AtEnd() const { return mPosition >= mSize; }
    // The big-endian 16-bit value at the position, before swapping; 0 past the end.
    int16_t PeekWord() const {
        if (!Fits(2))
            return 0;
        return int16_t(Read16(reinterpret_cast<const uint8_t*>(mData + mPosition)));
    }
    void Words(int32_t count) {
        for (int32_t i = 0; i < count && Fits(2); ++i) {
            int16_t value = PeekWord();
            std::memcpy(mData + mPosition, &value, 2);
            mPosition += 2;
        }
    }
    void Long() {
        if (Fits(4)) {
            int32_t value = int32_t(Read32(reinterpret_cast<const uint8_t*>(mData + mPosition)));
            std::memcpy(mData + mPosition, &value, 4);
        }
        Skip(4);
    }
    void Skip(int32_t count) { mPosition = count > mSize - mPosition ? mSize : mPosition + count; }
    uint8_t Byte() {
        uint8_t value = Fits(1) ? uint8_t(mData[mPosition]) : 0;
        Skip(1);
        return value;
    }
    // A length byte and its text.
    void Text() { Skip(Byte()); }
    void Even() { Skip(mPosition & 1); }

private:
    bool Fits(int32_t count) const { return mPosition <= mSize - count; }

    char* mData;
    int32_t mSize;
    int32_t mPosition = 0;
};

// 'WIND' and 'DLOG' end in a title, then a pad byte to an even offset and the positioning.
void SwapTitleAndPositioning(TemplateSwapper& s) {
    s.Text();
    s.Even();
    s.Words(1);
}

void SwapWindow(TemplateSwapper& s) {
    s.Words(4 + 1 + 2); // bounds, proc id, visible, close box
    s.Long();
    SwapTitleAndPositioning(s);
}

void SwapDialog(TemplateSwapper& s) {
    s.Words(4 + 1);
    s.Skip(4); // visible, filler, close box, filler
    s.Long();
    s.Words(1); // item list id
    SwapTitleAndPositioning(s);
}

void SwapControl(TemplateSwapper& s) {
    s.Words(4 + 1); // bounds, value
    s.Skip(2);      // visible, filler
    s.Words(3);     // maximum, minimum, proc id
    s.Long();
}

bool ItemDataIsWords(uint8_t itemType) {
    uint8_t type = itemType & 0x7F;
    return type == 1 || type == 7 || type == 32 || type == 64; // help, control, icon, picture
}

void SwapItemList(TemplateSwapper& s) {
    // The count field holds the number of items minus one.
    int32_t items = int32_t(s.PeekWord()) + 1;
    s.Words(1);
    for (int32_t i = 0; i < items && !s.AtEnd(); ++i) {
        s.Skip(4);
        s.Words(4);
        uint8_t type = s.Byte();
        uint8_t length = s.Byte();
        if (ItemDataIsWords(type)) {
            s.Words(length / 2);
            s.Skip(length % 2);
        } else {
            s.Skip(length);
        }
        s.Even();
    }
}

void SwapMenuBar(TemplateSwapper& s) {
    int16_t count = s.PeekWord();
    s.Words(1 + count);
}

void SwapMenu(TemplateSwapper& s) {
    s.Words(5); // id, width, height, proc id, filler
    s.Long();   // enable flags
}

void SwapVersion(TemplateSwapper& s) {
    s.Skip(4);
    s.Words(1); // region
}

void SwapCursor(TemplateSwapper& s) {
    s.Words(16 + 16 + 2); // image, mask, hot spot
}

} // namespace

void SwapToMachineOrder(ResType type, char* data, int32_t size) {
    struct Layout {
        ResType type;
        void (*swap)(TemplateSwapper&);
    };
    static const Layout layouts[] = {
        {MakeResType("WIND"), SwapWindow},  {MakeResType("DLOG"), SwapDialog},
        {MakeResType("CNTL"), SwapControl}, {MakeResType("DITL"), SwapItemList},
        {MakeResType("MBAR"), SwapMenuBar}, {MakeResType("MENU"), SwapMenu},
        {MakeResType("vers"), SwapVersion}, {MakeResType("CURS"), SwapCursor},
    };
    for (const Layout& layout : layouts) {
        if (layout.type == type) {
            TemplateSwapper swapper(data, size);
            layout.swap(swapper);
        }
    }
}

} // namespace ResourceManagerInternal
