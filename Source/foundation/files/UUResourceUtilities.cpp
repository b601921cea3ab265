// String, version and file access over the platform's resource chain, and the reader of
// loaded templates.
#include "UUResourceUtilities.h"

#include <cstring>

#include "FileManager.h"
#include "ResourceManager.h"
#include "UUFileSystem.h"
#include "UUVariableSizeString.h"

namespace {

constexpr uint32_t cUnknownCreator = 0x3F3F3F3F; // '????'
constexpr int16_t cNoReference = -1;

// The folder that stands for the bundle's Resources folder, when one was set.
struct ResourceFolderChoice {
    bool chosen = false;
    UUDirectory folder;
};

ResourceFolderChoice& ChosenResourceFolder() {
    static ResourceFolderChoice choice;
    return choice;
}

bool GetResourceFolder(UUDirectory* folder) {
    if (!ChosenResourceFolder().chosen)
        return UUFileSystem::GetApplicationDirectory(folder);
    *folder = ChosenResourceFolder().folder;
    return folder->IsValid();
}

uint32_t& ApplicationSignature() {
    static uint32_t creator = cUnknownCreator;
    return creator;
}

// Turns a loaded length-prefixed text into a zero-terminated one in place, in a buffer of
// size bytes; a length byte that claims more than the data hold is cut to the data.
const char* TerminateInPlace(char* data, int32_t size) {
    if (size <= 0)
        return "";
    int32_t length = uint8_t(data[0]);
    if (length > size - 1)
        length = size - 1;
    std::memmove(data, data + 1, std::size_t(length));
    data[length] = 0;
    return data;
}

// Copies the text of a single-text resource; false, and an empty text, when it is missing.
bool ReadTextResource(ResType type, int16_t id, UUFixedSizeString<256>* text) {
    *text = "";
    Handle resource = GetResource(type, id);
    if (!resource || ResError() != noErr)
        return false;
    HLock(resource);
    *text = TerminateInPlace(*resource, GetHandleSize(resource));
    HUnlock(resource);
    ReleaseResource(resource);
    return true;
}

// The long version text of a loaded 'vers': after the numeric version, the region and the
// short version text.
bool ReadLongVersion(int16_t id, UUFixedSizeString<256>* text) {
    *text = "";
    UUResourceReader reader(MakeResType("vers"), id);
    if (!reader.IsLoaded())
        return false;
    UUFixedSizeString<256> shortVersion;
    reader.GetStream().Advance(4 + 2);
    reader.ReadText(&shortVersion);
    reader.ReadText(text);
    return true;
}

void CopyToVariable(const UUFixedSizeString<256>& from, UUVariableSizeString* to) {
    to->SetString(from.GetString(), int32_t(std::strlen(from.GetString())));
}

// Gives the default text to a failed read.
bool WithDefault(bool found, UUFixedSizeString<256>* text, const char* defaultText) {
    if (!found)
        *text = defaultText ? defaultText : "";
    return found;
}

// The POSIX path of a file, through its colon path, which must fit in 255 bytes.
bool GetPOSIXPath(const UUDirectory& folder, const UUFileSystemString<256>& name, char* path,
                  int32_t capacity) {
    UUFileSystemString<256> colonPath;
    return UUFileSystem::BuildPathName(&colonPath, folder, name) &&
           HFSPathToPOSIXPath(colonPath.GetString(), path, capacity) == noErr;
}

} // namespace

int16_t UUResourceUtilities::OpenApplicationResource(UUFileSystemString<256> name) {
    UUDirectory folder;
    char path[4096];
    if (!UUFileSystem::IsAcceptableName(name) || !GetResourceFolder(&folder) ||
        !UUFileSystem::FileExists(folder, name) || !GetPOSIXPath(folder, name, path, sizeof path))
        return cNoReference;
    int16_t reference = FSOpenResFile(path, fsRdPerm);
    if (reference == cNoReference || ResError() != noErr)
        return cNoReference;
    // A file that was open already is made current too.
    UseResFile(reference);
    return reference;
}

void UUResourceUtilities::CloseApplicationResource(int16_t reference) {
    CloseResFile(reference);
}

void UUResourceUtilities::SetApplicationResourceFolder(const UUDirectory* folder) {
    ChosenResourceFolder().chosen = folder != nullptr;
    ChosenResourceFolder().folder = folder ? *folder : UUDirectory();
}

bool UUResourceUtilities::GetString(int32_t id, UUFixedSizeString<256>* text) {
    return ReadTextResource(MakeResType("STR "), int16_t(id), text);
}

bool UUResourceUtilities::GetString(int32_t id, UUVariableSizeString* text) {
    return GetString(id, text, nullptr);
}

bool UUResourceUtilities::GetString(int32_t id, UUFixedSizeString<256>* text,
                                    const char* defaultText) {
    return WithDefault(GetString(id, text), text, defaultText);
}

