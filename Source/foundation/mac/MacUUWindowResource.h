// The window template 'WIND': a window's bounds, kind, flags, title and positioning, read
// from the resource or taken from a dialog template.
#pragma once

#include <cstdint>

#include "UUFixedSizeString.h"
#include "UUGeometry.h"

class MacUUDialogResource;

class MacUUWindowResource {
public:
    // Reads 'WIND' id; fields that cannot be read stay 0, false or empty.
    explicit MacUUWindowResource(int16_t id);
    // Copies a dialog's window fields; a dialog is never a document window.
    explicit MacUUWindowResource(const MacUUDialogResource& dialog);

    const UUBoxBase<>& GetBounds() const { return mBounds; }
    int16_t GetProcID() const { return mProcID; }
    bool IsVisible() const { return mVisible; }
    bool HasCloseBox() const { return mCloseBox; }
    // True for the document window kinds, proc ids 0 and 8.
    bool IsDocumentWindow() const { return mDocumentWindow; }
    int32_t GetReferenceConstant() const { return mReferenceConstant; }
    const UUFixedSizeString<256>& GetTitle() const { return mTitle; }
    int16_t GetPositioning() const { return mPositioning; }

private:
    UUBoxBase<> mBounds;
    int16_t mProcID = 0;
    bool mVisible = false;
    bool mCloseBox = false;
    bool mDocumentWindow = false;
    int32_t mReferenceConstant = 0;
    UUFixedSizeString<256> mTitle;
    int16_t mPositioning = 0;
};
