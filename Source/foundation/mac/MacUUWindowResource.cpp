// Reading 'WIND': bounds, proc id, the visible and close-box words, the reference constant
// and the title (its length byte at offset 18); then, unless the data end, a pad byte to an
// even offset and, unless they end there, the positioning.
#include "MacUUWindowResource.h"

#include "MacUUDialogResource.h"
#include "ResourceManager.h"
#include "UUResourceUtilities.h"

namespace {

constexpr int16_t cDocumentProc = 0;
constexpr int16_t cZoomDocumentProc = 8;

bool IsDocumentProc(int16_t procID) {
    return procID == cDocumentProc || procID == cZoomDocumentProc;
}

} // namespace

MacUUWindowResource::MacUUWindowResource(int16_t id) {
    UUResourceReader reader(MakeResType("WIND"), id);
    UUReader& stream = reader.GetStream();
    int16_t visible = 0;
    int16_t closeBox = 0;
    reader.ReadBox(&mBounds);
    stream.Read(&mProcID, 1);
    stream.Read(&visible, 1);
    stream.Read(&closeBox, 1);
    stream.Read(&mReferenceConstant, 1);
    reader.ReadText(&mTitle);
    mVisible = visible != 0;
    mCloseBox = closeBox != 0;
    mDocumentWindow = reader.IsLoaded() && IsDocumentProc(mProcID);
    if (reader.AtEnd())
        return;
    reader.SkipToEven();
    if (!reader.AtEnd())
        stream.Read(&mPositioning, 1);
}

MacUUWindowResource::MacUUWindowResource(const MacUUDialogResource& dialog)
    : mBounds(dialog.GetBounds()), mProcID(dialog.GetProcID()), mVisible(dialog.IsVisible()),
      mCloseBox(dialog.HasCloseBox()), mReferenceConstant(dialog.GetReferenceConstant()),
      mTitle(dialog.GetTitle()), mPositioning(dialog.GetPositioning()) {}
