// The dialog item list template 'DITL': the kind, box, resource id and text of each item,
// handed out one by one in the list's order.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"
#include "UUGeometry.h"

class UUResourceReader;

class MacUUDialogItemListResource {
public:
    enum ControlType : int32_t {
        cPushButton = 0, // also every item type not listed below
        cCheckBox = 1,
        cRadioButton = 2,
        cStaticText = 3,
        cEditableText = 4,
        cResourceControl = 5,
        cIcon = 6,
        cUserItem = 7,
    };

    struct ControlInfo {
        ControlType kind;
        UUBoxBase<> box;
        int16_t value; // the resource id of controls and icons, else 0
        char* text;    // owned, zero-terminated, or null
    };

    // Reads 'DITL' id and moves every item's box by offset. A missing resource gives no
    // items; a list that ends early keeps the items read whole.
    MacUUDialogItemListResource(int16_t id, const UUDeltaBase<>& offset);
    ~MacUUDialogItemListResource();
    MacUUDialogItemListResource(const MacUUDialogItemListResource&) = delete;
    MacUUDialogItemListResource& operator=(const MacUUDialogItemListResource&) = delete;

    int32_t GetItemCount() const { return mItemCount; }
    // The item at a 0-based index; null past the count.
    const ControlInfo* GetItem(int32_t index) const {
        return index >= 0 && index < mItemCount ? &mItems[index] : nullptr;
    }
    // The item at the cursor, then the cursor advances: the box always, the text (empty for
    // an item without one) and value where the pointers are not null. The expected kind is
    // not examined. Past the last item: an empty box, text and value, and false.
    bool GetControlInfo(UUBoxBase<>* box, UUFixedSizeString<256>* text, int16_t* value,
                        ControlType expected);

private:
    bool ReadItem(UUResourceReader& reader, ControlInfo* item);

    int32_t mItemCount = 0;
    int32_t mCursor = 0;
    ControlInfo* mItems = nullptr; // owned, with every text
};
