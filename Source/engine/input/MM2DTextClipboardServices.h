// The text clipboard that the text field cuts, copies and pastes through, and its one
// implementation: a text kept in memory, private to the field that made it.
#pragma once

#include <cstdint>

#include "UUVariableSizeString.h"

class MM2DTextClipboardServices {
public:
    virtual ~MM2DTextClipboardServices() = default;

    virtual bool IsDataAvailable() const = 0;
    // Lends the zero-terminated text until the next ReplaceData.
    virtual void LockData(const char** data) const = 0;
    virtual void UnlockData() const = 0;
    virtual bool IsDataLocked() const = 0;
    // The text becomes the first length bytes of data; callers test IsDataLocked first.
    virtual bool ReplaceData(const char* data, uint32_t length) = 0;
};

class MM2DLocalTextClipboard : public MM2DTextClipboardServices {
public:
    bool IsDataAvailable() const override;
    void LockData(const char** data) const override;
    void UnlockData() const override { mLocked = false; }
    bool IsDataLocked() const override { return mLocked; }
    bool ReplaceData(const char* data, uint32_t length) override;

private:
    mutable bool mLocked = false; // the const lock calls change it
    UUVariableSizeString mText;
};
