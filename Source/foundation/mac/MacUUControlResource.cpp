// Reading 'CNTL': bounds, value, a visible byte and a filler, maximum, minimum, proc id,
// the reference constant and the title.
#include "MacUUControlResource.h"

#include "ResourceManager.h"
#include "UUResourceUtilities.h"

MacUUControlResource::MacUUControlResource(int16_t id) {
    UUResourceReader reader(MakeResType("CNTL"), id);
    UUReader& stream = reader.GetStream();
    reader.ReadBox(&mBounds);
    stream.Read(&mValue, 1);
    mVisible = reader.ReadByte() != 0;
    stream.Advance(1);
    stream.Read(&mMaximum, 1);
    stream.Read(&mMinimum, 1);
    stream.Read(&mProcID, 1);
    stream.Read(&mReferenceConstant, 1);
    reader.ReadText(&mTitle);
}
