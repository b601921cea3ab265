// The Resource Manager stand-in over POSIX: resource files read whole, their chain and the
// current file, and resources copied out into handles on load. The checked parsing of a file
// is in ResourceFileImage.cpp, the standard templates' swap to machine order in
// ResourceTemplates.cpp.
#include "ResourceManager.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ResourceFileImage.h"
#include "ResourceTemplates.h"

using namespace ResourceManagerInternal;

namespace {

// ---- Handles, open files and the chain ----

// The master pointer comes first, so that a Handle is the record's address.
struct LoadedResource {
    // Points into storage. Callers hold this field's address as their Handle, so a record must
    // stay at one address for as long as it is loaded.
    char* data;
    int32_t size;
    bool locked;
    // Points into the entry list of the same file's image and serves as the resource's identity in
    // FindLoaded, so that list must not change once a resource is loaded.
    const ResourceEntry* entry;
    std::unique_ptr<char[]> storage;
};

// The chain holds each file by pointer, so its image and entries stay put when the chain grows.
// Destroying the record frees its loaded resources, and their handles die with it.
struct OpenFile {
    int16_t refNum;
    dev_t device;
    ino_t inode;
    bool fromMemory;
    ResourceFileImage image;
    // Held by pointer, so that growing the vector moves the pointers and not the records whose
    // addresses are out as handles.
    std::vector<std::unique_ptr<LoadedResource>> loaded;
};

struct ResourceState {
    std::vector<std::unique_ptr<OpenFile>> chain; // in the order of opening
    // The reference number of the current file, not its index, so removing another file from the
    // chain does not disturb it. 0 means none.
    int16_t current = 0;
    int16_t lastRefNum = 0;
    OSErr error = noErr;
};

ResourceState& State() {
    static ResourceState state;
    return state;
}

OSErr Report(OSErr error) {
    State().error = error;
    return error;
}

// Position in the chain, 0 being the oldest file, or -1. Reference 0 gives -1, because NextRefNum
// hands out numbers from 1 up.
int32_t IndexOf(int16_t refNum) {
    const auto& chain = State().chain;
    for (std::size_t i = 0; i < chain.size(); ++i) {
        if (chain[i]->refNum == refNum)
            return int32_t(i);
    }
    return -1;
}

OpenFile* CurrentFile() {
    int32_t index = IndexOf(State().current);
    return index < 0 ? nullptr : State().chain[std::size_t(index)].get();
}

// Counts on from the last number given, so a closed file's number is not reused at once. After
// 32767 it starts again at 1 and passes over numbers still open: with 1 and 2 open it gives 3.
int16_t NextRefNum() {
    ResourceState& state = State();
    do {
        state.lastRefNum = int16_t(state.lastRefNum >= INT16_MAX ? 1 : state.lastRefNum + 1);
    } while (IndexOf(state.lastRefNum) >= 0);
    return state.lastRefNum;
}

int16_t AddFile(std::unique_ptr<OpenFile> file) {
    file->refNum = NextRefNum();
    ResourceState& state = State();
    // Taken before the move below, which leaves file empty.
    state.current = file->refNum;
    state.chain.push_back(std::move(file));
    Report(noErr);
    return state.current;
}

// Parses before touching the chain, so a damaged file leaves the chain and the current file as
// they were and only sets the error.
int16_t OpenImage(std::vector<uint8_t> bytes, struct stat* identity) {
    auto file = std::make_unique<OpenFile>();
    if (Report(file->image.Parse(std::move(bytes))) != noErr)
        return -1;
    // Bytes from memory have no device and inode to compare. The flag keeps them out of
    // FindOpenFile, so the same bytes opened twice make two files.
    file->fromMemory = identity == nullptr;
    file->device = identity ? identity->st_dev : 0;
    file->inode = identity ? identity->st_ino : 0;
    return AddFile(std::move(file));
}

// Compares device and inode rather than paths, so a second path or a link to an open file finds
// it. The result 0 can mean not found because no file has that number.
int16_t FindOpenFile(const struct stat& identity) {
    for (const auto& file : State().chain) {
        if (!file->fromMemory && file->device == identity.st_dev && file->inode == identity.st_ino)
            return file->refNum;
    }
    return 0;
}

// Reads the whole of an open descriptor; false on a read error.
bool ReadAll(int descriptor, std::size_t size, std::vector<uint8_t>* bytes) {
    bytes->resize(size);
    std::size_t done = 0;
    while (done < size) {
        // One read may deliver fewer bytes than asked for, so each pass continues at done.
        ssize_t got = read(descriptor, bytes->data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
        // A result of 0 means the file ended before the size measured earlier, which counts as a
        // failure like a read error.
        if (got <= 0)
            return false;
        done += std::size_t(got);
    }
    return true;
}

LoadedResource* FindLoaded(OpenFile& file, const ResourceEntry* entry) {
    for (auto& loaded : file.loaded) {
        if (loaded->entry == entry)
            return loaded.get();
    }
    return nullptr;
}

// Makes at most one copy of an entry at a time. A repeated request returns the existing handle
// with whatever the caller has since written to the data.
Handle Load(OpenFile& file, const ResourceEntry* entry) {
    if (LoadedResource* loaded = FindLoaded(file, entry)) {
        Report(noErr);
        return &loaded->data;
    }
    auto loaded = std::make_unique<LoadedResource>();
    // At least one byte, so that an empty resource still has a master pointer.
    loaded->storage.reset(new (std::nothrow) char[entry->length + 1]);
    if (!loaded->storage) {
        Report(memFullErr);
        return nullptr;
    }
    // The image keeps its bytes in file order and only this copy is swapped, so a load after a
    // release starts from unswapped data again.
    std::memcpy(loaded->storage.get(), file.image.Bytes(*entry), entry->length);
    loaded->data = loaded->storage.get();
    loaded->size = int32_t(entry->length);
    loaded->locked = false;
    loaded->entry = entry;
    // Must run once per copy, since a second swap would turn the fields back. The early return for
    // loaded entries ensures that.
    SwapToMachineOrder(entry->type, loaded->data, loaded->size);
    file.loaded.push_back(std::move(loaded));
    Report(noErr);
    return &file.loaded.back()->data;
}

// The loaded resource behind a handle, and the file that holds it.
LoadedResource* FindHandle(Handle resource, OpenFile** owner) {
    for (auto& file : State().chain) {
        for (auto& loaded : file->loaded) {
            // Only addresses are compared and the handle is never read through, so a pointer that
            // belongs to no loaded resource simply gives null.
            if (&loaded->data == resource) {
                *owner = file.get();
                return loaded.get();
            }
        }
    }
    return nullptr;
}

// Walks from the current file down to the oldest, passing over files opened after the current one.
// In a chain of three with the second current, it tries indexes 1 and 0. With no current file the
// index is -1 and the result is resNotFound.
Handle Search(ResType type, ResID id, bool currentOnly) {
    int32_t index = IndexOf(State().current);
    for (int32_t i = index; i >= 0; --i) {
        OpenFile& file = *State().chain[std::size_t(i)];
        // The first file that has the entry decides: if its load fails for lack of memory, older
        // files are not tried.
        if (const ResourceEntry* entry = file.image.Find(type, id))
            return Load(file, entry);
        if (currentOnly)
            break;
    }
    Report(resNotFound);
    return nullptr;
}

// The entries of one type in the current file, in map order.
std::vector<const ResourceEntry*> EntriesOfType(ResType type) {
    std::vector<const ResourceEntry*> found;
    if (OpenFile* file = CurrentFile()) {
        for (const ResourceEntry& e : file->image.Entries()) {
            if (e.type == type)
                found.push_back(&e);
        }
    }
    return found;
}

// Lists each type once, in order of first appearance, which is the order Get1IndType counts in.
// Entries of types MENU, DLOG, MENU give MENU, DLOG.
std::vector<ResType> TypesOfCurrentFile() {
    std::vector<ResType> types;
    if (OpenFile* file = CurrentFile()) {
        for (const ResourceEntry& e : file->image.Entries()) {
            bool seen = false;
            for (ResType t : types)
                seen = seen || t == e.type;
            if (!seen)
                types.push_back(e.type);
        }
    }
    return types;
}

// The text at a 1-based index of a string list in file order: a big-endian count, then texts.
void CopyListEntry(const uint8_t* list, uint32_t size, int16_t index, Str255 text) {
    text[0] = 0;
    if (size < 2 || index < 1 || uint32_t(index) > Read16(list))
        return;
    // Steps over the texts before the wanted one. In the nine bytes 0 2, 3 a b c, 2 h i, index 2
    // moves at from 2 to 6, where the length 2 and the text hi stand.
    uint32_t at = 2;
    for (int16_t i = 1; i < index && at < size; ++i)
        at += 1u + list[at];
    if (at >= size)
        return;
    uint32_t length = list[at];
    // A text that claims to run past the resource is cut at its end. The check above keeps at
    // below size, so the subtraction cannot wrap.
    if (length > size - at - 1)
        length = size - at - 1;
    text[0] = uint8_t(length);
    std::memcpy(text + 1, list + at + 1, length);
}

} // namespace

int16_t FSOpenResFile(const char* path, int8_t permission) {
    if (permission != 0 && permission != fsRdPerm) {
        Report(permErr);
        return -1;
    }
    int descriptor = path ? open(path, O_RDONLY | O_CLOEXEC) : -1;
    if (descriptor < 0) {
        Report(errno == ENOENT || !path ? OSErr(fnfErr) : OSErr(ioErr));
        return -1;
    }
    struct stat identity {};
    std::vector<uint8_t> bytes;
    // The order matters: fstat fills identity before its type and size are tested, and the size
    // limit keeps resource lengths within the int32_t of a loaded record.
    bool read = fstat(descriptor, &identity) == 0 && S_ISREG(identity.st_mode) &&
                identity.st_size <= INT32_MAX &&
                ReadAll(descriptor, std::size_t(identity.st_size), &bytes);
    // Closed on success and failure alike, as the chain works from the bytes in memory and keeps
    // no descriptor.
    close(descriptor);
    if (!read) {
        Report(ioErr);
        return -1;
    }
    if (int16_t already = FindOpenFile(identity)) {
        Report(noErr);
        return already;
    }
    return OpenImage(std::move(bytes), &identity);
}

// A null pointer counts as zero bytes whatever the size says, and the empty image is left to Parse
// to judge.
int16_t OpenResFileFromMemory(const void* bytes, std::size_t size) {
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    return OpenImage(std::vector<uint8_t>(begin, begin + (bytes ? size : 0)), nullptr);
}

void CloseResFile(int16_t refNum) {
    ResourceState& state = State();
    int32_t index = IndexOf(refNum);
    if (index < 0 || refNum == 0) {
        Report(resFNotFound);
        return;
    }
    // Destroys the file's record and with it every handle loaded from it. Files before index keep
    // their places, so index - 1 below is still the one opened just before: closing current file 2
    // of 1, 2, 3 makes 1 current.
    state.chain.erase(state.chain.begin() + index);
    if (state.current == refNum)
        state.current = index > 0 ? state.chain[std::size_t(index - 1)]->refNum : 0;
    Report(noErr);
}

// Sets the last result to noErr, so an earlier error must be read with ResError before this call.
int16_t CurResFile() {
    Report(noErr);
    return State().current;
}

// Moves only the point where searches start; the order of the chain does not change. Reference 0
// is refused too, as no open file has it.
void UseResFile(int16_t refNum) {
    if (IndexOf(refNum) < 0) {
        Report(resFNotFound);
        return;
    }
    State().current = refNum;
    Report(noErr);
}

OSErr ResError() {
    return State().error;
}

Handle GetResource(ResType type, ResID id) {
    return Search(type, id, false);
}

Handle Get1Resource(ResType type, ResID id) {
    return Search(type, id, true);
}

void ReleaseResource(Handle resource) {
    OpenFile* owner = nullptr;
    LoadedResource* loaded = resource ? FindHandle(resource, &owner) : nullptr;
    if (!loaded) {
        Report(resNotFound);
        return;
    }
    for (auto it = owner->loaded.begin(); it != owner->loaded.end(); ++it) {
        if (it->get() == loaded) {
            owner->loaded.erase(it);
            break;
        }
    }
    Report(noErr);
}

int16_t Count1Resources(ResType type) {
    Report(noErr);
    return int16_t(EntriesOfType(type).size());
}

Handle Get1IndResource(ResType type, int16_t index) {
    std::vector<const ResourceEntry*> entries = EntriesOfType(type);
    if (index < 1 || std::size_t(index) > entries.size()) {
        Report(resNotFound);
        return nullptr;
    }
    // CurrentFile cannot be null here, because without a current file entries is empty and the
    // check above has already returned.
    return Load(*CurrentFile(), entries[std::size_t(index - 1)]);
}

int16_t Count1Types() {
    Report(noErr);
    return int16_t(TypesOfCurrentFile().size());
}

void Get1IndType(ResType* type, int16_t index) {
    std::vector<ResType> types = TypesOfCurrentFile();
    bool found = index >= 1 && std::size_t(index) <= types.size();
    *type = found ? types[std::size_t(index - 1)] : 0;
    Report(found ? OSErr(noErr) : OSErr(resNotFound));
}

// Leaves the last result alone, and writes size and locked only when the handle is found.
bool GetResourceHandleState(Handle resource, int32_t* size, bool* locked) {
    OpenFile* owner = nullptr;
    LoadedResource* loaded = resource ? FindHandle(resource, &owner) : nullptr;
    if (loaded) {
        *size = loaded->size;
        *locked = loaded->locked;
    }
    return loaded != nullptr;
}

bool SetResourceHandleLocked(Handle resource, bool locked) {
    OpenFile* owner = nullptr;
    LoadedResource* loaded = resource ? FindHandle(resource, &owner) : nullptr;
    if (loaded)
        loaded->locked = locked;
    return loaded != nullptr;
}

// Reads the list straight from the image in file order, without loading it or making a handle.
void GetIndString(Str255 text, int16_t listID, int16_t index) {
    text[0] = 0;
    int32_t start = IndexOf(State().current);
    for (int32_t i = start; i >= 0; --i) {
        const OpenFile& file = *State().chain[std::size_t(i)];
        if (const ResourceEntry* entry = file.image.Find(MakeResType("STR#"), listID)) {
            CopyListEntry(file.image.Bytes(*entry), entry->length, index, text);
            // The first file with the list settles the call: an index outside that list gives an
            // empty text with noErr, and older files are not asked.
            Report(noErr);
            return;
        }
    }
    Report(resNotFound);
}
