// WAV decoding for the collection builder's sounds: uncompressed PCM in a RIFF file, 8-bit
// unsigned or 16-bit signed, mono or stereo, at 11,025, 22,050 or 44,100 Hz. Decoding works
// on bytes in memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CollectionBuild {

struct WAVSound {
    int32_t rate = 0;     // hertz
    int32_t bits = 0;     // 8 or 16
    int32_t channels = 0; // 1 or 2
    // The samples as the file holds them: 16-bit samples little-endian, frames interleaved;
    // a last partial frame is dropped.
    std::vector<uint8_t> samples;
};

// False, with the reason in error, for anything else than the WAV files described above.
bool DecodeWAV(const uint8_t* bytes, size_t size, WAVSound* sound, std::string* error);
bool ReadWAVFile(const std::filesystem::path& path, WAVSound* sound, std::string* error);

} // namespace CollectionBuild
