// The control template 'CNTL': a control's bounds, value, range, kind, reference constant
// and title.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"
#include "UUGeometry.h"

class MacUUControlResource {
public:
    // Reads 'CNTL' id; fields that cannot be read stay 0, false or empty.
    explicit MacUUControlResource(int16_t id);

    const UUBoxBase<>& GetBounds() const { return mBounds; }
    int16_t GetValue() const { return mValue; }
    bool IsVisible() const { return mVisible; }
    int16_t GetMaximum() const { return mMaximum; }
    int16_t GetMinimum() const { return mMinimum; }
    int16_t GetProcID() const { return mProcID; }
    int32_t GetReferenceConstant() const { return mReferenceConstant; }
    const UUFixedSizeString<256>& GetTitle() const { return mTitle; }

private:
    UUBoxBase<> mBounds;
    int16_t mValue = 0;
    bool mVisible = false;
    int16_t mMaximum = 0;
    int16_t mMinimum = 0;
    int16_t mProcID = 0;
    int32_t mReferenceConstant = 0;
    UUFixedSizeString<256> mTitle;
};
