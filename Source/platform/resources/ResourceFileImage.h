// The checked layout of one resource file, private to the Resource Manager stand-in's three
// files (ResourceManager.cpp: the chain and the calls; ResourceFileImage.cpp: the parsing;
// ResourceTemplates.cpp: the templates in machine order). No library backs it: the file's
// big-endian fields are read by the layer's own code.
#pragma once

#include <cstdint>
#include <vector>

#include "ResourceManager.h"

namespace ResourceManagerInternal {

// ---- Big-endian fields of the file ----

inline uint32_t Read16(const uint8_t* p) {
    return uint32_t(p[0]) << 8 | p[1];
}
inline uint32_t Read24(const uint8_t* p) {
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}
inline uint32_t Read32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// ---- The checked layout of one file ----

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

} // namespace ResourceManagerInternal
