// The Resource Manager over the classic resource-file layout: files are read whole, their
// map checked against the file's size, and resources copied out into handles on load, the
// standard templates swapped to machine order by their layout.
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

namespace {

// ---- Big-endian fields of the file ----

uint32_t Read16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t Read24(const uint8_t* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Whether [offset, offset + length) lies inside [0, limit).
bool Inside(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

// ---- The checked layout of one file ----

constexpr uint32_t cHeaderSize = 16;
constexpr uint32_t cMapHeaderSize = 28;
constexpr uint32_t cTypeEntrySize = 8;
constexpr uint32_t cReferenceSize = 12;
constexpr uint32_t cNoName = 0xFFFF;

struct ResourceEntry {
    ResType type;
    ResID id;
    uint32_t dataStart; // of the resource's bytes in the file, after its length field
    uint32_t length;
};

// The two halves of the file that the map names, each as a range of the file's bytes.
struct FileLayout {
    uint32_t dataOffset, dataLength, mapOffset, mapLength;
};

class ResourceFileImage {
public:
    // noErr, or mapReadErr for any layout that does not fit the file.
    OSErr Parse(std::vector<uint8_t> bytes);
    const ResourceEntry* Find(ResType type, ResID id) const;
    const std::vector<ResourceEntry>& Entries() const { return mEntries; }
    const uint8_t* Bytes(const ResourceEntry& e) const { return mBytes.data() + e.dataStart; }

private:
    bool ParseHeader();
    bool ParseTypes();
    bool ParseReferences(ResType type, uint32_t references, uint32_t count);
    bool ParseReference(ResType type, const uint8_t* reference);
    bool NameFits(uint32_t nameOffset) const;
    const uint8_t* Map(uint32_t offset) const { return mBytes.data() + mLayout.mapOffset + offset; }

    std::vector<uint8_t> mBytes;
    FileLayout mLayout{};
    uint32_t mTypeList = 0;
    uint32_t mNameList = 0;
    uint64_t mReferenceSpace = 0; // bytes of the map after the type list
    std::vector<ResourceEntry> mEntries;
};

OSErr ResourceFileImage::Parse(std::vector<uint8_t> bytes) {
    mBytes = std::move(bytes);
    mEntries.clear();
    return ParseHeader() && ParseTypes() ? OSErr(noErr) : OSErr(mapReadErr);
}

bool ResourceFileImage::ParseHeader() {
    if (mBytes.size() < cHeaderSize || mBytes.size() > INT32_MAX)
        return false;
    const uint8_t* h = mBytes.data();
    mLayout = {Read32(h), Read32(h + 8), Read32(h + 4), Read32(h + 12)};
    uint64_t size = mBytes.size();
    const FileLayout& l = mLayout;
    if (l.dataOffset < cHeaderSize || l.mapOffset < cHeaderSize ||
        !Inside(l.dataOffset, l.dataLength, size) || !Inside(l.mapOffset, l.mapLength, size))
        return false;
    bool apart = uint64_t(l.dataOffset) + l.dataLength <= l.mapOffset ||
                 uint64_t(l.mapOffset) + l.mapLength <= l.dataOffset;
    if (!apart || l.mapLength < cMapHeaderSize)
        return false;
    mTypeList = Read16(Map(24));
    mNameList = Read16(Map(26));
    return Inside(mTypeList, 2, l.mapLength) && mNameList <= l.mapLength;
}

bool ResourceFileImage::ParseTypes() {
    // The count field holds the number of types minus one; an empty map holds 0xFFFF.
    uint32_t types = (Read16(Map(mTypeList)) + 1) & 0xFFFF;
    uint64_t typeListEnd = mTypeList + 2 + uint64_t(types) * cTypeEntrySize;
    if (typeListEnd > mLayout.mapLength)
        return false;
    mReferenceSpace = mLayout.mapLength - typeListEnd;
    for (uint32_t t = 0; t < types; ++t) {
        const uint8_t* entry = Map(mTypeList + 2 + t * cTypeEntrySize);
        uint32_t count = Read16(entry + 4) + 1;
        if (!ParseReferences(Read32(entry), mTypeList + Read16(entry + 6), count))
            return false;
    }
    return true;
}

bool ResourceFileImage::ParseReferences(ResType type, uint32_t references, uint32_t count) {
    // Reference lists that share their entries could list far more resources than the map
    // holds; a sound map has room after its type list for every reference it lists.
    uint64_t listed = uint64_t(mEntries.size()) + count;
    if (!Inside(references, uint64_t(count) * cReferenceSize, mLayout.mapLength) ||
        listed * cReferenceSize > mReferenceSpace)
        return false;
    for (uint32_t r = 0; r < count; ++r) {
        if (!ParseReference(type, Map(references + r * cReferenceSize)))
            return false;
    }
    return true;
}

bool ResourceFileImage::ParseReference(ResType type, const uint8_t* reference) {
    uint32_t dataOffset = Read24(reference + 5);
    if (!NameFits(Read16(reference + 2)) || !Inside(dataOffset, 4, mLayout.dataLength))
        return false;
    uint32_t length = Read32(mBytes.data() + mLayout.dataOffset + dataOffset);
    if (!Inside(uint64_t(dataOffset) + 4, length, mLayout.dataLength))
        return false;
    // A number listed twice is found at its first listing.
    mEntries.push_back(
        {type, ResID(Read16(reference)), mLayout.dataOffset + dataOffset + 4, length});
    return true;
}

bool ResourceFileImage::NameFits(uint32_t nameOffset) const {
    if (nameOffset == cNoName)
        return true;
    uint64_t at = uint64_t(mNameList) + nameOffset;
    return Inside(at, 1, mLayout.mapLength) &&
           Inside(at + 1, *Map(uint32_t(at)), mLayout.mapLength);
}

const ResourceEntry* ResourceFileImage::Find(ResType type, ResID id) const {
    for (const ResourceEntry& e : mEntries) {
        if (e.type == type && e.id == id)
            return &e;
    }
    return nullptr;
}

// ---- Standard templates to machine order ----

// Walks a template's bytes, turning big-endian fields into machine order in place and
// stopping quietly where the data end.
class TemplateSwapper {
public:
    TemplateSwapper(char* data, int32_t size) : mData(data), mSize(size) {}

    bool AtEnd() const { return mPosition >= mSize; }
    // The big-endian 16-bit value at the position, before swapping; 0 past the end.
    int16_t PeekWord() const {
        if (!Fits(2))
            return 0;
        return int16_t(Read16(reinterpret_cast<const uint8_t*>(mData + mPosition)));
    }
    void Words(int32_t count) {
        for (int32_t i = 0; i < count && Fits(2); ++i) {
            int16_t value = PeekWord();
            std::memcpy(mData + mPosition, &value, 2);
            mPosition += 2;
        }
    }
    void Long() {
        if (Fits(4)) {
            int32_t value = int32_t(Read32(reinterpret_cast<const uint8_t*>(mData + mPosition)));
            std::memcpy(mData + mPosition, &value, 4);
        }
        Skip(4);
    }
    void Skip(int32_t count) { mPosition = count > mSize - mPosition ? mSize : mPosition + count; }
    uint8_t Byte() {
        uint8_t value = Fits(1) ? uint8_t(mData[mPosition]) : 0;
        Skip(1);
        return value;
    }
    // A length byte and its text.
    void Text() { Skip(Byte()); }
    void Even() { Skip(mPosition & 1); }

private:
    bool Fits(int32_t count) const { return mPosition <= mSize - count; }

    char* mData;
    int32_t mSize;
    int32_t mPosition = 0;
};

// 'WIND' and 'DLOG' end in a title, then a pad byte to an even offset and the positioning.
void SwapTitleAndPositioning(TemplateSwapper& s) {
    s.Text();
    s.Even();
    s.Words(1);
}

void SwapWindow(TemplateSwapper& s) {
    s.Words(4 + 1 + 2); // bounds, proc id, visible, close box
    s.Long();
    SwapTitleAndPositioning(s);
}

void SwapDialog(TemplateSwapper& s) {
    s.Words(4 + 1);
    s.Skip(4); // visible, filler, close box, filler
    s.Long();
    s.Words(1); // item list id
    SwapTitleAndPositioning(s);
}

void SwapControl(TemplateSwapper& s) {
    s.Words(4 + 1); // bounds, value
    s.Skip(2);      // visible, filler
    s.Words(3);     // maximum, minimum, proc id
    s.Long();
}

bool ItemDataIsWords(uint8_t itemType) {
    uint8_t type = itemType & 0x7F;
    return type == 1 || type == 7 || type == 32 || type == 64; // help, control, icon, picture
}

void SwapItemList(TemplateSwapper& s) {
    // The count field holds the number of items minus one.
    int32_t items = int32_t(s.PeekWord()) + 1;
    s.Words(1);
    for (int32_t i = 0; i < items && !s.AtEnd(); ++i) {
        s.Skip(4);
        s.Words(4);
        uint8_t type = s.Byte();
        uint8_t length = s.Byte();
        if (ItemDataIsWords(type)) {
            s.Words(length / 2);
            s.Skip(length % 2);
        } else {
            s.Skip(length);
        }
        s.Even();
    }
}

void SwapMenuBar(TemplateSwapper& s) {
    int16_t count = s.PeekWord();
    s.Words(1 + count);
}

void SwapMenu(TemplateSwapper& s) {
    s.Words(5); // id, width, height, proc id, filler
    s.Long();   // enable flags
}

void SwapVersion(TemplateSwapper& s) {
    s.Skip(4);
    s.Words(1); // region
}

void SwapCursor(TemplateSwapper& s) {
    s.Words(16 + 16 + 2); // image, mask, hot spot
}

void SwapToMachineOrder(ResType type, char* data, int32_t size) {
    struct Layout {
        ResType type;
        void (*swap)(TemplateSwapper&);
    };
    static const Layout layouts[] = {
        {MakeResType("WIND"), SwapWindow},  {MakeResType("DLOG"), SwapDialog},
        {MakeResType("CNTL"), SwapControl}, {MakeResType("DITL"), SwapItemList},
        {MakeResType("MBAR"), SwapMenuBar}, {MakeResType("MENU"), SwapMenu},
        {MakeResType("vers"), SwapVersion}, {MakeResType("CURS"), SwapCursor},
    };
    for (const Layout& layout : layouts) {
        if (layout.type == type) {
            TemplateSwapper swapper(data, size);
            layout.swap(swapper);
        }
    }
}

// ---- Handles, open files and the chain ----

// The master pointer comes first, so that a Handle is the record's address.
struct LoadedResource {
    char* data;
    int32_t size;
    bool locked;
    const ResourceEntry* entry;
    std::unique_ptr<char[]> storage;
};

struct OpenFile {
    int16_t refNum;
    dev_t device;
    ino_t inode;
    bool fromMemory;
    ResourceFileImage image;
    std::vector<std::unique_ptr<LoadedResource>> loaded;
};

struct ResourceState {
    std::vector<std::unique_ptr<OpenFile>> chain; // in the order of opening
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
    state.current = file->refNum;
    state.chain.push_back(std::move(file));
    Report(noErr);
    return state.current;
}

int16_t OpenImage(std::vector<uint8_t> bytes, struct stat* identity) {
    auto file = std::make_unique<OpenFile>();
    if (Report(file->image.Parse(std::move(bytes))) != noErr)
        return -1;
    file->fromMemory = identity == nullptr;
    file->device = identity ? identity->st_dev : 0;
    file->inode = identity ? identity->st_ino : 0;
    return AddFile(std::move(file));
}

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
        ssize_t got = read(descriptor, bytes->data() + done, size - done);
        if (got < 0 && errno == EINTR)
            continue;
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
    std::memcpy(loaded->storage.get(), file.image.Bytes(*entry), entry->length);
    loaded->data = loaded->storage.get();
    loaded->size = int32_t(entry->length);
    loaded->locked = false;
    loaded->entry = entry;
    SwapToMachineOrder(entry->type, loaded->data, loaded->size);
    file.loaded.push_back(std::move(loaded));
    Report(noErr);
    return &file.loaded.back()->data;
}

// The loaded resource behind a handle, and the file that holds it.
LoadedResource* FindHandle(Handle resource, OpenFile** owner) {
    for (auto& file : State().chain) {
        for (auto& loaded : file->loaded) {
            if (&loaded->data == resource) {
                *owner = file.get();
                return loaded.get();
            }
        }
    }
    return nullptr;
}

Handle Search(ResType type, ResID id, bool currentOnly) {
    int32_t index = IndexOf(State().current);
    for (int32_t i = index; i >= 0; --i) {
        OpenFile& file = *State().chain[std::size_t(i)];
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
    uint32_t at = 2;
    for (int16_t i = 1; i < index && at < size; ++i)
        at += 1u + list[at];
    if (at >= size)
        return;
    uint32_t length = list[at];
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
    bool read = fstat(descriptor, &identity) == 0 && S_ISREG(identity.st_mode) &&
                identity.st_size <= INT32_MAX &&
                ReadAll(descriptor, std::size_t(identity.st_size), &bytes);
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
    state.chain.erase(state.chain.begin() + index);
    if (state.current == refNum)
        state.current = index > 0 ? state.chain[std::size_t(index - 1)]->refNum : 0;
    Report(noErr);
}

int16_t CurResFile() {
    Report(noErr);
    return State().current;
}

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

void GetIndString(Str255 text, int16_t listID, int16_t index) {
    text[0] = 0;
    int32_t start = IndexOf(State().current);
    for (int32_t i = start; i >= 0; --i) {
        const OpenFile& file = *State().chain[std::size_t(i)];
        if (const ResourceEntry* entry = file.image.Find(MakeResType("STR#"), listID)) {
            CopyListEntry(file.image.Bytes(*entry), entry->length, index, text);
            Report(noErr);
            return;
        }
    }
    Report(resNotFound);
}
