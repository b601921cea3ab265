// Access to the application's resource files: opening and closing them in the bundle's
// Resources folder, the texts of 'STR ' and 'STR#' resources and the version texts, and the
// reader through which the template classes parse a loaded resource.
#pragma once

#include <cstdint>

#include "UUDirectory.h"
#include "UUFixedSizeString.h"
#include "UUGeometry.h"
#include "UUMemory.h"

class UUVariableSizeString;

class UUResourceUtilities {
public:
    // The file of that name in the bundle's Resources folder, opened read-only and made the
    // current resource file; -1 when it is not there (the resource service is not asked) or
    // cannot be opened.
    static int16_t OpenApplicationResource(UUFileSystemString<256> name);
    static void CloseApplicationResource(int16_t reference);
    // Makes another folder stand for the bundle's Resources folder (tests do); null restores
    // the bundle's.
    static void SetApplicationResourceFolder(const UUDirectory* folder);

    // The text of 'STR ' id; a missing resource gives an empty text and false.
    static bool GetString(int32_t id, UUFixedSizeString<256>* text);
    static bool GetString(int32_t id, UUVariableSizeString* text);
    // The same, but a missing resource gives the default text (empty for null).
    static bool GetString(int32_t id, UUFixedSizeString<256>* text, const char* defaultText);
    static bool GetString(int32_t id, UUVariableSizeString* text, const char* defaultText);

    // Entry index + 1 of 'STR#' listId, so index counts from 0. An empty entry, a missing
    // entry and a missing list give the empty text (or the default) and false.
    static bool GetIndexedString(int32_t listId, int32_t index, UUFixedSizeString<256>* text);
    static bool GetIndexedString(int32_t listId, int32_t index, UUVariableSizeString* text);
    static bool GetIndexedString(int32_t listId, int32_t index, UUFixedSizeString<256>* text,
                                 const char* defaultText);
    static bool GetIndexedString(int32_t listId, int32_t index, UUVariableSizeString* text,
                                 const char* defaultText);

    // The long version text of 'vers' 1, else the text of the signature resource (the
    // application's creator code as type, number 0); false when neither exists.
    static bool GetApplicationVersion(UUFixedSizeString<256>* text);
    static bool GetApplicationVersion(UUVariableSizeString* text);
    // The long version text of 'vers' 2.
    static bool GetApplicationVersionDescription(UUFixedSizeString<256>* text);
    static bool GetApplicationVersionDescription(UUVariableSizeString* text);
    // The desktop database's comment on the application file. No volume of this system keeps
    // a desktop database, so the text is empty and the result false.
    static bool GetApplicationComment(UUFixedSizeString<256>* text);
    static bool GetApplicationComment(UUVariableSizeString* text);

    // The creator code under which GetApplicationVersion looks for the signature resource.
    static void SetApplicationSignature(uint32_t creator);
    static uint32_t GetApplicationSignature();
};

// The long version text of 'vers' id; empty and false when it is missing.
bool GetVersResourceString(int16_t id, UUFixedSizeString<256>* text);

// One resource of a standard template type, loaded and locked for the reader's life and
// read through a memory stream that does not swap (the resource service has already put
// the template in machine order). Any read past the data leaves its destination untouched.
class UUResourceReader {
public:
    UUResourceReader(uint32_t type, int16_t id);
    ~UUResourceReader();
    UUResourceReader(const UUResourceReader&) = delete;
    UUResourceReader& operator=(const UUResourceReader&) = delete;

    bool IsLoaded() const { return mHandle != nullptr; }
    UUReader& GetStream() { return mStream; }
    bool AtEnd();

    bool ReadBox(UUBoxBase<>* box);
    uint8_t ReadByte();
    // A length byte and that many bytes; an empty text when the data end first.
    void ReadText(UUFixedSizeString<256>* text);
    // Skips one pad byte when the position is odd.
    void SkipToEven();

private:
    char** mHandle; // the loaded resource, released by the destructor
    UUMemory mStream;
};
