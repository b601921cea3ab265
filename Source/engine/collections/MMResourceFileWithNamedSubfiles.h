// MMResourceFileWithNamedSubfiles: the container of the picture and sound files, which
// adds after the offset table a subfile section of a version, a 32-byte name per item and
// a time stamp per item. Names and stamps are kept in memory only when asked for.
#pragma once

#include <cstdint>

#include "MMGenericResourceFile.h"
#include "UUReader.h"
#include "UUVector.h"
#include "UUWriter.h"

class MMResourceFileWithNamedSubfiles : public MMGenericResourceFile {
public:
    static constexpr int16_t cSubfileVersion = 0;
    static constexpr int32_t cNameSize = 32;

    struct NameInfo {
        char text[cNameSize];

        static bool Read(UUReader& reader, NameInfo* names, uint32_t count);
        static bool Write(UUWriter& writer, const NameInfo* names, uint32_t count);
    };

    explicit MMResourceFileWithNamedSubfiles(MMResourceFileErrors::ResourceType type)
        : MMGenericResourceFile(type) {}

    // The 32 bytes of the name, which end in a zero only when the name is shorter; an
    // empty text when the names were not read.
    const char* GetName(int16_t item) const {
        return item >= 0 && item < mNames.GetSize() ? mNames[item].text : "";
    }
    // Keeps at most 31 characters, so that the stored name always ends in a zero.
    bool SetName(int16_t item, const char* name);
    // 0 when the stamps were not read.
    uint32_t GetTimeStamp(int16_t item) const {
        return item >= 0 && item < mTimeStamps.GetSize() ? mTimeStamps[item] : 0;
    }
    bool SetTimeStamp(int16_t item, uint32_t stamp);

    // The offset at which the kind's own section starts for count items.
    static int64_t GetSectionOffset(int32_t count);

protected:
    bool ReadData() override;
    bool WriteData() override;
    bool AllocateItems() override;
    bool CloseDown(bool deleteRequest, bool errorRequest) override;

private:
    bool ReadNamesAndStamps();

    UUVector<uint32_t> mTimeStamps;
    UUVector<NameInfo> mNames;
};
