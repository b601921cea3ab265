// MacPGBlankingWindow: made from its 'WIND' resource, or from plain bounds when the resource
// is missing.

#include "MacPGBlankingWindow.h"

#include "ResourceManager.h"

namespace {

constexpr int16_t cPlainBoxWindow = 2; // no title bar, no frame

MFWindowStyle BlankingStyle() {
    MFWindowStyle style;
    Handle resource = GetResource(MakeResType("WIND"), MacPGBlankingWindow::cWindowResource);
    if (resource) {
        style.fromResource = true;
        style.resourceID = MacPGBlankingWindow::cWindowResource;
    } else {
        style.bounds = UUBoxBase<>(0, 0, 1, 1);
        style.windowDefinition = cPlainBoxWindow;
    }
    return style;
}

} // namespace

MacPGBlankingWindow::MacPGBlankingWindow() : MFWindow(BlankingStyle()) {}
