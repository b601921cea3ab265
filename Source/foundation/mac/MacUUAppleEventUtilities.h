// Typed reading and writing of Apple-event parameters, the check that every parameter of an
// event was read, and the request to interact with the user. All members are static; the
// results are the platform's codes, 0 for success.
#pragma once

#include <cstdint>

#include "AppleEvents.h"
#include "UUDirectory.h"
#include "UUFixedSizeString.h"

// An index below 0 names the keyword parameter of an event; an index of 0 or more names item
// index + 1 of a list, whose keyword is then not used for reading.
class MacUUAppleEventUtilities {
public:
    // On failure the value is 0 or false.
    static OSErr ReadShortParameter(const AEDesc* event, uint32_t keyword, int32_t index,
                                    int16_t* value);
    static OSErr ReadLongParameter(const AEDesc* event, uint32_t keyword, int32_t index,
                                   int32_t* value);
    // Any non-zero byte is true.
    static OSErr ReadBooleanParameter(const AEDesc* event, uint32_t keyword, int32_t index,
                                      bool* value);
    // A file specification split into its folder and name; on failure the folder is
    // invalid and the name empty.
    static OSErr ReadFileParameter(const AEDesc* event, uint32_t keyword, int32_t index,
                                   UUDirectory* folder, UUFileSystemString<256>* name);
    // The named item as a folder; nsvErr (-35) and an invalid directory when it is not one.
    static OSErr ReadDirectoryParameter(const AEDesc* event, uint32_t keyword, int32_t index,
                                        UUDirectory* directory);

    // The text's bytes without the terminator.
    static OSErr WriteStringParameter(AEDesc* descriptor, uint32_t keyword, int32_t index,
                                      const char* text);
    static OSErr WriteShortParameter(AEDesc* descriptor, uint32_t keyword, int32_t index,
                                     int16_t value);
    static OSErr WriteLongParameter(AEDesc* descriptor, uint32_t keyword, int32_t index,
                                    int32_t value);
    static OSErr WriteBooleanParameter(AEDesc* descriptor, uint32_t keyword, int32_t index,
                                       bool value);

    // 0 when no parameter was left unread, errAEParamMissed (-1715) when one was.
    static OSErr AreAllParametersUsed(const AEDesc* event);
    // Waits without time-out.
    static OSErr TryBecomingForeground();

private:
    static OSErr Read(const AEDesc* event, uint32_t keyword, int32_t index, DescType type,
                      void* value, int32_t size);
    static OSErr Write(AEDesc* descriptor, uint32_t keyword, int32_t index, DescType type,
                       const void* value, int32_t size);
};
