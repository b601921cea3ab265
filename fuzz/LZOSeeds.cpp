// Writes the LZO fuzzer's seeds into the folder given: streams of our own compressor over
// a few kinds of data, each behind the two-byte output size the fuzzer reads.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "UULZOCompression.h"

namespace {

// The generator starts from a fixed state, so each run makes the same bytes for a given kind and
// size.
std::vector<uint8_t> Data(int kind, size_t size) {
    std::vector<uint8_t> data(size);
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        switch (kind) {
        case 0:
            // Takes the top byte because the low bits of such a generator repeat after short
            // periods.
            data[i] = uint8_t(state >> 24);
            break; // noise
        case 1:
            // The phrase is 11 characters long with its space, so the data repeats at a distance
            // of 11.
            data[i] = uint8_t("microscope "[i % 11]);
            break; // text
        default:
            // Each value fills 64 bytes; 5000 bytes end in a shorter run of 78.
            data[i] = uint8_t(i / 64);
            break; // runs
        }
    }
    return data;
}

bool WriteSeed(const std::string& path, const std::vector<uint8_t>& plain, int level) {
    // Data that does not compress grows a little, so the buffer is larger than the input: 5000
    // bytes get 5000 + 312 + 64 + 3 = 5379.
    std::vector<uint8_t> stream(plain.size() + plain.size() / 16 + 64 + 3);
    uint32_t length = 0;
    if (UULZOCompression::Compress(plain.data(), uint32_t(plain.size()), stream.data(),
                                   uint32_t(stream.size()), &length, nullptr, level) != 0)
        return false;
    // Low byte first, as the fuzzer puts it together: 5000 is 0x1388 and is stored as 0x88, 0x13.
    // Two bytes limit the plain size to 65535.
    uint8_t header[2] = {uint8_t(plain.size()), uint8_t(plain.size() >> 8)};
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // Writes only the length the compressor reported, not the whole buffer.
    bool written = std::fwrite(header, 1, 2, file) == 2 &&
                   std::fwrite(stream.data(), 1, length, file) == length;
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    int count = 0;
    // Three kinds, three sizes and two levels make 18 seeds.
    for (int kind = 0; kind < 3; ++kind)
        for (size_t size : {1u, 100u, 5000u})
            for (int level : {1, 9}) {
                std::string path = std::string(argv[1]) + "/seed-" + std::to_string(kind) + "-" +
                                   std::to_string(size) + "-" + std::to_string(level);
                if (!WriteSeed(path, Data(kind, size), level)) {
                    std::fprintf(stderr, "cannot write %s\n", path.c_str());
                    return 1;
                }
                ++count;
            }
    std::printf("%d seeds\n", count);
    return 0;
}
