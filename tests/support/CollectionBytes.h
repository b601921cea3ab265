// Collection files built byte by byte in either byte order, for tests that read
// malformed files, and helpers that patch numbers into bytes already built.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "UUCheckSum.h"

class CollectionBytes {
public:
    explicit CollectionBytes(bool bigEndian) : mBigEndian(bigEndian) {}
    CollectionBytes(bool bigEndian, std::vector<uint8_t> bytes)
        : mBigEndian(bigEndian), mBytes(std::move(bytes)) {}

    CollectionBytes& Text(const char* text, size_t size) {
        size_t length = std::min(size, std::strlen(text));
        mBytes.insert(mBytes.end(), text, text + length);
        mBytes.insert(mBytes.end(), size - length, 0);
        return *this;
    }
    CollectionBytes& Raw(const std::vector<uint8_t>& bytes) {
        mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    CollectionBytes& U16(uint32_t value) { return Number(value, 2); }
    CollectionBytes& U32(uint32_t value) { return Number(value, 4); }
    // The header text, the mark, version 3, a checksum of 0 and the fixed fields.
    CollectionBytes& Header(const char* text, uint16_t id, uint32_t primary, uint32_t secondary,
                            int16_t count) {
        Text(text, 16);
        mBytes.push_back(mBigEndian ? 0x4D : 0x49);
        mBytes.push_back(mBigEndian ? 0x4D : 0x49);
        return U16(3).U32(0).U16(id).U32(primary).U32(secondary).U16(uint16_t(count));
    }

    size_t Size() const { return mBytes.size(); }
    std::vector<uint8_t>& Bytes() { return mBytes; }

    // Writes value at offset in this file's byte order.
    void Patch(size_t offset, uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            int shift = mBigEndian ? 8 * (size - 1 - i) : 8 * i;
            mBytes[offset + i] = uint8_t(value >> shift);
        }
    }
    // Stores the checksum of the bytes from offset 24 at offset 20.
    void SealCheckSum() {
        UUCheckSum sum;
        Patch(20, sum.CheckBytesFromArray(mBytes.data() + 24, uint32_t(mBytes.size() - 24), 0), 4);
    }

private:
    CollectionBytes& Number(uint32_t value, int size) {
        mBytes.insert(mBytes.end(), size_t(size), 0);
        Patch(mBytes.size() - size_t(size), value, size);
        return *this;
    }

    bool mBigEndian;
    std::vector<uint8_t> mBytes;
};

inline std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

inline void WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
