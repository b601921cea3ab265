// Sound collection files for the tests, built by the collection builder from WAV files of
// synthesised tones, and the section's offsets for tests that alter a built file.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "CollectionBuilding.h"
#include "MMResourceFileWithNamedSubfiles.h"

// Synthesises tones, wraps them as WAV files and has a CollectionBuilder make a sound collection
// of them. BuildSoundFile writes one WAV per item and then a JSON source that refers to them by
// file name. Tests can alter the bytes it returns with PutNumber, at positions taken from
// SoundSectionOffsets.
struct Tone {
    int32_t rate = 22050;
    int32_t bits = 16;
    int32_t channels = 1;
    int32_t frames = 2205;
};

// The samples of a tone of 441 Hz as a WAV file stores them (16-bit little-endian).
inline std::vector<uint8_t> ToneSamples(Tone const& tone) {
    std::vector<uint8_t> samples;
    for (int32_t f = 0; f < tone.frames; ++f) {
        for (int32_t c = 0; c < tone.channels; ++c) {
            // Adding the channel number shifts the phase by one radian per channel, so the
            // channels of a frame differ and a mix-up would show. At 22050 Hz a period is 50
            // frames.
            double wave = std::sin(2 * M_PI * 441.0 * f / tone.rate + c);
            if (tone.bits == 8) {
                // 8-bit WAV samples are unsigned around 128, so these run from 28 to 228.
                samples.push_back(uint8_t(128 + std::lround(100 * wave)));
                continue;
            }
            // Going through int16_t keeps the two's complement pattern: -20000 becomes 0xB1E0,
            // stored as E0 B1.
            auto value = uint16_t(int16_t(std::lround(20000 * wave)));
            samples.push_back(uint8_t(value & 0xFF));
            samples.push_back(uint8_t(value >> 8));
        }
    }
    return samples;
}

inline std::string ToneWAV(Tone const& tone) {
    std::vector<uint8_t> samples = ToneSamples(tone);
    std::string wav;
    auto put32 = [&wav](uint32_t v) {
        for (int k = 0; k < 4; ++k)
            wav.push_back(char((v >> (8 * k)) & 0xFF));
    };
    auto put16 = [&wav](uint32_t v) {
        wav.push_back(char(v & 0xFF));
        wav.push_back(char((v >> 8) & 0xFF));
    };
    uint32_t frameBytes = uint32_t(tone.bits / 8 * tone.channels);
    wav += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. The default tone has 4410 sample bytes, giving 4446.
    put32(uint32_t(36 + samples.size()));
    wav += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(uint32_t(tone.channels));
    put32(uint32_t(tone.rate));
    put32(uint32_t(tone.rate) * frameBytes);
    put16(frameBytes);
    put16(uint32_t(tone.bits));
    wav += "data";
    put32(uint32_t(samples.size()));
    wav.append(samples.begin(), samples.end());
    return wav;
}

struct SoundItemSource {
    std::string name;
    Tone tone;
    std::string load = "whole";
    std::string compression = "none";
    bool lips = false;
};

// Builds a sound collection of the items; empty bytes when the builder fails.
inline std::vector<uint8_t> BuildSoundFile(CollectionBuilder& builder,
                                           std::vector<SoundItemSource> const& items,
                                           bool bigEndian, int32_t collection = 7) {
    std::string list;
    for (size_t i = 0; i < items.size(); ++i) {
        SoundItemSource const& item = items[i];
        // Naming by index keeps items of the same name from overwriting each other's WAV.
        std::string wav = "tone" + std::to_string(i) + ".wav";
        builder.WriteText(wav, ToneWAV(item.tone));
        // The strings go into the JSON unescaped, so they must not contain quotes or backslashes.
        list += std::string(i ? "," : "") + R"({"name": ")" + item.name + R"(", "wav": ")" + wav +
                R"(", "load": ")" + item.load + R"(", "compression": ")" + item.compression +
                R"(", "lips": )" + (item.lips ? "true" : "false") + "}";
    }
    std::string source = R"({"kind": "sounds", "collection": )" + std::to_string(collection) +
                         R"(, "items": [)" + list + "]}";
    if (!builder.Build(source, "sounds.coll", bigEndian))
        return {};
    return builder.Bytes("sounds.coll");
}

// Where the sound section's parts start in a file of count items.
struct SoundSectionOffsets {
    // Each start builds on the one before, so the members must stay declared in this order. With 3
    // items formatA is at version + 2, formatB at + 5, lips at + 8 and uncompressed at + 20.
    explicit SoundSectionOffsets(int32_t count)
        : version(int32_t(MMResourceFileWithNamedSubfiles::GetSectionOffset(count))),
          formatA(version + 2), formatB(formatA + count), lips(formatB + count),
          uncompressed(lips + 4 * count) {}
    int32_t version, formatA, formatB, lips, uncompressed;
};

inline void PutNumber(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int32_t size,
                      bool bigEndian) {
    // Writing 0x1234 in 2 bytes gives 12 34 big-endian and 34 12 otherwise. The size may be at
    // most 4, and the bytes must already exist, since nothing is appended.
    for (int32_t k = 0; k < size; ++k) {
        int32_t shift = 8 * (bigEndian ? size - 1 - k : k);
        bytes[at + size_t(k)] = uint8_t(value >> shift);
    }
}
