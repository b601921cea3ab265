// The Resource Manager stand-in's file parsing: a resource file's header, type list and
// reference lists checked against the file's size before any resource is found in it. No
// library backs it; the layout is read by the layer's own code.
#include "ResourceFileImage.h"

#include <utility>

namespace ResourceManagerInternal {

namespace {

// Whether [offset, offset + length) lies inside [0, limit).
bool Inside(uint64_t offset, uint64_t length, uint64_t limit) {
    return offset <= limit && length <= limit - offset;
}

constexpr uint32_t cHeaderSize = 16;
constexpr uint32_t cMapHeaderSize = 28;
constexpr uint32_t cTypeEntrySize = 8;
constexpr uint32_t cReferenceSize = 12;
constexpr uint32_t cNoName = 0xFFFF;

} // namespace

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

} // namespace ResourceManagerInternal
