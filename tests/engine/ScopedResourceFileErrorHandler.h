// A fresh error handler installed for each test, since the process-wide one never
// recovers from a failure.
#pragma once

#include <gtest/gtest.h>

#include "MMGenericResourceFile.h"

class ScopedResourceFileErrorHandler {
public:
    ScopedResourceFileErrorHandler() { MMGenericResourceFile::SetErrorHandler(&mHandler); }
    ~ScopedResourceFileErrorHandler() { MMGenericResourceFile::SetErrorHandler(nullptr); }
    ScopedResourceFileErrorHandler(const ScopedResourceFileErrorHandler&) = delete;
    ScopedResourceFileErrorHandler& operator=(const ScopedResourceFileErrorHandler&) = delete;

    const MMSimpleResourceFileErrorHandler& Get() const { return mHandler; }
    bool IsOkay() const { return mHandler.IsOkay(); }
    MMResourceFileErrors::ResourceError GetError() const { return mHandler.GetError(); }

private:
    MMSimpleResourceFileErrorHandler mHandler;
};