bool UUResourceUtilities::GetString(int32_t id, UUVariableSizeString* text,
                                    const char* defaultText) {
    UUFixedSizeString<256> fixed;
    bool found = GetString(id, &fixed, defaultText);
    CopyToVariable(fixed, text);
    return found;
}

bool UUResourceUtilities::GetIndexedString(int32_t listId, int32_t index,
                                           UUFixedSizeString<256>* text) {
    // One byte more than the length-prefixed text can use, for its terminator.
    unsigned char entry[sizeof(Str255) + 1];
    int32_t number = index + 1;
    entry[0] = 0;
    if (number >= 1 && number <= INT16_MAX)
        GetIndString(entry, int16_t(listId), int16_t(number));
    entry[entry[0] + 1] = 0;
    *text = reinterpret_cast<const char*>(entry + 1);
    return entry[0] != 0;
}

bool UUResourceUtilities::GetIndexedString(int32_t listId, int32_t index,
                                           UUVariableSizeString* text) {
    return GetIndexedString(listId, index, text, nullptr);
}

bool UUResourceUtilities::GetIndexedString(int32_t listId, int32_t index,
                                           UUFixedSizeString<256>* text, const char* defaultText) {
    return WithDefault(GetIndexedString(listId, index, text), text, defaultText);
}

bool UUResourceUtilities::GetIndexedString(int32_t listId, int32_t index,
                                           UUVariableSizeString* text, const char* defaultText) {
    UUFixedSizeString<256> fixed;
    bool found = GetIndexedString(listId, index, &fixed, defaultText);
    CopyToVariable(fixed, text);
    return found;
}

bool UUResourceUtilities::GetApplicationVersion(UUFixedSizeString<256>* text) {
    return ReadLongVersion(1, text) || ReadTextResource(ApplicationSignature(), 0, text);
}

bool UUResourceUtilities::GetApplicationVersion(UUVariableSizeString* text) {
    UUFixedSizeString<256> fixed;
    bool found = GetApplicationVersion(&fixed);
    CopyToVariable(fixed, text);
    return found;
}

bool UUResourceUtilities::GetApplicationVersionDescription(UUFixedSizeString<256>* text) {
    return ReadLongVersion(2, text);
}

bool UUResourceUtilities::GetApplicationVersionDescription(UUVariableSizeString* text) {
    UUFixedSizeString<256> fixed;
    bool found = GetApplicationVersionDescription(&fixed);
    CopyToVariable(fixed, text);
    return found;
}

bool UUResourceUtilities::GetApplicationComment(UUFixedSizeString<256>* text) {
    *text = "";
    return false;
}

bool UUResourceUtilities::GetApplicationComment(UUVariableSizeString* text) {
    text->SetString("", 0);
    return false;
}

void UUResourceUtilities::SetApplicationSignature(uint32_t creator) {
    ApplicationSignature() = creator;
}

uint32_t UUResourceUtilities::GetApplicationSignature() {
    return ApplicationSignature();
}

bool GetVersResourceString(int16_t id, UUFixedSizeString<256>* text) {
    return ReadLongVersion(id, text);
}

// ---- UUResourceReader ----

namespace {

char** LoadLocked(uint32_t type, int16_t id) {
    Handle resource = GetResource(type, id);
    if (!resource || ResError() != noErr)
        return nullptr;
    HLock(resource);
    return resource;
}

} // namespace

UUResourceReader::UUResourceReader(uint32_t type, int16_t id)
    : mHandle(LoadLocked(type, id)),
      mStream(mHandle ? *mHandle : nullptr, mHandle ? GetHandleSize(mHandle) : 0) {}

UUResourceReader::~UUResourceReader() {
    if (!mHandle)
        return;
    HUnlock(mHandle);
    ReleaseResource(mHandle);
}

bool UUResourceReader::AtEnd() {
    return mStream.GetError() != UUReader::cNoError || mStream.IsAtEndPosition();
}

bool UUResourceReader::ReadBox(UUBoxBase<>* box) {
    return UUDefaultGeometryTraits::Read(mStream, box, 1);
}

uint8_t UUResourceReader::ReadByte() {
    uint8_t value = 0;
    mStream.DoRead(&value, 1);
    return value;
}

void UUResourceReader::ReadText(UUFixedSizeString<256>* text) {
    char buffer[256];
    uint8_t length = ReadByte();
    bool read = mStream.GetError() == UUReader::cNoError && mStream.DoRead(buffer, length);
    buffer[read ? length : 0] = 0;
    *text = buffer;
}

void UUResourceReader::SkipToEven() {
    int32_t position = 0;
    if (mStream.DoGetPosition(&position) && (position & 1))
        mStream.Advance(1);
}
