// MMSoundSource, a pull stream of decoded PCM bytes in the machine's byte order together
// with the format that describes them; what the physical sound channels play from.
#pragma once

#include "MMSoundFormat.h"
#include "UUInputStream.h"

class MMSoundSource : public UUInputStream {
public:
    explicit MMSoundSource(MMSoundFormat format) : mFormat(format) {}

    bool IsSwapped() const override { return false; }
    MMSoundFormat GetFormat() const { return mFormat; }

private:
    MMSoundFormat mFormat;
};
