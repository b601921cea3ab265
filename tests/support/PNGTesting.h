// PNG files written in code for the collection builder's pictures: palette images with
// their transparency chunk and RGBA images, the pixel data in stored (uncompressed)
// deflate blocks, so that no library is needed to make them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Each public function fills a private writer, whose bytes begin with the PNG signature, and
// returns a copy of them. Chunks land in call order, so the header comes first, then any palette
// and transparency, then the pixels, which also close the file with the end chunk. Sizes are not
// checked: the caller must pass at least width × height pixels.
class PNGWriter {
public:
    // Palette entries as red, green, blue, alpha; pixels one index (palette images) or
    // 4 bytes, red, green, blue, alpha (RGBA images) each, rows without padding.
    static std::vector<uint8_t> Indexed(int32_t width, int32_t height,
                                        const std::vector<uint8_t>& indexes,
                                        const std::vector<uint8_t>& paletteRGBA) {
        PNGWriter png;
        png.Header(width, height, 3);
        std::vector<uint8_t> colours;
        std::vector<uint8_t> alphas;
        // Splits the entries into colours and alphas; an incomplete entry at the end is dropped,
        // so 10 bytes give two entries.
        for (size_t k = 0; k + 3 < paletteRGBA.size(); k += 4) {
            colours.insert(colours.end(), paletteRGBA.begin() + long(k),
                           paletteRGBA.begin() + long(k) + 3);
            alphas.push_back(paletteRGBA[k + 3]);
        }
        png.Chunk("PLTE", colours);
        // Alphas match palette entries by position, and PNG wants this chunk after the palette and
        // before the pixel data.
        png.Chunk("tRNS", alphas);
        png.Pixels(width, height, 1, indexes);
        return png.mBytes;
    }
    static std::vector<uint8_t> RGBA(int32_t width, int32_t height,
                                     const std::vector<uint8_t>& pixels) {
        PNGWriter png;
        png.Header(width, height, 6);
        png.Pixels(width, height, 4, pixels);
        return png.mBytes;
    }

private:
    PNGWriter() : mBytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}) {}

    static void BigEndian32(std::vector<uint8_t>& to, uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            to.push_back(uint8_t(value >> shift));
    }
    static uint32_t Crc(const std::vector<uint8_t>& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (uint8_t byte : bytes) {
            crc ^= byte;
            // The negated low bit is a mask of all ones or zero, so the polynomial is applied only
            // when a 1 is shifted out.
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return crc ^ 0xFFFFFFFFu;
    }
    void Chunk(const char* type, const std::vector<uint8_t>& data) {
        BigEndian32(mBytes, uint32_t(data.size()));
        // The checksum covers the type and the data but not the length, so the two are joined
        // first.
        std::vector<uint8_t> typed(type, type + 4);
        typed.insert(typed.end(), data.begin(), data.end());
        mBytes.insert(mBytes.end(), typed.begin(), typed.end());
        BigEndian32(mBytes, Crc(typed));
    }
    void Header(int32_t width, int32_t height, uint8_t colourType) {
        std::vector<uint8_t> data;
        BigEndian32(data, uint32_t(width));
        BigEndian32(data, uint32_t(height));
        data.insert(data.end(), {8, colourType, 0, 0, 0});
        Chunk("IHDR", data);
    }
    void Pixels(int32_t width, int32_t height, int32_t bytes, const std::vector<uint8_t>& pixels) {
        std::vector<uint8_t> raw;
        for (int32_t v = 0; v < height; ++v) {
            raw.push_back(0); // no filter
            auto row = pixels.begin() + long(v) * width * bytes;
            raw.insert(raw.end(), row, row + long(width) * bytes);
        }
        std::vector<uint8_t> zlib = {0x78, 0x01};
        size_t done = 0;
        // A stored block holds at most 65535 bytes: 70000 bytes become blocks of 65535 and 4465,
        // the second marked last. Testing at the end gives even empty data its one final block.
        do {
            size_t length = std::min<size_t>(raw.size() - done, 65535);
            bool last = done + length == raw.size();
            // Length and complement are little-endian: 4465 (0x1171) is written 71 11 8E EE.
            zlib.insert(zlib.end(), {uint8_t(last ? 1 : 0), uint8_t(length), uint8_t(length >> 8),
                                     uint8_t(~length), uint8_t(~length >> 8)});
            zlib.insert(zlib.end(), raw.begin() + long(done), raw.begin() + long(done + length));
            done += length;
        } while (done < raw.size());
        // Adler-32 runs over the uncompressed rows with their filter bytes, not the block headers,
        // and is stored big-endian.
        uint32_t a = 1;
        uint32_t b = 0;
        for (uint8_t byte : raw) {
            a = (a + byte) % 65521u;
            b = (b + a) % 65521u;
        }
        BigEndian32(zlib, (b << 16) | a);
        Chunk("IDAT", zlib);
        Chunk("IEND", {});
    }

    std::vector<uint8_t> mBytes;
};
