// Decoding the same LZO1X streams with the codec and with liblzo2's safe decoder, timed
// in the same loop; the ratio counter is the reference's time over ours (above 1: ours is
// faster).
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <lzo/lzo1x.h>

#include "UULZOCompression.h"

namespace {

using Bytes = std::vector<unsigned char>;

// 24-bit rows of smooth gradients with sensor noise, as a camera picture looks.
Bytes PictureLike(size_t size) {
    Bytes bytes(size);
    std::mt19937 random(7);
    for (size_t i = 0; i < size; ++i) {
        // Three bytes make a pixel and 1280 pixels a row. Byte 23072 is the third byte of pixel
        // 7690, at x 10 and y 6, so its base is 2 + 2 + 80 = 84.
        size_t pixel = i / 3, x = pixel % 1280, y = pixel / 1280;
        uint32_t base = uint32_t((x / 5 + y / 3 + (i % 3) * 40) & 0xFF);
        // About one byte in seven is picked for noise of 0 to 2. The cast wraps at 256, so 255 + 2
        // is stored as 1.
        bytes[i] = static_cast<unsigned char>(random() % 7 == 0 ? base + random() % 3 : base);
    }
    return bytes;
}

Bytes TextLike(size_t size) {
    static const char* const words[] = {"the ",    "camera ", "picture ", "stage ", "of ",
                                        "light ",  "and ",    "frame ",   "lens ",  "focus ",
                                        "sample ", "a ",      "zoom\n",   "cell ",  "mount "};
    Bytes bytes;
    std::mt19937 random(11);
    while (bytes.size() < size) {
        // The 15 must equal the number of entries in words.
        const char* word = words[random() % 15];
        bytes.insert(bytes.end(), word, word + std::strlen(word));
    }
    // The last word usually runs past the size, so the excess is cut off.
    bytes.resize(size);
    return bytes;
}

Bytes Compress(const Bytes& data) {
    // Room for data that grows when compressed, by LZO's usual worst-case bound: 4,194,304 bytes
    // get a buffer of 4,456,515.
    Bytes stream(data.size() + data.size() / 16 + 67);
    uint32_t length = 0;
    UULZOCompression::Compress(data.data(), uint32_t(data.size()), stream.data(),
                               uint32_t(stream.size()), &length, nullptr, 9);
    stream.resize(length);
    return stream;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

void DecodeAgainstLiblzo2(benchmark::State& state, const Bytes& data) {
    // liblzo2 requires this call to succeed before its other functions are used.
    if (lzo_init() != LZO_E_OK) {
        state.SkipWithError("lzo_init failed");
        return;
    }
    Bytes stream = Compress(data);
    Bytes ours(data.size()), reference(data.size());
    double oursSeconds = 0, referenceSeconds = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool decoded = UULZOCompression::Uncompress(stream.data(), uint32_t(stream.size()),
                                                    ours.data(), uint32_t(ours.size()));
        auto middle = std::chrono::steady_clock::now();
        // Set again in each iteration because the safe decoder reads it as the room available and
        // overwrites it with the length written.
        lzo_uint length = reference.size();
        int result =
            lzo1x_decompress_safe(stream.data(), stream.size(), reference.data(), &length, nullptr);
        auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(reference.data());
        // The comparison comes after the last clock reading, so it adds nothing to either
        // decoder's time.
        if (!decoded || result != LZO_E_OK || ours != data) {
            state.SkipWithError("decoding failed");
            return;
        }
        oursSeconds += Seconds(middle - start);
        referenceSeconds += Seconds(end - middle);
    }
    // Counts decoded bytes, not compressed ones, in units of a million: about 4.19 per iteration
    // for 4 MiB.
    double megabytes = double(data.size()) * double(state.iterations()) / 1e6;
    state.counters["ours_MBps"] = megabytes / oursSeconds;
    state.counters["liblzo2_MBps"] = megabytes / referenceSeconds;
    state.counters["ratio"] = referenceSeconds / oursSeconds;
    state.counters["compressed_pct"] = 100.0 * double(stream.size()) / double(data.size());
}

void PictureData(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the
    // iteration count; the data is made only once.
    static const Bytes data = PictureLike(4 << 20);
    DecodeAgainstLiblzo2(state, data);
}

void TextData(benchmark::State& state) {
    static const Bytes data = TextLike(4 << 20);
    DecodeAgainstLiblzo2(state, data);
}

// The time shown in the table covers both decoders and the comparison; the separate speeds are in
// the counters.
BENCHMARK(PictureData)->Unit(benchmark::kMillisecond);
BENCHMARK(TextData)->Unit(benchmark::kMillisecond);

} // namespace
