// Stands in for the Apple Event Manager: descriptors, lists and events with keyword
// parameters, and an in-process dispatcher that hands an event to the handler installed
// for its class and id. No library backs it; the shell's event loop makes the events the
// system handles (open application at start, open documents for file arguments, quit)
// and dispatches them here. Values are kept in machine order.
#pragma once

#include <cstdint>

#include "FileManager.h"
#include "PlatformTypes.h"

using DescType = uint32_t;
using AEKeyword = uint32_t;
using AEEventClass = uint32_t;
using AEEventID = uint32_t;
// A handler's reference constant: pointer-sized, so that it can name an object.
using SRefCon = void*;

// The four characters of a code, the first in the high byte.
constexpr uint32_t MakeAECode(const char (&code)[5]) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 |
           uint32_t(uint8_t(code[2])) << 8 | uint32_t(uint8_t(code[3]));
}

constexpr DescType typeNull = MakeAECode("null");
constexpr DescType typeWildCard = MakeAECode("****");
constexpr DescType typeSInt16 = MakeAECode("shor");
constexpr DescType typeSInt32 = MakeAECode("long");
constexpr DescType typeBoolean = MakeAECode("bool");
constexpr DescType typeChar = MakeAECode("TEXT");
// The platform's FSSpec as it stands (a 255-byte name), not the 70-byte record of old.
constexpr DescType typeFSS = MakeAECode("fss ");
constexpr DescType typeAEList = MakeAECode("list");
constexpr DescType typeAppleEvent = MakeAECode("aevt");
constexpr DescType typeType = MakeAECode("type");

constexpr AEEventClass kCoreEventClass = MakeAECode("aevt");
constexpr AEEventID kAEOpenApplication = MakeAECode("oapp");
constexpr AEEventID kAEOpenDocuments = MakeAECode("odoc");
constexpr AEEventID kAEQuitApplication = MakeAECode("quit");

constexpr AEKeyword keyDirectObject = MakeAECode("----");
constexpr AEKeyword keyMissedKeywordAttr = MakeAECode("miss");
constexpr AEKeyword keyEventClassAttr = MakeAECode("evcl");
constexpr AEKeyword keyEventIDAttr = MakeAECode("evid");

enum : OSErr {
    errAECoercionFail = -1700,
    errAEDescNotFound = -1701,
    errAEWrongDataType = -1703,
    errAENotAEDesc = -1704,
    errAEBadListItem = -1705,
    errAEEventNotHandled = -1708,
    errAEParamMissed = -1715,
    errAEHandlerNotFound = -1717,
};

struct AEDataRecord; // the layer's storage of a descriptor's contents
using AEDataStorage = AEDataRecord*;

// A value, a list or an event. Copying the struct shares the contents; AEDisposeDesc frees
// them and leaves a null descriptor.
struct AEDesc {
    DescType descriptorType = typeNull;
    AEDataStorage dataHandle = nullptr;
};
using AEDescList = AEDesc;
using AppleEvent = AEDesc;

using AEEventHandlerProcPtr = OSErr (*)(const AppleEvent* event, AppleEvent* reply, SRefCon refcon);
using AEEventHandlerUPP = AEEventHandlerProcPtr;
AEEventHandlerUPP NewAEEventHandlerUPP(AEEventHandlerProcPtr routine);
void DisposeAEEventHandlerUPP(AEEventHandlerUPP routine);

// Descriptors. memFullErr when the contents cannot be held.
OSErr AECreateDesc(DescType type, const void* data, int32_t size, AEDesc* result);
OSErr AEDisposeDesc(AEDesc* desc);
OSErr AEDuplicateDesc(const AEDesc* desc, AEDesc* result);
// A new event of the class and id with no parameters; target, return and transaction ids
// have no use in one process and are not taken.
OSErr AECreateAppleEvent(AEEventClass eventClass, AEEventID eventID, AppleEvent* result);
OSErr AECreateList(AEDescList* result);
OSErr AECountItems(const AEDescList* list, int32_t* count);

// Lists: index counts from 1; 0 or one past the end appends. The keyword of an item is
// typeWildCard when read back.
OSErr AEPutPtr(AEDescList* list, int32_t index, DescType type, const void* data, int32_t size);
OSErr AEPutDesc(AEDescList* list, int32_t index, const AEDesc* desc);
// Reads item index as desiredType (typeWildCard: as stored). errAEBadListItem for an index
// out of range, errAECoercionFail for another type; at most maximumSize bytes are copied and
// actualSize is the whole size.
OSErr AEGetNthPtr(const AEDescList* list, int32_t index, DescType desiredType, AEKeyword* keyword,
                  DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize);
OSErr AESizeOfNthItem(const AEDescList* list, int32_t index, DescType* typeCode, int32_t* size);

// Event parameters: a put replaces the keyword's value; a read marks the parameter used.
// errAEDescNotFound for a keyword the event lacks, errAEWrongDataType when the descriptor
// is not an event.
OSErr AEPutParamPtr(AppleEvent* event, AEKeyword keyword, DescType type, const void* data,
                    int32_t size);
OSErr AEPutParamDesc(AppleEvent* event, AEKeyword keyword, const AEDesc* desc);
OSErr AEGetParamPtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                    DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize);
OSErr AEGetParamDesc(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                     AEDesc* result);
OSErr AESizeOfParam(const AppleEvent* event, AEKeyword keyword, DescType* typeCode, int32_t* size);
// keyMissedKeywordAttr: the keyword of the first parameter not yet read, errAEDescNotFound
// when every one was read; keyEventClassAttr and keyEventIDAttr: the event's codes.
OSErr AEGetAttributePtr(const AppleEvent* event, AEKeyword keyword, DescType desiredType,
                        DescType* typeCode, void* data, int32_t maximumSize, int32_t* actualSize);

// Handlers: one per class and id; installing again replaces the routine and its reference
// constant. Removal takes the routine that is installed, else errAEHandlerNotFound. The
// system flag is accepted for the calls' shape; there is only one table.
OSErr AEInstallEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                            SRefCon refcon, bool isSysHandler);
OSErr AERemoveEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP handler,
                           bool isSysHandler);
OSErr AEGetEventHandler(AEEventClass eventClass, AEEventID eventID, AEEventHandlerUPP* handler,
                        SRefCon* refcon, bool isSysHandler);
// Hands the event to its handler and returns the handler's result; errAEEventNotHandled
// when none is installed. The reply may be null.
OSErr AEDispatchAppleEvent(const AppleEvent* event, AppleEvent* reply);
// The program is always allowed to interact with its user; timeOut is in ticks.
OSErr AEInteractWithUser(int32_t timeOut, void* notification, void* idleProc);
constexpr int32_t kAEDefaultTimeout = -1;
constexpr int32_t kNoTimeOut = -2;
