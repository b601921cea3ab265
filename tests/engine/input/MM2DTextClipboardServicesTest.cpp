// The local text clipboard: what it holds after a replace, and the lock it only records.
#include "MM2DTextClipboardServices.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

TEST(MM2DLocalTextClipboard, HoldsExactlyTheBytesItWasGiven) {
    MM2DLocalTextClipboard clipboard;
    EXPECT_FALSE(clipboard.IsDataAvailable());
    // A length of 0 stores nothing, even though the pointer leads to text.
    clipboard.ReplaceData("abcdef", 0);
    EXPECT_FALSE(clipboard.IsDataAvailable());

    EXPECT_TRUE(clipboard.ReplaceData("abcdef", 3));
    ASSERT_TRUE(clipboard.IsDataAvailable());
    const char* text = nullptr;
    clipboard.LockData(&text);
    // Only three of the six bytes were given, so this comparison also needs a terminator straight
    // after the "c"; without one, strlen would read on.
    EXPECT_STREQ("abc", text);
    EXPECT_EQ(3u, std::strlen(text));
}

TEST(MM2DLocalTextClipboard, LockIsRecordedAndNotEnforced) {
    MM2DLocalTextClipboard clipboard;
    const char* text = nullptr;
    // Locking an empty clipboard still succeeds and hands out an empty string in place of the null
    // pointer.
    clipboard.LockData(&text);
    EXPECT_TRUE(clipboard.IsDataLocked());
    EXPECT_STREQ("", text);
    // The lock does not refuse a replace. The text pointer from before is not read again after
    // this call.
    EXPECT_TRUE(clipboard.ReplaceData("x", 1));
    clipboard.UnlockData();
    EXPECT_FALSE(clipboard.IsDataLocked());
}

TEST(MM2DLocalTextClipboard, EachClipboardKeepsItsOwnText) {
    MM2DLocalTextClipboard first, second;
    first.ReplaceData("copied", 6);
    EXPECT_TRUE(first.IsDataAvailable());
    EXPECT_FALSE(second.IsDataAvailable());
}

} // namespace
