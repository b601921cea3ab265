// The in-process Apple Event Manager: handlers installed, replaced, dispatched with their
// reference constants and removed; lists and parameters read by index and keyword; the
// missed-keyword attribute; copies that own their contents.
#include "AppleEvents.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

// Filled by RecordEvent through the reference constant. Each installed handler can have a record
// of its own, so a test can tell which of them was called.
struct Received {
    int calls = 0;
    AEEventID id = 0;
    int32_t value = 0;
};

// Counts the call and copies the event's id and direct object into the Received behind the
// reference constant. The results of the two reads are ignored, since one test dispatches an event
// that has no direct object. The 7 is there to be recognised when AEDispatchAppleEvent passes the
// handler's result on.
OSErr RecordEvent(const AppleEvent* event, AppleEvent*, SRefCon refcon) {
    Received* received = static_cast<Received*>(refcon);
    ++received->calls;
    DescType type = 0;
    int32_t size = 0;
    AEGetAttributePtr(event, keyEventIDAttr, typeType, &type, &received->id, 4, &size);
    AEGetParamPtr(event, keyDirectObject, typeSInt32, &type, &received->value, 4, &size);
    return 7;
}

// A second routine for removals that name the wrong handler. It ignores its reference constant, so
// any value can be installed with it.
OSErr OtherRoutine(const AppleEvent*, AppleEvent*, SRefCon) {
    return 9;
}

// An event of the core class made and freed by the test.
class Event {
public:
    explicit Event(AEEventID id) {
        EXPECT_EQ(noErr, AECreateAppleEvent(kCoreEventClass, id, &mEvent));
    }
    ~Event() { AEDisposeDesc(&mEvent); }
    // Lets &event go straight into the Apple Event calls as a descriptor pointer. A plain &
    // therefore does not give the address of the wrapper itself.
    AppleEvent* operator&() { return &mEvent; }

private:
    AppleEvent mEvent;
};

class AppleEventsTest : public ::testing::Test {
protected:
    // Handlers outlast the test, while most reference constants point at its local variables; one
    // left behind could write to a dead object when dispatched later. Removal needs the installed
    // routine, so both are tried for each id, and the errors for pairs that do not match are
    // ignored.
    void TearDown() override {
        for (AEEventID id : {kAEOpenApplication, kAEOpenDocuments, kAEQuitApplication}) {
            AERemoveEventHandler(kCoreEventClass, id, RecordEvent, false);
            AERemoveEventHandler(kCoreEventClass, id, OtherRoutine, false);
        }
    }
};

TEST_F(AppleEventsTest, DispatchReachesTheHandlerOfTheClassAndIdWithItsReferenceConstant) {
    Received open, quit;
    ASSERT_EQ(noErr, AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, RecordEvent, &open,
                                           false));
    ASSERT_EQ(noErr, AEInstallEventHandler(kCoreEventClass, kAEQuitApplication, RecordEvent, &quit,
                                           false));
    Event event(kAEQuitApplication);
    int32_t value = 42;
    ASSERT_EQ(noErr, AEPutParamPtr(&event, keyDirectObject, typeSInt32, &value, 4));
    EXPECT_EQ(7, AEDispatchAppleEvent(&event, nullptr));
    // Both handlers are the same routine, so only the separate records show that the id chose the
    // right entry.
    EXPECT_EQ(0, open.calls);
    EXPECT_EQ(1, quit.calls);
    EXPECT_EQ(kAEQuitApplication, quit.id);
    EXPECT_EQ(42, quit.value);
}

TEST_F(AppleEventsTest, InstallingAgainReplacesAndRemovalNeedsTheInstalledRoutine) {
    Received first, second;
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, RecordEvent, &first, false);
    AEInstallEventHandler(kCoreEventClass, kAEOpenDocuments, RecordEvent, &second, false);
    Event event(kAEOpenDocuments);
    AEDispatchAppleEvent(&event, nullptr);
    EXPECT_EQ(0, first.calls);
    EXPECT_EQ(1, second.calls);
    // Naming another routine must leave the handler in place; the next removal still finds
    // RecordEvent installed.
    EXPECT_EQ(errAEHandlerNotFound,
              AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, OtherRoutine, false));
    EXPECT_EQ(noErr, AERemoveEventHandler(kCoreEventClass, kAEOpenDocuments, RecordEvent, false));
    EXPECT_EQ(errAEEventNotHandled, AEDispatchAppleEvent(&event, nullptr));
    // Starts out non-null, so the null checked at the end must have been written by the failed
    // lookup.
    AEEventHandlerUPP handler = RecordEvent;
    SRefCon refcon = &first;
    EXPECT_EQ(errAEHandlerNotFound,
              AEGetEventHandler(kCoreEventClass, kAEOpenDocuments, &handler, &refcon, false));
    EXPECT_EQ(nullptr, handler);
}

