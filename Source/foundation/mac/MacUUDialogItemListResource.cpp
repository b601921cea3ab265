// Reading 'DITL': a count field of the items minus one, then per item a placeholder, the
// box, a type byte (bit 7 marks a disabled item), a length byte and the item's data,
// padded to an even offset.
#include "MacUUDialogItemListResource.h"

#include "ALMemtools.h"
#include "ResourceManager.h"
#include "UUResourceUtilities.h"

namespace {

using ControlType = MacUUDialogItemListResource::ControlType;

// Values of the type byte once bit 7 is cleared: a disabled static text stored as 0x88 is compared
// as 8.
enum : uint8_t {
    cUserItemType = 0,
    cCheckBoxType = 5,
    cRadioButtonType = 6,
    cResourceControlType = 7,
    cStaticTextType = 8,
    cEditableTextType = 16,
    cIconType = 32,
    cPictureType = 64,
    cDisabledBit = 0x80,
};

ControlType KindOfItemType(uint8_t type) {
    switch (type) {
    case cUserItemType:
        return MacUUDialogItemListResource::cUserItem;
    case cCheckBoxType:
        return MacUUDialogItemListResource::cCheckBox;
    case cRadioButtonType:
        return MacUUDialogItemListResource::cRadioButton;
    case cResourceControlType:
        return MacUUDialogItemListResource::cResourceControl;
    case cStaticTextType:
        return MacUUDialogItemListResource::cStaticText;
    case cEditableTextType:
        return MacUUDialogItemListResource::cEditableText;
    case cIconType:
        return MacUUDialogItemListResource::cIcon;
    // Pictures fall in here too, so ReadItem has to test the type byte itself to tell them from
    // real push buttons.
    default:
        return MacUUDialogItemListResource::cPushButton;
    }
}

bool CarriesResourceID(ControlType kind) {
    return kind == MacUUDialogItemListResource::cResourceControl ||
           kind == MacUUDialogItemListResource::cIcon;
}

// A text of length bytes in a new array; null when memory is short or the data end.
char* ReadItemText(UUReader& stream, uint8_t length) {
    // One byte more than the length leaves room for the terminator, so a text of 255 bytes takes
    // 256.
    char* text =
        ALMemtoolsTemplateNewArray((char*)nullptr, uint32_t(length) + 1,
                                   ALMemtools::defaultUnsafeAllocator, ALMemtools::cMayFail);
    if (!text) {
        // The text's bytes are skipped even without memory for them, so that the next item is
        // still read from its own start.
        stream.Advance(length);
        return nullptr;
    }
    if (!stream.DoRead(text, length)) {
        ALMemtoolsTemplateDeleteArray(text);
        return nullptr;
    }
    text[length] = 0;
    return text;
}

} // namespace

MacUUDialogItemListResource::MacUUDialogItemListResource(int16_t id, const UUDeltaBase<>& offset) {
    UUResourceReader reader(MakeResType("DITL"), id);
    int16_t countField = -1;
    // A stored count field of -1 stands for zero items and ends here like a failed read.
    if (!reader.GetStream().Read(&countField, 1) || countField < 0)
        return;
    // The count is widened before adding 1, because a field of 32767 means 32768 items, which 16
    // bits cannot hold.
    int32_t items = int32_t(countField) + 1;
    mItems = ALMemtoolsTemplateNewArray(mItems, uint32_t(items), ALMemtools::defaultUnsafeAllocator,
                                        ALMemtools::cMayFail);
    if (!mItems)
        return;
    // The count rises only after an item was read whole, so it also bounds the destructor and the
    // cursor. The first item that fails ends the list.
    while (mItemCount < items && ReadItem(reader, &mItems[mItemCount]))
        mItems[mItemCount++].box.Offset(offset);
}

MacUUDialogItemListResource::~MacUUDialogItemListResource() {
    for (int32_t i = 0; i < mItemCount; ++i)
        ALMemtoolsTemplateDeleteArray(mItems[i].text);
    ALMemtoolsTemplateDeleteArray(mItems);
}

bool MacUUDialogItemListResource::ReadItem(UUResourceReader& reader, ControlInfo* item) {
    UUReader& stream = reader.GetStream();
    *item = ControlInfo{cPushButton, UUBoxBase<>(), 0, nullptr};
    stream.Advance(4);
    reader.ReadBox(&item->box);
    // The disabled bit is dropped and not kept in the item, so enabled and disabled items get the
    // same kind.
    uint8_t type = reader.ReadByte() & uint8_t(~cDisabledBit);
    uint8_t length = reader.ReadByte();
    // The type and length bytes are used only when the fixed part of the item was read without
    // error.
    if (stream.GetError() != UUReader::cNoError)
        return false;
    item->kind = KindOfItemType(type);
    // A picture's data is its resource id, which no caller takes as a text.
    bool carriesText =
        item->kind != cUserItem && !CarriesResourceID(item->kind) && type != cPictureType;
    // The id takes the first 2 bytes and the rest is skipped below: a length of 4 reads 2 and
    // skips 2. With fewer than 2 bytes the value stays 0.
    if (CarriesResourceID(item->kind) && length >= 2) {
        stream.Read(&item->value, 1);
        length = uint8_t(length - 2);
    }
    if (!carriesText)
        stream.Advance(length);
    else if (length != 0)
        item->text = ReadItemText(stream, length);
    // A last item may end without its pad byte.
    if (!reader.AtEnd())
        reader.SkipToEven();
    if (stream.GetError() == UUReader::cNoError)
        return true;
    // The caller does not count a failed item, so the destructor would never reach this text; it
    // has to be freed here.
    ALMemtoolsTemplateDeleteArray(item->text);
    return false;
}

bool MacUUDialogItemListResource::GetControlInfo(UUBoxBase<>* box, UUFixedSizeString<256>* text,
                                                 int16_t* value, ControlType) {
    bool present = mCursor < mItemCount;
    // The cursor stops at the count, so further calls keep giving the empty result. It never moves
    // back; GetItem reads items without touching it.
    const ControlInfo* item = present ? &mItems[mCursor++] : nullptr;
    *box = item ? item->box : UUBoxBase<>();
    if (text)
        *text = item && item->text ? item->text : "";
    if (value)
        *value = item ? item->value : 0;
    return present;
}
