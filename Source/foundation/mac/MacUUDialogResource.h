// The dialog template 'DLOG': a dialog window's bounds, kind, flags, title, item list and
// positioning.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"
#include "UUGeometry.h"

class MacUUDialogResource {
public:
    // Reads 'DLOG' id; fields that cannot be read stay 0, false or empty.
    explicit MacUUDialogResource(int16_t id);

    const UUBoxBase<>& GetBounds() const { return mBounds; }
    int16_t GetProcID() const { return mProcID; }
    bool IsVisible() const { return mVisible; }
    bool HasCloseBox() const { return mCloseBox; }
    int32_t GetReferenceConstant() const { return mReferenceConstant; }
    int16_t GetItemListID() const { return mItemListID; }
    const UUFixedSizeString<256>& GetTitle() const { return mTitle; }
    int16_t GetPositioning() const { return mPositioning; }

private:
    UUBoxBase<> mBounds;
    int16_t mProcID = 0;
    bool mVisible = false;
    bool mCloseBox = false;
    int32_t mReferenceConstant = 0;
    int16_t mItemListID = 0;
    UUFixedSizeString<256> mTitle;
    int16_t mPositioning = 0;
};
