// sound-build: synthesises the program's interface sounds as 16-bit mono WAV files.
//   sound-build click|capture <output.wav>
// "click" is a short, quiet tick for buttons; "capture" a soft two-part shutter sound. Both
// are made from decaying tones and filtered noise with a fixed seed, so every build writes
// the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int cRate = 22050;
constexpr double cPi = 3.14159265358979323846;

// A small fixed-seed generator, so the noise is the same on every machine.
class Noise {
public:
    double Next() {
        mState = mState * 1103515245u + 12345u;
        return double((mState >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }

private:
    uint32_t mState = 20260101u;
};

// A decaying sine burst and low-passed noise burst starting at a time, added to samples.
void AddTick(std::vector<double>& samples, double start, double hertz, double tone, double noise,
             double decay, Noise& random) {
    double smoothed = 0;
    size_t first = size_t(start * cRate);
    for (size_t i = first; i < samples.size(); ++i) {
        double t = double(i - first) / cRate;
        double envelope = std::exp(-t / decay) * std::min(1.0, t * 4000.0);
        smoothed += 0.35 * (random.Next() - smoothed);
        samples[i] += envelope * (tone * std::sin(2 * cPi * hertz * t) + noise * smoothed);
    }
}

std::vector<double> Click() {
    Noise random;
    std::vector<double> samples(size_t(0.045 * cRate), 0.0);
    AddTick(samples, 0.0, 2200, 0.16, 0.10, 0.006, random);
    return samples;
}

std::vector<double> Capture() {
    Noise random;
    std::vector<double> samples(size_t(0.22 * cRate), 0.0);
    AddTick(samples, 0.0, 1400, 0.18, 0.30, 0.012, random);
    AddTick(samples, 0.085, 900, 0.14, 0.26, 0.020, random);
    return samples;
}

void PutLE(std::vector<uint8_t>& bytes, uint32_t value, int width) {
    for (int i = 0; i < width; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

bool WriteWAV(const char* path, const std::vector<double>& samples) {
    std::vector<uint8_t> bytes;
    uint32_t dataSize = uint32_t(samples.size() * 2);
    bytes.insert(bytes.end(), {'R', 'I', 'F', 'F'});
    PutLE(bytes, 36 + dataSize, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(bytes, 16, 4);
    PutLE(bytes, 1, 2); // PCM
    PutLE(bytes, 1, 2); // mono
    PutLE(bytes, cRate, 4);
    PutLE(bytes, cRate * 2, 4);
    PutLE(bytes, 2, 2);
    PutLE(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    PutLE(bytes, dataSize, 4);
    for (double sample : samples) {
        double clipped = std::max(-1.0, std::min(1.0, sample));
        PutLE(bytes, uint32_t(uint16_t(int16_t(std::lround(clipped * 32767)))), 2);
    }
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "click") != 0 && std::strcmp(argv[1], "capture") != 0)) {
        std::fprintf(stderr, "usage: sound-build click|capture <output.wav>\n");
        return 2;
    }
    std::vector<double> samples = std::strcmp(argv[1], "click") == 0 ? Click() : Capture();
    if (!WriteWAV(argv[2], samples)) {
        std::fprintf(stderr, "sound-build: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
