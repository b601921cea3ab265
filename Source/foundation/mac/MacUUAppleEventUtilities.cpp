// Parameter access by keyword or list index over the platform's Apple Event Manager.
#include "MacUUAppleEventUtilities.h"

#include <cstring>

#include "FileManager.h"
#include "UUFileSystem.h"

// Moves typed values into and out of Apple events. The typed methods supply a type code and a
// size, and Read and Write do the transfer, choosing between a keyword parameter and a list item
// by the sign of index. ReadDirectoryParameter builds on ReadFileParameter, which checks the file
// specification before splitting it into folder and name. AreAllParametersUsed belongs after the
// reads of an event, because a parameter counts as missed until it has been read.
OSErr MacUUAppleEventUtilities::Read(const AEDesc* event, uint32_t keyword, int32_t index,
                                     DescType type, void* value, int32_t size) {
    DescType actualType = 0;
    int32_t actualSize = 0;
    // The Apple Event Manager counts list items from 1, so index 0 fetches item 1 and index 2
    // fetches item 3. The actual size it reports is that of the whole data, so a value longer than
    // the buffer is caught by the size check below and does not pass as a cut one.
    OSErr result =
        index < 0
            ? AEGetParamPtr(event, keyword, type, &actualType, value, size, &actualSize)
            : AEGetNthPtr(event, index + 1, type, nullptr, &actualType, value, size, &actualSize);
    // A value of another size is not one of the type asked for.
    if (result == noErr && actualSize != size)
        result = errAECoercionFail;
    // A rejected value may already lie in the buffer, so it is cleared to keep the callers'
    // promise of 0 or false on failure.
    if (result != noErr)
        std::memset(value, 0, std::size_t(size));
    return result;
}

OSErr MacUUAppleEventUtilities::Write(AEDesc* descriptor, uint32_t keyword, int32_t index,
                                      DescType type, const void* value, int32_t size) {
    if (index < 0)
        return AEPutParamPtr(descriptor, keyword, type, value, size);
    // The keyword plays no part here: the item's position alone decides where the value goes.
    return AEPutPtr(descriptor, index + 1, type, value, size);
}

OSErr MacUUAppleEventUtilities::ReadShortParameter(const AEDesc* event, uint32_t keyword,
                                                   int32_t index, int16_t* value) {
    return Read(event, keyword, index, typeSInt16, value, sizeof *value);
}

OSErr MacUUAppleEventUtilities::ReadLongParameter(const AEDesc* event, uint32_t keyword,
                                                  int32_t index, int32_t* value) {
    return Read(event, keyword, index, typeSInt32, value, sizeof *value);
}

OSErr MacUUAppleEventUtilities::ReadBooleanParameter(const AEDesc* event, uint32_t keyword,
                                                     int32_t index, bool* value) {
    // The value passes through a byte because a bool may only hold true or false, while the event
    // may carry any byte, such as 255. After a failed read the byte is 0, which gives false.
    uint8_t byte = 0;
    OSErr result = Read(event, keyword, index, typeBoolean, &byte, sizeof byte);
    *value = byte != 0;
    return result;
}

OSErr MacUUAppleEventUtilities::ReadFileParameter(const AEDesc* event, uint32_t keyword,
                                                  int32_t index, UUDirectory* folder,
                                                  UUFileSystemString<256>* name) {
    FSSpec spec{};
    OSErr result = Read(event, keyword, index, typeFSS, &spec, sizeof spec);
    // The name comes from outside the process: it is used only when terminated.
    if (result == noErr && !std::memchr(spec.name, 0, sizeof spec.name))
        result = errAECoercionFail;
    // A failed read and an unterminated name both end here, so the caller never sees a folder or
    // name left from an earlier call.
    if (result != noErr) {
        folder->SetInvalid();
        *name = "";
        return result;
    }
    UUFileSystem::ParseFSSpec(spec, folder, name);
    return noErr;
}

OSErr MacUUAppleEventUtilities::ReadDirectoryParameter(const AEDesc* event, uint32_t keyword,
                                                       int32_t index, UUDirectory* directory) {
    UUDirectory folder;
    UUFileSystemString<256> name;
    OSErr result = ReadFileParameter(event, keyword, index, &folder, &name);
    if (result != noErr) {
        directory->SetInvalid();
        return result;
    }
    // A volume's root is named by its folder alone.
    if (name.GetString()[0] == '\0') {
        *directory = folder;
        return UUFileSystem::DirectoryExists(folder) ? OSErr(noErr) : OSErr(nsvErr);
    }
    // With a name present, the folder is only the parent and the item itself is looked up inside
    // it. On failure the result is made invalid here, whatever the lookup left in it.
    if (!UUFileSystem::GetSubDirectory(folder, name, directory)) {
        directory->SetInvalid();
        return nsvErr;
    }
    return noErr;
}

OSErr MacUUAppleEventUtilities::WriteStringParameter(AEDesc* descriptor, uint32_t keyword,
                                                     int32_t index, const char* text) {
    // The text must be non-null and terminated, since its length is measured here: "abc" is
    // written as 3 bytes.
    return Write(descriptor, keyword, index, typeChar, text, int32_t(std::strlen(text)));
}

OSErr MacUUAppleEventUtilities::WriteShortParameter(AEDesc* descriptor, uint32_t keyword,
                                                    int32_t index, int16_t value) {
    return Write(descriptor, keyword, index, typeSInt16, &value, sizeof value);
}

OSErr MacUUAppleEventUtilities::WriteLongParameter(AEDesc* descriptor, uint32_t keyword,
                                                   int32_t index, int32_t value) {
    return Write(descriptor, keyword, index, typeSInt32, &value, sizeof value);
}

OSErr MacUUAppleEventUtilities::WriteBooleanParameter(AEDesc* descriptor, uint32_t keyword,
                                                      int32_t index, bool value) {
    uint8_t byte = value ? 1 : 0;
    return Write(descriptor, keyword, index, typeBoolean, &byte, sizeof byte);
}

OSErr MacUUAppleEventUtilities::AreAllParametersUsed(const AEDesc* event) {
    DescType type = 0;
    AEKeyword missed = 0;
    int32_t size = 0;
    // The Manager answers this attribute with the keyword of a required parameter that has not
    // been read yet. The meaning is therefore turned round: finding the attribute is the failure,
    // and not finding it is the success. Other errors are passed on unchanged.
    OSErr result = AEGetAttributePtr(event, keyMissedKeywordAttr, typeWildCard, &type, &missed,
                                     sizeof missed, &size);
    if (result == errAEDescNotFound)
        return noErr;
    return result == noErr ? OSErr(errAEParamMissed) : result;
}

OSErr MacUUAppleEventUtilities::TryBecomingForeground() {
    // The null arguments supply neither a notification request nor an idle routine.
    return AEInteractWithUser(kNoTimeOut, nullptr, nullptr);
}
