// The "sounds" kind of the collection builder. Its source:
//   "collection": the 16-bit id;
//   "items": each {"name", "wav": the file, "load": "whole" or "streamed" ("whole" unless
//     given), "compression": "none" or "soundBytes", the one-byte codec of 16-bit samples
//     ("none" unless given), "lips": store a loudness track before the samples (false)}.
// Paths are relative to the source's folder. Plain 16-bit samples are stored in the file's
// byte order; uncompressed items carry compression ratio 0, coded ones ratio 2.
#include <string>
#include <vector>

#include "CollectionBuild.h"
#include "MMLipsData.h"
#include "MMSoundResourceFile.h"
#include "MMTimeStamp.h"
#include "SoundsWAV.h"
#include "UUMemory.h"
#include "UUSoundBytesUncompressor.h"

namespace CollectionBuild {

namespace {

using Info = MMSoundResourceInfo;

constexpr int16_t cCodedRatio = 2;

// One sound, from its source entry to the bytes to be stored. ReadItem fills it completely, so
// that writing needs no further conversion.
struct SoundItem {
    std::string name;
    WAVSound wav;
    bool streamed = false;
    bool coded = false;
    bool lips = false;
    // Empty unless lips is set; stored in front of soundBytes.
    std::vector<uint8_t> lipsBytes;
    std::vector<uint8_t> soundBytes;
    // In bytes. Set for plain sounds as well, but EnterItem stores it only for coded ones.
    int32_t uncompressedSize = 0;
};

// A rate other than 44100 or 22050 gets the 11k code; it is not refused here.
Info::SampleRate RateCode(int32_t hertz) {
    return hertz == 44100 ? Info::cRate44k : hertz == 22050 ? Info::cRate22k : Info::cRate11k;
}

Info::SampleSize SizeCode(const WAVSound& wav) {
    return wav.bits == 16 ? Info::cSize16Bit : Info::cSize8Bit;
}

Info::ChannelType ChannelCode(const WAVSound& wav) {
    return wav.channels == 2 ? Info::cStereo : Info::cMono;
}

// Sets value to true for the yes word and false for the no word. An absent key leaves it
// untouched, so the caller's initial value is the default.
bool GetChoice(const Source& source, const Json& entry, const char* key, const char* no,
               const char* yes, bool* value) {
    if (!entry.contains(key))
        return true;
    std::string text;
    if (!GetText(source, entry, key, &text))
        return false;
    if (text != no && text != yes)
        return Fail(source.Where(),
                    std::string("\"") + key + "\" is neither \"" + no + "\" nor \"" + yes + "\"");
    *value = text == yes;
    return true;
}

// Builds each sample from a low and a high byte, whatever the machine's own order: 34 12 gives
// 0x1234, and FF FF gives -1. An odd last byte is dropped.
std::vector<int16_t> Samples16(const WAVSound& wav) {
    std::vector<int16_t> samples(wav.samples.size() / 2);
    for (size_t k = 0; k < samples.size(); ++k)
        samples[k] = int16_t(wav.samples[2 * k] | wav.samples[2 * k + 1] << 8);
    return samples;
}

// The samples in the machine's order, as the loudness track reads them.
std::vector<uint8_t> MachineSamples(const WAVSound& wav) {
    // Single bytes have no order to change.
    if (wav.bits == 8)
        return wav.samples;
    std::vector<int16_t> words = Samples16(wav);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(words.data());
    return std::vector<uint8_t>(bytes, bytes + words.size() * 2);
}

// Works on the plain samples, so a coded sound gets its track from the audio before compression.
void MakeLips(SoundItem& item) {
    std::vector<uint8_t> pcm = MachineSamples(item.wav);
    UUReadOnlyMemory in(pcm.data(), int32_t(pcm.size()));
    // MachineSamples laid the words out in the machine's order, so the reader must be set to the
    // same one.
    in.ChangeByteOrder(UUReader::cMachineByteOrder);
    // The buffer is sized ahead from the sample bytes, 44100 of them giving 102, and is cut to the
    // count that Generate reports.
    std::vector<uint8_t> values(pcm.size() / 441 + 2);
    UUMemory out(values.data(), int32_t(values.size()));
    int32_t count = 0;
    MMLipsByVolume::Generate(in, int32_t(pcm.size()), RateCode(item.wav.rate), SizeCode(item.wav),
                             ChannelCode(item.wav), out, &count);
    values.resize(size_t(count));
    item.lipsBytes = values;
}

// Produces the stored form of the samples: one byte for each 16-bit sample when coded, otherwise
// the WAV bytes, swapped if the file needs it.
void MakeSoundBytes(SoundItem& item, UUReader::ByteOrder order) {
    const WAVSound& wav = item.wav;
    item.uncompressedSize = int32_t(wav.samples.size());
    if (item.coded) {
        std::vector<int16_t> samples = Samples16(wav);
        // Eight WAV bytes are four samples and so four coded bytes, which is where the ratio of 2
        // comes from. The byte order plays no part in the coded form.
        item.soundBytes.resize(samples.size());
        UUSoundBytesCompressor(wav.channels)
            .Compress(samples.data(), int32_t(samples.size()), item.soundBytes.data());
        return;
    }
    item.soundBytes = wav.samples;
    // WAV samples come low byte first, so only a big-endian file needs the swap, turning 34 12
    // into 12 34. The bound k + 1 keeps the pair inside the buffer.
    if (wav.bits == 16 && order == UUReader::cBigEndian)
        for (size_t k = 0; k + 1 < item.soundBytes.size(); k += 2)
            std::swap(item.soundBytes[k], item.soundBytes[k + 1]);
}

// Loads the sound file before deriving anything from it, because both the loudness track and the
// stored bytes are made from item->wav.
bool ReadItem(const Source& source, const Json& entry, const Options& options, SoundItem* item) {
    std::string wav;
    if (!GetText(source, entry, "name", &item->name) || !GetText(source, entry, "wav", &wav) ||
        !GetChoice(source, entry, "load", "whole", "streamed", &item->streamed) ||
        !GetChoice(source, entry, "compression", "none", "soundBytes", &item->coded) ||
        !GetFlag(source, entry, "lips", &item->lips))
        return false;
    // The length is counted in bytes, so a character outside ASCII uses up more than one.
    if (item->name.size() >= size_t(MMResourceFileWithNamedSubfiles::cNameSize))
        return Fail(source.Where(), "sound \"" + item->name + "\": names are at most 31 bytes");
    std::string error;
    if (!ReadWAVFile(source.Resolve(wav), &item->wav, &error))
        return Fail(source.Where(), wav + ": " + error);
    // Checked before conversion: Samples16 would join two neighboring 8-bit samples into one false
    // 16-bit value.
    if (item->coded && item->wav.bits != 16)
        return Fail(source.Where(), "sound \"" + item->name + "\": only 16-bit samples are coded");
    if (item->lips)
        MakeLips(*item);
    MakeSoundBytes(*item, options.byteOrder);
    return true;
}

bool ReadItems(const Source& source, const Options& options, std::vector<SoundItem>* items) {
    const Json* list = nullptr;
    if (!GetArray(source, source.document, "items", &list))
        return false;
    // Items are addressed by int16_t indexes when they are written.
    if (list->size() > 32767)
        return Fail(source.Where(), "too many items");
    for (const Json& entry : *list) {
        SoundItem item;
        if (!ReadItem(source, entry, options, &item))
            return false;
        // Moved rather than copied, since an item holds both the loaded and the converted samples.
        items->push_back(std::move(item));
    }
    return true;
}

// Stores the description of sound i, stopping at the first setter that fails. Plain sounds get
// ratio 0 and uncompressed size 0, and a sound without lips gets a loudness track size of 0.
bool EnterItem(MMSoundResourceFile& file, int16_t i, const SoundItem& item) {
    const WAVSound& wav = item.wav;
    return file.SetSampleRate(i, RateCode(wav.rate)) && file.SetSampleSize(i, SizeCode(wav)) &&
           file.SetChannelType(i, ChannelCode(wav)) &&
           file.SetSoundLoad(i, item.streamed ? Info::cStreamed : Info::cLoadWhole) &&
           file.SetLipsType(i, item.lips ? Info::cLipsByVolume : Info::cNoLips) &&
           file.SetCompressionType(i, item.coded ? Info::cSoundBytes : Info::cUncompressed,
                                   item.coded ? cCodedRatio : 0) &&
           file.SetLipsDataSize(i, int32_t(item.lipsBytes.size())) &&
           file.SetUncompressedSize(i, item.coded ? item.uncompressedSize : 0) &&
           file.SetName(i, item.name.c_str()) && file.SetTimeStamp(i, MMTimeStamp::cBuiltInStamp);
}

// Reads and converts the sounds before opening the output, so an unreadable WAV file or a bad
// entry ends the build first. The section is then completed before the data is appended, in the
// same index order.
bool BuildSounds(const Source& source, const Options& options) {
    int64_t collection = 0;
    std::vector<SoundItem> items;
    if (!GetInteger(source, source.document, "collection", 0, 0xFFFF, &collection) ||
        !ReadItems(source, options, &items))
        return false;
    MMSoundResourceFile file;
    CollectionWriter writer(file, options);
    if (!writer.Open(int16_t(items.size()), uint16_t(collection)))
        return false;
    for (size_t i = 0; i < items.size(); ++i)
        if (!EnterItem(file, int16_t(i), items[i]))
            return writer.FailFromFile("writing the sound section");
    if (!file.RewriteInitialHeader())
        return writer.FailFromFile("writing the sound section");
    for (size_t i = 0; i < items.size(); ++i) {
        // Track and samples form one block. The track size entered for the item tells where the
        // samples begin: after a 102-byte track they start at byte 102.
        std::vector<uint8_t> data = items[i].lipsBytes;
        data.insert(data.end(), items[i].soundBytes.begin(), items[i].soundBytes.end());
        if (!writer.AppendItem(int16_t(i), data.data(), uint32_t(data.size())))
            return false;
    }
    // Reached only when each item was appended.
    return writer.Finish();
}

// Its construction during static initialization ties the kind name "sounds" to the builder.
const KindRegistrar cSounds("sounds", BuildSounds);

} // namespace

} // namespace CollectionBuild
