// The Apple Event Manager in one process: descriptors own heap records of their bytes or
// items, an event's parameters are items with a keyword and a used mark, and handlers sit
// in one table searched by class and id.
#include "AppleEvents.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Keeps values, lists and events as trees of heap records, and passes an event to the routine
// installed for it. A descriptor is a type code plus a pointer to one of these records. Items are
// deep copies, so callers still dispose the descriptors they put in and those they get out. The
// put calls all end in PutItem and the pointer reads in CopyValue, while disposal and duplication
// recurse through nested items. Reading a parameter marks it used, and keyMissedKeywordAttr later
// reports the first one still unmarked. One static handler table serves install, removal, lookup
// and dispatch.
struct AEDataRecord {
    std::vector<uint8_t> bytes;
    // List items carry typeWildCard as their keyword. The used mark matters only for an event,
    // where AEGetAttributePtr searches for unread parameters.
    struct Item {
        AEKeyword keyword;
        AEDesc desc; // owned by the record
        bool used;
    };
    std::vector<Item> items;     // of a list or an event
    AEEventClass eventClass = 0; // of an event
    AEEventID eventID = 0;
};

namespace {

struct HandlerEntry {
    AEEventClass eventClass;
    AEEventID eventID;
    AEEventHandlerUPP handler;
    SRefCon refcon;
};

std::vector<HandlerEntry>& Handlers() {
    static std::vector<HandlerEntry> handlers;
    return handlers;
}

// The pointer leads into the vector, so it holds only until the next install or removal.
HandlerEntry* FindHandler(AEEventClass eventClass, AEEventID eventID) {
    for (HandlerEntry& entry : Handlers()) {
        if (entry.eventClass == eventClass && entry.eventID == eventID)
            return &entry;
    }
    return nullptr;
}

// Gives null instead of an exception when the record itself cannot be allocated; callers turn that
// into memFullErr.
AEDataRecord* NewRecord() {
    return new (std::nothrow) AEDataRecord;
}

// False for a null pointer, a null descriptor or another type, so a caller may follow dataHandle
// once this returns true.
bool IsList(const AEDesc* desc) {
    return desc && desc->dataHandle && desc->descriptorType == typeAEList;
}

bool IsEvent(const AEDesc* desc) {
    return desc && desc->dataHandle && desc->descriptorType == typeAppleEvent;
}

// Copies the descriptor's bytes out as the caller asked: the type must be the stored one
// unless the wildcard is asked for.
OSErr CopyValue(const AEDesc& desc, DescType desiredType, DescType* typeCode, void* data,
                int32_t maximumSize, int32_t* actualSize) {
    if (desiredType != typeWildCard && desiredType != desc.descriptorType)
        return errAECoercionFail;
    const std::vector<uint8_t>& bytes = desc.dataHandle->bytes;
    int32_t size = int32_t(bytes.size());
    // With 10 bytes stored and room for 4, the first 4 are copied, actualSize gets 10 and the
    // result is still noErr; the caller compares the sizes to notice the cut.
    int32_t copied = maximumSize < size ? maximumSize : size;
    if (copied > 0 && data)
        std::memcpy(data, bytes.data(), std::size_t(copied));
    if (typeCode)
        *typeCode = desc.descriptorType;
    if (actualSize)
        *actualSize = size;
    return noErr;
}

// Follows dataHandle unchecked, so the caller must have passed IsEvent first. AEPutParamDesc keeps
// one item per keyword, so the first match is the only one.
AEDataRecord::Item* FindParameter(const AppleEvent* event, AEKeyword keyword) {
    for (AEDataRecord::Item& item : event->dataHandle->items) {
        if (item.keyword == keyword)
            return &item;
    }
    return nullptr;
}

// The item of a list at a 1-based index, or null.
AEDataRecord::Item* NthItem(const AEDescList* list, int32_t index) {
    std::vector<AEDataRecord::Item>& items = list->dataHandle->items;
    if (index < 1 || index > int32_t(items.size()))
        return nullptr;
    return &items[std::size_t(index - 1)];
}

// Replaces the item at the given position, or appends when the position is the item count. The new
// item starts unread, so replacing a parameter that was already read makes it count as missed
// again.
OSErr PutItem(std::vector<AEDataRecord::Item>& items, std::size_t at, AEKeyword keyword,
              const AEDesc* desc) {
    AEDesc copy;
    // The copy is made before the old value is freed, so a failed duplicate leaves the container
    // as it was.
    OSErr result = AEDuplicateDesc(desc, &copy);
    if (result != noErr)
        return result;
    if (at < items.size()) {
        AEDisposeDesc(&items[at].desc);
        items[at] = {keyword, copy, false};
    } else {
        items.push_back({keyword, copy, false});
    }
    return noErr;
}

// Wraps raw bytes in a temporary descriptor and puts that. A nonzero keyword takes the event path
// and ignores the index; keyword 0 takes the list path.
OSErr PutValue(AEDesc* target, AEKeyword keyword, int32_t index, DescType type, const void* data,
               int32_t size) {
    AEDesc value;
    OSErr result = AECreateDesc(type, data, size, &value);
    if (result != noErr)
        return result;
    result = keyword ? AEPutParamDesc(target, keyword, &value) : AEPutDesc(target, index, &value);
    // The put stored its own copy, so the temporary is freed whether or not the put succeeded.
    AEDisposeDesc(&value);
    return result;
}

OSErr ReadAttribute(const AEDesc& value, DescType desiredType, DescType* typeCode, void* data,
                    int32_t maximumSize, int32_t* actualSize) {
    return CopyValue(value, desiredType, typeCode, data, maximumSize, actualSize);
}

// An attribute is answered as a transient 'type' descriptor.
OSErr TypeAttribute(uint32_t code, DescType desiredType, DescType* typeCode, void* data,
                    int32_t maximumSize, int32_t* actualSize) {
    // A real descriptor gives attributes the same rules as stored values: typeType and
    // typeWildCard are accepted, other types get errAECoercionFail, and a short buffer gets a cut
    // copy.
    AEDesc value;
    OSErr result = AECreateDesc(typeType, &code, sizeof code, &value);
    if (result != noErr)
        return result;
    result = ReadAttribute(value, desiredType, typeCode, data, maximumSize, actualSize);
    AEDisposeDesc(&value);
    return result;
}

} // namespace

AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr routine) {
    return routine;
}

void DisposeAEEventHandlerUPP(AEEventHandlerUPP) {}

// The result is made null before anything can fail, so it may go to AEDisposeDesc even after an
// error. Size 0 with null data is valid; empty lists and events are made that way.
OSErr AECreateDesc(DescType type, const void* data, int32_t size, AEDesc* result) {
    *result = AEDesc();
    if (size < 0 || (size > 0 && !data))
        return paramErr;
    AEDataRecord* record = NewRecord();
    if (!record)
        return memFullErr;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    record->bytes.assign(bytes, bytes + size);
    *result = {type, record};
    return noErr;
}

// Nested items are disposed first, because an Item has no destructor to free its descriptor's
// record. The struct is then reset, so disposing it twice does nothing more, but another struct
// copied from it would still point at the deleted record.
OSErr AEDisposeDesc(AEDesc* desc) {
    if (AEDataRecord* record = desc->dataHandle) {
        for (AEDataRecord::Item& item : record->items)
            AEDisposeDesc(&item.desc);
        delete record;
    }
    *desc = AEDesc();
    return noErr;
}

// A deep copy by mutual recursion: PutItem duplicates each item's descriptor through this
// function, which in turn puts that descriptor's own items.
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result) {
    *result = AEDesc();
    // A descriptor without a record has nothing to copy but its type code.
    if (!desc->dataHandle) {
        result->descriptorType = desc->descriptorType;
        return noErr;
    }
    AEDataRecord* record = NewRecord();
    if (!record)
        return memFullErr;
    record->bytes = desc->dataHandle->bytes;
    record->eventClass = desc->dataHandle->eventClass;
    record->eventID = desc->dataHandle->eventID;
    *result = {desc->descriptorType, record};
    for (const AEDataRecord::Item& item : desc->dataHandle->items) {
        OSErr error = PutItem(record->items, record->items.size(), item.keyword, &item.desc);
        if (error != noErr) {
            // The result already owns the new record, so this also frees the items copied so far.
            AEDisposeDesc(result);
            return error;
        }
        // PutItem stores items as unread; the mark is carried over so that the copy reports the
        // same missed parameters as the source.
        record->items.back().used = item.used;
    }
    return noErr;
}

OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, AppleEvent* result) {
    OSErr error = AECreateDesc(typeAppleEvent, nullptr, 0, result);
    // On failure the result has no record, so the codes may be written only after success.
    if (error == noErr) {
        result->dataHandle->eventClass = eventClass;
        result->dataHandle->eventID = eventID;
    }
    return error;
}

OSErr AECreateList(AEDescList* result) {
    return AECreateDesc(typeAEList, nullptr, 0, result);
}

OSErr AECountItems(const AEDescList* list, int32_t* count) {
    *count = 0;
    if (!IsList(list))
        return errAEWrongDataType;
    *count = int32_t(list->dataHandle->items.size());
    return noErr;
}

OSErr AEPutPtr(AEDescList* list, int32_t index, DescType type, const void* data, int32_t size) {
    return PutValue(list, 0, index, type, data, size);
}

OSErr AEPutDesc(AEDescList* list, int32_t index, const AEDesc* desc) {
    if (!IsList(list))
        return errAEWrongDataType;
    std::size_t count = list->dataHandle->items.size();
    if (index < 0 || std::size_t(index) > count + 1)
        return errAEBadListItem;
    // In a list of 3, index 2 replaces items[1], while 0 and 4 both give position 3, where PutItem
    // appends. Index 5 was refused above.
    std::size_t at = index == 0 ? count : std::size_t(index - 1);
    return PutItem(list->dataHandle->items, at, typeWildCard, desc);
}

OSErr AEGetNthPtr(const AEDescList* list, int32_t index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize) {
    if (!IsList(list))
        return errAEWrongDataType;
    AEDataRecord::Item* item = NthItem(list, index);
    if (!item)
        return errAEBadListItem;
    if (keyword)
        *keyword = item->keyword;
    return CopyValue(item->desc, desiredType, typeCode, data, maximumSize, actualSize);
}

OSErr AESizeOfNthItem(const AEDescList* list, int32_t index, DescType* typeCode, int32_t* size) {
    // With no buffer and room for 0 bytes, the read copies nothing but still reports the type and
    // the whole size.
    return AEGetNthPtr(list, index, typeWildCard, nullptr, typeCode, nullptr, 0, size);
}

OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data,
                    int32_t size) {
    return PutValue(event, keyword, 0, type, data, size);
}

OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc) {
    if (!IsEvent(event))
        return errAEWrongDataType;
    std::vector<AEDataRecord::Item>& items = event->dataHandle->items;
    // Stops at the item count when the keyword is new, which PutItem takes as an append.
    std::size_t at = 0;
    while (at < items.size() && items[at].keyword != keyword)
        ++at;
    return PutItem(items, at, keyword, desc);
}

OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize) {
    if (!IsEvent(event))
        return errAEWrongDataType;
    AEDataRecord::Item* item = FindParameter(event, keyword);
    if (!item)
        return errAEDescNotFound;
    OSErr result = CopyValue(item->desc, desiredType, typeCode, data, maximumSize, actualSize);
    // A failed read, such as one asking for the wrong type, leaves the mark alone, and a mark once
    // set stays. A copy cut short by maximumSize still counts as read.
    item->used = item->used || result == noErr;
    return result;
}

OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result) {
    *result = AEDesc();
    if (!IsEvent(event))
        return errAEWrongDataType;
    AEDataRecord::Item* item = FindParameter(event, keyword);
    if (!item)
        return errAEDescNotFound;
    if (desiredType != typeWildCard && desiredType != item->desc.descriptorType)
        return errAECoercionFail;
    // The caller gets a copy of its own to dispose; the event keeps the original.
    OSErr error = AEDuplicateDesc(&item->desc, result);
    item->used = item->used || error == noErr;
    return error;
}

// Does not mark the parameter used, unlike the calls that fetch its value. A list made by
// AECreateList reports 0, since its contents are in items and not in bytes.
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, int32_t* size) {
    if (!IsEvent(event))
        return errAEWrongDataType;
    AEDataRecord::Item* item = FindParameter(event, keyword);
    if (!item)
        return errAEDescNotFound;
    if (typeCode)
        *typeCode = item->desc.descriptorType;
    *size = int32_t(item->desc.dataHandle ? item->desc.dataHandle->bytes.size() : 0);
    return noErr;
}

OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize) {
    if (!IsEvent(event))
        return errAEWrongDataType;
    const AEDataRecord& record = *event->dataHandle;
    if (keyword == keyEventClassAttr || keyword == keyEventIDAttr) {
        uint32_t code = keyword == keyEventClassAttr ? record.eventClass : record.eventID;
        return TypeAttribute(code, desiredType, typeCode, data, maximumSize, actualSize);
    }
    if (keyword != keyMissedKeywordAttr)
        return errAEDescNotFound;
    // Items stay in the order their keywords were first put. If only the first of three was read,
    // the answer is the second one's keyword, and asking again gives the same answer until that
    // parameter is read.
    for (const AEDataRecord::Item& item : record.items) {
        if (!item.used)
            return TypeAttribute(item.keyword, desiredType, typeCode, data, maximumSize,
                                 actualSize);
    }
    return errAEDescNotFound;
}

OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon refcon, bool) {
    if (!handler)
        return paramErr;
    // Overwriting in place keeps at most one entry per class and id, which lets FindHandler stop
    // at its first match.
    if (HandlerEntry* entry = FindHandler(eventClass, eventID)) {
        *entry = {eventClass, eventID, handler, refcon};
        return noErr;
    }
    Handlers().push_back({eventClass, eventID, handler, refcon});
    return noErr;
}

// The routine must match as well, so a caller whose handler has since been replaced cannot remove
// the newer one.
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           bool) {
    std::vector<HandlerEntry>& handlers = Handlers();
    for (auto entry = handlers.begin(); entry != handlers.end(); ++entry) {
        if (entry->eventClass == eventClass && entry->eventID == eventID &&
            entry->handler == handler) {
            handlers.erase(entry);
            return noErr;
        }
    }
    return errAEHandlerNotFound;
}

OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SRefCon* refcon, bool) {
    // Both outputs are written even when nothing is found, as null.
    HandlerEntry* entry = FindHandler(eventClass, eventID);
    *handler = entry ? entry->handler : nullptr;
    *refcon = entry ? entry->refcon : nullptr;
    return entry ? OSErr(noErr) : OSErr(errAEHandlerNotFound);
}

OSErr AEDispatchAppleEvent(const AppleEvent* event, AppleEvent* reply) {
    if (!IsEvent(event))
        return errAENotAEDesc;
    HandlerEntry* entry = FindHandler(event->dataHandle->eventClass, event->dataHandle->eventID);
    if (!entry)
        return errAEEventNotHandled;
    // A handler may remove itself; the call uses a copy of the entry.
    HandlerEntry call = *entry;
    // The handler gets a reply to point at even when the caller passed none. This one is a null
    // descriptor, so putting a parameter into it returns errAEWrongDataType.
    AppleEvent ignored;
    return call.handler(event, reply ? reply : &ignored, call.refcon);
}

OSErr AEInteractWithUser(int32_t, void*, void*) {
    return noErr;
}
