// The resource-file layout: header, data, then the map with its type list, reference lists
// and name list.
#include "ResourceFileWriter.h"

#include <algorithm>

namespace {

// Sorts the resources, writes their data while noting each offset, then writes a map that points
// back at them. WriteData and WriteMap must be given the same sorted list, because offsets[i]
// belongs to sorted[i] and RunsOfTypes expects equal types side by side. The header needs the
// sizes of both parts, so the map is built with 16 zero bytes in front and the finished header is
// copied over them. LayOutResourceFile assigns the output only after the last check, so a failure
// leaves it unchanged.
constexpr uint32_t cDataStart = 256;
// The 16-byte header copy plus 12 bytes of fields; the type list starts right after, with its
// count word.
constexpr uint32_t cMapHeaderSize = 28;
constexpr uint32_t cTypeEntrySize = 8;
// Number 2, name offset 2, attributes 1, data offset 3 and handle 4 bytes.
constexpr uint32_t cReferenceSize = 12;
constexpr uint32_t cLargestDataOffset = 0xFFFFFF;
constexpr uint32_t cLargestMapOffset = 0xFFFF;

// Types compare as unsigned codes and numbers as signed, so -5 comes before 3.
bool ByTypeAndNumber(const BuiltResource& a, const BuiltResource& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
}

std::string TypeText(uint32_t type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.push_back(char(type >> shift));
    return text;
}

// Each type with its first index in the sorted list and its count.
struct TypeRun {
    uint32_t type;
    std::size_t first, count;
};

std::vector<TypeRun> RunsOfTypes(const std::vector<BuiltResource>& sorted) {
    std::vector<TypeRun> runs;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (runs.empty() || runs.back().type != sorted[i].type)
            runs.push_back({sorted[i].type, i, 0});
        ++runs.back().count;
    }
    return runs;
}

bool WriteData(const std::vector<BuiltResource>& sorted, std::vector<uint8_t>* data,
               std::vector<uint32_t>* offsets, std::string* error) {
    ByteWriter out(data);
    for (const BuiltResource& r : sorted) {
        // Only the start of a resource has to fit 24 bits, so the last one may extend beyond the
        // limit.
        if (out.Size() > cLargestDataOffset) {
            *error = "the data of the resources outgrow the file format's 24-bit offsets";
            return false;
        }
        offsets->push_back(uint32_t(out.Size()));
        out.U32(uint32_t(r.data.size()));
        out.Bytes(r.data);
    }
    return true;
}

void WriteMap(const std::vector<BuiltResource>& sorted, const std::vector<uint32_t>& offsets,
              const std::vector<uint8_t>& header, std::vector<uint8_t>* map) {
    std::vector<TypeRun> runs = RunsOfTypes(sorted);
    std::vector<uint8_t> names;
    ByteWriter nameOut(&names);
    // The count word and 8 bytes per type: two types take 2 + 16 = 18 bytes.
    uint32_t typeListSize = 2 + uint32_t(runs.size()) * cTypeEntrySize;
    ByteWriter out(map);
    map->insert(map->end(), header.begin(), header.begin() + 16);
    out.U32(0); // next map
    out.U16(0); // file reference
    out.U16(0); // attributes
    out.U16(cMapHeaderSize);
    // The name list follows the references: with two types and three resources it starts at 28 +
    // 18 + 36 = 82.
    out.U16(cMapHeaderSize + typeListSize + uint32_t(sorted.size()) * cReferenceSize);
    out.U16(uint32_t(runs.size()) - 1); // 0xFFFF for an empty map
    // Reference offsets count from the start of the type list, not of the map. With two types, the
    // first list is at 18; if it holds two references, the second is at 18 + 24 = 42.
    uint32_t referenceOffset = typeListSize;
    for (const TypeRun& run : runs) {
        out.U32(run.type);
        out.U16(uint32_t(run.count) - 1);
        out.U16(referenceOffset);
        referenceOffset += uint32_t(run.count) * cReferenceSize;
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const BuiltResource& r = sorted[i];
        out.U16(uint16_t(r.id));
        // The offset is taken before the name is appended, so it points at the name's length byte.
        // 0xFFFF marks a resource without a name.
        out.U16(r.hasName ? uint32_t(names.size()) : 0xFFFF);
        if (r.hasName)
            nameOut.Text(r.name);
        out.U8(r.attributes);
        out.U24(offsets[i]);
        out.U32(0); // handle
    }
    out.Bytes(names);
}

} // namespace

bool LayOutResourceFile(std::vector<BuiltResource> resources, std::vector<uint8_t>* file,
                        std::string* error) {
    std::stable_sort(resources.begin(), resources.end(), ByTypeAndNumber);
    // After sorting, neighbours that aren't strictly ordered must be equal, so one pass finds
    // every duplicate.
    for (std::size_t i = 1; i < resources.size(); ++i) {
        if (!ByTypeAndNumber(resources[i - 1], resources[i])) {
            *error = "'" + TypeText(resources[i].type) + "' " + std::to_string(resources[i].id) +
                     " is given twice";
            return false;
        }
    }
    std::vector<uint8_t> data, map;
    std::vector<uint32_t> offsets;
    if (!WriteData(resources, &data, &offsets, error))
        return false;
    std::vector<uint8_t> header;
    ByteWriter head(&header);
    head.U32(cDataStart);
    head.U32(cDataStart + uint32_t(data.size()));
    head.U32(uint32_t(data.size()));
    WriteMap(resources, offsets, std::vector<uint8_t>(16, 0), &map);
    head.U32(uint32_t(map.size()));
    // The map's inner offsets are 16-bit and WriteMap cuts them silently, so the size is tested
    // before any of it reaches the file.
    if (map.size() > cLargestMapOffset) {
        *error = "the resource map outgrows the file format's 16-bit offsets";
        return false;
    }
    std::copy(header.begin(), header.end(), map.begin()); // the map starts with a copy
    *file = header;
    // Zeros fill the space between the 16 header bytes and the data at 256.
    file->resize(cDataStart, 0);
    file->insert(file->end(), data.begin(), data.end());
    file->insert(file->end(), map.begin(), map.end());
    return true;
}
