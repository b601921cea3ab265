// MMSoundResourceFile, the sound collection file: after the named subfiles a section with
// two format bytes per item (sample format, load mode and lips type; compression and its
// ratio) and the tables of lips data sizes and uncompressed sizes, kept dense or sparse in
// memory. Each item holds its lips bytes, then its sound data. MMSoundResourceInfo names the
// enumerations of the format bytes.
#pragma once

#include <cstdint>

#include "MMResourceFileWithNamedSubfiles.h"
#include "UUVector.h"

class MMSoundResourceInfo {
public:
    // 3 is read as 0 everywhere.
    enum SampleRate : int32_t { cRate11k = 0, cRate22k = 1, cRate44k = 2 };
    enum SampleSize : int32_t { cSize8Bit = 0, cSize16Bit = 1 };
    enum ChannelType : int32_t { cMono = 0, cStereo = 1 };
    // Any value but 0 streams the item from the file.
    enum SoundLoad : int32_t { cLoadWhole = 0, cStreamed = 1 };
    // 2 and 3: lips bytes are stored and skipped but not offered.
    enum LipsType : int32_t { cNoLips = 0, cLipsByVolume = 1 };
    // 2 and 3 are read as plain samples that take their size from the table.
    enum CompressionType : int32_t { cUncompressed = 0, cSoundBytes = 1 };
};

class MMSoundResourceFile : public MMResourceFileWithNamedSubfiles, public MMSoundResourceInfo {
public:
    static constexpr int16_t cSectionVersion = 8;

    MMSoundResourceFile() : MMResourceFileWithNamedSubfiles(MMResourceFileErrors::cSounds) {}

    const char* GetTimeStampSignature() const override { return "MMA"; }
    const char* GetHeaderString() const override { return SOUND_HEADER_STRING; }

    SampleRate GetSampleRate(int16_t i) const;
    SampleSize GetSampleSize(int16_t i) const { return SampleSize((mFormatA[i] >> 2) & 1); }
    ChannelType GetChannelType(int16_t i) const { return ChannelType((mFormatA[i] >> 3) & 1); }
    SoundLoad GetSoundLoad(int16_t i) const { return SoundLoad((mFormatA[i] >> 4) & 3); }
    LipsType GetLipsType(int16_t i) const { return LipsType((mFormatA[i] >> 6) & 3); }
    CompressionType GetCompressionType(int16_t i) const { return CompressionType(mFormatB[i] & 3); }
    int16_t GetCompressionRatio(int16_t i) const { return int16_t((mFormatB[i] >> 2) & 31); }
    // 0 for an item without lips data.
    int32_t GetLipsDataSize(int16_t i) const;
    // The decoded sound bytes: for an uncompressed item its data less its lips bytes.
    int32_t GetUncompressedSize(int16_t i) const;
    int32_t GetPlayingTime(int16_t i) const;
    // Whether the lips sizes are held one per item.
    bool HasDenseLipsSizes() const { return mLips.index.GetSize() == 0; }
    bool HasDenseUncompressedSizes() const { return mUncompressed.index.GetSize() == 0; }

    // Reads size bytes of item i from skip bytes into it; the caller keeps both in range.
    bool ReadItemBytes(int16_t i, int32_t skip, void* buffer, int32_t size);
    // The stream of the open file, which the background reads of streamed items share.
    UUFile& GetFileStream() { return Output(); }

    static int32_t CalculateAnyPlayingTime(int32_t bytes, SampleRate rate, SampleSize size,
                                           ChannelType channels);
    static int32_t CalculateAnyBufferSize(int32_t milliseconds, SampleRate rate, SampleSize size,
                                          ChannelType channels);

    // Authoring: each replaces its bits and keeps the others.
    bool SetSampleRate(int16_t i, SampleRate rate) { return SetBitsA(i, 0, 3, rate); }
    bool SetSampleSize(int16_t i, SampleSize size) { return SetBitsA(i, 2, 1, size); }
    bool SetChannelType(int16_t i, ChannelType channels) { return SetBitsA(i, 3, 1, channels); }
    bool SetSoundLoad(int16_t i, SoundLoad load) { return SetBitsA(i, 4, 3, load); }
    bool SetLipsType(int16_t i, LipsType type) { return SetBitsA(i, 6, 3, type); }
    bool SetCompressionType(int16_t i, CompressionType type, int16_t ratio);
    // Entry i of the dense tables.
    bool SetLipsDataSize(int16_t i, int32_t size);
    bool SetUncompressedSize(int16_t i, int32_t size);

    // Frames of 40 ms: 882 for rate 1, 1,764 for rate 2, 441 otherwise.
    static int32_t FramesPer40ms(SampleRate rate);

protected:
    bool ReadData() override;
    bool WriteData() override;
    bool AllocateItems() override;
    bool CloseDown(bool deleteRequest, bool errorRequest) override;

private:
    struct SizeTable {
        UUVector<int16_t> index; // ascending item numbers; empty when dense
        UUVector<int32_t> sizes;

        int32_t Lookup(int16_t i) const;
        void Empty();
    };

    typedef bool (MMSoundResourceFile::*UsesTable)(int16_t i) const;

    bool UsesLips(int16_t i) const { return GetLipsType(i) != cNoLips; }
    bool IsCompressed(int16_t i) const { return GetCompressionType(i) != cUncompressed; }
    bool SetBitsA(int16_t i, int32_t shift, int32_t mask, int32_t value);
    bool ReadSizeTable(SizeTable& table, UsesTable uses);
    bool AreItemsConsistent() const;
    bool WriteSizeTable(SizeTable& table);
    void EmptyTables();

    UUVector<unsigned char> mFormatA;
    UUVector<unsigned char> mFormatB;
    SizeTable mLips;
    SizeTable mUncompressed;
};
