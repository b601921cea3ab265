// Reading the RIFF chunks of a WAV file: the format chunk, then the data chunk.
#include "SoundsWAV.h"

#include <fstream>
#include <iterator>

namespace CollectionBuild {

namespace {

// Walks an in-memory WAV file chunk by chunk until the first data chunk, then stores its whole
// frames in the caller's sound. ReadWAVFile loads the file's bytes and hands them to DecodeWAV,
// which calls CheckFormat for a format chunk and skips chunks it doesn't know. The format must
// come first, because the frame size used to cut the samples is computed from the fields
// CheckFormat stored. Those fields are written before they are checked, so a failed call can leave
// the sound partly filled.
uint32_t Little32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

uint16_t Little16(const uint8_t* at) {
    return uint16_t(at[0] | at[1] << 8);
}

bool CheckFormat(const uint8_t* chunk, uint32_t size, WAVSound* sound, std::string* error) {
    // The fields read below end at byte 15, the second byte of the bit depth at offset 14.
    if (size < 16) {
        *error = "the format chunk is too short";
        return false;
    }
    if (Little16(chunk) != 1) {
        *error = "only uncompressed PCM is taken";
        return false;
    }
    sound->channels = Little16(chunk + 2);
    sound->rate = int32_t(Little32(chunk + 4));
    sound->bits = Little16(chunk + 14);
    if (sound->channels != 1 && sound->channels != 2) {
        *error = "only mono and stereo are taken";
        return false;
    }
    if (sound->rate != 11025 && sound->rate != 22050 && sound->rate != 44100) {
        *error = "the sample rate is not 11025, 22050 or 44100 Hz";
        return false;
    }
    if (sound->bits != 8 && sound->bits != 16) {
        *error = "samples are neither 8 nor 16 bits";
        return false;
    }
    return true;
}

} // namespace

bool DecodeWAV(const uint8_t* bytes, size_t size, WAVSound* sound, std::string* error) {
    if (size < 12 || std::string(bytes, bytes + 4) != "RIFF" ||
        std::string(bytes + 8, bytes + 12) != "WAVE") {
        *error = "not a RIFF WAVE file";
        return false;
    }
    bool haveFormat = false;
    for (size_t at = 12; at + 8 <= size;) {
        std::string id(bytes + at, bytes + at + 4);
        uint32_t chunkSize = Little32(bytes + at + 4);
        const uint8_t* chunk = bytes + at + 8;
        // The loop condition guarantees at + 8 <= size, so the subtraction can't wrap, and a huge
        // chunkSize is compared without being added to anything.
        if (chunkSize > size - at - 8) {
            *error = "chunk \"" + id + "\" runs past the end of the file";
            return false;
        }
        if (id == "fmt ") {
            if (!CheckFormat(chunk, chunkSize, sound, error))
                return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                *error = "the data chunk comes before the format chunk";
                return false;
            }
            // CheckFormat has limited both factors, so a frame is 1 to 4 bytes and the division
            // below can't be by zero. For 16-bit stereo it is 4, and a 10-byte chunk keeps 10 / 4
            // * 4 = 8 bytes.
            size_t frame = size_t(sound->bits / 8 * sound->channels);
            sound->samples.assign(chunk, chunk + chunkSize / frame * frame);
            return true;
        }
        // Chunks are padded to an even length, and the pad byte isn't counted in chunkSize: a
        // 5-byte chunk advances by 8 + 5 + 1 = 14.
        at += 8 + size_t(chunkSize) + (chunkSize & 1);
    }
    *error = "no data chunk";
    return false;
}

bool ReadWAVFile(const std::filesystem::path& path, WAVSound* sound, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot be read";
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return DecodeWAV(bytes.data(), bytes.size(), sound, error);
}

} // namespace CollectionBuild
