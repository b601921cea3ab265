// Reading 'DLOG': bounds, proc id, two flag bytes each with a filler, the reference
// constant, the item list id, the title, a pad byte to an even offset and the positioning.
#include "MacUUDialogResource.h"

#include "ResourceManager.h"
#include "UUResourceUtilities.h"

MacUUDialogResource::MacUUDialogResource(int16_t id) {
    UUResourceReader reader(MakeResType("DLOG"), id);
    UUReader& stream = reader.GetStream();
    reader.ReadBox(&mBounds);
    stream.Read(&mProcID, 1);
    mVisible = reader.ReadByte() != 0;
    stream.Advance(1);
    mCloseBox = reader.ReadByte() != 0;
    stream.Advance(1);
    stream.Read(&mReferenceConstant, 1);
    stream.Read(&mItemListID, 1);
    reader.ReadText(&mTitle);
    if (reader.AtEnd())
        return;
    reader.SkipToEven();
    if (!reader.AtEnd())
        stream.Read(&mPositioning, 1);
}
