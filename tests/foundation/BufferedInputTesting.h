// A buffered input for tests of the streams above it: it lends its bytes in runs of given
// lengths, and each run after the first only once MaximizeAvailableInput has been called
// (or at once, when told so), as an input that fills in the background would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "UUBufferedInput.h"

class ChunkedInput : public UUBufferedInput {
public:
    ChunkedInput(std::vector<unsigned char> bytes, std::vector<int32_t> runs, bool runsAtOnce)
        : mBytes(std::move(bytes)), mRuns(std::move(runs)), mRunsAtOnce(runsAtOnce) {
        Advance();
    }

    bool IsSwapped() const override { return false; }
    bool IsDone() const override { return mPosition == int32_t(mBytes.size()); }
    int32_t GetPosition() const override { return mPosition; }
    int32_t Seek(int32_t position) override {
        mPosition = std::min(std::max(position, int32_t(0)), int32_t(mBytes.size()));
        mRunEnd = mPosition;
        Advance();
        return mPosition;
    }
    void MaximizeAvailableInput() override {
        ++mMaximizeCalls;
        if (mPosition == mRunEnd)
            Advance();
    }
    int32_t BeginRead(const unsigned char** bytes) override {
        if (mPosition == mRunEnd && mRunsAtOnce)
            Advance();
        *bytes = mBytes.data() + mPosition;
        return mRunEnd - mPosition;
    }
    int32_t EndRead(int32_t count) override {
        mPosition += count;
        return count;
    }

    int32_t mMaximizeCalls = 0;

private:
    void Advance() {
        int32_t length = mNextRun < mRuns.size() ? mRuns[mNextRun++] : int32_t(mBytes.size());
        mRunEnd = std::min(mRunEnd + length, int32_t(mBytes.size()));
    }

    std::vector<unsigned char> mBytes;
    std::vector<int32_t> mRuns;
    bool mRunsAtOnce;
    size_t mNextRun = 0;
    int32_t mPosition = 0;
    int32_t mRunEnd = 0;
};
