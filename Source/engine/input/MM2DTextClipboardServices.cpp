/*
 * Keeps the clipboard text in memory and lends it by pointer; the lock is a plain flag, not a
 * count, and replacing ignores it.
 */
#include "MM2DTextClipboardServices.h"

#include "UULanguageUtilities.h"

bool MM2DLocalTextClipboard::IsDataAvailable() const {
    return UULanguageUtilities::CountCharacters(mText.GetString()) > 0;
}

void MM2DLocalTextClipboard::LockData(const char** data) const {
    *data = mText.GetString();
    mLocked = true;
}

bool MM2DLocalTextClipboard::ReplaceData(const char* data, uint32_t length) {
    if (length == 0 || !data)
        mText.SetString("", 0);
    else
        mText.SetString(data, int32_t(length));
    return true;
}
