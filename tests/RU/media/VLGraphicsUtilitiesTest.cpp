// Fitting a box into a frame: reduction, enlargement, kept sizes and centring.
#include "VLGraphicsUtilities.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    UUBoxBase<> source;
    UUBoxBase<> frame;
    bool keepSize;
    UUBoxBase<> expected;
};

TEST(VLGraphicsUtilities, FitsTheSourceIntoTheFrameCentred) {
    const FitCase cases[] = {
        {"wide source reduced", {0, 0, 480, 640}, {0, 0, 100, 100}, true, {12, 0, 87, 100}},
        {"small source kept", {0, 0, 40, 50}, {0, 0, 100, 100}, true, {30, 25, 70, 75}},
        {"small source enlarged", {0, 0, 40, 50}, {0, 0, 100, 100}, false, {10, 0, 90, 100}},
        {"tall source reduced", {0, 0, 200, 100}, {10, 20, 110, 220}, true, {10, 95, 110, 145}},
        {"frame offset kept", {5, 5, 25, 45}, {100, 200, 200, 400}, true, {140, 280, 160, 320}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected,
                  VLGraphicsUtilities::GetNewCenteredBounds(c.source, c.frame, c.keepSize));
    }
}

} // namespace
