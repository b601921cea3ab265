// Lays out resources in the classic resource-file format: a 256-byte header, the data of
// every resource with its length, and the map of types, references and names, big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BuiltResource {
    uint32_t type;
    int16_t id;
    bool hasName;
    std::string name; // Mac Roman
    uint8_t attributes;
    std::vector<uint8_t> data;
};

// The file's bytes, resources ordered by type and number; false with a message when two
// resources share type and number or the file outgrows the format's offsets.
bool LayOutResourceFile(std::vector<BuiltResource> resources, std::vector<uint8_t>* file,
                        std::string* error);

// Big-endian fields appended to a byte vector.
class ByteWriter {
public:
    explicit ByteWriter(std::vector<uint8_t>* bytes) : mBytes(bytes) {}
    void U8(uint32_t value) { mBytes->push_back(uint8_t(value)); }
    void U16(uint32_t value) {
        U8(value >> 8);
        U8(value);
    }
    void U24(uint32_t value) {
        U8(value >> 16);
        U16(value);
    }
    void U32(uint32_t value) {
        U16(value >> 16);
        U16(value);
    }
    void Bytes(const std::vector<uint8_t>& bytes) {
        mBytes->insert(mBytes->end(), bytes.begin(), bytes.end());
    }
    // A length byte and the text.
    void Text(const std::string& text) {
        U8(uint32_t(text.size()));
        mBytes->insert(mBytes->end(), text.begin(), text.end());
    }
    void Even() {
        if (mBytes->size() % 2)
            U8(0);
    }
    std::size_t Size() const { return mBytes->size(); }

private:
    std::vector<uint8_t>* mBytes;
};