TEST_F(AppleEventsTest, ReferenceConstantKeepsAWholePointer) {
    // An address above 4 GiB would lose its high half in a 32-bit reference constant.
    SRefCon wide = reinterpret_cast<SRefCon>(uintptr_t(0x123456789ABCULL));
    // The value is no real address: it is stored and compared, and no event is dispatched to
    // follow it. Cut to 32 bits it would come back as 0x56789ABC.
    AEInstallEventHandler(kCoreEventClass, kAEOpenApplication, OtherRoutine, wide, false);
    AEEventHandlerUPP handler = nullptr;
    SRefCon refcon = nullptr;
    ASSERT_EQ(noErr,
              AEGetEventHandler(kCoreEventClass, kAEOpenApplication, &handler, &refcon, false));
    EXPECT_EQ(wide, refcon);
    EXPECT_EQ(OtherRoutine, handler);
}

TEST_F(AppleEventsTest, ListItemsAreReadByIndexFromOne) {
    AEDescList list;
    ASSERT_EQ(noErr, AECreateList(&list));
    int16_t a = 5;
    // Index 0 appends and an index in use replaces: the list grows to 5, "text" and then becomes
    // 6, "text". Index 4 is refused, as only two items exist.
    ASSERT_EQ(noErr, AEPutPtr(&list, 0, typeSInt16, &a, 2));
    ASSERT_EQ(noErr, AEPutPtr(&list, 0, typeChar, "text", 4));
    int16_t replaced = 6;
    ASSERT_EQ(noErr, AEPutPtr(&list, 1, typeSInt16, &replaced, 2));
    EXPECT_EQ(errAEBadListItem, AEPutPtr(&list, 4, typeSInt16, &a, 2));
    int32_t count = 0;
    ASSERT_EQ(noErr, AECountItems(&list, &count));
    EXPECT_EQ(2, count);
    int16_t value = 0;
    DescType type = 0;
    int32_t size = 0;
    AEKeyword keyword = 0;
    EXPECT_EQ(noErr, AEGetNthPtr(&list, 1, typeSInt16, &keyword, &type, &value, 2, &size));
    EXPECT_EQ(6, value);
    EXPECT_EQ(typeWildCard, keyword);
    char text[2] = {};
    EXPECT_EQ(noErr, AEGetNthPtr(&list, 2, typeWildCard, nullptr, &type, text, 2, &size));
    EXPECT_EQ(typeChar, type);
    EXPECT_EQ(4, size); // the whole size, of which two bytes were copied
    EXPECT_EQ(std::string("te"), std::string(text, 2));
    EXPECT_EQ(errAECoercionFail,
              AEGetNthPtr(&list, 2, typeSInt16, nullptr, &type, &value, 2, &size));
    // Index 0 means append only when writing. For reading, items run from 1 to the count, here 2.
    EXPECT_EQ(errAEBadListItem,
              AEGetNthPtr(&list, 0, typeWildCard, nullptr, &type, &value, 2, &size));
    EXPECT_EQ(errAEBadListItem,
              AEGetNthPtr(&list, 3, typeWildCard, nullptr, &type, &value, 2, &size));
    AEDisposeDesc(&list);
    EXPECT_EQ(nullptr, list.dataHandle);
}

