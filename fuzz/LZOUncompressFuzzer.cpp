// Feeds arbitrary bytes to the LZO1X decoder. The first two bytes choose the output
// buffer's size (up to 64 KiB), so that both too-small and roomy outputs are tried; the
// buffer is allocated to its exact size so that any write past it is caught.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "UULZOCompression.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    uint32_t outputSize = uint32_t(data[0]) | uint32_t(data[1]) << 8;
    std::vector<uint8_t> output(outputSize);
    UULZOCompression::Uncompress(data + 2, uint32_t(size - 2), output.data(), outputSize);
    return 0;
}
