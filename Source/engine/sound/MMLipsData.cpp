// Lips tracks: deep copies, lookups by time, and the track computed from sample loudness.
#include "MMLipsData.h"

#include "ALMemCopy.h"
#include "ALMemtools.h"
#include "UUReader.h"
#include "UUWriter.h"

namespace {

// Stores and computes loudness tracks in steps of 40 ms. Generate turns the rate and channel codes
// into a window length in samples and picks the loop for the sample size; the loop averages the
// distance from silence over a window and writes it as one byte. MMLipsData owns such an array and
// copies it deeply. The read buffers hold 3,528 samples of 16 bits, which is 441 shifted by 3, so
// a larger shift would overrun them.
constexpr int32_t cWindowBufferBytes = 7056;

int32_t WindowSamples(MMSoundResourceInfo::SampleRate rate,
                      MMSoundResourceInfo::ChannelType channels) {
    int32_t code = rate == 3 ? 0 : int32_t(rate);
    // Counts samples of all channels together: rate code 1 with channel code 1 gives 441 << 2 =
    // 1,764.
    return 441 << (code + int32_t(channels));
}

int32_t Magnitude(int16_t sample) {
    // Widened before the negation, because -32,768 has no positive counterpart in 16 bits.
    return sample < 0 ? -int32_t(sample) : int32_t(sample);
}

bool WriteValue(UUWriter& out, int32_t value, int32_t* count) {
    uint8_t byte = uint8_t(value);
    ++*count;
    return out.DoWrite(&byte, 1);
}

void GenerateWords(UUReader& in, int32_t samples, int32_t window, UUWriter& out, int32_t* count) {
    int16_t buffer[cWindowBufferBytes / 2];
    while (samples > 0) {
        int32_t n = samples < window ? samples : window;
        if (!in.Read(buffer, uint32_t(n)))
            return;
        int64_t sum = 0;
        for (int32_t k = 0; k < n; ++k)
            sum += Magnitude(buffer[k]);
        // Dividing by n rather than window gives a short last window its own average. The shift
        // brings a mean of at most 32,768 down to 128; 5,000 becomes 19.
        WriteValue(out, int32_t(sum / n) >> 8, count);
        samples -= n;
    }
}

void GenerateBytes(UUReader& in, int32_t bytes, int32_t window, UUWriter& out, int32_t* count) {
    unsigned char buffer[cWindowBufferBytes];
    while (bytes > 0) {
        int32_t n = bytes < window ? bytes : window;
        if (!in.DoRead(buffer, uint32_t(n)))
            return;
        int32_t sum = 0;
        // 8-bit samples are unsigned with silence at 128, so 0 counts as 128 and 255 as 127, and
        // no scaling is needed.
        for (int32_t k = 0; k < n; ++k)
            sum += buffer[k] < 128 ? 128 - buffer[k] : buffer[k] - 128;
        WriteValue(out, sum / n, count);
        bytes -= n;
    }
}

} // namespace

MMLipsData::MMLipsData(MMLipsData const& source) {
    CopyFrom(source);
}

MMLipsData& MMLipsData::operator=(MMLipsData const& source) {
    // CopyFrom frees the array before it reads the source, so copying an object onto itself would
    // read freed memory.
    if (&source != this)
        CopyFrom(source);
    return *this;
}

MMLipsData::~MMLipsData() {
    ALMemtoolsTemplateDeleteArray(mValues);
}

void MMLipsData::CopyFrom(MMLipsData const& source) {
    ALMemtoolsTemplateDeleteArray(mValues);
    // An empty source returns early below, and the freed pointer must not remain for the
    // destructor.
    mValues = nullptr;
    mCount = source.mCount;
    mFlag = source.mFlag;
    if (mCount <= 0)
        return;
    mValues =
        ALMemtoolsTemplateNewArray(static_cast<char*>(nullptr), uint32_t(mCount),
                                   ALMemtools::defaultSafeAllocator, ALMemtools::cMustSucceed);
    ALMemCopyDisjoint(mValues, source.mValues, uint32_t(mCount));
}

uint8_t MMLipsData::GetValue(int32_t milliseconds) const {
    // 85 ms falls in window 2. An empty track has count 0, so the range check also keeps the null
    // array from being read.
    int32_t index = milliseconds / 40;
    if (index < 0 || index >= mCount)
        return 0;
    return uint8_t(mValues[index]);
}

bool MMLipsByVolume::Generate(UUReader& samples, int32_t byteCount,
                              MMSoundResourceInfo::SampleRate rate,
                              MMSoundResourceInfo::SampleSize size,
                              MMSoundResourceInfo::ChannelType channels, UUWriter& out,
                              int32_t* valueCount) {
    *valueCount = 0;
    int32_t window = WindowSamples(rate, channels);
    if (size == MMSoundResourceInfo::cSize16Bit)
        GenerateWords(samples, byteCount >> 1, window, out, valueCount);
    else
        GenerateBytes(samples, byteCount, window, out, valueCount);
    return true;
}