TEST_F(AppleEventsTest, MissedKeywordNamesTheFirstParameterNotYetRead) {
    Event event(kAEOpenDocuments);
    AEDescList list;
    ASSERT_EQ(noErr, AECreateList(&list));
    ASSERT_EQ(noErr, AEPutParamDesc(&event, keyDirectObject, &list));
    // The event keeps its own copy of the empty list, so the local one can be freed at once and
    // the read below still succeeds.
    AEDisposeDesc(&list);
    int32_t flag = 1;
    ASSERT_EQ(noErr, AEPutParamPtr(&event, MakeAECode("flag"), typeSInt32, &flag, 4));
    AEKeyword missed = 0;
    DescType type = 0;
    int32_t size = 0;
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyMissedKeywordAttr, typeWildCard, &type, &missed,
                                       4, &size));
    EXPECT_EQ(keyDirectObject, missed);
    AEDesc direct;
    // A read refused for its type does not spoil the parameter, which is then read as the list it
    // is.
    EXPECT_EQ(errAECoercionFail, AEGetParamDesc(&event, keyDirectObject, typeSInt32, &direct));
    ASSERT_EQ(noErr, AEGetParamDesc(&event, keyDirectObject, typeAEList, &direct));
    AEDisposeDesc(&direct);
    // The direct object now counts as read, so the attribute moves on to 'flag'. Once that is read
    // too, the attribute itself is not found, which tells a handler that it has missed nothing.
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyMissedKeywordAttr, typeWildCard, &type, &missed,
                                       4, &size));
    EXPECT_EQ(MakeAECode("flag"), missed);
    int32_t read = 0;
    EXPECT_EQ(noErr, AEGetParamPtr(&event, MakeAECode("flag"), typeSInt32, &type, &read, 4, &size));
    EXPECT_EQ(errAEDescNotFound, AEGetAttributePtr(&event, keyMissedKeywordAttr, typeWildCard,
                                                   &type, &missed, 4, &size));
    EXPECT_EQ(errAEDescNotFound,
              AEGetParamPtr(&event, MakeAECode("none"), typeSInt32, &type, &read, 4, &size));
}

TEST_F(AppleEventsTest, DuplicateOwnsItsContents) {
    Event event(kAEOpenDocuments);
    ASSERT_EQ(noErr, AEPutParamPtr(&event, keyDirectObject, typeChar, "abc", 3));
    AppleEvent copy;
    ASSERT_EQ(noErr, AEDuplicateDesc(&event, &copy));
    // Putting the same keyword again replaces the value in the original. The copy must still
    // report the three bytes of "abc"; a size of 2 would mean that both share their storage.
    ASSERT_EQ(noErr, AEPutParamPtr(&event, keyDirectObject, typeChar, "xy", 2));
    int32_t size = 0;
    DescType type = 0;
    ASSERT_EQ(noErr, AESizeOfParam(&copy, keyDirectObject, &type, &size));
    EXPECT_EQ(3, size);
    ASSERT_EQ(noErr, AESizeOfParam(&event, keyDirectObject, &type, &size));
    EXPECT_EQ(2, size);
    AEEventID id = 0;
    EXPECT_EQ(noErr, AEGetAttributePtr(&copy, keyEventIDAttr, typeType, &type, &id, 4, &size));
    EXPECT_EQ(kAEOpenDocuments, id);
    AEDisposeDesc(&copy);
}

TEST_F(AppleEventsTest, DescriptorsOfTheWrongKindAreRefused) {
    AEDesc value;
    ASSERT_EQ(noErr, AECreateDesc(typeSInt16, "\1\0", 2, &value));
    int32_t count = 0;
    EXPECT_EQ(errAEWrongDataType, AECountItems(&value, &count));
    EXPECT_EQ(errAEWrongDataType, AEPutParamPtr(&value, keyDirectObject, typeSInt16, "\1\0", 2));
    EXPECT_EQ(errAENotAEDesc, AEDispatchAppleEvent(&value, nullptr));
    AEDisposeDesc(&value);
    // A descriptor that nothing was put into is refused as the wrong kind; it does not pass for an
    // empty list.
    AEDesc null;
    EXPECT_EQ(errAEWrongDataType, AECountItems(&null, &count));
    // Three bytes cannot be taken from a null pointer, so creation fails. The old contents of
    // value were disposed of above, which leaves nothing to free here.
    EXPECT_EQ(paramErr, AECreateDesc(typeChar, nullptr, 3, &value));
}

} // namespace
